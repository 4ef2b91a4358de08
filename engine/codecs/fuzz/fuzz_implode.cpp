// Feeds arbitrary bytes to the Implode decoder (both windows, two or three
// trees) in varying chunk sizes; the chunked run must match a run over the
// whole input.
#include <cstddef>
#include <cstdint>

#include "engine/codecs/fuzz/fuzz_entries.h"
#include "engine/codecs/fuzz/stage_fuzz_driver.h"
#include "engine/codecs/implode.h"

int fuzzImplode(const uint8_t* data, size_t size) {
    if (size < 5) {
        return 0;
    }
    const size_t inChunk = 1 + data[0] % 64;
    const size_t outChunk = 1 + data[1] * 37;
    const uint16_t flags = data[2] & 0x06;
    const uint64_t declared = data[3] | (data[4] << 8);
    fuzzdriver::checkChunkedEqualsWhole(
        [flags, declared] { return std::make_unique<unpacker::ImplodeDecoder>(flags, declared); },
        data + 5, size - 5, inChunk, outChunk, 1 << 17);
    return 0;
}

// The replay test links this file too, and has its own main.
#ifndef RAVELBOX_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzImplode(data, size);
}
#endif
