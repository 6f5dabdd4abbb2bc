#include "decoderfuzz.h"
#include "imaging/heifdecoder.h"

// HEIF and AVIF (libheif): see decoderfuzz.h.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDecoder<THeifDecoder>(data, size);
}
