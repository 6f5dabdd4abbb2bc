#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

class QWidget;

// A program folder of its own (settings, batch log) and a folder of photos.
class TWindowFixtureFolders {
public:
    TWindowFixtureFolders();
    QString programFolder() const { return m_program.path() + QLatin1Char('/'); }
    QString photoFolder() const { return m_photos.path(); }
    QString path(const QString& name) const { return m_photos.filePath(name); }
    // A JPEG of that size with a colour gradient.
    QString addPhoto(const QString& name, int width = 320, int height = 240);
    // A watermark file with one text watermark.
    QString addWatermarkFile(const QString& name = QStringLiteral("Marks.xml"));

private:
    QTemporaryDir m_program;
    QTemporaryDir m_photos;
};

// Answers the next modal dialog by pressing the button of that objectName
// (after ticking the "do not ask" box when tick is set); records its text.
void answerNextDialog(const QString& buttonName, QString* seenText = nullptr, bool tick = false);

// Lets events through until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Drags the URLs (as a file manager offers them) over the middle of target
// and drops them there; false when target refused the drag.
bool dropUrls(QWidget* target, const QList<QUrl>& urls);
