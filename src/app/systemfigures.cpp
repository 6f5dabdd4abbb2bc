#include "app/systemfigures.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define VM_HAVE_TSC 1
#endif

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Kernel pseudo-files report size 0; they are small, but never trust that.
    return file.read(256 * 1024);
}

quint64 meminfoValue(const QByteArray& key)
{
    const QList<QByteArray> lines = readSmallFile(QStringLiteral("/proc/meminfo")).split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith(key + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            return 0;
        const QByteArray unit = parts.value(1).toLower();
        return unit == "kb" ? value * 1024 : value;
    }
    return 0;
}

}

double kernelProcessorMhz()
{
    bool ok = false;
    const qulonglong khz = readSmallFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq")).trimmed().toULongLong(&ok);
    if (ok && khz > 0)
        return double(khz) / 1000.0;
    const QList<QByteArray> lines = readSmallFile(QStringLiteral("/proc/cpuinfo")).split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("cpu MHz"))
            continue;
        const int colon = line.indexOf(':');
        const double mhz = line.mid(colon + 1).trimmed().toDouble(&ok);
        if (ok)
            return mhz;
    }
    return 0;
}

double measureProcessorMhz()
{
#ifdef VM_HAVE_TSC
    // Raise our priority where we may (an unprivileged process usually may
    // not, which only makes the figure a little less steady).
    const int oldNice = getpriority(PRIO_PROCESS, 0);
    const bool raised = setpriority(PRIO_PROCESS, 0, -20) == 0;
    QThread::msleep(10);
    const quint64 first = __rdtsc();
    QThread::msleep(500);
    const quint64 second = __rdtsc();
    if (raised)
        setpriority(PRIO_PROCESS, 0, oldNice);
    // Taken as an unsigned 32-bit difference, as the log has always done.
    // Past 8.6 GHz it wraps; the kernel's figure is then the better one.
    const quint64 difference = second - first;
    if (difference > 0xFFFFFFFFull)
        return kernelProcessorMhz();
    return double(quint32(difference)) / 500000.0;
#else
    return kernelProcessorMhz();
#endif
}

quint64 totalMemoryBytes()
{
    return meminfoValue("MemTotal");
}

quint64 availableMemoryBytes()
{
    const quint64 available = meminfoValue("MemAvailable");
    return available ? available : meminfoValue("MemFree");
}

QString platformName()
{
    struct utsname names {};
    if (uname(&names) != 0 || names.sysname[0] == 0)
        return QStringLiteral("Unknown Platform");
    return QString::fromLocal8Bit(names.sysname);
}

QString distributionName()
{
    // Qt reads os-release (/etc, then /usr/lib) with its quoting rules; without
    // PRETTY_NAME it answers with the kernel's name and release instead.
    const QString pretty = QSysInfo::prettyProductName();
    const QString kernelForm = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    if (!pretty.isEmpty() && pretty.compare(kernelForm, Qt::CaseInsensitive) != 0)
        return pretty;
    const QString id = QSysInfo::productType();
    if (id == QLatin1String("unknown") || id == QSysInfo::kernelType())
        return {};
    const QString version = QSysInfo::productVersion();
    return version == QLatin1String("unknown") ? id : id + QLatin1Char(' ') + version;
}

QString osVersionLine(const QString& distribution, const QString& kernelRelease)
{
    if (kernelRelease.isEmpty())
        return distribution.isEmpty() ? QStringLiteral("unknown") : distribution;
    const QString kernel = QStringLiteral("kernel ") + kernelRelease;
    return distribution.isEmpty() ? kernel : distribution + QStringLiteral(", ") + kernel;
}

QString osVersionText()
{
    return osVersionLine(distributionName(), QSysInfo::kernelVersion());
}
