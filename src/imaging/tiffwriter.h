#pragma once

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QString>

#include <tiffio.h>

class TTiffMetadata;

// The page settings the TIFF encoder parameters choose.
struct TTiffPageOptions {
    bool lzw = false;          // compression LZW, else none
    int colorDepth = 32;       // requested bits per pixel: 1, 4, 8, 24 or 32
    float xResolution = 96;    // dots per inch
    float yResolution = 96;
    QString software;          // the software tag, empty for none
    QList<QRgb> palette;       // the photo's own palette, kept by palette pages when it fits
};

// Writes a multi-page TIFF, one page per addPage: into memory (bytes()), or
// onto a device opened for reading and writing, such as the temporary file of
// an atomic save. Every libtiff call is checked; after a failure the writer
// refuses further pages and error() says what libtiff said.
class TTiffWriter {
public:
    TTiffWriter();
    TTiffWriter(QIODevice* device, bool bigTiff);
    ~TTiffWriter();
    TTiffWriter(const TTiffWriter&) = delete;
    TTiffWriter& operator=(const TTiffWriter&) = delete;

    // The first page may carry the photo's metadata.
    bool addPage(const QImage& image, const TTiffPageOptions& options, TTiffMetadata* metadata = nullptr);
    // Finishes the file; the bytes are valid only after a successful finish.
    bool finish();
    const QByteArray& bytes() const { return m_bytes; }
    int pageCount() const { return m_pages; }
    QString error() const { return m_error; }

    // The depth actually written for a requested one: 1, 4, 8, 24 and 32 as
    // they are; deep-colour requests (48, 64) keep their alpha or not, anything
    // else becomes 32, which loses nothing.
    static int effectiveDepth(int requested);
    // Whether pages of this many pixels in all, at this depth, could pass the
    // 4 GB a classic TIFF addresses (LZW may grow incompressible data a little).
    static bool needsBigTiff(qint64 totalPixels, int requestedDepth);

private:
    void open(QIODevice* device, bool bigTiff);
    bool fail(const QString& why);
    bool setPageTags(const QImage& image, const TTiffPageOptions& options, int depth);
    bool writePixels(const QImage& image, const TTiffPageOptions& options, int depth);
    static int reportError(TIFF* tiff, void* user, const char* module, const char* format, va_list args);

    QByteArray m_bytes;
    QBuffer m_buffer;
    TIFF* m_tiff = nullptr;
    int m_pages = 0;
    bool m_failed = false;
    QString m_error;
};
