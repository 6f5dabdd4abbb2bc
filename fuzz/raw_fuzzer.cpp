#include "decoderfuzz.h"
#include "imaging/rawdecoder.h"

// Camera raws (LibRaw): see decoderfuzz.h.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDecoder<TRawDecoder>(data, size);
}
