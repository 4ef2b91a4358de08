// Implode (ZIP method 6) decoder.
//
// The data starts with the code trees: with flag bit 2 one for the 256
// literals, then one for the 64 length codes and one for the 64 distance
// codes. Each tree is a byte giving the number of following bytes minus one;
// each following byte assigns (high nibble + 1) consecutive values the code
// length (low nibble + 1). Codes are formed as Shannon-Fano codes: values
// sorted by length (stable), then counted upwards in 16-bit left-aligned form
// from the last (longest) to the first; the stream carries each code's most
// significant bit first.
//
// Then, bit by bit: 1 starts a literal (from the literal tree, else 8 plain
// bits), 0 a match: 6 (4 KiB window) or 7 (8 KiB) plain low distance bits,
// the high distance bits from the distance tree, the length code from the
// length tree (63 adds a further plain byte), plus the minimum length, 3 with
// a literal tree and 2 without. Distances before the start read zeros.
#include "engine/codecs/implode.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace unpacker {
namespace {

constexpr unsigned kLiteralCount = 256;
constexpr unsigned kLengthDistanceCount = 64;
constexpr unsigned kMaxCodeLength = 16;
constexpr unsigned kLongLengthCode = 63;

unsigned reverseBits(unsigned value, unsigned count) {
    unsigned result = 0;
    for (unsigned i = 0; i < count; ++i) {
        result = (result << 1) | ((value >> i) & 1);
    }
    return result;
}

// Builds the lookup table of a tree from its code lengths (1 to 16). False
// when the lengths ask for more codes than fit or codes would overlap.
bool buildTable(const uint8_t* lengths, unsigned count, ImplodeDecoder::CodeTable& table) {
    unsigned order[kLiteralCount];
    std::iota(order, order + count, 0u);
    std::stable_sort(order, order + count,
                     [lengths](unsigned a, unsigned b) { return lengths[a] < lengths[b]; });
    uint32_t codes[kLiteralCount];
    uint32_t code = 0;
    uint32_t increment = 0;
    unsigned lastLength = 0;
    for (unsigned i = count; i-- > 0;) {
        code += increment;
        if (code > 0xFFFF) {
            return false;
        }
        const unsigned length = lengths[order[i]];
        if (length != lastLength) {
            lastLength = length;
            increment = uint32_t{1} << (kMaxCodeLength - length);
        }
        codes[order[i]] = code;
    }
    const unsigned bits = *std::max_element(lengths, lengths + count);
    table.bits = bits;
    table.entries = std::make_unique<uint16_t[]>(size_t{1} << bits);
    uint16_t* entries = table.entries.get();
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        const unsigned length = lengths[symbol];
        const uint32_t top = codes[symbol] >> (kMaxCodeLength - length);
        if ((top << (kMaxCodeLength - length)) != codes[symbol]) {
            return false;  // a code not aligned to its length would overlap others
        }
        const unsigned first = reverseBits(top, length);
        const uint16_t entry = static_cast<uint16_t>((symbol << 5) | length);
        for (size_t index = first; index < (size_t{1} << bits); index += size_t{1} << length) {
            if (entries[index] != 0) {
                return false;
            }
            entries[index] = entry;
        }
    }
    return true;
}

}  // namespace

ImplodeDecoder::ImplodeDecoder(uint16_t flags, uint64_t outputSize)
    : left_(outputSize),
      bigWindow_(flags & 0x0002),
      literalTree_(flags & 0x0004),
      minLength_(literalTree_ ? 3 : 2),
      tree_(literalTree_ ? 0 : 1),
      window_(std::make_unique<uint8_t[]>(kWindow)) {}

ImplodeDecoder::~ImplodeDecoder() = default;

StageStatus ImplodeDecoder::run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                                size_t outSize, size_t& produced, bool lastInput) {
    return runLsbStage(
        bits_, in, inSize, consumed, out, outSize, produced, lastInput,
        [this](uint8_t*& cursor, uint8_t* outEnd) {
            return failed_ ? Progress::Failed : decode(cursor, outEnd);
        },
        [this](const char* text) { fail(text); });
}

