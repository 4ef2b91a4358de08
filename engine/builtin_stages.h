// The decompressors the engine builds on system libraries: stored, Deflate
// (ISA-L), bzip2, LZMA with the ZIP header, XZ and Zstandard, each as a Stage.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoder.h"

namespace unpacker {

std::unique_ptr<Stage> makeStoredStage();
std::unique_ptr<Stage> makeInflateStage();
std::unique_ptr<Stage> makeBzip2Stage();
// ZIP method 14: a 4-byte version/size header and 5 property bytes, then raw
// LZMA. The declared size ends a stream that has no end marker.
std::unique_ptr<Stage> makeLzmaStage(uint64_t uncompressedSize);
std::unique_ptr<Stage> makeXzStage();
std::unique_ptr<Stage> makeZstdStage();

}  // namespace unpacker
