// Conversion of names and comments stored in the OEM code page (IBM437, the
// one the ZIP format names) to the UTF-8 texts the rest of the system uses.
#pragma once

#include <cstddef>
#include <string>

// Bytes below 0x80 stay as they are; each byte from 0x80 up becomes the
// UTF-8 form of its IBM437 character, so the result can be longer.
std::string Ibm437ToUtf8(const std::string& text);

// How many bytes of `text` to keep so that at most `limit` remain and the
// cut never falls inside a UTF-8 character.
std::size_t Utf8PrefixLength(const std::string& text, std::size_t limit);
