// Feeds arbitrary bytes to the end record reader of the batch listing.
#include <cstddef>
#include <cstdint>

#include "batch/end_record_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)EndRecordDisk(data, size);
    return 0;
}
