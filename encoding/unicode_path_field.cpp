// Reading the Unicode path extra field: see unicode_path_field.h.
#include "encoding/unicode_path_field.h"

#include <cstdint>

namespace nameenc {
namespace {

// Walks an extra field block record by record and returns the UTF-8 name of the first record whose
// stored checksum equals the CRC-32 of the raw name, with le() and crc32() supplying the two
// values compared.
constexpr std::uint16_t kUnicodePathId = 0x7075;

// Bitwise CRC-32 (the ZIP polynomial): names are short and rare enough
// that a table buys nothing.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Little-endian number of up to 4 bytes, which the caller must have checked to be there. Bytes 75
// 70 give 0x7075.
std::uint32_t le(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + k])) << (8 * k);
    }
    return value;
}

}  // namespace

std::optional<std::string> unicodePathField(std::string_view extra, std::string_view rawName) {
    std::size_t at = 0;
    while (extra.size() - at >= 4) {
        const std::uint32_t id = le(extra, at, 2);
        const std::size_t length = le(extra, at + 2, 2);
        at += 4;
        if (extra.size() - at < length) {
            return std::nullopt;
        }
        std::string_view body = extra.substr(at, length);
        at += length;
        // Six is one version byte, four of checksum and at least one of name; shorter bodies are
        // skipped, so le() below stays in bounds.
        if (id != kUnicodePathId || body.size() < 6 || body[0] != 1) {
            continue;
        }
        if (le(body, 1, 4) == crc32(rawName)) {
            return std::string(body.substr(5));
        }
    }
    return std::nullopt;
}

}  // namespace nameenc
