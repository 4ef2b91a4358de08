// Feeds arbitrary bytes to the 0x9901 extra field parser and, as entry data,
// to the WinZip AES decryptor in varying chunk sizes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/codecs/fuzz/fuzz_entries.h"
#include "engine/codecs/winzip_aes.h"

int fuzzWinZipAes(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t extraSize = std::min<size_t>(data[0], size - 2);
    const size_t chunk = 1 + data[1] % 32;
    const uint8_t* extra = data + 2;
    const auto field = unpacker::findAesExtraField(extra, extraSize);
    const uint8_t strength = field ? field->strength : static_cast<uint8_t>(1 + data[1] % 3);

    const uint8_t* entry = extra + extraSize;
    const size_t entrySize = size - 2 - extraSize;
    unpacker::WinZipAesDecryptor decryptor("password", strength);
    std::vector<uint8_t> out(chunk + 3);
    size_t pos = 0;
    for (;;) {
        const size_t avail = std::min(chunk, entrySize - pos);
        const bool last = pos + avail == entrySize;
        size_t consumed = 0;
        size_t produced = 0;
        const auto status =
            decryptor.run(entry + pos, avail, consumed, out.data(), out.size(), produced, last);
        if (consumed > avail || produced > out.size()) {
            abort();
        }
        pos += consumed;
        if (status != unpacker::StageStatus::Ok) {
            break;
        }
        if (consumed == 0 && produced == 0 && last) {
            abort();
        }
    }
    return 0;
}

// The replay test links this file too, and has its own main.
#ifndef RAVELBOX_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzWinZipAes(data, size);
}
#endif
