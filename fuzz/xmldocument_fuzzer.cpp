#include "platform/xmldocument.h"

#include <cstddef>
#include <cstdint>

// Any byte string either fails to load with a reason, or loads into a tree
// whose written form loads again and writes the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TXmlDocument doc;
    QString error;
    if (!doc.loadFromBytes(bytes, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    const QByteArray written = doc.saveToBytes();
    if (written.isEmpty())
        return 0; // a name our writer refuses
    TXmlDocument again;
    if (!again.loadFromBytes(written) || again.saveToBytes() != written)
        __builtin_trap();
    return 0;
}
