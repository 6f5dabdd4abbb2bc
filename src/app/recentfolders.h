#pragma once

#include <QString>
#include <QStringList>

// The folders a batch recently wrote into, most recent first, as the
// destination dialog offers them. The settings file holds them as one text,
// a folder a line (CR LF between them).

// The most folders kept.
inline constexpr int MaxRecentFolders = 8;

// folder moved (or added) to the front of recent; equal paths (after
// cleaning) are one; the list ends after MaxRecentFolders.
QStringList addRecentFolder(const QStringList& recent, const QString& folder);
// The folders of recent that still exist, in order.
QStringList existingRecentFolders(const QStringList& recent);

QString recentFoldersToText(const QStringList& recent);
QStringList recentFoldersFromText(const QString& text);
