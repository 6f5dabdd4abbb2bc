#include "decoderfuzz.h"
#include "imaging/webpdecoder.h"

// WebP, still and animated (libwebp): see decoderfuzz.h.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDecoder<TWebpDecoder>(data, size);
}
