/*
 * Lists the image formats the program writes and reads, each with its id, name, file patterns,
 * MIME type and format constant. The decoders are the encoders followed by formats that are only
 * read, so every format written can also be read. Both lists are built once and kept, and the MIME
 * lookup and the file-name test search them.
 */
#include "imaging/codeccatalogue.h"

namespace {

// Ids are fixed per format so that an id stored by one run means the same format in the next.
// clang-format off
TCodecInfo bmpCodec() { return {1, QStringLiteral("BMP"), QStringLiteral("*.BMP;*.DIB;*.RLE"), QStringLiteral("image/bmp"), ifBmp}; }
TCodecInfo jpegCodec() { return {2, QStringLiteral("JPEG"), QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF"), QStringLiteral("image/jpeg"), ifJpeg}; }
TCodecInfo gifCodec() { return {3, QStringLiteral("GIF"), QStringLiteral("*.GIF"), QStringLiteral("image/gif"), ifGif}; }
TCodecInfo tiffCodec() { return {4, QStringLiteral("TIFF"), QStringLiteral("*.TIF;*.TIFF"), QStringLiteral("image/tiff"), ifTiff}; }
TCodecInfo pngCodec() { return {5, QStringLiteral("PNG"), QStringLiteral("*.PNG"), QStringLiteral("image/png"), ifPng}; }
TCodecInfo icoCodec() { return {6, QStringLiteral("ICO"), QStringLiteral("*.ICO"), QStringLiteral("image/x-icon"), ifIcon}; }
TCodecInfo webpCodec() { return {7, QStringLiteral("WEBP"), QStringLiteral("*.WEBP"), QStringLiteral("image/webp"), ifWebp}; }
TCodecInfo avifCodec() { return {10, QStringLiteral("AVIF"), QStringLiteral("*.AVIF"), QStringLiteral("image/avif"), ifAvif}; }
TCodecInfo jxlCodec() { return {11, QStringLiteral("JXL"), QStringLiteral("*.JXL"), QStringLiteral("image/jxl"), ifJxl}; }
TCodecInfo svgCodec() { return {8, QStringLiteral("SVG"), QStringLiteral("*.SVG;*.SVGZ"), QStringLiteral("image/svg+xml"), ifSvg}; }
TCodecInfo heifCodec()
{
    return {9, QStringLiteral("HEIF"), QStringLiteral("*.HEIC;*.HEIF;*.HIF"), QStringLiteral("image/heif"), ifHeif};
}
TCodecInfo rawCodec()
{
    return {12, QStringLiteral("RAW"), cameraRawExtensions(), QStringLiteral("image/x-dcraw"), ifRaw};
}
TCodecInfo wmfCodec()
{
    return {13, QStringLiteral("WMF"), QStringLiteral("*.WMF"), QStringLiteral("image/wmf"), ifWmf};
}
TCodecInfo emfCodec()
{
    return {14, QStringLiteral("EMF"), QStringLiteral("*.EMF"), QStringLiteral("image/emf"), ifEmf};
}
// clang-format on

} // namespace

QString cameraRawExtensions()
{
    // What LibRaw develops, by the names cameras give their files.
    return QStringLiteral("*.DNG;*.CR2;*.CR3;*.CRW;*.NEF;*.NRW;*.ARW;*.SRF;*.SR2;*.RAF;*.ORF;*.RW2;*.RAW;*.PEF;*.SRW;"
                          "*.X3F;*.3FR;*.IIQ;*.ERF;*.MEF;*.MOS;*.MRW;*.KDC;*.DCR;*.RWL");
}

const QList<TCodecInfo>& imageEncoders()
{
    // The ids do not follow list order: AVIF (10) and JXL (11) are encoders, while 8 and 9 are
    // decoders only, so look a format up by its id and not by its position.
    static const QList<TCodecInfo> encoders{bmpCodec(), jpegCodec(), gifCodec(),  tiffCodec(),
                                            pngCodec(), webpCodec(), avifCodec(), jxlCodec()};
    return encoders;
}

const QList<TCodecInfo>& imageDecoders()
{
    static const QList<TCodecInfo> decoders = [] {
        // The encoders come first, so an index into imageEncoders is the same index here.
        QList<TCodecInfo> list = imageEncoders();
        list << icoCodec() << heifCodec() << rawCodec() << wmfCodec() << emfCodec() << svgCodec();
        return list;
    }();
    return decoders;
}

int findEncoderByMime(const QString& mime, int* encoderId)
{
    // The loop does not stop at a match, so the index of the last matching encoder is returned; it
    // returns -1, leaving encoderId untouched, when none matches.
    int found = -1;
    const QList<TCodecInfo>& encoders = imageEncoders();
    for (int i = 0; i < encoders.size(); ++i) {
        if (encoders[i].mimeType == mime) {   // case-sensitive on purpose: "IMAGE/PNG" is no match
            if (encoderId)
                *encoderId = encoders[i].id;
            found = i;
        }
    }
    return found;
}

bool hasDecoderForName(const QString& fileName)
{
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    // A dot followed by "/" belongs to a folder name, so "my.photos/scan" has no extension and
    // gives false, as does a name without any dot.
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    // "photo.jpg" becomes "*.JPG", which is compared with each ";"-separated pattern of every
    // decoder and matches JPEG; "scan.Cr2" matches through the RAW list.
    const QString pattern = QLatin1Char('*') + fileName.mid(dot).toUpper();
    for (const TCodecInfo& decoder : imageDecoders())
        if (decoder.filenameExtension.split(QLatin1Char(';')).contains(pattern))
            return true;
    return false;
}
