// Small UTF-8 helpers for names: validity, plain ASCII, and walking a text
// one code point at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nameenc {

bool isPlainAscii(std::string_view bytes);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// The code point that starts at text[i] and the length of its sequence; a
// byte that starts no valid sequence gives U+FFFD and length 1.
char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length);

void appendUtf8(std::string& out, char32_t c);

}  // namespace nameenc
