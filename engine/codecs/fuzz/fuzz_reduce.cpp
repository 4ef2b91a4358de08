// Feeds arbitrary bytes to the Reduce decoder (every factor) in varying chunk
// sizes; the chunked run must match a run over the whole input.
#include <cstddef>
#include <cstdint>

#include "engine/codecs/fuzz/fuzz_entries.h"
#include "engine/codecs/fuzz/stage_fuzz_driver.h"
#include "engine/codecs/reduce.h"

int fuzzReduce(const uint8_t* data, size_t size) {
    if (size < 5) {
        return 0;
    }
    const size_t inChunk = 1 + data[0] % 64;
    const size_t outChunk = 1 + data[1] * 37;
    const unsigned factor = 1 + data[2] % 4;
    const uint64_t declared = data[3] | (data[4] << 8);
    fuzzdriver::checkChunkedEqualsWhole(
        [factor, declared] { return std::make_unique<unpacker::ReduceDecoder>(factor, declared); },
        data + 5, size - 5, inChunk, outChunk, 1 << 17);
    return 0;
}

// The replay test links this file too, and has its own main.
#ifndef RAVELBOX_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzReduce(data, size);
}
#endif
