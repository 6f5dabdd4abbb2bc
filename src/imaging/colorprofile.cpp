/*
 * Reads the ICC profile a file embeds, through Exiv2, and brings decoded pictures into straight
 * ARGB32 in sRGB. toSrgbArgb32 prefers the colour space Qt attached and falls back to lcms2 on the
 * 8-bit pixels only when there is none. iccToSrgbArgb32 first tries to attach the profile as a Qt
 * colour space so that the Qt path is taken where possible. lcms2 handles live in unique_ptrs with
 * custom deleters, so every early return frees them.
 */
#include "imaging/colorprofile.h"

#include "platform/exivimage.h"
#include "platform/exivlock.h"

#include <QColorSpace>
#include <exiv2/exiv2.hpp>
#include <lcms2.h>

#include <memory>
#include <vector>

namespace {

// Deleters that let unique_ptr release lcms2 handles on every return path; a null handle, as a
// failed open or create gives, is skipped.
struct ProfileCloser {
    void operator()(void* p) const { if (p) cmsCloseProfile(p); }
};
struct TransformDeleter {
    void operator()(void* t) const { if (t) cmsDeleteTransform(t); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

ProfilePtr openProfile(const QByteArray& icc)
{
    if (icc.size() < 128)   // shorter than an ICC header
        return ProfilePtr();
    // A null pointer when lcms2 cannot parse the bytes; every caller tests for it before use.
    return ProfilePtr(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
}

// lcms2 reports problems through a global handler; silence it so a broken
// profile in a user's photo does not write to stderr on every decode.
void quietLcms()
{
    // The lambda runs only on the first call, under the thread-safe initialisation of
    // function-local statics.
    static const bool once = [] {
        cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
        return true;
    }();
    Q_UNUSED(once);
}

// Converts 8-bit ARGB32 pixels in place from the profile's colours to sRGB; only RGB and gray
// profiles apply. Every false return comes before any pixel is written, so on false the picture is
// unchanged.
bool applyLcms(QImage& argb, const QByteArray& icc)
{
    quietLcms();
    ProfilePtr in = openProfile(icc);
    if (!in)
        return false;
    const cmsColorSpaceSignature space = cmsGetColorSpace(in.get());
    ProfilePtr out(cmsCreate_sRGBProfile());
    if (!out)
        return false;

    const int w = argb.width();
    // ARGB32 stored little-endian lies in memory as B,G,R,A, which TYPE_BGRA_8 matches; COPY_ALPHA
    // carries alpha across, and each scan line of w pixels is transformed in place.
    if (space == cmsSigRgbData) {
        TransformPtr t(cmsCreateTransform(in.get(), TYPE_BGRA_8, out.get(), TYPE_BGRA_8,
                                          INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
        if (!t)
            return false;
        for (int y = 0; y < argb.height(); ++y) {
            uchar* line = argb.scanLine(y);
            cmsDoTransform(t.get(), line, line, cmsUInt32Number(w));
        }
        return true;
    }
    if (space == cmsSigGrayData) {
        TransformPtr t(cmsCreateTransform(in.get(), TYPE_GRAY_8, out.get(), TYPE_BGR_8,
                                          INTENT_PERCEPTUAL, 0));
        if (!t)
            return false;
        // A gray profile takes one byte a pixel, so the green channel is fed as the gray value: a
        // pixel 0xFF808080 sends 0x80.
        std::vector<uchar> gray(static_cast<size_t>(w));
        std::vector<uchar> bgr(size_t(w) * 3);
        for (int y = 0; y < argb.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
            for (int x = 0; x < w; ++x)
                gray[size_t(x)] = uchar(qGreen(line[x]));
            cmsDoTransform(t.get(), gray.data(), bgr.data(), cmsUInt32Number(w));
            for (int x = 0; x < w; ++x) {
                const uchar* p = &bgr[size_t(x) * 3];
                // lcms2 writes B,G,R bytes; they are rebuilt into a QRgb with the pixel's own
                // alpha kept.
                line[x] = qRgba(p[2], p[1], p[0], qAlpha(line[x]));
            }
        }
        return true;
    }
    // A CMYK or Lab profile on an image Qt already turned into RGB cannot be applied any more.
    return false;
}

} // namespace

QByteArray embeddedIccProfile(const QByteArray& fileBytes)
{
    if (fileBytes.isEmpty())
        return QByteArray();
    // Exiv2 is used only while the lock is held; any exception from parsing yields an empty array,
    // as does a missing profile.
    const TExivLock exiv;
    try {
        const Exiv2::Image::AutoPtr image = readExivImage(fileBytes);
        if (!image.get())
            return QByteArray();
        if (!image->iccProfileDefined())
            return QByteArray();
        const Exiv2::DataBuf* buf = image->iccProfile();
        if (!buf || !buf->pData_ || buf->size_ <= 0)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(buf->pData_), qsizetype(buf->size_));
    } catch (...) {
        return QByteArray();
    }
}

QImage toSrgbArgb32(QImage image, const QByteArray& iccProfile)
{
    if (image.isNull())
        return image;
    const QColorSpace space = image.colorSpace();
    bool converted = false;
    if (space.isValid()) {
        // A valid Qt colour space counts as converted even when it is already sRGB, so lcms2 never
        // applies the embedded profile a second time.
        if (space != QColorSpace(QColorSpace::SRgb)) {
            // 16-bit images are converted before they lose their precision.
            image.convertToColorSpace(QColorSpace::SRgb);
        }
        converted = true;
    }
    // Reinterpreting needs no copy: RGB32 already holds 0xFF in the alpha byte.
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32);   // RGB32 keeps 0xFF in the alpha byte
    else if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    if (!converted && !iccProfile.isEmpty())
        applyLcms(image, iccProfile);
    // The pixels are sRGB now; the result carries no colour space.
    image.setColorSpace(QColorSpace());
    return image;
}

// When Qt reads the profile, it is attached so that toSrgbArgb32 converts through Qt; otherwise
// toSrgbArgb32 applies the same bytes through lcms2.
QImage iccToSrgbArgb32(QImage image, const QByteArray& iccProfile)
{
    if (!iccProfile.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(iccProfile);
        if (space.isValid())
            image.setColorSpace(space);
    }
    return toSrgbArgb32(std::move(image), iccProfile);
}

// Row y starts at cmyk + y * bytesPerLine and holds width 4-byte pixels; the _REV type inverts the
// values as Adobe stores them, and qRgb gives every output pixel alpha 0xFF.
QImage cmykToSrgbArgb32(const uchar* cmyk, int width, int height, qsizetype bytesPerLine,
                        bool adobeInverted, const QByteArray& iccProfile)
{
    quietLcms();
    ProfilePtr in = openProfile(iccProfile);
    if (!in || cmsGetColorSpace(in.get()) != cmsSigCmykData)
        return QImage();
    ProfilePtr out(cmsCreate_sRGBProfile());
    TransformPtr t(cmsCreateTransform(in.get(), adobeInverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                                      out.get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0));
    // Both handles are tested only after the transform is made; either one null gives a null
    // image.
    if (!out || !t)
        return QImage();
    QImage result(width, height, QImage::Format_ARGB32);
    if (result.isNull())
        return result;
    std::vector<uchar> bgr(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        cmsDoTransform(t.get(), cmyk + qsizetype(y) * bytesPerLine, bgr.data(), cmsUInt32Number(width));
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar* p = &bgr[size_t(x) * 3];
            line[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return result;
}
