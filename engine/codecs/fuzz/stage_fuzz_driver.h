// Shared by the codec fuzz targets: runs a Stage over fuzz input in chunks,
// aborting on broken promises (reading or writing past the buffers, no
// progress although all input was offered), and compares the result with a
// run over the whole input at once, which must be the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/decoder.h"

namespace fuzzdriver {

struct Decoded {
    unpacker::StageStatus status = unpacker::StageStatus::Ok;
    std::vector<uint8_t> bytes;
    bool operator==(const Decoded&) const = default;
};

inline Decoded runInChunks(unpacker::Stage& stage, const uint8_t* data, size_t size, size_t inChunk,
                           size_t outChunk, size_t outputLimit) {
    Decoded result;
    std::vector<uint8_t> out(outChunk);
    size_t pos = 0;
    while (result.bytes.size() < outputLimit) {
        const size_t avail = std::min(inChunk, size - pos);
        const bool last = pos + avail == size;
        size_t consumed = 0;
        size_t produced = 0;
        result.status =
            stage.run(data + pos, avail, consumed, out.data(), out.size(), produced, last);
        if (consumed > avail || produced > out.size()) {
            abort();
        }
        pos += consumed;
        result.bytes.insert(result.bytes.end(), out.begin(), out.begin() + produced);
        if (result.status != unpacker::StageStatus::Ok) {
            break;
        }
        if (consumed == 0 && produced == 0 && last) {
            abort();  // no progress although everything was offered
        }
    }
    return result;
}

// Decodes with `make()`'s stage twice, in the chosen chunks and whole, and
// aborts when the two differ.
inline void checkChunkedEqualsWhole(const std::function<std::unique_ptr<unpacker::Stage>()>& make,
                                    const uint8_t* data, size_t size, size_t inChunk,
                                    size_t outChunk, size_t outputLimit) {
    auto chunked = make();
    auto whole = make();
    const Decoded a = runInChunks(*chunked, data, size, inChunk, outChunk, outputLimit);
    const Decoded b = runInChunks(*whole, data, size, size + 1, outputLimit + 1, outputLimit);
    if (a.bytes.size() < outputLimit && b.bytes.size() < outputLimit && !(a == b)) {
        abort();
    }
}

}  // namespace fuzzdriver
