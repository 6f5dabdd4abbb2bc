/*
 * Encodes pictures with the program's WebP, AVIF and JPEG XL encoders and decodes them again
 * straight through libwebp, libheif and libjxl, outside the program's own reading code. Each
 * decoder returns the picture in ARGB32 and whether the file declares an alpha channel. The tests
 * compare the round trip within a tolerance for each case, check that a higher quality setting
 * gives a larger file, and check that each file states its colours as sRGB. They also check the
 * mapping from JPEG XL quality to distance.
 */
#include "imaging/codeccatalogue.h"
#include "imaging/imageencoder.h"
#include "imaging/jxlencoding.h"
#include "testsupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <jxl/decode_cxx.h>
#include <libheif/heif.h>
#include <webp/decode.h>

#include <cstring>

namespace {

// A decoded picture and whether its file has an alpha channel at all.
struct TDecoded {
    // An empty TDecoded has a null image, so a failed decode shows up in the caller's size check.
    QImage image;
    bool hasAlpha = false;
};

// Rows are copied one by one so a stride wider than width * 4, as libheif may give, is skipped
// over.
QImage fromRgba(const uchar* rgba, int width, int height, int stride)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgba + qsizetype(y) * stride, size_t(width) * 4);
    // The conversion matches the ARGB32 pictures the tests compare against.
    return image.convertToFormat(QImage::Format_ARGB32);
}

TDecoded decodeWebp(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    WebPBitstreamFeatures features;
    int width = 0, height = 0;
    uint8_t* rgba = nullptr;
    // WebPGetFeatures supplies has_alpha. The buffer from WebPDecodeRGBA belongs to the caller and
    // is released with WebPFree.
    if (WebPGetFeatures(data, size_t(bytes.size()), &features) != VP8_STATUS_OK
        || !(rgba = WebPDecodeRGBA(data, size_t(bytes.size()), &width, &height)))
        return {};
    TDecoded decoded{fromRgba(rgba, width, height, width * 4), features.has_alpha != 0};
    WebPFree(rgba);
    return decoded;
}

TDecoded decodeAvif(const QByteArray& bytes)
{
    heif_context* context = heif_context_alloc();
    const auto freeContext = qScopeGuard([&] { heif_context_free(context); });
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The bytes are read in place, so the caller's array must outlive the context, which is freed
    // before this function returns.
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code
            != heif_error_Ok
        || heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return {};
    // Guards are made only after the call that fills their pointer succeeds, and they run in
    // reverse order: image, handle, then context.
    const auto releaseHandle = qScopeGuard([&] { heif_image_handle_release(handle); });
    if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return {};
    const auto releaseImage = qScopeGuard([&] { heif_image_release(image); });
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    return {fromRgba(plane, heif_image_get_width(image, heif_channel_interleaved),
                     heif_image_get_height(image, heif_channel_interleaved), stride),
            heif_image_handle_has_alpha_channel(handle) != 0};
}

TDecoded decodeJxl(const QByteArray& bytes)
{
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    JxlDecoderCloseInput(decoder.get());
    // Four channels of 8 bits in native byte order with no row alignment, so each row is exactly
    // xsize * 4 bytes.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo info{};
    std::vector<uint8_t> rgba;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            JxlDecoderGetBasicInfo(decoder.get(), &info);
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            // Basic info arrives before the request for a buffer, so the size is known by then.
            rgba.resize(size_t(info.xsize) * info.ysize * 4);
            JxlDecoderSetImageOutBuffer(decoder.get(), &format, rgba.data(), rgba.size());
        } else if (status == JXL_DEC_FULL_IMAGE || status == JXL_DEC_SUCCESS) {
            return {fromRgba(rgba.data(), int(info.xsize), int(info.ysize), int(info.xsize) * 4), info.alpha_bits > 0};
        } else {
            return {};
        }
    }
}

TDecoded decode(TImageFormat format, const QByteArray& bytes)
{
    switch (format) {
    case ifWebp:
        return decodeWebp(bytes);
    case ifAvif:
        return decodeAvif(bytes);
    // Any format other than WebP and AVIF is decoded as JPEG XL.
    default:
        return decodeJxl(bytes);
    }
}

const TCodecInfo& encoderOf(TImageFormat format)
{
    for (const TCodecInfo& encoder : imageEncoders())
        if (encoder.format == format)
            return encoder;
    // gtest reports the exception as a failure of the running test.
    throw std::logic_error("no encoder");
}

// A smooth picture, as photos are: lossy coders keep it close.
QImage smoothPicture(bool withAlpha)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 5, 160 - x, withAlpha && x >= 32 ? (y < 24 ? 0 : 128) : 255));
    return image;
}

struct TCase {
    const char* name;
    TImageFormat format;
    TEncodeSettings settings;
    int tolerance; // the largest channel difference allowed after the round trip
};

// The lambdas in kCases capture nothing, so each one converts to this function pointer.
TEncodeSettings with(void (*change)(TEncodeSettings&))
{
    TEncodeSettings settings;
    change(settings);
    return settings;
}

// clang-format off
const TCase kCases[] = {
    {"WebP lossy", ifWebp, with([](TEncodeSettings& s) { s.webpQuality = 95; }), 24},
    {"WebP lossless", ifWebp, with([](TEncodeSettings& s) { s.webpLossless = true; }), 0},
    {"AVIF", ifAvif, with([](TEncodeSettings& s) { s.avifQuality = 90; s.avifSpeed = 9; }), 20},
    {"JPEG XL lossy", ifJxl, with([](TEncodeSettings& s) { s.jxlQuality = 95; s.jxlEffort = 3; }), 32},
    {"JPEG XL lossless", ifJxl, with([](TEncodeSettings& s) { s.jxlQuality = 100; s.jxlEffort = 1; }), 0},
};
// clang-format on

