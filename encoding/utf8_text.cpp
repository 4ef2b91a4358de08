// UTF-8 helpers: see utf8_text.h.
#include "encoding/utf8_text.h"

#include <cstdint>

namespace nameenc {

// Tests, decodes and encodes UTF-8 bytes. codePointAt() does the strict decoding, and
// isValidUtf8() walks a text with it, moving on by the length it reports. appendUtf8() goes the
// other way, from a code point to bytes, without checking that the value is a valid one.
bool isPlainAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t size = 0;
    char32_t minimum = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        size = 2, minimum = 0x80, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3, minimum = 0x800, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    // i must lie inside the text, so the subtraction cannot wrap; a sequence cut off by the end
    // counts as a bad byte.
    if (text.size() - i < size) {
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < size; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused here as overlong.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0xFFFD;
    }
    // The length leaves 1 only on success, so a caller steps over one bad byte and tries again at
    // the next.
    length = size;
    return c;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        // A genuine U+FFFD, stored as EF BF BD, comes back with length 3 and passes.
        if (codePointAt(text, i, length) == 0xFFFD && length == 1 &&
            static_cast<std::uint8_t>(text[i]) >= 0x80) {
            return false;
        }
        i += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace nameenc
