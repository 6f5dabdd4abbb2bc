/*
 * Turns an EMF metafile into PNG bytes by running Inkscape on a copy in a temporary folder. A
 * per-user cache keyed by the SHA-256 of the metafile lets a repeated picture be read back without
 * running Inkscape. Every failure returns an empty png with a reason in error; converterMissing is
 * set only when no inkscape executable is found.
 */
#include "imaging/emfconverter.h"

#include "platform/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A metafile converts in a second or two; one that takes longer is not worth waiting for.
constexpr int kConversionMilliseconds = 60000;
// Limits on the input and on the PNG read back, so neither a huge metafile nor a huge output is
// loaded.
constexpr qsizetype kMaxEmfBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxPngBytes = 256 * 1024 * 1024;

// Empty when the system gives no cache folder, in which case callers neither read nor write a
// cache. The hex digest makes a 64-character file name.
QString cachedPngPath(const QByteArray& emf)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        return QString();
    const QByteArray hash = QCryptographicHash::hash(emf, QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/metafiles/") + QString::fromLatin1(hash) + QStringLiteral(".png");
}

// An empty path, an unopenable file or one over kMaxPngBytes yields an empty array, which callers
// treat as a cache miss or a failed conversion.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxPngBytes)
        return QByteArray();
    return file.readAll();
}

} // namespace

TEmfConversion convertEmfToPng(const QByteArray& emf)
{
    TEmfConversion result;
    if (emf.isEmpty() || emf.size() > kMaxEmfBytes) {
        result.error = QStringLiteral("the metafile is empty or too large");
        return result;
    }
    const QString cached = cachedPngPath(emf);
    result.png = readSmallFile(cached);
    if (!result.png.isEmpty())
        return result;
    const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
    if (inkscape.isEmpty()) {
        result.converterMissing = true;
        result.error = QStringLiteral("Inkscape, which converts EMF metafiles, is not installed");
        return result;
    }
    // The temporary folder and both files in it are removed when work goes out of scope.
    QTemporaryDir work;
    const QString input = work.filePath(QStringLiteral("picture.emf"));
    const QString output = work.filePath(QStringLiteral("picture.png"));
    QFile in(input);
    if (!work.isValid() || !in.open(QIODevice::WriteOnly) || in.write(emf) != emf.size()) {
        result.error = QStringLiteral("no temporary folder for the conversion");
        return result;
    }
    // Closed so the bytes are flushed before Inkscape opens the file.
    in.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(inkscape,
                  {QStringLiteral("--export-type=png"), QStringLiteral("--export-filename=") + output, input});
    // On timeout the process is killed and briefly waited for, so it does not outlive the QProcess
    // object.
    if (!process.waitForFinished(kConversionMilliseconds)) {
        process.kill();
        process.waitForFinished(1000);
        result.error = QStringLiteral("Inkscape did not convert the metafile in time");
        return result;
    }
    // The output is read only after a normal exit with code 0.
    result.png =
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? readSmallFile(output) : QByteArray();
    if (result.png.isEmpty()) {
        result.error = QStringLiteral("Inkscape could not convert the metafile");
        return result;
    }
    if (!cached.isEmpty() && QDir().mkpath(QFileInfo(cached).absolutePath()))
        writeFileAtomically(cached, result.png); // a cache that cannot be written only costs the next conversion
    return result;
}
