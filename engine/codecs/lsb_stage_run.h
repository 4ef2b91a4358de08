// The run() step shared by the old ZIP method decoders (Shrink, Reduce,
// Implode): each reads an LSB-first bit stream, stops at any call boundary
// and reports how far one decode call got. This turns that progress into the
// Stage protocol's status and byte counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/codecs/lsb_bit_reader.h"
#include "engine/decoder.h"

namespace unpacker {

// How far one decode call got: it wants more input, more output room, has
// delivered the whole stream, or has met damaged data (message already set).
enum class LsbProgress { NeedInput, NeedRoom, Finished, Failed };

// Attaches [in, in + inSize) to `bits`, calls `decode(cursor, outEnd)` to fill
// `out` and reports what was consumed and produced. Input that runs out on the
// last call is damaged: `fail(text)` records the message and DataError is
// returned.
template <typename Decode, typename Fail>
StageStatus runLsbStage(LsbBitReader& bits, const uint8_t* in, size_t inSize, size_t& consumed,
                        uint8_t* out, size_t outSize, size_t& produced, bool lastInput,
                        Decode&& decode, Fail&& fail) {
    bits.attach(in, in + inSize);
    uint8_t* cursor = out;
    const LsbProgress progress = decode(cursor, out + outSize);
    consumed = static_cast<size_t>(bits.position() - in);
    produced = static_cast<size_t>(cursor - out);
    switch (progress) {
        case LsbProgress::Finished:
            return StageStatus::StreamEnd;
        case LsbProgress::Failed:
            return StageStatus::DataError;
        case LsbProgress::NeedInput:
            if (lastInput) {
                fail("die komprimierten Daten enden zu früh");
                return StageStatus::DataError;
            }
            return StageStatus::Ok;
        case LsbProgress::NeedRoom:
            return StageStatus::Ok;
    }
    return StageStatus::Ok;
}

}  // namespace unpacker
