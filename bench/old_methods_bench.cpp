// Shrink, Reduce and Implode speed: see old_methods_bench.h.
#include "bench/old_methods_bench.h"

#include <isa-l/crc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/codecs/implode.h"
#include "engine/codecs/reduce.h"
#include "engine/codecs/shrink.h"
#include "tests/engine/codecs/implode_encoder.h"
#include "tests/engine/codecs/reduce_encoder.h"
#include "tests/engine/codecs/shrink_encoder.h"
#include "tests/zipformat/record_writer.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;

// One compressed file. The size and CRC are those of the original bytes, as the decoders and ZIP
// headers need them, not those of `data`.
struct Packed {
    Bytes data;
    uint64_t size = 0;
    uint32_t crc = 0;
};

// Ties a compressor to its decoder. The number and flags go into the ZIP headers, so they must
// describe what `compress` produces, or the peers would decode the data with the wrong settings.
struct Method {
    const char* name;
    uint16_t number;
    uint16_t flags;
    std::function<Bytes(const Bytes&)> compress;
    // Builds a new stage for one entry from its unpacked size.
    std::function<std::unique_ptr<unpacker::Stage>(uint64_t)> decoder;
};

// The lambdas capture the options by value because they outlive this function's locals. Implode
// takes its flags for the header and for the decoder from the same options, which keeps the two in
// step. For Reduce, method number 5 and the decoder's argument 4 both stand for factor 4.
std::vector<Method> methods() {
    unpacker::test::ImplodeOptions implode;  // 8 KiB window, three trees
    unpacker::test::ReduceOptions reduce;    // factor 4
    return {
        {"Shrink", 1, 0, [](const Bytes& d) { return unpacker::test::shrink(d); },
         [](uint64_t size) { return std::make_unique<unpacker::ShrinkDecoder>(size); }},
        {"Reduce (factor 4)", 5, 0,
         [reduce](const Bytes& d) { return unpacker::test::reduce(d, reduce); },
         [](uint64_t size) { return std::make_unique<unpacker::ReduceDecoder>(4, size); }},
        {"Implode (8 KiB, 3 trees)", 6, implode.flags(),
         [implode](const Bytes& d) { return unpacker::test::implode(d, implode); },
         [implode](uint64_t size) {
             return std::make_unique<unpacker::ImplodeDecoder>(implode.flags(), size);
         }},
    };
}

// CPU seconds of this thread, so other load on the machine does not count.
double threadSeconds() {
    // Counts the calling thread only, which fits decodeEntry as long as the stage does its work in
    // that thread.
    struct timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU seconds (user and system) of the finished child processes.
double childSeconds() {
    struct rusage usage {};
    // The total covers children that have ended and been waited for. std::system waits for its
    // shell, so a peer's time is included by the time the call returns.
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const struct timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsOf(const std::function<void()>& work, double (*clock)()) {
    const double start = clock();
    work();
    return clock() - start;
}

// The list must not be empty; with 5 values the third smallest is returned, and with an even count
// the upper middle one.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Decodes one entry in 256 KiB pieces as the engine does; false on a fault.
bool decodeEntry(const Method& method, const Packed& entry, Bytes& out) {
    // A stage holds the state of one stream, so every call makes a new one, in the timed runs as
    // well.
    auto stage = method.decoder(entry.size);
    uint32_t crc = 0;
    size_t pos = 0;
    for (;;) {
        const size_t take = std::min<size_t>(256 * 1024, entry.data.size() - pos);
        size_t consumed = 0;
        size_t produced = 0;
        const auto status = stage->run(entry.data.data() + pos, take, consumed, out.data(),
                                       out.size(), produced, pos + take == entry.data.size());
        // Advances by what was consumed, not by what was offered, so the next turn presents
        // leftover bytes again.
        pos += consumed;
        // The CRC is computed on every call and not just in the checking pass, so the printed rate
        // includes it. It must precede the status check, since the last call may still deliver
        // bytes.
        crc = crc32_gzip_refl(crc, out.data(), produced);
        if (status == unpacker::StageStatus::StreamEnd) {
            return crc == entry.crc;
        }
        if (status != unpacker::StageStatus::Ok) {
            return false;
        }
    }
}

// A plain ZIP archive of the packed entries, for the peers.
std::string zipOf(const Method& method, const std::vector<Packed>& entries) {
    // Local headers and data collect in `body` and the directory records in `central`. Joining
    // them at the end puts the directory directly behind the last entry's data.
    std::string body;
    std::string central;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Packed& e = entries[i];
        const std::string name = std::string("f").append(std::to_string(i));
        recordwriter::CentralFields header;
        header.madeByVersion = 10;
        header.versionNeeded = 10;
        header.flags = method.flags;
        header.method = method.number;
        header.modTime = 0x6000;
        header.modDate = 0x5a21;
        header.crc32 = e.crc;
        header.compressedSize = static_cast<uint32_t>(e.data.size());
        header.uncompressedSize = static_cast<uint32_t>(e.size);
        // Must be read before this entry is appended, while the body's size is still the place
        // where its local header will start. If f0 has a 30-byte header, its 2-byte name, no extra
        // field and 1000 data bytes, f1 starts at 1032.
        header.localHeaderOffset = static_cast<uint32_t>(body.size());
        header.name = name;
        recordwriter::LocalFields local;
        local.versionNeeded = 10;
        // The local header repeats the directory's values, because unpackers may compare the two.
        local.flags = header.flags;
        local.method = header.method;
        local.modTime = header.modTime;
        local.modDate = header.modDate;
        local.crc32 = header.crc32;
        local.compressedSize = header.compressedSize;
        local.uncompressedSize = header.uncompressedSize;
        local.name = name;
        body += recordwriter::LocalHeader(local);
        body.append(e.data.begin(), e.data.end());
        central += recordwriter::CentralHeader(header);
    }
    recordwriter::EndFields end;
    // Both counts are 16-bit fields in this record, so it can describe up to 65535 entries.
    end.entriesOnThisDisk = end.totalEntries = static_cast<uint16_t>(entries.size());
    end.centralDirSize = static_cast<uint32_t>(central.size());
    end.centralDirStart = static_cast<uint32_t>(body.size());
    return body + central + recordwriter::EndRecord(end);
}

void measurePeer(const char* name, const std::string& command, uint64_t totalOut, int runs) {
    // An untimed trial run: a non-zero exit status is taken to mean that the peer cannot decode
    // the method or is not installed. It also brings the program and the archive into the file
    // cache before timing.
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        std::printf("  %-32s does not decode it\n", name);
        return;
    }
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run) {
        // The work happens in a child process, so this thread's clock would miss nearly all of it.
        // The time includes the shell and the peer's start-up.
        const double seconds = secondsOf(
            [&] { (void)std::system((command + " >/dev/null 2>&1").c_str()); }, childSeconds);
        rates.push_back(static_cast<double>(totalOut) / 1e6 / seconds);
    }
    std::printf("  %-32s %8.0f MB/s (median of %d, CPU time of the whole process, CRC checked)\n",
                name, median(rates), runs);
}

}  // namespace

