// Measures raw Deflate decoding and CRC-32 speed of zlib, libdeflate, ISA-L
// (and the engine's own Deflate64 decoder in Deflate mode) on the deflated
// entries of the benchmark corpus, the engine's PPMd decoder on the method-98
// entries found there (timed by processor time, as bench/ppmd_bench.sh times
// 7zz), then the old DOS methods' decoders next to the peers.
// Usage: rbx_codec_bench CORPUS_DIR [RUNS]
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/old_methods_bench.h"
#include "bench/zip_entries.h"
#include "engine/codecs/deflate64.h"
#include "engine/codecs/ppmd.h"

namespace {

using bench::RawEntry;
// Both the size of an input piece and the size of the streaming decoders' output buffers. It is
// small enough for every cast to zlib's and ISA-L's 32-bit counters.
constexpr size_t kChunk = 256 * 1024;

// Each decoder's call operator returns false on a decoding error or, when
// `verify` is set, on a CRC-32 that does not match the entry's.

class ZlibStreaming {
  public:
    // Runs inflate until it stops returning Z_OK. Input is refilled only once it is used up, while
    // the output buffer starts afresh on every turn. An entry of 600000 packed bytes goes in as
    // 262144, 262144 and 75712 bytes. A truncated entry ends the loop too: with nothing left to
    // feed, inflate makes no progress and returns an error code instead of Z_OK.
    bool operator()(const RawEntry& entry, bool verify) {
        z_stream stream{};
        // Negative window bits select raw Deflate with a 2^15 byte window: no zlib or gzip header
        // is expected and no checksum is kept, so the CRC has to be computed here.
        inflateInit2(&stream, -15);
        uint32_t crc = 0;
        size_t pos = 0;
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (stream.avail_in == 0) {
                const size_t take = std::min(kChunk, entry.data.size() - pos);
                // zlib declares next_in without const, though inflate does not write to its input.
                // It moves next_in on by itself, so pos counts the bytes handed over, not those
                // decoded.
                stream.next_in = const_cast<Bytef*>(entry.data.data() + pos);
                stream.avail_in = static_cast<uInt>(take);
                pos += take;
            }
            stream.next_out = out_.data();
            stream.avail_out = static_cast<uInt>(out_.size());
            rc = inflate(&stream, Z_NO_FLUSH);
            // What inflate left of avail_out tells how much this call wrote; only that part of the
            // buffer may enter the running CRC.
            if (verify) {
                crc = crc32(crc, out_.data(), static_cast<uInt>(out_.size() - stream.avail_out));
            }
        }
        inflateEnd(&stream);
        return rc == Z_STREAM_END && (!verify || crc == entry.crc);
    }

  private:
    std::vector<uint8_t> out_ = std::vector<uint8_t>(kChunk);
};

// Decodes an entry in one call, so the buffer must hold the largest entry that will be passed in.
// The object owns the decompressor; measureDecoder takes it by reference, so it is freed once.
class LibdeflateWhole {
  public:
    explicit LibdeflateWhole(size_t maxSize) : out_(maxSize) {}
    ~LibdeflateWhole() { libdeflate_free_decompressor(decompressor_); }
    bool operator()(const RawEntry& entry, bool verify) {
        size_t actual = 0;
        // The capacity given is the entry's recorded size, not the buffer's. Output longer than
        // recorded therefore fails in the call, and shorter output is caught by comparing
        // `actual`.
        const auto rc = libdeflate_deflate_decompress(
            decompressor_, entry.data.data(), entry.data.size(), out_.data(), entry.size, &actual);
        return rc == LIBDEFLATE_SUCCESS && actual == entry.size &&
               (!verify || libdeflate_crc32(0, out_.data(), actual) == entry.crc);
    }

  private:
    libdeflate_decompressor* decompressor_ = libdeflate_alloc_decompressor();
    std::vector<uint8_t> out_;
};

