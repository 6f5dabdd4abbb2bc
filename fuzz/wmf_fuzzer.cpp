#include "decoderfuzz.h"
#include "imaging/wmfdecoder.h"

// Windows metafiles (libwmf): see decoderfuzz.h.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDecoder<TWmfDecoder>(data, size);
}
