/* tiffpages FILE SIDE PAGES: a BigTIFF of PAGES pages of SIDE x SIDE 8-bit RGB,
   LZW, one colour per page; for bench/largetiff.sh. */
#include <stdlib.h>
#include <string.h>
#include <tiffio.h>
int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    const unsigned side = (unsigned)atoi(argv[2]), pages = (unsigned)atoi(argv[3]);
    TIFF* t = TIFFOpen(argv[1], "w8");
    unsigned char* row = malloc((size_t)side * 3);
    for (unsigned p = 0; t && row && p < pages; ++p) {
        for (unsigned x = 0; x < side; ++x) { row[3*x] = (unsigned char)(40 * p); row[3*x+1] = 100; row[3*x+2] = 170; }
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side); TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8); TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB); TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        for (unsigned y = 0; y < side; ++y) if (TIFFWriteScanline(t, row, y, 0) < 0) return 1;
        if (!TIFFWriteDirectory(t)) return 1;
    }
    TIFFClose(t);
    free(row);
    return 0;
}