class IsalStreaming {
  public:
    // With fusedCrc the library computes the CRC while it decodes, in the timed runs as well. The
    // gap between the two ISA-L result lines is thus the cost of that CRC.
    explicit IsalStreaming(bool fusedCrc) : fusedCrc_(fusedCrc) {}
    bool operator()(const RawEntry& entry, bool verify) {
        // Init resets the whole state for reuse, including avail_in and crc_flag. The flag must be
        // set after it, and the first turn of the loop finds avail_in at 0 and loads input.
        isal_inflate_init(state_.get());
        state_->crc_flag = fusedCrc_ ? ISAL_GZIP_NO_HDR : ISAL_DEFLATE;
        uint32_t crc = 0;
        size_t pos = 0;
        while (state_->block_state != ISAL_BLOCK_FINISH) {
            if (state_->avail_in == 0) {
                const size_t take = std::min(kChunk, entry.data.size() - pos);
                // All input has been handed over and the decoder is still not finished, so the
                // entry counts as failed. This is also what ends the loop on a truncated entry.
                if (take == 0) {
                    return false;
                }
                state_->next_in = const_cast<uint8_t*>(entry.data.data() + pos);
                state_->avail_in = static_cast<uint32_t>(take);
                pos += take;
            }
            state_->next_out = out_.data();
            state_->avail_out = static_cast<uint32_t>(out_.size());
            if (isal_inflate(state_.get()) != ISAL_DECOMP_OK) {
                return false;
            }
            if (verify && !fusedCrc_) {
                crc = crc32(crc, out_.data(), static_cast<uInt>(out_.size() - state_->avail_out));
            }
        }
        // Reaching the finished state is enough when not verifying. Otherwise the CRC comes from
        // the state or from the loop above, depending on which of them computed it.
        return !verify || (fusedCrc_ ? state_->crc : crc) == entry.crc;
    }

  private:
    bool fusedCrc_;
    // The state carries the decoding tables and history inside it and is large, so it lives on the
    // heap and is reused from entry to entry.
    std::unique_ptr<inflate_state> state_ = std::make_unique<inflate_state>();
    std::vector<uint8_t> out_ = std::vector<uint8_t>(kChunk);
};

// Feeds one entry through a decoder stage in kChunk pieces, as the engine's
// chain does; true when the stream ends cleanly and, with `verify`, its
// CRC-32 matches.
bool runStage(unpacker::Stage& decoder, const RawEntry& entry, bool verify,
              std::vector<uint8_t>& out) {
    uint32_t crc = 0;
    size_t pos = 0;
    for (;;) {
        // pos moves by what the stage consumed, so bytes it left over are offered again. With
        // 300000 packed bytes the first piece is 262144. If only 200000 of them are consumed, the
        // next piece starts there, holds 100000 bytes and carries the end-of-input flag, because
        // 200000 + 100000 is the entry's size.
        const size_t take = std::min(kChunk, entry.data.size() - pos);
        size_t consumed = 0;
        size_t produced = 0;
        const auto status = decoder.run(entry.data.data() + pos, take, consumed, out.data(),
                                        out.size(), produced, pos + take == entry.data.size());
        pos += consumed;
        // This comes before the status checks because the call that reports StreamEnd may have
        // produced output as well.
        if (verify) {
            crc = crc32(crc, out.data(), static_cast<uInt>(produced));
        }
        if (status == unpacker::StageStatus::StreamEnd) {
            return !verify || crc == entry.crc;
        }
        if (status != unpacker::StageStatus::Ok) {
            return false;
        }
    }
}

// A stage decodes one stream, so each entry gets a new decoder and its construction is part of the
// measured time. Only the output buffer is kept between entries.
class OwnDeflate {
  public:
    bool operator()(const RawEntry& entry, bool verify) {
        unpacker::Deflate64Decoder decoder(unpacker::DeflateFlavour::Deflate);
        return runStage(decoder, entry, verify, out_);
    }

  private:
    std::vector<uint8_t> out_ = std::vector<uint8_t>(kChunk);
};

