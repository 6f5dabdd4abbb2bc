#pragma once

#include <QString>
#include <QtGlobal>

// The machine figures the batch log records, read from the kernel.

// Processor clock in MHz: the time-stamp counter over 500 ms where the
// processor has one (x86), else the kernel's figure (/sys cpufreq, then
// "cpu MHz" of /proc/cpuinfo); 0 when nothing tells.
double measureProcessorMhz();
// The kernel's figure only (no waiting).
double kernelProcessorMhz();

// Physical memory in bytes from /proc/meminfo (MemTotal, MemAvailable); 0 when unknown.
quint64 totalMemoryBytes();
quint64 availableMemoryBytes();

// The kernel's name ("Linux"), or "Unknown Platform".
QString platformName();
// The distribution and the kernel release, e.g.
// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".
QString osVersionText();
// The distribution as os-release names it: PRETTY_NAME, else its ID and
// VERSION_ID; empty when the system has no os-release.
QString distributionName();
// The line's layout from its two parts; either may be empty.
QString osVersionLine(const QString& distribution, const QString& kernelRelease);