ImplodeDecoder::Progress ImplodeDecoder::decode(uint8_t*& out, uint8_t* outEnd) {
    if (left_ == 0) {
        return Progress::Finished;  // nothing to decode, so the trees are not needed
    }
    while (state_ == State::TreeSize || state_ == State::TreeBytes) {
        const Progress tree = readTree();
        if (tree != Progress::Finished) {
            return tree;
        }
    }
    return decodeData(out, outEnd);
}

// Reads one byte of the tree being read; builds the tree when it is complete.
ImplodeDecoder::Progress ImplodeDecoder::readTree() {
    if (!bits_.fill(8)) {
        return Progress::NeedInput;
    }
    const unsigned byte = bits_.take(8);
    const unsigned values = tree_ == 0 ? kLiteralCount : kLengthDistanceCount;
    if (state_ == State::TreeSize) {
        treeBytesLeft_ = byte + 1;
        treeValues_ = 0;
        state_ = State::TreeBytes;
        return Progress::Finished;
    }
    const unsigned repeat = (byte >> 4) + 1;
    if (treeValues_ + repeat > values) {
        return fail("ungültiger Shannon-Fano-Baum (zu viele Codelängen)");
    }
    std::fill(lengths_ + treeValues_, lengths_ + treeValues_ + repeat,
              static_cast<uint8_t>((byte & 0x0F) + 1));
    treeValues_ += repeat;
    if (--treeBytesLeft_ > 0) {
        return Progress::Finished;
    }
    if (treeValues_ != values) {
        return fail("ungültiger Shannon-Fano-Baum (zu wenige Codelängen)");
    }
    if (!buildTable(lengths_, values, trees_[tree_])) {
        return fail("ungültiger Shannon-Fano-Baum (Codes überschneiden sich)");
    }
    ++tree_;
    state_ = tree_ == 3 ? State::Flag : State::TreeSize;
    return Progress::Finished;
}

ImplodeDecoder::Lookup ImplodeDecoder::decodeSymbol(const CodeTable& table, unsigned& symbol) {
    const bool complete = bits_.fill(table.bits);
    const unsigned have = std::min(bits_.available(), table.bits);
    const uint16_t entry = table.entries[bits_.peek(have)];
    const unsigned length = entry & 0x1F;
    if (entry == 0 || length > have) {
        return complete ? Lookup::Invalid : Lookup::NeedInput;
    }
    bits_.drop(length);
    symbol = entry >> 5;
    return Lookup::Found;
}

// Takes a code whose bits are all in the bit buffer; false when none fits.
bool ImplodeDecoder::fastSymbol(const CodeTable& table, unsigned& symbol) {
    const uint16_t entry = table.entries[bits_.peek(table.bits)];
    if (entry == 0) {
        return false;
    }
    bits_.drop(entry & 0x1F);
    symbol = entry >> 5;
    return true;
}

// Decodes whole literals and matches while 8 input bytes and room for the
// longest match remain: one refill then holds every bit a token can need
// (1 + 7 + 16 + 16 + 8), so no state is kept between its parts. The window
// position and the output cursor live in locals, which writes through byte
// pointers would otherwise force back to memory. False on damaged data.
bool ImplodeDecoder::decodeFast(uint8_t*& out, uint8_t* outEnd) {
    constexpr size_t kLongestMatch = 3 + kLongLengthCode + 255;
    constexpr size_t kMask = kWindow - 1;
    const unsigned lowBits = bigWindow_ ? 7 : 6;
    uint8_t* const window = window_.get();
    uint8_t* cursor = out;
    size_t pos = windowPos_;
    // Output this call may still make here, whichever limit is nearer.
    const size_t room = static_cast<size_t>(std::min<uint64_t>(outEnd - out, left_));
    uint8_t* const stop = room >= kLongestMatch ? out + (room - kLongestMatch) : out;
    bool sound = true;
    while (cursor < stop && bits_.canFillFast()) {
        bits_.fillFast();
        unsigned symbol = 0;
        if (bits_.take(1)) {
            if (!literalTree_) {
                symbol = bits_.take(8);
            } else if (!fastSymbol(trees_[0], symbol)) {
                sound = false;
                break;
            }
            window[pos] = static_cast<uint8_t>(symbol);
            pos = (pos + 1) & kMask;
            *cursor++ = static_cast<uint8_t>(symbol);
            continue;
        }
        const unsigned low = bits_.take(lowBits);
        unsigned high = 0;
        if (!fastSymbol(trees_[2], high) || !fastSymbol(trees_[1], symbol)) {
            sound = false;
            break;
        }
        const size_t back = ((high << lowBits) | low) + 1;
        unsigned length = symbol + minLength_;
        if (symbol == kLongLengthCode) {
            length += bits_.take(8);
        }
        for (unsigned i = 0; i < length; ++i) {
            const uint8_t byte = window[(pos - back) & kMask];
            window[pos] = byte;
            pos = (pos + 1) & kMask;
            *cursor++ = byte;
        }
    }
    left_ -= static_cast<uint64_t>(cursor - out);
    windowPos_ = pos;
    out = cursor;
    return sound;
}

