// Test helper that pushes bytes through a Stage in pieces of chosen sizes and
// collects what comes out, flagging calls that make no progress.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/decoder.h"

namespace unpacker::test {

struct StageResult {
    StageStatus status = StageStatus::Ok;
    std::vector<uint8_t> output;
    size_t consumed = 0;
    std::string message;
    bool stalled = false;  // a call made no progress although it could have
};

// Offers one piece of input until the stage has taken all of it (and, for the
// last piece, until it reports the end or an error).
inline void feedPiece(Stage& stage, const uint8_t* data, size_t size, bool last,
                      std::vector<uint8_t>& out, StageResult& result) {
    size_t pos = 0;
    for (;;) {
        size_t consumed = 0;
        size_t produced = 0;
        result.status =
            stage.run(data + pos, size - pos, consumed, out.data(), out.size(), produced, last);
        pos += consumed;
        result.consumed += consumed;
        result.output.insert(result.output.end(), out.begin(), out.begin() + produced);
        if (result.status != StageStatus::Ok) {
            if (result.status == StageStatus::DataError) {
                result.message = stage.message();
            }
            return;
        }
        if (consumed == 0 && produced == 0) {
            result.stalled = last || pos < size;
            return;
        }
        if (!last && pos == size && produced < out.size()) {
            return;
        }
    }
}

// Feeds `input` in pieces of `inChunk` bytes with `outChunk` bytes of room per call.
inline StageResult runStage(Stage& stage, const std::vector<uint8_t>& input, size_t inChunk,
                            size_t outChunk) {
    StageResult result;
    std::vector<uint8_t> out(outChunk);
    size_t pos = 0;
    do {
        const size_t size = std::min(inChunk, input.size() - pos);
        const bool last = pos + size == input.size();
        const size_t before = result.consumed;
        feedPiece(stage, input.data() + pos, size, last, out, result);
        pos += result.consumed - before;
        if (result.status != StageStatus::Ok || result.stalled || last) {
            break;
        }
    } while (true);
    return result;
}

// Feeds `input` as two pieces split at `splitAt`.
inline StageResult runStageSplit(Stage& stage, const std::vector<uint8_t>& input, size_t splitAt,
                                 size_t outChunk) {
    StageResult result;
    std::vector<uint8_t> out(outChunk);
    feedPiece(stage, input.data(), splitAt, false, out, result);
    if (result.status == StageStatus::Ok && !result.stalled) {
        feedPiece(stage, input.data() + splitAt, input.size() - splitAt, true, out, result);
    }
    return result;
}

}  // namespace unpacker::test
