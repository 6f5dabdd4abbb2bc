/*
 * Reads, writes and appends the batch log, and builds its header, start, end and statistics lines
 * from localized string resources. The log is stored as UTF-16 little-endian with a byte order
 * mark and CRLF line ends. Reading accepts any encoding the bytes announce, else UTF-8, else the
 * local 8-bit encoding. appendBatchLog ties these together: under a lock file it reads the whole
 * log, starts it over when it has grown past kBatchLogMaxLines, and writes the old lines plus the
 * new record back in one atomic write.
 */
#include "app/batchlog.h"

#include "app/messageformat.h"
#include "app/processvalues.h"
#include "app/systemfigures.h"
#include "i18n/stringresource.h"
#include "platform/atomicfile.h"
#include "platform/printablename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>

namespace {

// Far above any log of kBatchLogMaxLines lines of paths.
constexpr qint64 kMaxLogBytes = 64 * 1024 * 1024;
// Waiting up to a minute for another run's lock; a lock older than 30 seconds is treated as stale.
constexpr int kLockWaitMs = 60 * 1000;
constexpr int kLockStaleMs = 30 * 1000;

QString text(const char* key, const QList<QVariant>& arguments)
{
    return formatMessage(lookupString(QLatin1String(key)), arguments);
}

}

QString batchLogSeparator()
{
    return QString(36, QLatin1Char('*'));
}

QStringList decodeBatchLog(const QByteArray& bytes)
{
    QString content;
    // encodingForData only recognises an encoding the bytes announce, such as a byte order mark;
    // other bytes try UTF-8 and fall back to local 8-bit when UTF-8 is invalid.
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        content = decoder(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        content = utf8(bytes);
        if (utf8.hasError())
            content = QString::fromLocal8Bit(bytes);
    }
    // Any U+FEFF still at the front is dropped so the first line reads as written.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // CRLF is replaced before lone CR so one CRLF gives one break: "a\r\nb\r" becomes "a\nb\n",
    // splits to a, b and an empty string, and the trailing empty string is removed.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = content.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList readBatchLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An oversized log is not read: kBatchLogMaxLines + 1 empty lines make appendBatchLog start it
    // over. The capped read also holds if the file grows after the size check.
    if (file.size() > kMaxLogBytes)
        return QStringList(kBatchLogMaxLines + 1, QString());
    return decodeBatchLog(file.read(kMaxLogBytes));
}

QByteArray encodeBatchLog(const QStringList& lines)
{
    // UTF-16LE, low byte first: 'A' gives 41 00, and a surrogate pair goes out as its two code
    // units.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        const QString withEnd = line + QStringLiteral("\r\n");
        for (const QChar c : withEnd) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    return bytes;
}

bool writeBatchLog(const QString& path, const QStringList& lines, QString* error)
{
    return writeFileAtomically(path, encodeBatchLog(lines), error);
}

bool appendBatchLog(const QString& path, const QStringList& record, QString* error)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    // A run appends in well under a second; a lock held this long is left by
    // a program that stopped and is taken over as stale.
    lock.setStaleLockTime(kLockStaleMs);
    // On failure nothing is read or written, and error tells a lock held too long from a lock file
    // that cannot be made.
    if (!lock.tryLock(kLockWaitMs)) {
        if (error)
            *error = lock.error() == QLockFile::LockFailedError
                ? QStringLiteral("another run holds its lock")
                : QStringLiteral("its lock file cannot be made beside it");
        return false;
    }
    // A log that cannot be opened reads as empty, so the record starts a new file.
    QStringList lines = readBatchLog(path);
    if (lines.size() > kBatchLogMaxLines)
        lines.clear();
    return writeBatchLog(path, lines + record, error);
}

QString batchLogTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString printablePath(const QString& path)
{
    return printableName(QDir::toNativeSeparators(path));
}

QString programBuildDate()
{
    // The compiler's own stamp ("Dec 12 2026", "21:40:00").
    const QString stamp = QStringLiteral(__DATE__ " " __TIME__).simplified();
    // The C locale parses the English month name in any user locale; simplified() turns the
    // doubled space of a one-digit day into one, so "d" matches. An unparsed stamp is returned as
    // it is.
    const QDateTime built = QLocale::c().toDateTime(stamp, QStringLiteral("MMM d yyyy hh:mm:ss"));
    return built.isValid() ? batchLogTime(built) : stamp;
}

TBatchLogHeader currentMachineHeader(double cpuMhz)
{
    // Only machine fields are filled; the folder and watermark fields stay at their defaults for
    // the caller.
    TBatchLogHeader header;
    header.version = QStringLiteral(VM_VERSION);
    header.buildDate = programBuildDate();
    header.cpuMhz = cpuMhz;
    header.totalMemory = totalMemoryBytes();
    header.freeMemory = availableMemoryBytes();
    header.platform = platformName();
    header.osVersion = osVersionText();
    return header;
}

QStringList batchLogHeaderLines(const TBatchLogHeader& h)
{
    QStringList lines;
    lines << text("rsVersion", {applicationTitle(), h.version})
          << text("rsBuildDate", {h.buildDate})
          << text("rsStartCPUSpeed", {h.cpuMhz})
          << text("rsTotalMemory", {double(h.totalMemory) / 1024000.0})
          << text("rsFreeMemory", {double(h.freeMemory) / 1024000.0})
          << text("rsPlatForm", {h.platform})
          << text("rsOSVersion", {h.osVersion})
          << text("rsSourceFolder", {h.sourceFolder})
          << text("rsDestinationFolder", {h.destinationFolder});
    if (h.withWatermarkFile)
        lines << text("rsWatermarkFile", {h.watermarkFile});
    return lines;
}

QString batchLogStartLine(const QString& caption, const QDateTime& time)
{
    return text("rsBatchStarted", {caption, batchLogTime(time)});
}

QString batchLogEndLine(const QDateTime& time)
{
    return text("rsBatchEnded", {batchLogTime(time)});
}

QStringList batchLogStatisticsLines(const TBatchStatistics& s)
{
    // With nothing processed, averages divide by 1 instead of 0.
    const double p = s.processed > 0 ? double(s.processed) : 1.0;
    // A negative elapsed time counts as 0.
    const qint64 t = qMax<qint64>(0, s.elapsedMs);
    // A run too short for the clock has no measurable speed: 0, not a division by zero.
    const double performance = t > 0 ? s.pixelSum / (double(t) * 1000.0) : 0.0;
    QStringList lines;
    lines << text("rsProcessed", {double(s.processed)})
          << text("rsNumWatermarksInFile", {s.watermarkCount})
          << text("rsTotalPixelsProcessed", {s.pixelSum / 1e6})
          << text("rsAveragePixelsPerImage", {s.pixelSum / 1e6 / p})
          << text("rsAverageTimePerImage", {double(t) / 1000.0 / p})
          << text("rsTotalTimeUsed", {t / 1000 / 3600, t / 1000 % 3600 / 60, t / 1000 % 60, t % 1000})
          << text("rsEndCPUSpeed", {s.endCpuMhz})
          << text("rsPerformanceIndex", {performance});
    return lines;
}
