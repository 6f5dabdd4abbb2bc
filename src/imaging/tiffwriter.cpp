/*
 * Encodes images into a multi-page TIFF held in m_bytes, through a QBuffer over that array opened
 * with openTiffOnDevice. Each addPage sets one page's tags, lets writePixels convert and write the
 * rows, then writes the directory. finish closes libtiff so the last bytes land in the array.
 * Depths up to 8 become palette pages dithered by Qt, while 24 and 32 become RGB or RGBA with 8
 * bits per sample.
 */
#include "imaging/tiffwriter.h"

#include "imaging/tiffdevice.h"

#include <vector>

namespace {

// The sixteen colours of the classic 4-bit palette, which keep a 4-bit TIFF
// recognisable whatever the photo.
const QList<QRgb>& sixteenColours()
{
    static const QList<QRgb> table = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    return table;
}

QImage indexedImage(const QImage& image, int depth)
{
    if (depth == 1)
        return image.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
    if (depth == 4)
        return image.convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::DiffuseDither);
    return image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

void setColourMap(TIFF* tiff, const QImage& indexed, int depth)
{
    // Widens 8-bit channels to TIFF's 16-bit colormap: times 257 sends 255 to 65535 and 128 to
    // 32896. Entries past Qt's table stay black, since libtiff takes all 1<<depth entries per
    // channel.
    const int entries = 1 << depth;
    std::vector<uint16_t> red(entries, 0), green(entries, 0), blue(entries, 0);
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < entries && i < table.size(); ++i) {
        red[i] = uint16_t(qRed(table[i]) * 257);
        green[i] = uint16_t(qGreen(table[i]) * 257);
        blue[i] = uint16_t(qBlue(table[i]) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// Packs one row of 8-bit indices into 4 bits per pixel (1-bit rows come packed from Qt).
void packRow(const uchar* indices, int width, int depth, std::vector<uchar>& row)
{
    std::fill(row.begin(), row.end(), 0);
    // For depth 4, two pixels share a byte and the first takes the high nibble. x=0 shifts by 4,
    // x=1 by 0, and x=2 goes to byte 1 with shift 4. The mask keeps only each index's low bits.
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
    m_tiff = openTiffOnDevice(&m_buffer, "w");
}

TTiffWriter::~TTiffWriter()
{
    if (m_tiff)
        TIFFClose(m_tiff);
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

bool TTiffWriter::addPage(const QImage& image, const TTiffPageOptions& options)
{
    if (!m_tiff || image.isNull())
        return false;
    const int depth = effectiveDepth(options.colorDepth);
    TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(m_tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, options.lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    TIFFSetField(m_tiff, TIFFTAG_XRESOLUTION, options.xResolution);
    TIFFSetField(m_tiff, TIFFTAG_YRESOLUTION, options.yResolution);
    TIFFSetField(m_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (!options.software.isEmpty())
        TIFFSetField(m_tiff, TIFFTAG_SOFTWARE, options.software.toUtf8().constData());
    if (m_pages > 0)
        TIFFSetField(m_tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // A page counts only when both its rows and its directory were written; on failure m_pages is
    // unchanged.
    if (!writePixels(image, depth) || !TIFFWriteDirectory(m_tiff))
        return false;
    ++m_pages;
    return true;
}

bool TTiffWriter::writePixels(const QImage& image, int depth)
{
    const bool indexed = depth <= 8;
    // RGBA8888 keeps alpha unpremultiplied, matching the unassociated alpha declared below. RGB888
    // drops alpha for 24-bit pages.
    const QImage source = indexed ? indexedImage(image, depth)
                                  : image.convertToFormat(depth == 32 ? QImage::Format_RGBA8888
                                                                      : QImage::Format_RGB888);
    const int samples = indexed ? 1 : depth / 8;
    TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(indexed ? depth : 8));
    TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    if (indexed) {
        setColourMap(m_tiff, source, depth);
    } else {
        TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (samples == 4) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(m_tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
    }
    // Must come after the sample tags, because libtiff derives the default strip height and the
    // scanline size from the width, bits and samples set so far.
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(m_tiff, 0));
    std::vector<uchar> row(size_t(TIFFScanlineSize(m_tiff)));
    for (int y = 0; y < source.height(); ++y) {
        const uchar* line = source.constScanLine(y);
        // Format_Mono rows are already packed and 8-bit rows hold one index per byte, so both are
        // copied as they are. Only 4-bit rows need packing.
        if (depth == 4)
            packRow(line, source.width(), depth, row);
        else
            std::copy(line, line + row.size(), row.begin());
        if (TIFFWriteScanline(m_tiff, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

bool TTiffWriter::finish()
{
    if (!m_tiff || m_pages == 0)
        return false;
    // Closing writes libtiff's remaining data into m_bytes. Clearing m_tiff stops the destructor
    // closing it again and makes later addPage calls fail.
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    return true;
}
