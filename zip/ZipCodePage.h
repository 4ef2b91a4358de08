// Conversion of names and comments stored in the OEM code page (IBM437, the
// one the ZIP format names) to the UTF-8 texts the rest of the system uses.
#pragma once

#include <string>

// Bytes below 0x80 stay as they are; each byte from 0x80 up becomes the
// UTF-8 form of its IBM437 character, so the result can be longer.
std::string Ibm437ToUtf8(const std::string& text);
