#pragma once

#include <QtGlobal>

// Categories of the encoder parameters a save asks about.
enum TEncoderCategory {
    ecQuality,
    ecCompression,
    ecColorDepth,
    ecSaveFlag,
    ecLossless,          // 1 for a lossless WebP
    ecSpeed,             // AVIF: 0 (slowest) .. 9
    ecEffort,            // JPEG XL: 1 .. 9 (slowest)
    ecJpegRecompression, // 1 where a JPEG XL holds a kept JPEG losslessly
};

// Values of the compression and save-flag parameters (the codec numbering
// users of older versions of the program may have in scripts).
enum TEncoderValue : quint32 {
    evCompressionLZW = 2,
    evCompressionNone = 6,
    evMultiFrame = 18,
    evFlush = 20,
    evFrameDimensionPage = 23,
};

// One encoder parameter: always one value of the unsigned 32-bit type.
struct TEncoderParameter {
    TEncoderCategory category = ecQuality;
    quint32 numberOfValues = 1;
    quint32 value = 0;
};
