// Test-only Implode (ZIP method 6) compressor: greedy LZ77 over a 4 or 8 KiB
// window, code lengths from a Huffman construction limited to 16 bits (or
// flat trees), written as Shannon-Fano trees.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <queue>
#include <vector>

#include "tests/engine/codecs/lsb_bit_writer.h"

namespace unpacker::test {

// Choices for implode(). Window size and tree count are not recorded in its output, so a decoder
// has to be told them through flags().
struct ImplodeOptions {
    bool bigWindow = true;    // general purpose bit 1: 8 KiB instead of 4 KiB
    bool literalTree = true;  // general purpose bit 2: three trees instead of two
    // Skips the Huffman construction: literals then take 8 bits each, length and distance codes 6.
    bool flatTrees = false;   // every code of a tree the same length
    bool matches = true;
    // The defaults give 2 | 4 = 6. The other two options change only how the data is encoded, so
    // they have no flag.
    uint16_t flags() const {
        return static_cast<uint16_t>((bigWindow ? 2 : 0) | (literalTree ? 4 : 0));
    }
};

struct ShannonFanoTree {
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> codes;  // each code's bits, right-aligned, sent high bit first
};

// Code lengths of at most 16 bits for `counts` (every symbol gets a code).
inline std::vector<uint8_t> limitedLengths(std::vector<uint64_t> counts) {
    // Builds a Huffman tree, measures its depths and tries again with flatter counts while any
    // code is too long. This ends because halving brings all counts to 0, where the equal weights
    // give a balanced tree.
    for (;;) {
        // Leaves take the indices 0 to n - 1 and joined nodes follow from n on. The root keeps -1,
        // which stops the depth walk below.
        std::vector<int> parent(2 * counts.size(), -1);
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        for (size_t i = 0; i < counts.size(); ++i) {
            // The added 1 gives unused symbols a weight as well. Equal weights are ordered by
            // index, so the result is the same on every run.
            queue.push({counts[i] + 1, static_cast<int>(i)});
        }
        int next = static_cast<int>(counts.size());
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        std::vector<uint8_t> lengths(counts.size());
        bool fits = true;
        for (size_t i = 0; i < counts.size(); ++i) {
            unsigned depth = 0;
            for (int node = static_cast<int>(i); parent[node] >= 0; node = parent[node]) {
                ++depth;
            }
            lengths[i] = static_cast<uint8_t>(depth);
            fits = fits && depth <= 16;
        }
        if (fits) {
            return lengths;
        }
        // Halving narrows the ratio between weights: counts 1000 and 0 weigh 1001 to 1 at first,
        // then 501 to 1.
        for (auto& count : counts) {
            count /= 2;
        }
    }
}

// Shannon-Fano codes for the lengths: values sorted by length, codes counted
// up in 16-bit left-aligned form from the longest down.
inline ShannonFanoTree shannonFano(const std::vector<uint8_t>& lengths) {
    std::vector<unsigned> order(lengths.size());
    std::iota(order.begin(), order.end(), 0u);
    // A stable sort keeps symbols of equal length in symbol order, on which the code assignment
    // below depends.
    std::stable_sort(order.begin(), order.end(),
                     [&](unsigned a, unsigned b) { return lengths[a] < lengths[b]; });
    ShannonFanoTree tree{lengths, std::vector<uint32_t>(lengths.size())};
    uint32_t code = 0;
    uint32_t step = 0;
    unsigned previous = 0;
    // Each code takes a slot of 1 << (16 - length), and step holds the slot of the code before it.
    // Lengths {1, 2, 2} run backwards: symbol 2 gets 00, symbol 1 gets 01 at 0x4000, and symbol 0
    // gets 1 at 0x8000. Lengths must be 1 to 16 for the shifts to work.
    for (size_t k = order.size(); k-- > 0;) {
        code += step;
        const unsigned length = lengths[order[k]];
        if (length != previous) {
            previous = length;
            step = 1u << (16 - length);
        }
        tree.codes[order[k]] = code >> (16 - length);
    }
    return tree;
}

// The tree as stored: a count byte, then (repeat - 1) << 4 | (length - 1) bytes.
inline void writeTree(const ShannonFanoTree& tree, std::vector<uint8_t>& out) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < tree.lengths.size();) {
        size_t run = 1;
        // A run stops at 16 because run - 1 has four bits. The 64 flat lengths of 6 become four
        // bytes 0xf5, after a count byte of 3.
        while (run < 16 && i + run < tree.lengths.size() &&
               tree.lengths[i + run] == tree.lengths[i]) {
            ++run;
        }
        bytes.push_back(static_cast<uint8_t>(((run - 1) << 4) | (tree.lengths[i] - 1)));
        i += run;
    }
    out.push_back(static_cast<uint8_t>(bytes.size() - 1));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Works in two passes, since the trees stand before the data but depend on the counts of all
