// Fuzz target for the wildcard matcher: the input is split at its first NUL
// into pattern and name; matching must end without fault for any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    std::string pattern = input.substr(0, split);
    std::string name = split == std::string::npos ? std::string() : input.substr(split + 1);
    matcheswildcard(pattern, name);
    // Two properties that hold for any bytes: "*" matches every name, and a
    // pattern without wildcards matches itself.
    if (!matcheswildcard("*", name))
        __builtin_trap();
    if (pattern.find_first_of("*?") == std::string::npos && !matcheswildcard(pattern, pattern)) {
        __builtin_trap();
    }
    return 0;
}
