// Feeds arbitrary bytes to the Deflate64 / Deflate decoder in varying chunk
// sizes; for plain Deflate, whatever zlib accepts must decode to the same bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/codecs/deflate64.h"
#include "engine/codecs/fuzz/fuzz_entries.h"
#include "engine/codecs/fuzz/stage_fuzz_driver.h"

namespace {

// The first two input bytes choose the chunk sizes and the rest is the stream. It is decoded once
// as Deflate64, where only the driver's own checks can abort, and once as plain Deflate, whose
// status and bytes are compared with zlib's. Both decoding loops end once kOutputLimit is reached,
// so a tiny input that expands enormously stays bounded.
constexpr size_t kOutputLimit = 1 << 22;

fuzzdriver::Decoded decodeInChunks(unpacker::DeflateFlavour flavour, const uint8_t* data,
                                   size_t size, size_t inChunk, size_t outChunk) {
    unpacker::Deflate64Decoder decoder(flavour);
    return fuzzdriver::runInChunks(decoder, data, size, inChunk, outChunk, kOutputLimit);
}

bool zlibInflate(const uint8_t* data, size_t size, std::vector<uint8_t>& output) {
    z_stream stream{};
    // Negative window bits select raw Deflate without zlib header or trailer, with a 32 KiB
    // window.
    if (inflateInit2(&stream, -15) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    std::vector<uint8_t> buffer(65536);
    int rc = Z_OK;
    while (rc == Z_OK && output.size() < kOutputLimit) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        rc = inflate(&stream, Z_NO_FLUSH);
        output.insert(output.end(), buffer.data(), stream.next_out);
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    // Truncated input ends the loop with Z_BUF_ERROR and so counts as rejected.
    return rc == Z_STREAM_END;
}

}  // namespace

int fuzzDeflate64(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t inChunk = 1 + data[0] % 64;
    // Ranges from 1 to 9436 (1 + 255 * 37), never zero, since an empty output buffer would allow
    // no progress.
    const size_t outChunk = 1 + data[1] * 37;
    data += 2;
    size -= 2;

    decodeInChunks(unpacker::DeflateFlavour::Deflate64, data, size, inChunk, outChunk);

    const fuzzdriver::Decoded ours =
        decodeInChunks(unpacker::DeflateFlavour::Deflate, data, size, inChunk, outChunk);
    std::vector<uint8_t> reference;
    // Output that reaches the limit is not compared, because the two loops overshoot it by
    // different amounts.
    if (zlibInflate(data, size, reference) && reference.size() < kOutputLimit) {
        if (ours.status != unpacker::StageStatus::StreamEnd || ours.bytes != reference) {
            abort();
        }
    }
    return 0;
}

// The replay test links this file too, and has its own main.
#ifndef RAVELBOX_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzDeflate64(data, size);
}
#endif
