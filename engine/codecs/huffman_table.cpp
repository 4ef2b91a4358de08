// Builds the two-level lookup tables of canonical Huffman codes.
#include "engine/codecs/huffman_table.h"

#include <cstddef>

namespace unpacker {
namespace {

// Code lengths are counted and checked for completeness first, then each symbol gets its canonical
// code, which is bit-reversed and written to every slot whose low bits match it. Codes longer than
// the primary width go through a link entry to a sub-table appended to the same vector. The
// completeness check must come first, as filling relies on no code being a prefix of another.
constexpr unsigned kMaxCodeBits = 15;

// Deflate sends Huffman codes most significant bit first inside a stream that
// is otherwise read least significant bit first, so tables are indexed by the
// reversed code.
unsigned reverseBits(unsigned code, unsigned length) {
    unsigned reversed = 0;
    for (unsigned i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

bool codeIsAcceptable(const unsigned (&lengthCounts)[kMaxCodeBits + 1], unsigned symbolCount,
                      unsigned maxBits, bool allowSparse) {
    int left = 1;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
        // Counts the codes still free at this length: lengths 1, 2, 2 give 1, then 0, a complete
        // code.
        left = (left << 1) - static_cast<int>(lengthCounts[length]);
        if (left < 0) {
            return false;  // over-subscribed
        }
    }
    if (left == 0) {
        return true;
    }
    const unsigned used = symbolCount - lengthCounts[0];
    return allowSparse && (used == 0 || (used == 1 && maxBits == 1));
}

void placeLongCode(HuffmanTable& table, unsigned symbol, unsigned length, unsigned reversed) {
    const unsigned primaryMask = (1u << table.primaryBits) - 1;
    const unsigned subBits = table.maxBits - table.primaryBits;
    const unsigned slot = reversed & primaryMask;
    // Long codes with the same low primaryBits bits share one sub-table, created by the first of
    // them. No short code can own this slot, since it would be a prefix.
    if (table.entries[slot].kind != HuffmanTable::Link) {
        const auto base = static_cast<uint16_t>(table.entries.size());
        table.entries[slot] = {base, static_cast<uint8_t>(subBits), HuffmanTable::Link};
        // Growing the vector may move the entries, so the sub-table is addressed by index and not
        // by pointer.
        table.entries.resize(table.entries.size() + (size_t{1} << subBits));
    }
    const unsigned base = table.entries[slot].value;
    const HuffmanTable::Entry entry{static_cast<uint16_t>(symbol), static_cast<uint8_t>(length),
                                    HuffmanTable::Symbol};
    // The bits above the primary index select the slot; a 10-bit code with 9 primary and 3
    // sub-table bits fills every second slot, four in all. The entry keeps the full code length.
    for (unsigned i = reversed >> table.primaryBits; i < (1u << subBits);
         i += 1u << (length - table.primaryBits)) {
        table.entries[base + i] = entry;
    }
}

}  // namespace

bool buildHuffmanTable(const uint8_t* lengths, unsigned count, unsigned primaryBits,
                       bool allowSparse, HuffmanTable& table) {
    unsigned lengthCounts[kMaxCodeBits + 1] = {};
    unsigned maxBits = 0;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > kMaxCodeBits) {
            return false;
        }
        ++lengthCounts[lengths[symbol]];
        if (lengths[symbol] > maxBits) {
            maxBits = lengths[symbol];
        }
    }
    if (!codeIsAcceptable(lengthCounts, count, maxBits, allowSparse)) {
        return false;
    }

    table.primaryBits = primaryBits;
    table.maxBits = maxBits;
    // Slots that no code reaches stay Invalid, which happens with sparse codes.
    table.entries.assign(size_t{1} << primaryBits, HuffmanTable::Entry{});

    unsigned nextCode[kMaxCodeBits + 1] = {};
    unsigned code = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
        // Unused symbols in lengthCounts[0] take no code space. Lengths 2, 1, 2 start at 0 for one
        // bit and binary 10 for two, giving codes 10, 0 and 11.
        code = (code + (length > 1 ? lengthCounts[length - 1] : 0)) << 1;
        nextCode[length] = code;
    }

    for (unsigned symbol = 0; symbol < count; ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0) {
            continue;
        }
        const unsigned reversed = reverseBits(nextCode[length]++, length);
        if (length > primaryBits) {
            placeLongCode(table, symbol, length, reversed);
            continue;
        }
        const HuffmanTable::Entry entry{static_cast<uint16_t>(symbol), static_cast<uint8_t>(length),
                                        HuffmanTable::Symbol};
        // With 4 primary bits, code 10 reverses to 01 and fills slots 1, 5, 9 and 13, whatever
        // bits follow it.
        for (unsigned i = reversed; i < (1u << primaryBits); i += 1u << length) {
            table.entries[i] = entry;
        }
    }
    return true;
}

}  // namespace unpacker