// Takes one method at a time through packing, a checked decode, the timed runs and the peers.
// Compression stays outside the timing, and all rates are based on the unpacked total, so they can
// be compared.
void measureOldMethods(const std::vector<Bytes>& files, int runs) {
    uint64_t totalOut = 0;
    size_t maxSize = 0;
    for (const Bytes& file : files) {
        totalOut += file.size();
        maxSize = std::max(maxSize, file.size());
    }
    std::printf("Old DOS methods over %zu files, %.1f MB, MB/s of output, one core:\n",
                files.size(), totalOut / 1e6);
    // One output piece, shared by all methods and entries; decodeEntry passes its size to the
    // stage as the room available.
    Bytes out(256 * 1024);
    for (const Method& method : methods()) {
        std::vector<Packed> entries;
        uint64_t totalIn = 0;
        for (const Bytes& file : files) {
            // The CRC is taken from the original bytes, so decodeEntry checks the whole round trip
            // through compressor and decoder.
            Packed packed{method.compress(file), file.size(),
                          crc32_gzip_refl(0, file.data(), file.size())};
            totalIn += packed.data.size();
            entries.push_back(std::move(packed));
        }
        std::printf("%s: %.1f MB packed\n", method.name, totalIn / 1e6);
        bool correct = true;
        for (const Packed& entry : entries) {
            // Once one entry has failed, && skips decoding the rest.
            correct = correct && decodeEntry(method, entry, out);
        }
        if (!correct) {
            std::printf("  Ravelbox decoder FAILED to decode an entry correctly\n");
            // Skips the peers as well and goes on with the next method.
            continue;
        }
        std::vector<double> rates;
        for (int run = 0; run < runs; ++run) {
            const double seconds = secondsOf(
                [&] {
                    for (const Packed& entry : entries) {
                        // The result is ignored here because the pass above has already checked
                        // every entry.
                        decodeEntry(method, entry, out);
                    }
                },
                threadSeconds);
            rates.push_back(static_cast<double>(totalOut) / 1e6 / seconds);
        }
        std::printf("  %-32s %8.0f MB/s (median of %d, CPU time, CRC-32 included)\n",
                    "Ravelbox decoder", median(rates), runs);
        // The process number keeps benchmarks running at the same time from overwriting each
        // other's archive. If the file cannot be created, the peers are left out for this method.
        const std::string path = "/tmp/rbx-old-methods-" + std::to_string(getpid()) + ".zip";
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            const std::string zip = zipOf(method, entries);
            std::fwrite(zip.data(), 1, zip.size(), file);
            // Closing writes out the buffered bytes, so it has to happen before the peers open the
            // archive.
            std::fclose(file);
            measurePeer("7zz t", "7zz t -bso0 -bsp0 " + path, totalOut, runs);
            measurePeer("unzip -tqq", "unzip -tqq " + path, totalOut, runs);
            std::remove(path.c_str());
        }
    }
}

}  // namespace bench
