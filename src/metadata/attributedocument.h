#pragma once

#include "platform/xmldocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class TPropertyItems;

// What the attribute document of an image file says about the file itself,
// gathered from the file system and the image header without decoding pixels.
struct TAttributeFileFacts {
    QString path; // absolute, with "/" separators
    QString typeDescription;
    qint64 size = 0;
    QDateTime modified;
    QDateTime accessed;
    QDateTime created;
    int width = 0;
    int height = 0;
    // JPEG, TIFF and the formats of today's cameras and phones (HEIF, AVIF,
    // WebP, JPEG XL, camera raw): their EXIF is listed and read by macros.
    bool carriesExif = false;
    // The picture's own density (JFIF header, PNG pHYs ...), the fallback of
    // the resolution variables when no resolution tag says otherwise.
    double dpiX = 96.0;
    double dpiY = 96.0;
};

// The facts of a file: its times and size from the file system, the MIME
// description of its type; its pixel size and container format from
// contents, the bytes of the file as read by the caller; and, when items is
// given, replaces its metadata items by the file's (JPEG and TIFF only, files
// over 512 MB are not read for metadata). Never fails: what cannot be read
// (nothing of empty contents) stays empty or zero.
TAttributeFileFacts readAttributeFileFacts(const QString& path, const QByteArray& contents, TPropertyItems* items);

// Builds the attribute document: root "Photo", group "File" with Today,
// Index (-1), FileName, NewFileName (= FileName), Type, Extension, Location,
// Size, Modified, Accessed, Created, Width, Height, BitDepth, XResolution,
// YResolution; then, for a JPEG or TIFF file with catalogued items, group
// "EXIF" with the sub-groups Camera, Image, PictureTakenCondition and GPS in
// the order their first item appears. Each value element has a VarType
// attribute. Items shown are marked used.
std::unique_ptr<TXmlDocument> buildAttributeDocument(const TAttributeFileFacts& facts, TPropertyItems& items,
                                                     const QDateTime& today = QDateTime::currentDateTime());

// The file's position in the list (-1 before one is assigned).
int attributeIndex(const TXmlDocument& document);
// Rewrites File/Index; false when it already held that value.
bool setAttributeIndex(TXmlDocument& document, int index);
// File/NewFileName becomes the folder of File/FileName followed by the
// file-name part of name.
void setAttributeNewFileName(TXmlDocument& document, const QString& name);

// The value element of a variable, searched depth first below the root (or
// below the first element named group when group is not empty); null when
// there is none.
TXmlNode* findAttributeVariable(const TXmlDocument& document, const QString& group, const QString& name);
// The date a value element holds when its VarType is 7; invalid otherwise.
QDateTime attributeDateValue(const TXmlNode* node);
// EXIF/.../DateTimeOriginal as a date; invalid when the photo has none.
QDateTime attributePhotoDate(const TXmlDocument& document);
