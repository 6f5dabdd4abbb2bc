#include "app/options.h"
#include "app/settingsfile.h"
#include "platform/xmldocument.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// Any settings document reads without harm, and what is read then written
// reads back to the same options.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TXmlDocument document;
    if (!document.loadFromBytes(bytes))
        return 0;
    TOptions options;
    TSettingsLoadContext context;
    context.howToCount = 4;
    readSettings(document, options, context);

    TXmlDocument written;
    writeSettings(written, options);
    TXmlDocument reread;
    if (!reread.loadFromBytes(written.saveToBytes()))
        __builtin_trap();
    TOptions again;
    readSettings(reread, again, context);
    for (const TOptionDescription& d : TOptions::descriptions()) {
        if (!d.written)
            continue;
        if (d.kind == okNumber) {
            // Written with six significant digits: equal to that precision.
            const double a = options.numberValue(d.name);
            const double b = again.numberValue(d.name);
            if (qAbs(a - b) > 1e-5 * qMax(1.0, qAbs(a)))
                __builtin_trap();
        } else if (options.value(d.name) != again.value(d.name)) {
            __builtin_trap();
        }
    }
    return 0;
}
