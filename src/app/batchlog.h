#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The batch log: a text file for people that collects the batch runs one
// after the other. Written as UTF-16LE with a byte-order mark, every line
// (the last one too) ended by CR LF; read in any encoding.

// More lines than this in the log found when a run is appended empty it.
constexpr int kBatchLogMaxLines = 10000;
// 36 asterisks: the first and last line of a run's record.
QString batchLogSeparator();

// The whole log as lines (empty when missing or unreadable). The encoding is
// taken from a byte-order mark, else UTF-8 when the bytes are valid UTF-8,
// else the local 8-bit encoding. A file too large to be a log of at most
// kBatchLogMaxLines lines gives kBatchLogMaxLines + 1 empty lines, so that
// it is emptied without being read whole.
QStringList readBatchLog(const QString& path);
QStringList decodeBatchLog(const QByteArray& bytes);
QByteArray encodeBatchLog(const QStringList& lines);
// Atomic: the old log stays whole unless the new one is complete.
bool writeBatchLog(const QString& path, const QStringList& lines, QString* error = nullptr);
// Adds one run's record at the end of the log: the log is read, emptied when
// it holds more than kBatchLogMaxLines lines, and written again, all under a
// lock file beside it, so that runs ending at the same time each keep their
// record. False with *error saying why when the log cannot be locked or written.
bool appendBatchLog(const QString& path, const QStringList& record, QString* error = nullptr);

// "yyyy-MM-dd hh:mm:ss", the time stamp of every log line.
QString batchLogTime(const QDateTime& time);
// A path as printed and logged: native separators, one line whatever
// characters the name holds.
QString printablePath(const QString& path);

// What the header of a watermark or convert run records.
struct TBatchLogHeader {
    QString version;
    QString buildDate;
    double cpuMhz = 0;
    quint64 totalMemory = 0; // bytes
    quint64 freeMemory = 0;  // bytes
    QString platform;
    QString osVersion;
    QString sourceFolder;
    QString destinationFolder;
    bool withWatermarkFile = false; // the watermark run's line 11
    QString watermarkFile;
};
// The header as the machine tells it now (the processor clock measured);
// folders and the watermark file left empty for the caller.
TBatchLogHeader currentMachineHeader(double cpuMhz);
// The build time stamp of the program, "yyyy-MM-dd hh:mm:ss".
QString programBuildDate();

// Lines 2 to 11 of a run's record.
QStringList batchLogHeaderLines(const TBatchLogHeader& header);
// "<caption> started: <time>".
QString batchLogStartLine(const QString& caption, const QDateTime& time);
QString batchLogEndLine(const QDateTime& time);

// The statistics of a watermark or convert run (lines b to i).
struct TBatchStatistics {
    int processed = 0;
    int watermarkCount = 0;
    double pixelSum = 0;
    qint64 elapsedMs = 0;
    double endCpuMhz = 0;
};
QStringList batchLogStatisticsLines(const TBatchStatistics& statistics);
