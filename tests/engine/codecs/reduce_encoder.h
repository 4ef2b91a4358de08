// Test-only Reduce (ZIP methods 2 to 5) compressor: greedy LZ77 matches
// escaped by 0x90, then each byte coded against follower sets of up to
// `maxSet` members chosen by frequency.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/engine/codecs/lsb_bit_writer.h"

namespace unpacker::test {

struct ReduceOptions {
    unsigned factor = 4;   // 1 to 4
    // The set size is written in 6 bits; 0 leaves all sets empty, so every byte is stored plainly.
    unsigned maxSet = 32;  // largest follower set written
    bool matches = true;   // false: only literals (and escaped 0x90)
};

// First pass: turns the data into literals and matches using hash chains over three-byte groups.
// At each position it takes the longest match found, without checking whether a later start would
// be better.
inline std::vector<uint8_t> reduceEscaped(const std::vector<uint8_t>& data,
                                          const ReduceOptions& options) {
    const unsigned f = options.factor;
    // The byte after 0x90 shares its bits between length (low) and distance (high). Factor 4
    // leaves 4 bits for each, so distances reach 4096 and lengths 15 + 255 + 3 = 273; factor 1
    // gives 512 and 385.
    const unsigned lengthMask = 0xFFu >> f;
    const size_t maxDistance = size_t{256} << f;
    const size_t maxLength = lengthMask + 255 + 3;
    std::vector<uint8_t> out;
    std::vector<int64_t> head(1 << 16, -1);
    // Links each position to the previous one with the same hash; -1 ends the chain.
    std::vector<int64_t> chain(data.size(), -1);
    // Reads three bytes, so callers first check that i + 2 is inside the data. Different groups
    // may share a hash, so candidates are still compared byte by byte.
    auto hashAt = [&](size_t i) {
        return (data[i] * 251u + data[i + 1] * 31u + data[i + 2]) & 0xFFFF;
    };
    size_t i = 0;
    auto insert = [&](size_t at) {
        if (at + 2 < data.size()) {
            const unsigned h = hashAt(at);
            chain[at] = head[h];
            head[h] = static_cast<int64_t>(at);
        }
    };
    while (i < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (options.matches && i + 2 < data.size()) {
            int64_t candidate = head[hashAt(i)];
            // At most 48 candidates are tried, which bounds the time on repetitive data.
            for (int steps = 0; candidate >= 0 && steps < 48; ++steps) {
                const size_t distance = i - static_cast<size_t>(candidate);
                // The chain runs from near to far, so all later candidates would be out of reach
                // too.
                if (distance > maxDistance) {
                    break;
                }
                size_t length = 0;
                // The match may run past position i into the bytes it produces itself: a run of
                // one value becomes a literal and a match at distance 1.
                while (length < maxLength && i + length < data.size() &&
                       data[candidate + length] == data[i + length]) {
                    ++length;
                }
                // A length-3 match within 256 bytes would need the escape code 0.
                const bool encodable = length > 3 || distance > 256;
                // Only a strictly longer match replaces the best one, so the nearest wins a tie.
                if (encodable && length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
                candidate = chain[candidate];
            }
        }
        // A hash collision can leave a best length of 1 or 2 at a distance over 256; without this
        // check the subtraction below would wrap.
        if (bestLength >= 3) {
            const size_t extra = bestLength - 3;
            // Factor 4, length 20, distance 300: extra is 17, high is 299 >> 8 = 1 and the length
            // field is full at 15, giving 0x90, 0x1F, 0x02, 0x2B.
            const unsigned high = static_cast<unsigned>((bestDistance - 1) >> 8);
            const unsigned lengthField = static_cast<unsigned>(std::min<size_t>(extra, lengthMask));
            out.push_back(0x90);
            out.push_back(static_cast<uint8_t>((high << (8 - f)) | lengthField));
            // A full field always takes the extra byte, even when that byte is 0, because the
            // decoder expects it.
            if (lengthField == lengthMask) {
                out.push_back(static_cast<uint8_t>(extra - lengthMask));
            }
            out.push_back(static_cast<uint8_t>((bestDistance - 1) & 0xFF));
            for (size_t k = 0; k < bestLength; ++k) {
                insert(i + k);
            }
            i += bestLength;
        } else {
            out.push_back(data[i]);
            // A zero after 0x90 marks a literal 0x90 rather than a match.
            if (data[i] == 0x90) {
                out.push_back(0);
            }
            insert(i);
            ++i;
        }
    }
    return out;
}

// Second pass: counts which byte follows which in the escaped data, writes the follower sets and
// then codes each byte by the set of the byte before it.
inline std::vector<uint8_t> reduce(const std::vector<uint8_t>& data, const ReduceOptions& options) {
    const std::vector<uint8_t> escaped = reduceEscaped(data, options);
    std::vector<std::array<uint32_t, 256>> counts(256);
    for (auto& row : counts) {
        row.fill(0);
    }
    // The first byte is coded as if a 0 came before it; counting and coding must both start this
    // way.
    uint8_t last = 0;
    for (uint8_t byte : escaped) {
        ++counts[last][byte];
        last = byte;
    }
    std::vector<std::vector<uint8_t>> sets(256);
    for (unsigned x = 0; x < 256; ++x) {
        std::vector<unsigned> order;
        for (unsigned y = 0; y < 256; ++y) {
            // A member costs 8 bits in the table and saves at most 7 per use, so a follower seen
            // once cannot pay for itself.
            if (counts[x][y] >= 2) {
                order.push_back(y);
            }
        }
        // Stable sorting keeps equal counts in byte order, so the stream is the same with every
        // library.
        std::stable_sort(order.begin(), order.end(),
                         [&](unsigned a, unsigned b) { return counts[x][a] > counts[x][b]; });
        order.resize(std::min<size_t>(order.size(), options.maxSet));
        sets[x].assign(order.begin(), order.end());
    }
    LsbBitWriter out;
    // The sets are stored from byte 255 down to byte 0.
    for (int x = 255; x >= 0; --x) {
        out.bits(static_cast<uint32_t>(sets[x].size()), 6);
        for (uint8_t member : sets[x]) {
            out.bits(member, 8);
        }
    }
    last = 0;
    for (uint8_t byte : escaped) {
        const auto& set = sets[last];
        // With an empty set there is no flag bit, just the 8 bits of the byte.
        if (set.empty()) {
            out.bits(byte, 8);
        } else {
            const auto found = std::find(set.begin(), set.end(), byte);
            if (found == set.end()) {
                out.bit(1);
                out.bits(byte, 8);
            } else {
                // Smallest width that can hold every index, but at least 1: sets of 1, 3, 5 and 32
                // members take 1, 2, 3 and 5 bits.
                unsigned width = 1;
                while ((1u << width) < set.size()) {
                    ++width;
                }
                out.bit(0);
                out.bits(static_cast<uint32_t>(found - set.begin()), width);
            }
        }
        last = byte;
    }
    return out.finish();
}

}  // namespace unpacker::test
