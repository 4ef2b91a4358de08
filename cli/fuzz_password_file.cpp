// Fuzz target for the password file's lines: any bytes split into lines must
// never crash, and every line comes back without its line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/password_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : passwordLines(text))
        if (line.empty() || line.find('\n') != std::string::npos)
            std::abort();
    return 0;
}
