// The old DOS methods' part of rbx_codec_bench: Shrink, Reduce and Implode
// decoding speed over the corpus's own bytes, next to the peers that decode
// the same archives.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// Compresses each of `files` with the test compressors, times the engine's
// decoders over all of them (with the CRC-32 the engine computes), then
// times `7zz t` and `unzip -t` over a ZIP archive of the same entries. Times
// are CPU times (of the thread, of the peer's process), so a busy machine
// changes them less than wall-clock times.
void measureOldMethods(const std::vector<std::vector<uint8_t>>& files, int runs);

}  // namespace bench
