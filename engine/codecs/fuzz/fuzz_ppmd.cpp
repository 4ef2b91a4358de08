// Feeds arbitrary bytes to the method-98 (PPMd variant I) decoder. The first
// byte picks the piece sizes, the next two the declared entry size, the rest
// is the entry's data; the model memory is capped at 2 MiB so headers asking
// for more take the refusal path and each run stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/codecs/fuzz/fuzz_entries.h"
#include "engine/codecs/ppmd.h"

int fuzzPpmd(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    static const size_t kChunks[] = {1, 3, 17, 255, 4096, 1 << 16};
    const size_t inChunk = kChunks[data[0] % 6];
    const size_t outChunk = kChunks[(data[0] / 6) % 6];
    const uint64_t declared = data[1] | (data[2] << 8);
    const uint8_t* entry = data + 3;
    const size_t entrySize = size - 3;

    unpacker::PpmdDecoder decoder(declared, uint64_t{2} << 20);
    std::vector<uint8_t> out(outChunk);
    size_t pos = 0;
    uint64_t total = 0;
    for (;;) {
        const size_t avail = std::min(inChunk, entrySize - pos);
        const bool last = pos + avail == entrySize;
        size_t consumed = 0;
        size_t produced = 0;
        const auto status =
            decoder.run(entry + pos, avail, consumed, out.data(), out.size(), produced, last);
        if (consumed > avail || produced > out.size()) {
            abort();
        }
        pos += consumed;
        total += produced;
        if (total > declared) {
            abort();  // never more than the entry's size
        }
        if (status != unpacker::StageStatus::Ok) {
            break;
        }
        if (consumed == 0 && produced == 0 && last) {
            abort();  // no progress although everything was offered
        }
    }
    return 0;
}

// The replay test links this file too, and has its own main.
#ifndef RAVELBOX_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzPpmd(data, size);
}
#endif
