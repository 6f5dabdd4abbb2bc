/*
 * Builds lossless JPEG XL files in memory with libjxl and reads them back through TMyImage and
 * TJxlDecoder to check what the decoder keeps. encodeJxl turns a TJxlFixture into a boxed file.
 * Its codestream carries the fixture's orientation and colour encoding, next to an Exif box that
 * claims a half turn and an XMP box. The tests check which orientation wins, that alpha, grey and
 * a non-sRGB profile come out right, that both boxes are handed over, and that broken or oversized
 * files are refused.
 */
#include "imaging/imagedecoder.h"
#include "imaging/jxldecoder.h"
#include "imaging/myimage.h"
#include "photofixtures.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <jxl/encode.h>
#include <jxl/encode_cxx.h>

#include <vector>

namespace {

// Input for encodeJxl: the pixels, the orientation written into the codestream, an optional ICC
// profile and whether to store a single colour channel.
struct TJxlFixture {
    QImage picture;
    JxlOrientation orientation = JXL_ORIENT_IDENTITY;
    QByteArray icc; // sRGB when empty
    // When set, only the red samples are stored, as the one grey channel.
    bool grey = false;
};

// A lossless JPEG XL in a container with an Exif box (orientation 3, which
// the codestream's own orientation overrules) and an XMP box.
QByteArray encodeJxl(const TJxlFixture& f)
{
    JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    // RGBA8888 lays the bytes out as R, G, B, A, so the sample picker below can index them by
    // position.
    const QImage rgba = f.picture.convertToFormat(QImage::Format_RGBA8888);
    // Follows the source format, not its pixels: a Format_ARGB32 picture counts as having alpha
    // even when every pixel is opaque.
    const bool alpha = f.picture.hasAlphaChannel();
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(rgba.width());
    info.ysize = uint32_t(rgba.height());
    info.bits_per_sample = 8;
    info.num_color_channels = f.grey ? 1 : 3;
    info.alpha_bits = alpha ? 8 : 0;
    info.num_extra_channels = alpha ? 1 : 0;
    // Keeps the samples in the given colour space, which libjxl's lossless mode requires.
    info.uses_original_profile = JXL_TRUE;
    info.orientation = f.orientation;
    // Boxes have to be enabled before any box is added, or the Exif and XMP boxes below cannot be
    // written.
    JxlEncoderUseBoxes(encoder.get());
    EXPECT_EQ(JxlEncoderSetBasicInfo(encoder.get(), &info), JXL_ENC_SUCCESS);
    if (f.icc.isEmpty()) {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, f.grey);
        JxlEncoderSetColorEncoding(encoder.get(), &srgb);
    } else {
        JxlEncoderSetICCProfile(encoder.get(), reinterpret_cast<const uint8_t*>(f.icc.constData()),
                                size_t(f.icc.size()));
    }
    // An Exif box starts with a four-byte offset to the TIFF header; zero puts the header straight
    // after it.
    QByteArray exif("\0\0\0\0", 4);
    exif += exifBlock(3, "JxlCam");
    JxlEncoderAddBox(encoder.get(), "Exif", reinterpret_cast<const uint8_t*>(exif.constData()), size_t(exif.size()),
                     JXL_FALSE);
    const QByteArray xmp = xmpPacket();
    JxlEncoderAddBox(encoder.get(), "xml ", reinterpret_cast<const uint8_t*>(xmp.constData()), size_t(xmp.size()),
                     JXL_FALSE);
    JxlEncoderCloseBoxes(encoder.get());
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    JxlEncoderSetFrameLossless(settings, JXL_TRUE);
    std::vector<uint8_t> pixels;
    // Example: an opaque RGB32 picture gives 3 samples per pixel, and an ARGB32 grey fixture gives
    // 2, grey then alpha.
    const int channels = (f.grey ? 1 : 3) + (alpha ? 1 : 0);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const int picked[4] = {0, 1, 2, 3};
            // For a grey picture the second sample must be alpha, so index 3 is taken instead of
            // green; colour pictures copy the channels in order.
            for (int c = 0; c < channels; ++c)
                pixels.push_back(line[x * 4 + (f.grey && c == 1 ? 3 : picked[c])]);
        }
    }
    const JxlPixelFormat format{uint32_t(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    EXPECT_EQ(JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()), JXL_ENC_SUCCESS);
    JxlEncoderCloseInput(encoder.get());
    // Output starts at 4096 bytes and doubles each time the encoder asks for more room.
    QByteArray bytes(4096, Qt::Uninitialized);
    size_t written = 0;
    for (;;) {
        // The pointer is rebuilt from the offset on each pass because resize may move the buffer.
        uint8_t* next = reinterpret_cast<uint8_t*>(bytes.data()) + written;
        size_t available = size_t(bytes.size()) - written;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &available);
        // The encoder advances next past what it wrote, so the distance from the start is the
        // total written so far.
        written = size_t(next - reinterpret_cast<uint8_t*>(bytes.data()));
        if (status != JXL_ENC_NEED_MORE_OUTPUT) {
            EXPECT_EQ(status, JXL_ENC_SUCCESS);
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    bytes.truncate(qsizetype(written));
    return bytes;
}

QImage withAlphaCorner(QImage picture)
{
    // Only the top-left pixel becomes translucent, so the file carries alpha values that are not
    // all opaque.
    picture.setPixel(0, 0, qRgba(10, 20, 30, 40));
    return picture;
}

} // namespace

