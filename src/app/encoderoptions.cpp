#include "app/encoderoptions.h"

#include "app/options.h"

#include <cmath>

void TEncoderOptions::encoderValue(TEncoderParameter& parameter) const
{
    using namespace TOptionName;
    const int outputFormat = m_options.integerValue(format);
    if (outputFormat == ofJpeg && parameter.category == ecQuality) {
        parameter.value = quint32(std::lround(m_options.numberValue(jpegQuality)));
    } else if (outputFormat == ofTiff && parameter.category == ecCompression) {
        parameter.value = m_options.boolValue(tiffCompression) ? evCompressionLZW : evCompressionNone;
    } else if (outputFormat == ofTiff && parameter.category == ecColorDepth) {
        static const int depths[] = {1, 4, 8, 24, 32};
        const int entry = m_options.integerValue(tiffColor);
        parameter.value = quint32(entry >= 0 && entry < 5 ? depths[entry] : 32);
    }
}
