// libFuzzer target for the records the rejoin recognises and rewrites: data
// descriptors of every length and central Zip64 fields given a new offset.
#include <cstdlib>

#include "zip/fuzz/SpanRecordsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!FuzzSpanRecords(data, size))
        std::abort();
    return 0;
}