// tokens: first the input becomes literals and matches, then the trees and the bits are written.
inline std::vector<uint8_t> implode(const std::vector<uint8_t>& data,
                                    const ImplodeOptions& options) {
    struct Token {
        uint32_t literalOrLength;
        uint32_t distance;  // 0 for a literal
    };
    const size_t minLength = options.literalTree ? 3 : 2;
    const unsigned lowBits = options.bigWindow ? 7 : 6;
    // The upper part of a distance is one of 64 tree symbols and lowBits are sent raw, so the
    // reach is 64 << 7 = 8192 or 64 << 6 = 4096 bytes.
    const size_t maxDistance = size_t{64} << lowBits;
    // Length symbol 63 carries one more byte, which makes the limit 3 + 63 + 255 = 321, or 320
    // with two trees.
    const size_t maxLength = minLength + 63 + 255;
    std::vector<Token> tokens;
    // head holds the newest position for each hash of two bytes, and chain links a position to the
    // one before it with the same hash. -1 ends a chain.
    std::vector<int64_t> head(1 << 16, -1);
    std::vector<int64_t> chain(data.size(), -1);
    auto hashAt = [&](size_t i) { return (data[i] * 257u + data[i + 1]) & 0xFFFF; };
    auto insert = [&](size_t at) {
        if (at + 1 < data.size()) {
            chain[at] = head[hashAt(at)];
            head[hashAt(at)] = static_cast<int64_t>(at);
        }
    };
    for (size_t i = 0; i < data.size();) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (options.matches && i + 1 < data.size()) {
            int64_t candidate = head[hashAt(i)];
            for (int steps = 0; candidate >= 0 && steps < 48; ++steps) {
                const size_t distance = i - static_cast<size_t>(candidate);
                // Chains lead to ever older positions, so all further candidates would be too far
                // away as well.
                if (distance > maxDistance) {
                    break;
                }
                size_t length = 0;
                // The match may run past i into the bytes it produces itself, so a run of one byte
                // can be coded at distance 1.
                while (length < maxLength && i + length < data.size() &&
                       data[candidate + length] == data[i + length]) {
                    ++length;
                }
                // Only a strictly longer match wins, so the nearest of equally long ones is kept.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
                candidate = chain[candidate];
            }
        }
        if (bestLength >= minLength) {
            tokens.push_back(
                {static_cast<uint32_t>(bestLength), static_cast<uint32_t>(bestDistance)});
            // Every covered position is entered, so later matches can start inside this one. It
            // happens after the search, or position i would find itself at distance 0.
            for (size_t k = 0; k < bestLength; ++k) {
                insert(i + k);
            }
            i += bestLength;
        } else {
            tokens.push_back({data[i], 0});
            insert(i);
            ++i;
        }
    }
    std::vector<uint64_t> literalCounts(256), lengthCounts(64), distanceCounts(64);
    for (const Token& t : tokens) {
        if (t.distance == 0) {
            ++literalCounts[t.literalOrLength];
        } else {
            // These symbols must be derived just as in the writing loop below, or the trees would
            // be fitted to the wrong counts.
            ++lengthCounts[std::min<size_t>(t.literalOrLength - minLength, 63)];
            ++distanceCounts[(t.distance - 1) >> lowBits];
        }
    }
    auto lengthsFor = [&](const std::vector<uint64_t>& counts, uint8_t flat) {
        return options.flatTrees ? std::vector<uint8_t>(counts.size(), flat)
                                 : limitedLengths(counts);
    };
    const ShannonFanoTree literals = shannonFano(lengthsFor(literalCounts, 8));
    const ShannonFanoTree lengths = shannonFano(lengthsFor(lengthCounts, 6));
    const ShannonFanoTree distances = shannonFano(lengthsFor(distanceCounts, 6));
    std::vector<uint8_t> out;
    if (options.literalTree) {
        writeTree(literals, out);
    }
    writeTree(lengths, out);
    writeTree(distances, out);
    LsbBitWriter bits;
    for (const Token& t : tokens) {
        if (t.distance == 0) {
            bits.bit(1);
            if (options.literalTree) {
                bits.code(literals.codes[t.literalOrLength], literals.lengths[t.literalOrLength]);
            } else {
                bits.bits(t.literalOrLength, 8);
            }
            continue;
        }
        bits.bit(0);
        const uint32_t back = t.distance - 1;
        // The distance goes out less one, raw low bits first. With 7 low bits, distance 300 gives
        // back = 299, so 43 is sent raw and then the tree code for 2.
        bits.bits(back & ((1u << lowBits) - 1), lowBits);
        const uint32_t high = back >> lowBits;
        bits.code(distances.codes[high], distances.lengths[high]);
        const size_t extra = t.literalOrLength - minLength;
        const uint32_t lengthCode = static_cast<uint32_t>(std::min<size_t>(extra, 63));
        bits.code(lengths.codes[lengthCode], lengths.lengths[lengthCode]);
        // Symbol 63 announces an extra byte, even when that byte is 0. With a minimum of 3, length
        // 100 has extra = 97 and is sent as symbol 63 and byte 34.
        if (lengthCode == 63) {
            bits.bits(static_cast<uint32_t>(extra - 63), 8);
        }
    }
    const std::vector<uint8_t> stream = bits.finish();
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

}  // namespace unpacker::test
