#pragma once

#include <QByteArray>
#include <QImage>

// The ICC profile embedded in an encoded image (JPEG, PNG, TIFF, WebP), empty
// when there is none or the file cannot be parsed.
QByteArray embeddedIccProfile(const QByteArray& fileBytes);

// Returns image as straight ARGB32 in sRGB. The colour space Qt attached while
// decoding is used when Qt can convert it; otherwise iccProfile (the file's
// embedded profile, may be empty) is applied with lcms2. A profile that cannot
// be applied leaves the colours as decoded.
QImage toSrgbArgb32(QImage image, const QByteArray& iccProfile);

// Returns image (8 or 16 bits a channel, no colour space attached) as
// straight ARGB32 in sRGB, read in iccProfile's colours: through Qt, at the
// image's own depth, when Qt reads the profile, else through lcms2 after
// the reduction to 8 bits.
QImage iccToSrgbArgb32(QImage image, const QByteArray& iccProfile);

// Converts rows of 8-bit CMYK (inverted as Adobe writes it when adobeInverted)
// through the given CMYK profile into opaque sRGB ARGB32. Returns a null image
// when the profile is not a usable CMYK profile.
QImage cmykToSrgbArgb32(const uchar* cmyk, int width, int height, qsizetype bytesPerLine,
                        bool adobeInverted, const QByteArray& iccProfile);
