#pragma once

#include <QString>
#include <QStringList>

// A new user's My Watermarks folder is not left empty: the sample watermark
// files shipped in the program folder are copied into it, one of them named
// "Watermark file.xml" so that the first photo opened already carries a mark.

// programFolder() + "samples/": the shipped sample watermark files.
QString samplesFolder();

// Copies every ".xml" file of samplesFolder into myWatermarks (both with a
// trailing separator) unless a file or folder of that name is already there;
// a user's own file is never replaced. Copies are made writable by their
// owner. Returns the names copied.
QStringList copySampleWatermarks(const QString& samplesFolder, const QString& myWatermarks);

// On the first start of this user -- no settings file yet -- fills the
// default My Watermarks folder with the samples; does nothing afterwards.
// Returns the names copied.
QStringList provideFirstStartSamples();
