#include "platform/exivimage.h"

#include "platform/exivlock.h"

namespace {

// The packet may be compressed in the file (PNG), and some readers keep no
// packet text (TIFF): the file's bytes, the packet and the properties read
// are each looked at.
void noteXmp(const QByteArray& bytes, const Exiv2::Image& image)
{
    if (bytes.contains("http://www.w3.org/1999/02/22-rdf-syntax-ns#") || !image.xmpPacket().empty()
        || !image.xmpData().empty())
        TExivLock::noteXmpRead();
}

} // namespace

Exiv2::Image::AutoPtr readExivImage(const QByteArray& bytes)
{
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    if (!image.get())
        return image;
    try {
        image->readMetadata();
    } catch (...) {
        noteXmp(bytes, *image);
        throw;
    }
    noteXmp(bytes, *image);
    return image;
}
