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
// "major.minor (patch.rest)" from the kernel release: "6.1 (0.-18-amd64)"
// for "6.1.0-18-amd64", in the layout "%d.%d (%d.%s)".
QString osVersionText();
// The same layout from a release text, for testing.
QString osVersionFromRelease(const QString& release);
