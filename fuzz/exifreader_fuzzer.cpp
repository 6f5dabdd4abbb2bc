#include "imaging/filepropertyitems.h"

#include <cstddef>
#include <cstdint>

// Any byte string, read as an image file (BigTIFF through libtiff, anything
// else through Exiv2), yields items whose values fit in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<TRawPropertyItem> items = readFilePropertyItems(bytes);
    for (const TRawPropertyItem& item : items) {
        if (item.value.size() > bytes.size())
            __builtin_trap();
    }
    return 0;
}
