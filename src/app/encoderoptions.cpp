/*
 * Answers an encoder question from the options of the output format currently chosen. A fixed
 * table maps a format and a category to one option, and encoderValue reads that option as a switch
 * or as a rounded number; TIFF's compression and colour depth are read from their own options
 * instead. A question that matches nothing leaves the parameter's value as it was, so the encoder
 * keeps its default.
 */
#include "app/encoderoptions.h"

#include "app/options.h"

#include <cmath>

namespace {

// The option that answers a category for an output format, or none.
QString optionFor(int outputFormat, TEncoderCategory category)
{
    using namespace TOptionName;
    struct TAnswer {
        int format;
        TEncoderCategory category;
        const QString& option;
    };
    // clang-format off
    static const TAnswer answers[] = {
        {ofJpeg, ecQuality, jpegQuality},
        {ofWebp, ecQuality, webpQuality}, {ofWebp, ecLossless, webpLossless},
        {ofAvif, ecQuality, avifQuality}, {ofAvif, ecSpeed, avifSpeed},
        {ofJxl, ecQuality, jxlQuality},   {ofJxl, ecEffort, jxlEffort}, {ofJxl, ecJpegRecompression, jxlLosslessJpeg},
    };
    // clang-format on
    for (const TAnswer& answer : answers)
        if (answer.format == outputFormat && answer.category == category)
            return answer.option;
    return QString();
}

} // namespace

void TEncoderOptions::encoderValue(TEncoderParameter& parameter) const
{
    using namespace TOptionName;
    const int outputFormat = m_options.integerValue(format);
    const QString option = optionFor(outputFormat, parameter.category);
    // These two categories are switches: their option is read as a boolean and answered 1 or 0.
    if (parameter.category == ecLossless || parameter.category == ecJpegRecompression) {
        if (!option.isEmpty())
            parameter.value = m_options.boolValue(option) ? 1 : 0;
    } else if (!option.isEmpty()) {
        // Rounded to the nearest integer, so a quality option holding 84.6 answers 85.
        parameter.value = quint32(std::lround(m_options.numberValue(option)));
    } else if (outputFormat == ofTiff && parameter.category == ecCompression) {
        parameter.value = m_options.boolValue(tiffCompression) ? evCompressionLZW : evCompressionNone;
    } else if (outputFormat == ofTiff && parameter.category == ecColorDepth) {
        static const int depths[] = {1, 4, 8, 24, 32};
        const int entry = m_options.integerValue(tiffColor);
        // The colour option stores an entry index: entry 2 answers 8, and an entry outside 0 to 4
        // falls back to 32.
        parameter.value = quint32(entry >= 0 && entry < 5 ? depths[entry] : 32);
    }
}
