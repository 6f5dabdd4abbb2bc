#pragma once

#include <QImage>

#include <cstdio>
#include <jpeglib.h>

// A picture an eighth of a JPEG's size, made from its DCT coefficients alone:
// each block's DC coefficient is the mean of its 64 samples, so one pixel per
// 8 x 8 block of the picture needs no inverse transform and no entropy
// decoding beyond what is in hand. Chroma is repeated over the luma blocks it
// covers and converted with the JFIF formulas; a grey JPEG gives grey pixels.
//
// cinfo holds a YCbCr or grey JPEG whose coefficients (coefficients, as
// jpeg_read_coefficients returned them) are read whole. The picture goes into
// thumbnail (RGB32, ceil(width / 8) x ceil(height / 8)), so that nothing of
// this call owns memory while libjpeg runs (its errors longjmp past the caller's frames).
void makeJpegDcThumbnail(jpeg_decompress_struct& cinfo, jvirt_barray_ptr* coefficients, QImage& thumbnail);