// What shows: the colour under (partly) transparent pixels counts as much as it is seen.
int visibleDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Premultiplying scales each colour by its alpha, so under alpha 0 any stored colour
            // becomes 0 and cannot differ. At alpha 128 a difference counts about half. The four
            // shifts cover alpha as well.
            const QRgb seenP = qPremultiply(p), seenQ = qPremultiply(q);
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((seenP >> shift) & 0xFF) - int((seenQ >> shift) & 0xFF)));
        }
    }
    return worst;
}

} // namespace

TEST(WebFormats, EachEncoderGivesBackThePictureWithinItsTolerance)
{
    for (const TCase& c : kCases) {
        for (bool withAlpha : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withAlpha ? " with alpha" : " opaque"));
            const QImage picture = smoothPicture(withAlpha);
            QByteArray bytes;
            ASSERT_TRUE(encodeImage(picture, encoderOf(c.format), c.settings, bytes));
            const TDecoded back = decode(c.format, bytes);
            ASSERT_EQ(back.image.size(), picture.size());
            // An opaque picture must give a file with no alpha channel at all.
            EXPECT_EQ(back.hasAlpha, withAlpha);
            if (c.tolerance == 0)
                EXPECT_EQ(maxChannelDifference(back.image, picture), 0);
            else
                EXPECT_LE(visibleDifference(back.image, picture), c.tolerance);
        }
    }
}

TEST(WebFormats, HigherQualityMakesLargerFiles)
{
    // Dropping alpha leaves an opaque random picture, which is harder to compress than the smooth
    // one.
    const QImage picture = randomAlphaShape(96, 64, 7).convertToFormat(QImage::Format_RGB32);
    for (TImageFormat format : {ifWebp, ifAvif, ifJxl}) {
        QByteArray low, high;
        TEncodeSettings settings;
        // Each format reads its own field, so one setting covers all three.
        settings.webpQuality = settings.avifQuality = settings.jxlQuality = 20;
        ASSERT_TRUE(encodeImage(picture, encoderOf(format), settings, low));
        settings.webpQuality = settings.avifQuality = settings.jxlQuality = 90;
        ASSERT_TRUE(encodeImage(picture, encoderOf(format), settings, high));
        EXPECT_LT(low.size(), high.size()) << format;
    }
}

TEST(WebFormats, EachFileSaysItsPixelsAreSrgb)
{
    const QImage picture = smoothPicture(false);
    TEncodeSettings settings;
    QByteArray webp, avif, jxl;
    ASSERT_TRUE(encodeImage(picture, encoderOf(ifWebp), settings, webp));
    EXPECT_FALSE(webp.contains("ICCP")) << "WebP means sRGB without a profile";
    settings.metadata.hadColorProfile = true;
    ASSERT_TRUE(encodeImage(picture, encoderOf(ifWebp), settings, webp));
    // The profile flag is the only change between the two WebP files.
    EXPECT_TRUE(webp.contains("ICCP")) << "after a photo's own profile, sRGB is said";

    ASSERT_TRUE(encodeImage(picture, encoderOf(ifAvif), settings, avif));
    // The nclx fields start 8 bytes after the match: three 16-bit big-endian codes, then a byte
    // whose top bit marks full range.
    const qsizetype nclx = avif.indexOf("colrnclx");
    ASSERT_GE(nclx, 0);
    // Primaries 1 (BT.709), transfer 13 (sRGB), matrix 6 (BT.601), full range.
    EXPECT_EQ(avif.mid(nclx + 8, 7), QByteArray("\0\1\0\15\0\6\x80", 7));

    ASSERT_TRUE(encodeImage(picture, encoderOf(ifJxl), settings, jxl));
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_COLOR_ENCODING);
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(jxl.constData()), size_t(jxl.size()));
    JxlDecoderStatus status;
    // An ASSERT here ends the test on a decoder error instead of looping forever.
    while ((status = JxlDecoderProcessInput(decoder.get())) != JXL_DEC_COLOR_ENCODING)
        ASSERT_NE(status, JXL_DEC_ERROR);
    JxlColorEncoding encoding;
    ASSERT_EQ(JxlDecoderGetColorAsEncodedProfile(decoder.get(), nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &encoding),
              JXL_DEC_SUCCESS);
    EXPECT_EQ(encoding.primaries, JXL_PRIMARIES_SRGB);
    EXPECT_EQ(encoding.transfer_function, JXL_TRANSFER_FUNCTION_SRGB);
    EXPECT_EQ(encoding.white_point, JXL_WHITE_POINT_D65);
}

TEST(WebFormats, JxlQualityMapsToCjxlsDistance)
{
    // Quality 100 must be lossless. Quality 90 maps to distance 1, and quality 30 to 6.4.
    EXPECT_EQ(jxlDistanceForQuality(100), 0.0f);
    EXPECT_NEAR(jxlDistanceForQuality(90), 1.0f, 1e-5);
    EXPECT_NEAR(jxlDistanceForQuality(30), 6.4f, 1e-5);
    // The expected value works out to 6.4 + 15.625 = 22.025.
    EXPECT_NEAR(jxlDistanceForQuality(5), 6.4f + 97.65625f / 6.25f, 1e-3);
}
