// Fuzz target for the argument parser: the input, split at zero bytes, is
// the argument list; parsing must never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    CliParse parse = parseCommandLine(args);
    (void)parse;
    (void)passwordArgumentIndex(args);
    return 0;
}
