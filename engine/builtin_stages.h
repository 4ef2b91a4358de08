// The decompressors the engine builds on system libraries: stored, Deflate
// (ISA-L), bzip2, LZMA with the ZIP header, XZ and Zstandard, each as a Stage.
// Those whose memory depends on the data reserve it from `memory` before
// they allocate it; a refusal fails the stage and `memory` says why.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoder.h"
#include "engine/memory_budget.h"

namespace unpacker {

// Decoder state a worker keeps from one entry to the next, so that small
// entries cost no allocation and no clearing of a large state.
class ReusedStates {
  public:
    ReusedStates();
    ~ReusedStates();
    ReusedStates(const ReusedStates&) = delete;
    ReusedStates& operator=(const ReusedStates&) = delete;

    struct Inflate;
    Inflate* inflate();

  private:
    std::unique_ptr<Inflate> inflate_;
};

std::unique_ptr<Stage> makeStoredStage();
// With `reused` (may be null) the stage decodes in its state instead of
// allocating its own; one entry at a time may use it.
std::unique_ptr<Stage> makeInflateStage(ReusedStates* reused = nullptr);
std::unique_ptr<Stage> makeBzip2Stage(DecoderMemory& memory);
// ZIP method 14: a 4-byte version/size header and 5 property bytes, then raw
// LZMA. The declared size ends a stream that has no end marker.
std::unique_ptr<Stage> makeLzmaStage(uint64_t uncompressedSize, DecoderMemory& memory);
std::unique_ptr<Stage> makeXzStage(DecoderMemory& memory);
std::unique_ptr<Stage> makeZstdStage(DecoderMemory& memory);

}  // namespace unpacker
