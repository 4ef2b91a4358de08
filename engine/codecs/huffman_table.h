// Two-level lookup tables for the canonical Huffman codes of Deflate streams.
#pragma once

#include <cstdint>
#include <vector>

namespace unpacker {

// Codes are looked up by the next `primaryBits` bits of the stream (least
// significant bit first); longer codes continue in a sub-table that a link
// entry points to.
struct HuffmanTable {
    enum Kind : uint8_t { Invalid = 0, Symbol = 1, Link = 2 };
    struct Entry {
        uint16_t value = 0;  // symbol, or first index of the sub-table for a link
        uint8_t bits = 0;    // code length, or index width of the sub-table for a link
        uint8_t kind = Invalid;
    };
    std::vector<Entry> entries;
    unsigned primaryBits = 0;
    unsigned maxBits = 0;  // longest code; an invalid entry is final once this many bits are known
};

// Builds the table for the code given by `lengths` (0 = unused symbol, at most
// 15). Fails on an over-subscribed code, and on an incomplete one unless
// `allowSparse` is set and the code is a lone one-bit code or empty, the only
// incomplete codes Deflate permits (for literal/length and distance codes).
bool buildHuffmanTable(const uint8_t* lengths, unsigned count, unsigned primaryBits,
                       bool allowSparse, HuffmanTable& table);

}  // namespace unpacker
