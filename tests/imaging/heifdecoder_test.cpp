/*
 * Tests the HEIF and AVIF decoding path by encoding fixtures with libheif and decoding them
 * through TMyImage and THeifDecoder. encodeHeif turns the quadrant picture into an HEVC or AV1
 * file with the chosen depth, alpha and stored orientation, and adds an EXIF block and an XMP
 * packet. A parameterised test checks format, size after the file's own turn, pixels and the
 * camera tag for each case. Further tests check the metadata the decoder hands over, and that
 * truncated files and oversized dimensions are refused with the right status.
 */
#include "imaging/heifdecoder.h"
#include "imaging/imagedecoder.h"
#include "imaging/myimage.h"
#include "photofixtures.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>

namespace {

// Encoding choices for one fixture; the defaults give an opaque 8-bit HEVC file with no turn.
struct THeifFixture {
    heif_compression_format compression = heif_compression_HEVC;
    int bits = 8;
    bool alpha = false;
    heif_orientation orientation = heif_orientation_normal;
};

// Writer callback for heif_context_write: each chunk is appended to the QByteArray passed as
// userdata, and the call always reports success.
heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

// The quadrants (64 x 48) encoded by libheif, with an EXIF block whose
// orientation (3) disagrees with the file's own, and an XMP packet.
QByteArray encodeHeif(const THeifFixture& f)
{
    const QImage source = quadrants(64, 48);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, f.compression, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    const bool deep = f.bits > 8;
    // Deep fixtures use interleaved 16-bit little-endian samples and 8-bit fixtures one byte a
    // sample; alpha adds a fourth channel.
    const heif_chroma chroma = deep
                                   ? (f.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                   : (f.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* image = nullptr;
    heif_image_create(64, 48, heif_colorspace_RGB, chroma, &image);
    heif_image_add_plane(image, heif_channel_interleaved, 64, 48, f.bits);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const int channels = f.alpha ? 4 : 3;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb c = source.pixel(x, y);
            // The fourth value is full alpha, read only when the fixture has an alpha channel.
            const int values[4] = {qRed(c), qGreen(c), qBlue(c), 255};
            for (int ch = 0; ch < channels; ++ch) {
                // Bit replication widens an 8-bit value so that 255 reaches the top: at 10 bits,
                // 255 << 2 | 255 >> 6 = 1020 | 3 = 1023; at 12 bits, 4080 | 15 = 4095.
                const int v = deep ? values[ch] << (f.bits - 8) | values[ch] >> (16 - f.bits) : values[ch];
                if (deep) {
                    // Each deep sample takes two bytes, low byte first, to match the _LE chroma
                    // chosen above.
                    plane[y * stride + (x * channels + ch) * 2] = uint8_t(v & 0xFF);
                    plane[y * stride + (x * channels + ch) * 2 + 1] = uint8_t(v >> 8);
                } else {
                    plane[y * stride + x * channels + ch] = uint8_t(v);
                }
            }
        }
    }
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The turn is stored as the file's own transform, apart from the EXIF orientation added below.
    options->image_orientation = f.orientation;
    heif_image_handle* handle = nullptr;
    // A failed encode is only recorded, so the function still goes on to write and release
    // everything it allocated.
    if (heif_context_encode_image(context, image, encoder, options, &handle).code != heif_error_Ok)
        ADD_FAILURE() << "libheif could not encode the fixture";
    // libheif writes the offset of the TIFF header in front of the block itself.
    const QByteArray exif = exifBlock(3, "HeifCam");
    heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size()));
    const QByteArray xmp = xmpPacket();
    heif_context_add_XMP_metadata(context, handle, xmp.constData(), int(xmp.size()));
    QByteArray bytes;
    // Version 1 of the writer interface, with appendBytes filling the local array passed to
    // heif_context_write.
    heif_writer writer{1, appendBytes};
    heif_context_write(context, &writer, &bytes);
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

// One parameter set: the fixture, the format it must be detected as, and how the decoded picture
// is expected to be turned or flipped.
struct THeifCase {
    const char* name;
    THeifFixture fixture;
    TImageFormat format;
    TRotateFlipType shown; // how the decoded picture shows the stored quadrants
};

class HeifDecoding : public ::testing::TestWithParam<THeifCase> {};

