#include "imaging/jpegerrors.h"

#include <jerror.h>

namespace {

extern "C" void jpegFailJump(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TJpegErrors*>(cinfo->err)->jump, 1);
}

// Warnings that say pixels were lost or shifted. Stray bytes count once the
// first scan has begun: there they are entropy-coded data the decoder read
// past or skipped (noise inside a scan may show as nothing else but the rest
// of the scan left over before the next marker). Others (an unknown JFIF
// version, stray bytes between the header's markers) leave the picture whole
// and are ignored, as every viewer does.
bool damagesPixels(j_common_ptr cinfo, int code)
{
    switch (code) {
    case JWRN_EXTRANEOUS_DATA:
        return cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > 0;
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

extern "C" void jpegNoteMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;   // trace output
    auto* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
    ++errors->base.num_warnings;
    if (!errors->damage.isEmpty() || !damagesPixels(cinfo, errors->base.msg_code))
        return;
    char text[JMSG_LENGTH_MAX];
    errors->base.format_message(cinfo, text);
    errors->damage = QString::fromLatin1(text);
}

extern "C" void jpegSilentOutput(j_common_ptr) {}

} // namespace

void installJpegErrors(j_common_ptr cinfo, TJpegErrors& errors)
{
    cinfo->err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailJump;
    errors.base.emit_message = jpegNoteMessage;
    errors.base.output_message = jpegSilentOutput;
}
