#include "document/watermarkview.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"
#include "fuzzapplication.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// A watermark file or clipboard document from outside, read into a view and
// written back: nothing may crash, overread or allocate without bound.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    static TWatermarkView* view = new TWatermarkView;
    TXmlDocument document;
    if (document.loadFromBytes(bytes) && view->stack().readDocument(document)) {
        // What was read must write and read back again.
        const QByteArray snapshot = view->history().takeSnapshot();
        if (!view->history().loadSnapshot(snapshot) || view->history().takeSnapshot() != snapshot)
            __builtin_trap();
    }
    // The one-watermark reader of the clipboard takes the same bytes.
    TWatermark* blank = view->stack().newBlankWatermark();
    blank->loadFromBytes(bytes);
    blank->saveToBytes();
    view->stack().clearWatermarks();
    return 0;
}
