#pragma once

#include <QString>

// The user's folder of watermark files ("Watermark file.xml", "Library.xml",
// a "frames" sub-folder). Always returned with a trailing separator.

// The user's documents folder + "My Watermarks/"; the writable program
// folder + "My Watermarks/" when the system names no documents folder.
QString defaultMyWatermarksFolder();

// The folder to use for the configured value (the default when empty),
// created with all its parents when missing. When it cannot be created,
// fallbackRoot + "My Watermarks/" is created and returned instead.
QString ensureMyWatermarksFolder(const QString& configured, const QString& fallbackRoot);

// Same, falling back into writableFolder().
QString ensureMyWatermarksFolder(const QString& configured);
