#include "imaging/metadatablocks.h"

#include "imaging/colorprofile.h"
#include "imaging/exivmetadata.h"
#include "imaging/metadatacopy.h"
#include "platform/exivlock.h"

#include <exiv2/exiv2.hpp>

TMetadataBlocks metadataBlocks(const TOutputMetadata& metadata)
{
    TMetadataBlocks blocks;
    blocks.hadColorProfile = !embeddedIccProfile(metadata.sourceFileBytes).isEmpty();
    const TExivLock exiv;
    // A thumbnail is a JPEG's custom; the web's formats are shown by their own decoders.
    TExivMetadata prepared = prepareOutputMetadata(metadata);
    try {
        if (!prepared.exif.empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, prepared.exif);
            blocks.exif = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        }
        if (!prepared.iptc.empty())
            Exiv2::copyIptcToXmp(prepared.iptc, prepared.xmp);
        std::string packet;
        if (!prepared.xmp.empty() && Exiv2::XmpParser::encode(packet, prepared.xmp) == 0)
            blocks.xmp = QByteArray::fromStdString(packet);
    } catch (...) {
        // Metadata that cannot be serialised is left behind; the picture itself is still saved.
        blocks.exif.clear();
        blocks.xmp.clear();
    }
    return blocks;
}
