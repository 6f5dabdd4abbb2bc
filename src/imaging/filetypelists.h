#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct TCodecInfo;

// The output-format list's entries 1 to 4 ("JPEG", "TIFF", "PNG", "BMP")
// matched to encoders by their format description, ignoring case; entry 0
// ("As is") holds none. An entry whose encoder is missing holds none too.
QList<const TCodecInfo*> codecTable();

// The first extension of an encoder's list in lower case: ".jpg".
QString defaultExtension(const TCodecInfo& encoder);

// The file-type texts built from the codec catalogue, in the "description|
// patterns|..." form of the file dialogs.
struct TFileTypeLists {
    // "All image files (*.jpg;...;*.bmp;*.heic;...)", then the output formats
    // "JPEG (*.jpg;*.jpeg;*.jpe;*.jfif)", "TIFF", "PNG", "BMP", then the photo
    // formats only read: "HEIF (...)", "AVIF", "WebP", "JPEG XL", "Camera raw (...)".
    QStringList inputFileTypes;
    // "JPEG (*.jpg)|*.jpg;*.jpeg;*.jpe;*.jfif|TIFF (*.tif)|..."
    QString saveFilter;
    // "All image files (...)|...|BMP (*.BMP;*.DIB;*.RLE)|*.bmp;*.dib;*.rle|..."
    QString openFilter;
};

// Built anew after a language change: the first entries' caption is translated.
TFileTypeLists buildFileTypeLists();

// A "description|patterns|..." filter in the form Qt's file dialogs take
// ("description (*.a *.b);;..."), one entry per pair.
QString toQtFilter(const QString& filter);