class OwnPpmd {
  public:
    bool operator()(const RawEntry& entry, bool verify) {
        // The PPMd stage is given the unpacked size when it is built, so it too is created anew
        // for each entry.
        unpacker::PpmdDecoder decoder(entry.size);
        return runStage(decoder, entry, verify, out_);
    }

  private:
    std::vector<uint8_t> out_ = std::vector<uint8_t>(kChunk);
};

// Wall-clock time from the steady clock, which does not jump when the system time is set.
double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process: on a busy machine it follows the work done
// more closely than the wall clock does.
double cpuSecondsOf(const std::function<void()>& work) {
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    // The two fields are subtracted separately, and the nanosecond part may be negative: from 1.9
    // s to 2.1 s gives 1 - 0.8 = 0.2 s.
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. For an
// even count the upper of the two middle values is returned: with 4 values, the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Decodes every entry once with verification before timing anything, so no rate is printed for a
// decoder that gives wrong output. `totalOut` must be the sum of the entries' unpacked sizes,
// since each run decodes them all: 500 MB in 0.25 s gives 2000 MB/s. `runs` must be at least 1 for
// the median and the maximum to exist.
template <typename Decoder>
void measureDecoder(const char* name, Decoder&& decoder, const std::vector<RawEntry>& entries,
                    uint64_t totalOut, int runs, bool cpuTime = false) {
    for (const auto& entry : entries) {
        if (!decoder(entry, true)) {
            std::printf("%-34s FAILED to decode an entry correctly\n", name);
            return;
        }
    }
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run) {
        const auto work = [&] {
            for (const auto& entry : entries) {
                // The result can be ignored, as the pass above has already proved every entry.
                // Without verification the separate CRC-32 stays out of the time.
                decoder(entry, false);
            }
        };
        const double seconds = cpuTime ? cpuSecondsOf(work) : secondsOf(work);
        rates.push_back(static_cast<double>(totalOut) / 1e6 / seconds);
    }
    std::printf("%-34s %8.1f MB/s (median of %d, best %.1f)\n", name, median(rates), runs,
                *std::max_element(rates.begin(), rates.end()));
}

