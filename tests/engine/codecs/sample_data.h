// Test inputs for the old-method round trips: text with repeats, random
// bytes, long runs, every byte value.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace unpacker::test {

using Bytes = std::vector<uint8_t>;

inline std::vector<uint8_t> wordText(size_t size, uint32_t seed) {
    static const char* const words[] = {
        "Archiv ", "Datei ", "Ordner ", "entpacken ", "\n", "0x90 ", "Zeichen ", "alt ",
        "DOS ",    "PKZIP ", "Größe ",  "Ende ",      "; ", "BBS ",  "Liste ",   "\t"};
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        std::string word = words[rng() % std::size(words)];
        // About one word in seven gets a number attached, which breaks up the repeats.
        if (rng() % 7 == 0) {
            word += std::to_string(rng() % 100000);
        }
        // Whole words are added, so the text can overshoot and is cut to size below.
        out.insert(out.end(), word.begin(), word.end());
    }
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(size);
    for (auto& byte : out) {
        // Keeps the low 8 bits of each 32-bit draw.
        byte = static_cast<uint8_t>(rng());
    }
    return out;
}

inline std::vector<uint8_t> longRuns(size_t size) {
    std::vector<uint8_t> out;
    // The values go 0, 3, 24, 171 and so on, with runs of 1, 10, 73 and 514 bytes; no run is
    // longer than 1 + 255 * 3 = 766.
    for (unsigned value = 0; out.size() < size; value = (value * 7 + 3) % 256) {
        out.insert(out.end(), 1 + value * 3, static_cast<uint8_t>(value));
    }
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> everyByte() {
    std::vector<uint8_t> out;
    for (unsigned round = 0; round < 3; ++round) {
        for (unsigned value = 0; value < 256; ++value) {
            // XOR with 0, 0x55 and 0xAA reorders the values in each round, so all 256 appear three
            // times in different orders, 768 bytes in total.
            out.push_back(static_cast<uint8_t>(value ^ (round * 0x55)));
        }
    }
    return out;
}

struct Sample {
    const char* name;
    std::vector<uint8_t> bytes;
};

// A mixed set; the text is long enough to fill Shrink's dictionary.
inline std::vector<Sample> samples() {
    // The single 0x90 is Reduce's escape byte, so that sample consists of nothing but an escaped
    // literal; the empty one checks a declared size of 0.
    return {{"text", wordText(300000, 1)}, {"random", randomBytes(40000, 2)},
            {"runs", longRuns(70000)},     {"everyByte", everyByte()},
            {"oneByte", {0x90}},           {"empty", {}}};
}

}  // namespace unpacker::test
