// libFuzzer target for the rejoin of multi-disk sets: the input is cut into
// up to four part files on a fixed drive held in memory and rejoined into a
// file of the temporary folder (see SpanFuzzInput.h).
#include <cstdlib>
#include <string>

#include "zip/fuzz/SpanFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* tmp = std::getenv("TMPDIR");
    FuzzSpan(data, size, std::string(tmp && *tmp ? tmp : "/tmp") + "/");
    return 0;
}
