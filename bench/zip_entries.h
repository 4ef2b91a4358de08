// Minimal reader of a ZIP archive's central directory for the benchmarks:
// finds the raw data of every entry of an archive the benchmark corpus holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RawEntry {
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t size = 0;          // uncompressed
    std::vector<uint8_t> data;  // compressed bytes as stored
};

// Reads every entry of `path`; an archive the reader cannot follow (ZIP64,
// damaged) yields no entries and a line on stderr.
std::vector<RawEntry> readZipEntries(const std::string& path);

// Every *.zip below `folder`, sorted.
std::vector<std::string> findZipFiles(const std::string& folder);

}  // namespace bench
