#pragma once

#include <QString>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg ends a fatal error by calling error_exit, which must not return,
// and reports everything else as numbered warnings that it otherwise only
// prints. This manager turns the first into a longjmp to the caller's setjmp
// and keeps the first warning that means the picture data is damaged
// (truncated file, corrupt or shifted entropy data): libjpeg then fills the
// missing part with grey or decodes noise, which must not pass for the photo.
struct TJpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    QString damage;   // libjpeg's own text of the first damaging warning; empty when intact
};

// Installs the manager on a compress or decompress object (before its create call).
void installJpegErrors(j_common_ptr cinfo, TJpegErrors& errors);
