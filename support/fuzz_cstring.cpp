// Fuzz target for the field splitting: the first byte is the delimiter, the
// rest the text. Checks that the fields put back together give the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    char delimiter = static_cast<char>(data[0]);
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    unsigned count = tokencount(text, delimiter);
    std::string joined;
    for (unsigned field = 1; field <= count; ++field) {
        if (field > 1)
            joined += delimiter;
        joined += gettoken(text, delimiter, field);
    }
    if (joined != text || !gettoken(text, delimiter, count + 1).empty())
        __builtin_trap();
    return 0;
}
