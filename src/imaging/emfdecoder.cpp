/*
 * Decodes an EMF by converting its bytes to PNG and reading that PNG with Qt in the constructor,
 * so the single frame is ready before decodeFrame is called.
 */
#include "imaging/emfdecoder.h"

#include "imaging/emfconverter.h"
#include "imaging/myimagedata.h"

#include <QBuffer>
#include <QImageReader>

bool TEmfDecoder::recognizes(const QByteArray& bytes)
{
    return metafileFormat(bytes) == ifEmf;
}

TEmfDecoder::TEmfDecoder(const QByteArray& bytes)
{
    m_header.format = ifEmf;
    const TEmfConversion conversion = convertEmfToPng(bytes);
    if (conversion.png.isEmpty()) {
        // A missing Inkscape reports stNotImplemented; any other conversion failure reports
        // stGenericError.
        m_failure = conversion.converterMissing ? stNotImplemented : stGenericError;
        return;
    }
    QBuffer buffer;
    buffer.setData(conversion.png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    // An empty size or one admitSize refuses returns without setting m_failure here.
    if (size.isEmpty() || !admitSize(size.width(), size.height()))
        return;
    m_picture = reader.read();
    m_header.size = size;
    m_header.pixelFormat = pf32bppARGB;
    m_failure = m_picture.isNull() ? stOutOfMemory : stOk;
}

TDecodedFrame TEmfDecoder::decodeFrame(int index, const std::function<bool()>&)
{
    TDecodedFrame frame;
    frame.status = stGenericError;
    // Only frame 0 exists; stopCheck is unused because the picture is already decoded.
    if (!isOpen() || index != 0)
        return frame;
    frame.image = m_picture.convertToFormat(QImage::Format_ARGB32);
    frame.status = frame.image.isNull() ? stOutOfMemory : stOk;
    return frame;
}