// libjxl turns the picture by the codestream's orientation; the Exif box's
// (a half turn) is not applied on top.
TEST(JxlDecoder, ShowsThePictureTurnedByTheCodestreamAlone)
{
    struct TCase {
        JxlOrientation orientation;
        TRotateFlipType shown;
    };
    // Three codestream orientations with the turn the shown picture must have; the Exif box in
    // every file says a half turn, and that must not be added.
    const TCase cases[] = {{JXL_ORIENT_IDENTITY, RotateNoneFlipNone},
                           {JXL_ORIENT_ROTATE_90_CW, Rotate90FlipNone},
                           {JXL_ORIENT_FLIP_HORIZONTAL, RotateNoneFlipX}};
    for (const TCase& c : cases) {
        TMyImage image(encodeJxl({quadrants(64, 48), c.orientation}));
        ASSERT_FALSE(image.isNull()) << image.status();
        EXPECT_EQ(image.rawFormat(), ifJxl);
        // Applied as for any photo, it must leave the picture as libjxl oriented it.
        applyExifOrientation(image);
        const QImage shown = image.toImage();
        // The 64 x 48 picture shows 48 wide when the expected type has its low bit set, as
        // Rotate90FlipNone does, and 64 wide otherwise.
        EXPECT_EQ(shown.width(), int(c.shown) & 1 ? 48 : 64);
        EXPECT_EQ(QSize(image.width(), image.height()), shown.size());
        EXPECT_TRUE(showsQuadrants(shown, c.shown, 0)) << c.orientation;
        // Tag 271 (0x010F) is the Exif Make, read from the file's Exif box.
        EXPECT_EQ(asciiItem(image, 271), "JxlCam");
    }
}

TEST(JxlDecoder, KeepsAlphaGreyAndTheProfilesColours)
{
    const QImage picture = withAlphaCorner(quadrants(16, 12));
    TMyImage withAlpha(encodeJxl({picture}));
    EXPECT_EQ(withAlpha.pixelFormat(), quint32(pf32bppARGB));
    EXPECT_EQ(maxChannelDifference(withAlpha.toImage(), picture), 0);

    QImage grey(8, 8, QImage::Format_ARGB32);
    grey.fill(qRgb(128, 128, 128));
    // A grey fixture of an ARGB32 picture stores two samples, grey and alpha, and must come back
    // as the same mid grey.
    EXPECT_TRUE(
        pixelIs(TMyImage(encodeJxl({grey, JXL_ORIENT_IDENTITY, {}, true})).toImage(), 3, 3, qRgb(128, 128, 128)));
    // Linear 128/255 is sRGB 188.
    const QRgb converted = TMyImage(encodeJxl({grey, JXL_ORIENT_IDENTITY, linearRgbProfile()})).toImage().pixel(3, 3);
    EXPECT_NEAR(qGreen(converted), 188, 2);
}

TEST(JxlDecoder, HandsOverTheExifAndXmpBoxes)
{
    TJxlDecoder decoder(encodeJxl({quadrants(8, 8)}));
    const TImageMetadata metadata = decoder.metadata();
    // The four-byte offset at the start of the Exif box is gone, so the data handed over begins at
    // the little-endian TIFF header.
    EXPECT_TRUE(metadata.exif.startsWith("II*"));
    EXPECT_EQ(metadata.xmp, xmpPacket());
}

TEST(JxlDecoder, RefusesBrokenFilesWithoutDecoding)
{
    const QByteArray good = encodeJxl({quadrants(64, 48)});
    // A bare codestream that claims 100000 x 100000 pixels: signature, the
    // size header's long form (sides minus one in 30 bits), default metadata.
    const QByteArray bomb = QByteArray::fromHex("ff0afe340c00f0a7610010") + QByteArray(64, '\0');
    struct TBroken {
        const char* what;
        QByteArray bytes;
    };
    const TBroken cases[] = {
        {"truncated", good.left(good.size() - 40)}, {"header only", good.left(40)}, {"bomb", bomb}};
    for (const TBroken& c : cases) {
        TMyImage image(c.bytes);
        // A broken file may fail at construction (a null image) or only when decoded; either way
        // the status must end up not OK.
        EXPECT_TRUE(image.isNull() || image.decode() != stOk) << c.what;
        EXPECT_NE(image.status(), stOk) << c.what;
    }
    // The refusal records the pixel count the header claims, which exceeds MaxDecodedPixels.
    EXPECT_GT(TMyImage(bomb).sizeRefusal().pixels, MaxDecodedPixels);
}
