#include "decoderfuzz.h"
#include "imaging/jxldecoder.h"

// JPEG XL (libjxl): see decoderfuzz.h.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDecoder<TJxlDecoder>(data, size);
}
