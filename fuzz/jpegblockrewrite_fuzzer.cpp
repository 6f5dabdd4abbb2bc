#include "imaging/jpegblockrewrite.h"
#include "imaging/jpegcodec.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

// Any byte string as a photo whose blocks are kept under a mark: nothing may
// crash or overread, and a photo whose scan is copied is one libjpeg reads
// without damage too, and so is the copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QRect> marks = {QRect(4, 4, 20, 12)};
    const auto paint = [](QImage& pixels, QPoint) { pixels.fill(Qt::white); };
    const TJpegBlockRewrite copied = rewriteJpegBlocks(jpeg, marks, paint);
    if (!copied.scanCopied)
        return 0;
    const TJpegBlockRewrite whole = rewriteJpegBlocks(jpeg, marks, paint, false, TJpegScanCopy::Never);
    if (whole.bytes.isEmpty() || copied.blocksReplaced != whole.blocksReplaced)
        __builtin_trap();
    const TJpegDecoded decoded = decodeJpeg(copied.bytes, 0, 0, qint64(1) << 24);
    if (decoded.image.isNull() || !decoded.damage.isEmpty())
        __builtin_trap();
    return 0;
}
