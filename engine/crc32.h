// CRC-32 (the ZIP polynomial, reflected) over a buffer, chained across calls
// like zlib's crc32: pass the previous result, 0 to start.
#pragma once

#include <isa-l/crc.h>

#include <cstddef>
#include <cstdint>

namespace unpacker {

inline uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t size) {
    return crc32_gzip_refl(crc, data, size);
}

}  // namespace unpacker
