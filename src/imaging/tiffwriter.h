#pragma once

#include <QBuffer>
#include <QImage>

#include <tiffio.h>

// The page settings the TIFF encoder parameters choose.
struct TTiffPageOptions {
    bool lzw = false;          // compression LZW, else none
    int colorDepth = 32;       // requested bits per pixel: 1, 4, 8, 24 or 32
    float xResolution = 96;    // dots per inch
    float yResolution = 96;
    QString software;          // the software tag, empty for none
};

// Writes a multi-page TIFF into memory, one page per addPage. The bytes go to
// disk in one piece afterwards, so a failed page never leaves a broken file.
class TTiffWriter {
public:
    TTiffWriter();
    ~TTiffWriter();
    TTiffWriter(const TTiffWriter&) = delete;
    TTiffWriter& operator=(const TTiffWriter&) = delete;

    bool addPage(const QImage& image, const TTiffPageOptions& options);
    // Finishes the file; the bytes are valid only after a successful finish.
    bool finish();
    const QByteArray& bytes() const { return m_bytes; }
    int pageCount() const { return m_pages; }

    // The depth actually written for a requested one: 1, 4, 8, 24 and 32 as
    // they are; deep-colour requests (48, 64) keep their alpha or not, anything
    // else becomes 32, which loses nothing.
    static int effectiveDepth(int requested);

private:
    bool writePixels(const QImage& image, int depth);

    QByteArray m_bytes;
    QBuffer m_buffer;
    TIFF* m_tiff = nullptr;
    int m_pages = 0;
};
