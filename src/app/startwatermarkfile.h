#pragma once

#include <QString>

// Default name of the watermark file inside the My Watermarks folder.
QString defaultWatermarkFileName();

// The watermark file opened at start-up:
// 1. the "/w" value when such a file exists; else the value with its
//    extension replaced by ".xml" (appended when it has none);
// 2. else that name inside root (a relative value only);
// 3. else (or without a "/w" value) the stored name inside root;
// 4. else root + "Watermark file.xml" -- returned whether it exists or not.
// root is the My Watermarks folder with its trailing separator. A relative
// "/w" value that exists is made absolute against the current folder.
// Steps 1 and 2 only: empty when the value names no file.
QString resolveNamedWatermarkFile(const QString& value, const QString& root);
QString resolveStartWatermarkFile(const QString& commandLineValue, const QString& storedName, const QString& root);