void measureCrc(const char* name, const std::function<uint32_t(const std::vector<uint8_t>&)>& crc,
                const std::vector<uint8_t>& buffer, uint32_t expected, int runs) {
    // One untimed call checks the function against the reference value and also brings the buffer
    // into the caches as far as it fits.
    if (crc(buffer) != expected) {
        std::printf("%-34s FAILED: wrong CRC\n", name);
        return;
    }
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run) {
        // Storing into a volatile keeps the compiler from dropping a call whose result is not used
        // otherwise.
        volatile uint32_t sink = 0;
        const double seconds = secondsOf([&] { sink = crc(buffer); });
        (void)sink;
        rates.push_back(static_cast<double>(buffer.size()) / 1e6 / seconds);
    }
    std::printf("%-34s %8.0f MB/s (median of %d)\n", name, median(rates), runs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is not a number, and max lifts that and negative counts to 1,
    // which the median needs. Without the argument there are 5 runs.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<RawEntry> entries;
    std::vector<RawEntry> ppmdEntries;
    uint64_t totalIn = 0;
    uint64_t totalOut = 0;
    uint64_t ppmdOut = 0;
    size_t maxSize = 0;
    for (const auto& path : bench::findZipFiles(argv[1])) {
        for (auto& entry : bench::readZipEntries(path)) {
            if (entry.method == 8) {
                // The sizes are added up before the entry is moved into the list, because the move
                // empties its data. Entries of methods other than 8 and 98 are dropped.
                totalIn += entry.data.size();
                totalOut += entry.size;
                maxSize = std::max<size_t>(maxSize, entry.size);
                entries.push_back(std::move(entry));
            } else if (entry.method == 98) {
                ppmdOut += entry.size;
                ppmdEntries.push_back(std::move(entry));
            }
        }
    }
    if (!ppmdEntries.empty()) {
        std::printf("PPMd entries: %zu, %.1f MB unpacked\n", ppmdEntries.size(), ppmdOut / 1e6);
        measureDecoder("Ravelbox PpmdDecoder", OwnPpmd(), ppmdEntries, ppmdOut, runs, true);
    }
    // The CRC-32 and old-method parts below draw their bytes from the deflated entries, so there
    // is nothing left to measure without them.
    if (entries.empty()) {
        return 0;
    }
    std::printf("Deflated entries: %zu, %.1f MB packed, %.1f MB unpacked\n", entries.size(),
                totalIn / 1e6, totalOut / 1e6);
    std::printf("Raw Deflate decoding, MB/s of output, one core:\n");
    measureDecoder("zlib inflate (streaming)", ZlibStreaming(), entries, totalOut, runs);
    measureDecoder("libdeflate (whole buffer)", LibdeflateWhole(maxSize), entries, totalOut, runs);
    measureDecoder("ISA-L isal_inflate (streaming)", IsalStreaming(false), entries, totalOut, runs);
    measureDecoder("ISA-L isal_inflate + fused CRC", IsalStreaming(true), entries, totalOut, runs);
    measureDecoder("Ravelbox Deflate64Decoder (Deflate)", OwnDeflate(), entries, totalOut, runs);

    // CRC-32 over up to 256 MB of the corpus's unpacked bytes.
    std::vector<uint8_t> buffer;
    // Large enough for any deflated entry; both loops below unpack into it.
    std::vector<uint8_t> scratch(maxSize);
    for (const auto& entry : entries) {
        // Stops at the first entry that would pass 268435456 bytes instead of looking for smaller
        // ones, so the buffer holds a leading run of the list. The limit also keeps its size
        // within zlib's 32-bit length.
        if (buffer.size() + entry.size > (256u << 20)) {
            break;
        }
        size_t actual = 0;
        auto* decompressor = libdeflate_alloc_decompressor();
        libdeflate_deflate_decompress(decompressor, entry.data.data(), entry.data.size(),
                                      scratch.data(), entry.size, &actual);
        libdeflate_free_decompressor(decompressor);
        // `actual` starts at 0 and libdeflate sets it only on success, so an entry that fails to
        // decode adds nothing.
        buffer.insert(buffer.end(), scratch.begin(), scratch.begin() + actual);
    }
    // zlib's result serves as the reference that the libdeflate and ISA-L functions have to match.
    const auto expected =
        static_cast<uint32_t>(crc32(0, buffer.data(), static_cast<uInt>(buffer.size())));
    std::printf("CRC-32 over %.1f MB:\n", buffer.size() / 1e6);
    measureCrc(
        "zlib crc32",
        [](const auto& b) {
            return static_cast<uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size())));
        },
        buffer, expected, runs);
    measureCrc(
        "libdeflate_crc32", [](const auto& b) { return libdeflate_crc32(0, b.data(), b.size()); },
        buffer, expected, runs);
    measureCrc(
        "ISA-L crc32_gzip_refl",
        [](const auto& b) { return crc32_gzip_refl(0, b.data(), b.size()); }, buffer, expected,
        runs);

    // The old DOS methods over the first 16 MB of the corpus's files.
    std::vector<std::vector<uint8_t>> files;
    size_t taken = 0;
    for (const auto& entry : entries) {
        if (taken + entry.size > (16u << 20)) {
            break;
        }
        size_t actual = 0;
        auto* decompressor = libdeflate_alloc_decompressor();
        libdeflate_deflate_decompress(decompressor, entry.data.data(), entry.data.size(),
                                      scratch.data(), entry.size, &actual);
        libdeflate_free_decompressor(decompressor);
        // Each file needs its own copy, because scratch is overwritten by the next entry.
        files.emplace_back(scratch.begin(), scratch.begin() + actual);
        taken += actual;
    }
    bench::measureOldMethods(files, runs);
    return 0;
}
