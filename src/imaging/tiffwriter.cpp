#include "imaging/tiffwriter.h"

#include "imaging/palettequantizer.h"
#include "imaging/tiffmetadata.h"
#include "imaging/tiffdevice.h"

#include <cstdio>
#include <vector>

namespace {

// Classic TIFF offsets are 32 bits; a margin is left for directories and tags.
constexpr qint64 ClassicTiffLimit = (qint64(1) << 32) - (qint64(64) << 20);

QImage indexedImage(const QImage& image, int depth, const QList<QRgb>& palette)
{
    if (depth == 1)
        return image.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
    return quantizeToPalette(image, 1 << depth, palette);
}

bool setColourMap(TIFF* tiff, const QImage& indexed, int depth)
{
    const int entries = 1 << depth;
    std::vector<uint16_t> red(entries, 0), green(entries, 0), blue(entries, 0);
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < entries && i < table.size(); ++i) {
        red[i] = uint16_t(qRed(table[i]) * 257);
        green[i] = uint16_t(qGreen(table[i]) * 257);
        blue[i] = uint16_t(qBlue(table[i]) * 257);
    }
    return TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE)
        && TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// Packs one row of 8-bit indices into 4 bits per pixel (1-bit rows come packed from Qt).
void packRow(const uchar* indices, int width, int depth, std::vector<uchar>& row)
{
    std::fill(row.begin(), row.end(), 0);
    const int perByte = 8 / depth;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - depth * (x % perByte + 1);
        row[x / perByte] |= uchar((indices[x] & ((1 << depth) - 1)) << shift);
    }
}

} // namespace

TTiffWriter::TTiffWriter()
    : m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::ReadWrite);
    open(&m_buffer, false);
}

TTiffWriter::TTiffWriter(QIODevice* device, bool bigTiff)
{
    open(device, bigTiff);
}

TTiffWriter::~TTiffWriter()
{
    if (m_tiff)
        TIFFClose(m_tiff);
}

void TTiffWriter::open(QIODevice* device, bool bigTiff)
{
    m_tiff = openTiffOnDevice(device, bigTiff ? "w8" : "w", &TTiffWriter::reportError, this);
    if (!m_tiff)
        fail(QStringLiteral("the TIFF file could not be begun"));
}

int TTiffWriter::reportError(TIFF*, void* user, const char*, const char* format, va_list args)
{
    char message[512] = {};
    std::vsnprintf(message, sizeof message, format, args);
    auto* writer = static_cast<TTiffWriter*>(user);
    if (writer->m_error.isEmpty())
        writer->m_error = QString::fromLocal8Bit(message);
    return 1;
}

bool TTiffWriter::fail(const QString& why)
{
    m_failed = true;
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

int TTiffWriter::effectiveDepth(int requested)
{
    switch (requested) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        return requested;
    case 48:
        return 24;
    default:
        return 32;
    }
}

bool TTiffWriter::needsBigTiff(qint64 totalPixels, int requestedDepth)
{
    const int depth = effectiveDepth(requestedDepth);
    const double bytes = double(totalPixels) * depth / 8.0 * 1.1;
    return bytes >= double(ClassicTiffLimit);
}

bool TTiffWriter::addPage(const QImage& image, const TTiffPageOptions& options, TTiffMetadata* metadata)
{
    if (m_failed || !m_tiff)
        return false;
    if (image.isNull())
        return fail(QStringLiteral("a page has no picture"));
    if (metadata && m_pages == 0 && !metadata->writeDirectories(m_tiff))
        return fail(QStringLiteral("the metadata could not be written"));
    const int depth = effectiveDepth(options.colorDepth);
    if (!setPageTags(image, options, depth))
        return fail(QStringLiteral("the page's tags could not be set"));
    if (metadata && m_pages == 0 && !metadata->setPageTags(m_tiff))
        return fail(QStringLiteral("the metadata could not be written"));
    if (!writePixels(image, options, depth))
        return fail(QStringLiteral("the pixels could not be written"));
    if (!TIFFWriteDirectory(m_tiff))
        return fail(QStringLiteral("the page could not be written"));
    ++m_pages;
    return true;
}

bool TTiffWriter::setPageTags(const QImage& image, const TTiffPageOptions& options, int depth)
{
    TIFF* t = m_tiff;
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()))
        && TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(image.height()))
        && TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
        && TIFFSetField(t, TIFFTAG_COMPRESSION, options.lzw ? COMPRESSION_LZW : COMPRESSION_NONE)
        && TIFFSetField(t, TIFFTAG_XRESOLUTION, double(options.xResolution))
        && TIFFSetField(t, TIFFTAG_YRESOLUTION, double(options.yResolution))
        && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (ok && !options.software.isEmpty())
        ok = TIFFSetField(t, TIFFTAG_SOFTWARE, options.software.toUtf8().constData());
    if (ok && m_pages > 0)
        ok = TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    const bool indexed = depth <= 8;
    if (ok)
        ok = TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(indexed ? depth : 8))
            && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(indexed ? 1 : depth / 8));
    if (ok && !indexed) {
        ok = TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (ok && depth == 32) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            ok = TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
    }
    return ok;
}

bool TTiffWriter::writePixels(const QImage& image, const TTiffPageOptions& options, int depth)
{
    const bool indexed = depth <= 8;
    const QImage source = indexed ? indexedImage(image, depth, options.palette)
                                  : image.convertToFormat(depth == 32 ? QImage::Format_RGBA8888
                                                                      : QImage::Format_RGB888);
    if (source.isNull())
        return false;
    if (indexed && !setColourMap(m_tiff, source, depth))
        return false;
    if (!TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(m_tiff, 0)))
        return false;
    const tmsize_t lineSize = TIFFScanlineSize(m_tiff);
    if (lineSize <= 0)
        return false;
    std::vector<uchar> row(static_cast<size_t>(lineSize));
    for (int y = 0; y < source.height(); ++y) {
        const uchar* line = source.constScanLine(y);
        if (depth == 4)
            packRow(line, source.width(), depth, row);
        else
            std::copy(line, line + row.size(), row.begin());
        if (TIFFWriteScanline(m_tiff, row.data(), uint32_t(y), 0) != 1)
            return false;
    }
    return true;
}

bool TTiffWriter::finish()
{
    if (!m_tiff)
        return false;
    if (m_pages == 0)
        fail(QStringLiteral("the file has no page"));
    // Closing flushes what libtiff still holds; its failure shows as a recorded error.
    const QString before = m_error;
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    if (m_error != before)
        m_failed = true;
    return !m_failed;
}