ImplodeDecoder::Progress ImplodeDecoder::decodeData(uint8_t*& out, uint8_t* outEnd) {
    const unsigned lowBits = bigWindow_ ? 7 : 6;
    if (state_ == State::Flag && !decodeFast(out, outEnd)) {
        return fail("ungültiger Shannon-Fano-Code");
    }
    for (;;) {
        if (left_ == 0) {
            return Progress::Finished;
        }
        unsigned symbol = 0;
        Lookup found = Lookup::Found;
        switch (state_) {
            case State::Flag:
                if (out == outEnd) {
                    return Progress::NeedRoom;
                }
                if (!bits_.fill(1)) {
                    return Progress::NeedInput;
                }
                state_ = bits_.take(1) ? State::Literal : State::DistanceLow;
                break;
            case State::Literal:
                if (literalTree_) {
                    found = decodeSymbol(trees_[0], symbol);
                } else if (bits_.fill(8)) {
                    symbol = bits_.take(8);
                } else {
                    found = Lookup::NeedInput;
                }
                if (found == Lookup::Found) {
                    put(static_cast<uint8_t>(symbol), out);
                    state_ = State::Flag;
                }
                break;
            case State::DistanceLow:
                if (!bits_.fill(lowBits)) {
                    return Progress::NeedInput;
                }
                distance_ = bits_.take(lowBits);
                state_ = State::DistanceHigh;
                break;
            case State::DistanceHigh:
                found = decodeSymbol(trees_[2], symbol);
                if (found == Lookup::Found) {
                    distance_ |= symbol << lowBits;
                    state_ = State::Length;
                }
                break;
            case State::Length:
                found = decodeSymbol(trees_[1], symbol);
                if (found == Lookup::Found) {
                    length_ = symbol;
                    state_ = symbol == kLongLengthCode ? State::LengthExtra : State::Copy;
                    matchLeft_ = length_ + minLength_;
                }
                break;
            case State::LengthExtra:
                if (!bits_.fill(8)) {
                    return Progress::NeedInput;
                }
                matchLeft_ = length_ + bits_.take(8) + minLength_;
                state_ = State::Copy;
                break;
            case State::Copy: {
                const Progress copied = copyMatch(out, outEnd);
                if (copied != Progress::Finished) {
                    return copied;
                }
                state_ = State::Flag;
                break;
            }
            default:
                return fail("interner Zustand ungültig");
        }
        if (found == Lookup::NeedInput) {
            return Progress::NeedInput;
        }
        if (found == Lookup::Invalid) {
            return fail("ungültiger Shannon-Fano-Code");
        }
    }
}

void ImplodeDecoder::put(uint8_t byte, uint8_t*& out) {
    *out++ = byte;
    window_[windowPos_] = byte;
    windowPos_ = (windowPos_ + 1) & (kWindow - 1);
    --left_;
}

ImplodeDecoder::Progress ImplodeDecoder::copyMatch(uint8_t*& out, uint8_t* outEnd) {
    const size_t back = distance_ + 1;
    while (matchLeft_ > 0 && left_ > 0) {
        if (out == outEnd) {
            return Progress::NeedRoom;
        }
        put(window_[(windowPos_ - back) & (kWindow - 1)], out);
        --matchLeft_;
    }
    matchLeft_ = 0;
    return Progress::Finished;
}

ImplodeDecoder::Progress ImplodeDecoder::fail(const char* text) {
    failed_ = true;
    message_ = text;
    return Progress::Failed;
}

}  // namespace unpacker
