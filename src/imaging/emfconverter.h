#pragma once

#include <QByteArray>
#include <QString>

// Enhanced metafiles (EMF) have no library on this system; Inkscape reads
// them. The converter runs it once per picture and keeps the PNG it makes in
// the user's cache folder, under a hash of the metafile's bytes, so every
// later use of the same picture reads the PNG.
struct TEmfConversion {
    QByteArray png; // empty when the conversion failed
    bool converterMissing = false;
    QString error; // what went wrong, for a log
};

TEmfConversion convertEmfToPng(const QByteArray& emf);