// clang-format off
const THeifCase kHeifCases[] = {
    {"Hevc", {heif_compression_HEVC, 8, false, heif_orientation_normal}, ifHeif, RotateNoneFlipNone},
    {"HevcTurned", {heif_compression_HEVC, 8, false, heif_orientation_rotate_90_cw}, ifHeif, Rotate90FlipNone},
    {"HevcMirrored", {heif_compression_HEVC, 8, false, heif_orientation_flip_horizontally}, ifHeif, RotateNoneFlipX},
    {"Hevc10Bit", {heif_compression_HEVC, 10, false, heif_orientation_normal}, ifHeif, RotateNoneFlipNone},
    {"HevcAlpha", {heif_compression_HEVC, 8, true, heif_orientation_normal}, ifHeif, RotateNoneFlipNone},
    {"Av1", {heif_compression_AV1, 8, false, heif_orientation_rotate_270_cw}, ifAvif, Rotate270FlipNone},
    {"Av1Alpha", {heif_compression_AV1, 8, true, heif_orientation_normal}, ifAvif, RotateNoneFlipNone},
    {"Av1TwelveBit", {heif_compression_AV1, 12, false, heif_orientation_normal}, ifAvif, RotateNoneFlipNone},
};
// clang-format on

} // namespace

// The file's own turn is applied once, by libheif; the EXIF orientation
// (3, a half turn) that contradicts it is not applied on top.
TEST_P(HeifDecoding, ShowsThePictureTurnedByTheFileAlone)
{
    const THeifCase& c = GetParam();
    const QByteArray bytes = encodeHeif(c.fixture);
    ASSERT_FALSE(bytes.isEmpty());
    TMyImage image(bytes);
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.rawFormat(), c.format);
    // Odd rotate-flip values are treated here as quarter turns, which swap the sides: 64 x 48
    // becomes 48 x 64.
    const bool swaps = int(c.shown) & 1;
    EXPECT_EQ(image.width(), swaps ? 48 : 64);
    EXPECT_EQ(image.height(), swaps ? 64 : 48);
    applyExifOrientation(image);
    const QImage shown = image.toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(image.width(), image.height()));
    // Lossy coding blurs the quadrants' edges; their middles stay within a few levels.
    EXPECT_TRUE(showsQuadrants(shown, c.shown, 24));
    // The camera name given to exifBlock must come back as the ASCII item 271.
    EXPECT_EQ(asciiItem(image, 271), "HeifCam");
}

INSTANTIATE_TEST_SUITE_P(Formats, HeifDecoding, ::testing::ValuesIn(kHeifCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeifDecoder, HandsOverTheXmpPacketAndTheExifBlockFromItsTiffHeader)
{
    THeifDecoder decoder(encodeHeif({}));
    ASSERT_TRUE(decoder.isOpen());
    const TImageMetadata metadata = decoder.metadata();
    // libheif's offset prefix has been dropped, so the block starts at the little-endian TIFF
    // header "II*".
    EXPECT_TRUE(metadata.exif.startsWith("II*"));
    EXPECT_EQ(metadata.xmp, xmpPacket());
}

TEST(HeifDecoder, RefusesBrokenFilesWithoutDecoding)
{
    const QByteArray good = encodeHeif({});
    QByteArray huge = good;
    // Every image's spatial extent (libheif may wrap the picture in a grid):
    // version and flags, then width and height.
    for (qsizetype ispe = huge.indexOf("ispe"); ispe > 0; ispe = huge.indexOf("ispe", ispe + 4))
        huge.replace(ispe + 8, 8, QByteArray("\x00\x00\xC3\x50\x00\x00\xC3\x50", 8)); // 50000 x 50000
    struct TBroken {
        const char* what;
        QByteArray bytes;
        TStatus status;
    };
    // Half a file and a bare header must fail as generic errors, and the enlarged sizes must be
    // refused for memory.
    const TBroken cases[] = {{"truncated", good.left(good.size() / 2), stGenericError},
                             {"header only", good.left(40), stGenericError},
                             {"decompression bomb", huge, stOutOfMemory}};
    for (const TBroken& c : cases) {
        TMyImage image(c.bytes);
        // The refusal may come at construction, leaving a null image, or only when decode runs.
        EXPECT_TRUE(image.isNull() || image.decode() != stOk) << c.what;
        // The expected status is taken from whichever stage failed.
        EXPECT_EQ(image.isNull() ? image.status() : image.decode(), c.status) << c.what;
    }
    TMyImage bomb(huge);
    // 50000 x 50000 is 2,500,000,000 pixels, beyond the range of int, so the product is formed as
    // long long.
    EXPECT_EQ(bomb.sizeRefusal().pixels, 50000LL * 50000);
}
