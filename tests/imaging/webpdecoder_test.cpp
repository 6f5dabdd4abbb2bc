/*
 * Builds WebP files in memory with libwebp's lossless encoder, muxer and animation encoder, then
 * hands them to TMyImage and TWebpDecoder to check pixels, metadata, colour conversion, animation
 * frames, stop requests and refusal of damaged input. losslessWebp makes the still bitstream that
 * webpWithMetadata wraps with EXIF, XMP and, when given, ICC chunks. animatedWebp builds a
 * separate three-frame file. Lossless coding is what lets the pixel checks demand exact or
 * near-exact values.
 */
#include "imaging/imagedecoder.h"
#include "imaging/myimage.h"
#include "imaging/webpdecoder.h"
#include "photofixtures.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// Encodes without loss and returns the bytes as a QByteArray, releasing libwebp's output buffer
// with WebPFree once it has been copied.
QByteArray losslessWebp(const QImage& picture)
{
    // ARGB32 stores each pixel as one 32-bit value, which on a little-endian machine lies in
    // memory as B, G, R, A, the order WebPEncodeLosslessBGRA reads; the row stride comes from
    // bytesPerLine.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    uint8_t* out = nullptr;
    const size_t size =
        WebPEncodeLosslessBGRA(argb.constBits(), argb.width(), argb.height(), int(argb.bytesPerLine()), &out);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

// A still picture with EXIF (orientation 6), XMP and an ICC profile, joined by libwebp's muxer.
QByteArray webpWithMetadata(const QImage& picture, const QByteArray& icc)
{
    const QByteArray still = losslessWebp(picture);
    const QByteArray exif = exifBlock(6, "WebpCam");
    const QByteArray xmp = xmpPacket();
    auto data = [](const QByteArray& b) {
        return WebPData{reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
    };
    // With copy_data set to 1 in each call below, the mux keeps its own copies of the image and
    // chunk bytes.
    WebPMux* mux = WebPMuxNew();
    const WebPData image = data(still);
    WebPMuxSetImage(mux, &image, 1);
    const WebPData exifData = data(exif);
    const WebPData xmpData = data(xmp);
    const WebPData iccData = data(icc);
    WebPMuxSetChunk(mux, "EXIF", &exifData, 1);
    // Chunk names are four characters, so XMP carries a trailing space.
    WebPMuxSetChunk(mux, "XMP ", &xmpData, 1);
    // An empty profile adds no ICCP chunk; the first test passes an empty one to get a file
    // without a profile.
    if (!icc.isEmpty())
        WebPMuxSetChunk(mux, "ICCP", &iccData, 1);
    WebPData assembled;
    WebPMuxAssemble(mux, &assembled);
    QByteArray bytes(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    // WebPDataClear releases the assembled buffer after the copy, and WebPMuxDelete then frees the
    // mux with its chunk copies.
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return bytes;
}

// Three lossless frames: a red canvas, then a half-transparent green square
// over its middle, then a blue one that replaces the whole canvas.
QByteArray animatedWebp()
{
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    // A 32 x 24 canvas, the same size as every frame added below.
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(32, 24, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    QImage frame(32, 24, QImage::Format_ARGB32);
    const QRgb fills[3] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 128), qRgba(0, 0, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        // Frame 1 starts from frame 0's red and changes only the pixel at (16, 12), so the encoder
        // may reuse the rest from the previous canvas; the frame test reads exactly that pixel.
        frame.fill(i == 1 ? qRgba(255, 0, 0, 255) : fills[i]);
        if (i == 1)
            frame.setPixel(16, 12, fills[1]);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = 32;
        picture.height = 24;
        WebPPictureImportBGRA(&picture, frame.constBits(), int(frame.bytesPerLine()));
        // Timestamps are in milliseconds: 0, 100 and 200.
        WebPAnimEncoderAdd(encoder, &picture, i * 100, &config);
        WebPPictureFree(&picture);
    }
    // A null frame ends the stream; its timestamp of 300 gives the last frame a 100 ms duration.
    WebPAnimEncoderAdd(encoder, nullptr, 300, nullptr);
    WebPData assembled;
    WebPAnimEncoderAssemble(encoder, &assembled);
    QByteArray bytes(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    WebPDataClear(&assembled);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

} // namespace

// WebP has no orientation of its own: its EXIF orientation turns it as a JPEG's would.
TEST(WebpDecoder, ReadsThePictureItsMetadataAndTurnsItByExif)
{
    QImage picture = quadrants(64, 48);
    const QByteArray bytes = webpWithMetadata(picture, QByteArray());
    TMyImage image(bytes);
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.rawFormat(), ifWebp);
    // The encoded picture is opaque, so the decoder reports 24-bit RGB, and lossless coding lets
    // the channel difference be exactly zero.
    EXPECT_EQ(image.pixelFormat(), quint32(pf24bppRGB));
    EXPECT_EQ(maxChannelDifference(image.toImage(), picture), 0);
    // Tag 271 is the EXIF Make tag, which exifBlock filled with "WebpCam".
    EXPECT_EQ(asciiItem(image, 271), "WebpCam");
    applyExifOrientation(image);
    // Orientation 6 is a quarter turn, so the 64 x 48 picture becomes 48 wide.
    EXPECT_EQ(image.width(), 48);
    EXPECT_TRUE(showsQuadrants(image.toImage(), Rotate90FlipNone, 0));
    TWebpDecoder decoder(bytes);
    const TImageMetadata metadata = decoder.metadata();
    EXPECT_EQ(metadata.xmp, xmpPacket());
    // "II*" opens a little-endian TIFF header, so the EXIF block comes back starting at its TIFF
    // data.
    EXPECT_TRUE(metadata.exif.startsWith("II*"));
}

TEST(WebpDecoder, BringsColoursToSrgbThroughTheProfile)
{
    QImage grey(8, 8, QImage::Format_ARGB32);
    grey.fill(qRgb(128, 128, 128));
    TMyImage image(webpWithMetadata(grey, linearRgbProfile()));
    const QRgb shown = image.toImage().pixel(4, 4);
    // Linear 128/255 is sRGB 188.
    EXPECT_NEAR(qGreen(shown), 188, 2);
}

TEST(WebpDecoder, AnimationFramesAreTheComposedCanvases)
{
    TMyImage image(animatedWebp());
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.frameDimensions(), QList<TFrameDimension>{fdTime});
    ASSERT_EQ(image.frameCount(fdTime), 3);
    // The format keeps alpha, which the half-transparent middle of frame 1 needs.
    EXPECT_EQ(image.pixelFormat(), quint32(pf32bppARGB));
    struct TFrame {
        int index;
        QRgb corner;
        QRgb middle;
    };
    // Each canvas is the frame as it was given to the encoder, whatever parts
    // of the frames before it the file reuses; the half-transparent pixel stays so.
    const TFrame frames[] = {{0, qRgb(255, 0, 0), qRgb(255, 0, 0)},
                             {1, qRgb(255, 0, 0), qRgba(0, 255, 0, 128)},
                             {2, qRgb(0, 0, 255), qRgb(0, 0, 255)}};
    for (const TFrame& f : frames) {
        ASSERT_EQ(image.selectActiveFrame(fdTime, f.index), stOk) << f.index;
        const QImage shown = image.toImage();
        EXPECT_TRUE(pixelIs(shown, 0, 0, f.corner)) << f.index;
        const QRgb middle = shown.pixel(16, 12);
        // Red and green may drift by 2, but alpha must match exactly: 128 in frame 1, 255
        // elsewhere.
        EXPECT_NEAR(qRed(middle), qRed(f.middle), 2) << f.index;
        EXPECT_NEAR(qGreen(middle), qGreen(f.middle), 2) << f.index;
        EXPECT_EQ(qAlpha(middle), qAlpha(f.middle)) << f.index;
    }
}

TEST(WebpDecoder, AStopRequestEndsTheWayToALateFrame)
{
    TMyImage image(animatedWebp());
    // The stop check answers true on every call, so selecting frame 2 must give stAborted instead
    // of a composed canvas.
    image.setStopCheck([] { return true; });
    EXPECT_EQ(image.selectActiveFrame(fdTime, 2), stAborted);
}

TEST(WebpDecoder, RefusesBrokenFilesWithoutDecoding)
{
    const QByteArray good = animatedWebp();
    QByteArray huge = good;
    // The extended header's canvas: 24-bit width and height minus one, at 24 and 27.
    ASSERT_EQ(huge.mid(12, 4), "VP8X");
    // Six 0xFF bytes make both fields 0xFFFFFF, a canvas of 16777216 x 16777216 pixels once one is
    // added.
    huge.replace(24, 6, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6));
    struct TBroken {
        const char* what;
        QByteArray bytes;
    };
    const TBroken cases[] = {
        {"truncated", good.left(good.size() - 10)}, {"header only", good.left(30)}, {"bomb", huge}};
    for (const TBroken& c : cases) {
        TMyImage image(c.bytes);
        // A file may be refused when loaded (isNull) or only when decoded; either passes, but the
        // status must not be stOk afterwards.
        EXPECT_TRUE(image.isNull() || image.decode() != stOk) << c.what;
        EXPECT_NE(image.status(), stOk) << c.what;
    }
}
