// Feeds arbitrary entry names to what the batch core derives from them and
// stops at the first broken rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "batch/entry_names_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!checkEntryNames(data, size))
        std::abort();
    return 0;
}
