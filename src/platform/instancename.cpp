/*
 * Builds the single-instance socket path from the private runtime folder, the executable's name,
 * the user id and the display. Each text goes through fileNamePart, so it can add no separator and
 * stays short.
 */
#include "platform/instancename.h"

#include "platform/runtimefolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>

namespace {

constexpr int kMaxPartLength = 40;

bool keptAsIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

QString displayFromEnvironment(const QString& waylandDisplay, const QString& x11Display)
{
    return waylandDisplay.isEmpty() ? x11Display : waylandDisplay;
}

QString fileNamePart(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString part;
    for (const char c : bytes) {
        if (keptAsIs(c))
            part += QLatin1Char(c);
        else
            part += QStringLiteral("_%1").arg(uint(quint8(c)), 2, 16, QLatin1Char('0'));
    }
    // "." and ".." alone would name folders.
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        part = QStringLiteral("_2e").repeated(int(part.size()));
    if (part.size() <= kMaxPartLength)
        return part;
    // The hash is taken over the original UTF-8 bytes, not the escaped part. The result is always
    // 33 characters.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32);
    return QLatin1Char('h') + QString::fromLatin1(digest);
}

QString instanceSocketPath(const QString& folder, const QString& program, uint uid, const QString& display)
{
    // The second arg fills %3 with the user id, after the first has filled %1 and %2.
    const QString path = QStringLiteral("%1/%2-%3").arg(folder, fileNamePart(program)).arg(uid);
    return display.isEmpty() ? path : path + QLatin1Char('-') + fileNamePart(display);
}

QString sessionInstanceSocketPath(QString* reason)
{
    const QString folder = privateRuntimeFolder(reason);
    if (folder.isEmpty())
        return {};
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Wayland is preferred, so a start under Wayland with DISPLAY also set is keyed by the Wayland
    // display.
    const QString display = displayFromEnvironment(qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"));
    return instanceSocketPath(folder, program, currentUserId(), display);
}
