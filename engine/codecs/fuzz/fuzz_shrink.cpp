// Feeds arbitrary bytes to the Shrink decoder in varying chunk sizes; the
// chunked run must match a run over the whole input.
#include <cstddef>
#include <cstdint>

#include "engine/codecs/fuzz/fuzz_entries.h"
#include "engine/codecs/fuzz/stage_fuzz_driver.h"
#include "engine/codecs/shrink.h"

int fuzzShrink(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const size_t inChunk = 1 + data[0] % 64;
    const size_t outChunk = 1 + data[1] * 37;
    const uint64_t declared = data[2] | (data[3] << 8);
    fuzzdriver::checkChunkedEqualsWhole(
        [declared] { return std::make_unique<unpacker::ShrinkDecoder>(declared); }, data + 4,
        size - 4, inChunk, outChunk, 1 << 17);
    return 0;
}

// The replay test links this file too, and has its own main.
#ifndef RAVELBOX_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzShrink(data, size);
}
#endif
