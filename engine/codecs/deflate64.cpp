// Streaming Deflate64 / Deflate decoder: a resumable state machine over a
// 64 KiB circular window, with table-driven Huffman decoding.
#include "engine/codecs/deflate64.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace unpacker {
namespace {

// The decoder works through a 64 KiB ring that is both the match history and the output queue.
// run() drives it: flush() copies waiting bytes to the caller, then decode() steps the state
// machine until the ring is full of unflushed bytes, input runs out, or the stream ends or fails.
// windowPos_ is the next write position, pending_ counts bytes not yet handed out, and history_
// counts the bytes a match may reach back to. Flushing lowers only pending_, so bytes already
// delivered stay available to matches. Handlers keep their progress in members, so a later run()
// resumes where the last one stopped.
constexpr size_t kWindowSize = 65536;
// Valid because the window size is a power of two. It also wraps unsigned subtraction the right
// way: (5 - 10) & 65535 is 65531, five bytes before the end of the ring.
constexpr size_t kWindowMask = kWindowSize - 1;
// Width of the first-level lookup. Codes can be up to 15 bits long; one that does not fit is
// reached through a Link entry and a second lookup.
constexpr unsigned kLiteralPrimaryBits = 10;
constexpr unsigned kDistancePrimaryBits = 8;
// The lengths of this code are sent as 3-bit numbers, so no code exceeds 7 bits and the first
// level can hold all of them.
constexpr unsigned kCodeLengthPrimaryBits = 7;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLengthSymbol = 257;
constexpr unsigned kLengthCodes = 29;

// Smallest match length of each length symbol, counted from 257; the extra bits are added to it.
// Index 9 (symbol 266) has base 13 and one extra bit, so it covers 13 and 14.
constexpr uint16_t kLengthBase[kLengthCodes] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Smallest distance of each distance symbol. The last two entries are reachable in Deflate64 only.
// Symbol 31 with its 14 extra bits ends at 49153 + 16383 = 65536, exactly the window size; for
// Deflate, symbol 29 ends at 24577 + 8191 = 32768.
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,     5,     7,     9,     13,
                                        17,   25,   33,   49,    65,    97,    129,   193,
                                        257,  385,  513,  769,   1025,  1537,  2049,  3073,
                                        4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// Order in which the code length lengths arrive. A block may stop after 4 or more of them, and the
// symbols it does not reach keep length 0.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// Deflate64 reuses the last length code for long matches: 16 extra bits on a base of 3.
constexpr unsigned kLongLengthIndex = 28;
constexpr uint32_t kLongLengthBase = 3;
constexpr unsigned kLongLengthExtra = 16;

// Puts the first byte in memory into the lowest bits on either byte order, which is the order the
// bit buffer consumes. memcpy lets p be unaligned. Eight bytes must be readable at p.
uint64_t loadLittleEndian64(const uint8_t* p) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

uint64_t lowBitsMask(unsigned count) {
    // A shift by 64 would be undefined, hence the separate case. A count of 0 gives 0, a count of
    // 3 gives 7.
    return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

}  // namespace

// The window is not cleared. The comparison of each distance with history_ is what keeps matches
// from reading bytes that were never written.
Deflate64Decoder::Deflate64Decoder(DeflateFlavour flavour)
    : flavour_(flavour), window_(new uint8_t[kWindowSize]) {}

Deflate64Decoder::~Deflate64Decoder() = default;

// Alternates flush() and decode() until neither can go on. Ok means the caller must supply more
// input or more output room; StreamEnd comes only once the last decoded byte has been delivered. A
// full output buffer does not stop decoding at once: it continues until the window is full too.
StageStatus Deflate64Decoder::run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                                  size_t outSize, size_t& produced, bool lastInput) {
    inStart_ = in_ = in;
    inEnd_ = in + inSize;
    produced = 0;
    StageStatus status = StageStatus::Ok;
    bool waitingForInput = false;
    for (;;) {
        flush(out, outSize, produced);
        // Checked after the flush, so bytes decoded before the damage still reach the caller as
        // far as there is room. The state does not leave Failed, so later calls report DataError
        // again.
        if (state_ == State::Failed) {
            status = StageStatus::DataError;
            break;
        }
        if (state_ == State::Done) {
            // The final block may be decoded while output still waits in the window. Ok then asks
            // for another call with more room, which flushes the rest and reports StreamEnd.
            status = pending_ == 0 ? StageStatus::StreamEnd : StageStatus::Ok;
            break;
        }
        if (pending_ == kWindowSize) {
            break;  // no room left in the caller's buffer
        }
        if (decode() == Progress::NeedInput) {
            // Delivers what this last round decoded before it ran dry; without it those bytes
            // would wait for the next call.
            flush(out, outSize, produced);
            if (lastInput) {
                fail("komprimierte Daten enden zu früh");
                status = StageStatus::DataError;
            }
            waitingForInput = true;
            break;
        }
    }
    // Bits of a half-read code stay buffered; otherwise whole bytes read ahead
    // go back to the caller, so a stream's end is found to the byte.
    if (!waitingForInput) {
        returnUnusedBytes();
    }
    // When waiting for input this equals inSize, since NeedInput is returned only with in_ at
    // inEnd_. The caller need not present the bits of a half-read code again, because they remain
    // in bitBuffer_.
    consumed = static_cast<size_t>(in_ - inStart_);
    return status;
}

// Runs one handler after another while the window has room. A handler that returns NeedInput
// leaves state_ in place and the bits of its unfinished step unconsumed, so calling it again
// repeats only that step. Each handler may count on at least one free byte in the window when it
// starts.
Deflate64Decoder::Progress Deflate64Decoder::decode() {
    while (pending_ < kWindowSize) {
        Progress progress = Progress::Continue;
        switch (state_) {
            case State::BlockHeader:
                progress = decodeBlockHeader();
                break;
            case State::StoredLengths:
                progress = decodeStoredLengths();
                break;
            case State::StoredCopy:
                progress = copyStored();
                break;
            case State::TableCounts:
                progress = decodeTableCounts();
                break;
            case State::CodeLengthLengths:
                progress = decodeCodeLengthLengths();
                break;
            case State::CodeLengths:
                progress = decodeCodeLengths();
                break;
            case State::Symbols:
                // The fast loop refills twice per symbol. Each refill loads 8 bytes but advances
                // at most 7, so the second load ends within 7 + 8 = 15 bytes. Below 16 bytes the
                // careful path takes over, one symbol at a time.
                progress = inEnd_ - in_ >= 16 ? decodeSymbolsFast() : decodeSymbol();
                break;
            case State::Distance:
                progress = decodeDistance();
                break;
            case State::MatchCopy:
                progress = copyMatch();
                break;
            case State::Done:
                return Progress::Finished;
            case State::Failed:
                return Progress::Failed;
        }
        if (progress != Progress::Continue) {
            return progress;
        }
    }
    return Progress::Continue;
}

// Records only the first error, so a later one cannot replace its message. Returning Failed lets
// handlers write `return fail(...)`.
Deflate64Decoder::Progress Deflate64Decoder::fail(const char* text) {
    if (state_ != State::Failed) {
        message_ = text;
        state_ = State::Failed;
    }
    return Progress::Failed;
}

// Follows the final-block flag read in the block's header: another header comes next, or the
// stream is done.
Deflate64Decoder::Progress Deflate64Decoder::endBlock() {
    state_ = finalBlock_ ? State::Done : State::BlockHeader;
    return finalBlock_ ? Progress::Finished : Progress::Continue;
}

Deflate64Decoder::Progress Deflate64Decoder::decodeBlockHeader() {
    // All three bits must be present before the first is taken; otherwise a resumed call would
    // read the flag a second time from the type bits.
    if (!ensureBits(3)) {
        return Progress::NeedInput;
    }
    finalBlock_ = takeBits(1) != 0;
    switch (takeBits(2)) {
        case 0:
            // Input enters the bit buffer in whole bytes, so bitCount_ % 8 is the unread rest of
            // the current byte. With 29 bits buffered, 5 are dropped and three whole bytes stay
            // for the lengths.
            takeBits(bitCount_ % 8);  // stored data starts on a byte boundary
            state_ = State::StoredLengths;
            return Progress::Continue;
        case 1:
            useFixedTables();
            state_ = State::Symbols;
            return Progress::Continue;
        case 2:
            state_ = State::TableCounts;
            return Progress::Continue;
        default:
            return fail("ungültiger Blocktyp");
    }
}

Deflate64Decoder::Progress Deflate64Decoder::decodeStoredLengths() {
    if (!ensureBits(32)) {
        return Progress::NeedInput;
    }
    const uint32_t length = takeBits(16);
    const uint32_t complement = takeBits(16);
    // The second field must be the bitwise inverse of the first: length 5 comes with 0xfffa.
    if ((length ^ 0xffffu) != complement) {
        return fail("Länge des unkomprimierten Blocks ist beschädigt");
    }
    storedLeft_ = length;
    state_ = State::StoredCopy;
    return Progress::Continue;
}

// Copies until the block, the window or the input is used up. With the window full, storedLeft_
// keeps the rest and decode() returns here after a flush. A block of length 0 goes straight to
// endBlock().
Deflate64Decoder::Progress Deflate64Decoder::copyStored() {
    while (storedLeft_ > 0 && pending_ < kWindowSize) {
        // Whole bytes can still be in the bit buffer after the fast loop read ahead. They precede
        // in_ in the stream, so they must go out before the direct copy starts.
        if (bitCount_ >= 8) {
            putByte(static_cast<uint8_t>(takeBits(8)));
            --storedLeft_;
            continue;
        }
        if (in_ == inEnd_) {
            return Progress::NeedInput;
        }
        const size_t count = std::min(
            {size_t{storedLeft_}, kWindowSize - pending_, static_cast<size_t>(inEnd_ - in_)});
        putBytes(in_, count);
        in_ += count;
        storedLeft_ -= static_cast<uint32_t>(count);
    }
    return storedLeft_ == 0 ? endBlock() : Progress::Continue;
}

// Reads the three counts of a dynamic block in one 14-bit step. The five-bit fields reach at most
// 288 and 32, so the limits can reject a block only in the Deflate flavour, with its 286 and 30.
Deflate64Decoder::Progress Deflate64Decoder::decodeTableCounts() {
    if (!ensureBits(14)) {
        return Progress::NeedInput;
    }
    literalCount_ = takeBits(5) + 257;
    distanceCount_ = takeBits(5) + 1;
    lengthCodeCount_ = takeBits(4) + 4;
    const bool wide = flavour_ == DeflateFlavour::Deflate64;
    if (literalCount_ > (wide ? 288u : 286u) || distanceCount_ > (wide ? 32u : 30u)) {
        return fail("zu viele Längen- oder Distanzcodes");
    }
    // Lengths from an earlier block must not survive, because symbols the new block leaves out
    // count as length 0.
    std::fill(std::begin(codeLengthLengths_), std::end(codeLengthLengths_), uint8_t{0});
    // The same index tracks progress through both length lists, so it is reset before each. It
    // lets a list continue in the middle after NeedInput.
    lengthIndex_ = 0;
    state_ = State::CodeLengthLengths;
    return Progress::Continue;
}

Deflate64Decoder::Progress Deflate64Decoder::decodeCodeLengthLengths() {
    while (lengthIndex_ < lengthCodeCount_) {
        if (!ensureBits(3)) {
            return Progress::NeedInput;
        }
        codeLengthLengths_[kCodeLengthOrder[lengthIndex_++]] = static_cast<uint8_t>(takeBits(3));
    }
    if (!buildHuffmanTable(codeLengthLengths_, 19, kCodeLengthPrimaryBits, false,
                           codeLengthTable_)) {
        return fail("ungültiger Code der Codelängen");
    }
    lengthIndex_ = 0;
    state_ = State::CodeLengths;
    return Progress::Continue;
}

// Reads the literal and distance code lengths as one continuous list of literalCount_ +
// distanceCount_ entries; a repeat may run across the boundary between them. Symbols below 16 are
// lengths themselves, 16 repeats the previous length, and 17 and 18 write runs of zeros.
Deflate64Decoder::Progress Deflate64Decoder::decodeCodeLengths() {
    const unsigned total = literalCount_ + distanceCount_;
    while (lengthIndex_ < total) {
        HuffmanTable::Entry entry;
        const Lookup found = decodeCode(codeLengthTable_, entry);
        if (found == Lookup::NeedMore) {
            return Progress::NeedInput;
        }
        if (found == Lookup::Invalid) {
            return fail("ungültiger Code der Codelängen");
        }
        if (entry.value < 16) {
            takeBits(entry.bits);
            lengths_[lengthIndex_++] = static_cast<uint8_t>(entry.value);
            continue;
        }
        const unsigned extra = entry.value == 16 ? 2 : entry.value == 17 ? 3 : 7;
        // The code is still in the buffer here and is taken only together with its repeat bits. If
        // input ends between the two, the next call decodes the same code again.
        if (!ensureBits(entry.bits + extra)) {
            return Progress::NeedInput;
        }
        takeBits(entry.bits);
        // Symbol 16 repeats 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives 11 to 138. Symbol 18
        // with extra bits of value 5 writes 16 zeros.
        const unsigned repeat = takeBits(extra) + (entry.value == 18 ? 11 : 3);
        if (entry.value == 16 && lengthIndex_ == 0) {
            return fail("Codelänge wiederholt ohne vorherige");
        }
        // Checked before the fill, which would otherwise write past the entries this block
        // declared.
        if (lengthIndex_ + repeat > total) {
            return fail("zu viele Codelängen");
        }
        const uint8_t value = entry.value == 16 ? lengths_[lengthIndex_ - 1] : 0;
        std::fill_n(lengths_ + lengthIndex_, repeat, value);
        lengthIndex_ += repeat;
    }
    if (!buildDynamicTables()) {
        return Progress::Failed;
    }
    state_ = State::Symbols;
    return Progress::Continue;
}

// Turns the collected lengths into the two tables and selects them. On failure it has already
// recorded the error through fail(), so the caller only passes Failed on.
bool Deflate64Decoder::buildDynamicTables() {
    // Without a code for symbol 256 the block could not end. The index is valid for this block
    // because literalCount_ is at least 257.
    if (lengths_[kEndOfBlock] == 0) {
        fail("Blockende-Code fehlt");
        return false;
    }
    if (!buildHuffmanTable(lengths_, literalCount_, kLiteralPrimaryBits, true, literalTable_)) {
        fail("ungültige Codelängen für Literale/Längen");
        return false;
    }
    if (!buildHuffmanTable(lengths_ + literalCount_, distanceCount_, kDistancePrimaryBits, true,
                           distanceTable_)) {
        fail("ungültige Codelängen für Distanzen");
        return false;
    }
    literals_ = &literalTable_;
    distances_ = &distanceTable_;
    return true;
}

// Builds the fixed tables at the first block that needs them and keeps them for later ones. They
// are separate from the dynamic tables, so a dynamic block in between does not overwrite them.
void Deflate64Decoder::useFixedTables() {
    if (fixedLiteralTable_.entries.empty()) {
        uint8_t lengths[288];
        std::fill(lengths, lengths + 144, uint8_t{8});
        std::fill(lengths + 144, lengths + 256, uint8_t{9});
        std::fill(lengths + 256, lengths + 280, uint8_t{7});
        // Symbols 286 and 287 get codes although no length belongs to them, because the fixed code
        // is complete only with all 288. lengthSymbol() rejects them if they occur;
        // distanceSymbol() does the same for 30 and 31 in Deflate.
        std::fill(lengths + 280, lengths + 288, uint8_t{8});
        buildHuffmanTable(lengths, 288, kLiteralPrimaryBits, false, fixedLiteralTable_);
        std::fill(lengths, lengths + 32, uint8_t{5});
        buildHuffmanTable(lengths, 32, kDistancePrimaryBits, false, fixedDistanceTable_);
    }
    literals_ = &fixedLiteralTable_;
    distances_ = &fixedDistanceTable_;
}

// Gives the base length and the number of extra bits for a symbol above 256, or false if it stands
// for no length. Symbol 285 is the one that differs by flavour: a fixed 258 in Deflate, 3 to 65538
// in Deflate64.
bool Deflate64Decoder::lengthSymbol(unsigned symbol, unsigned& base, unsigned& extra) const {
    const unsigned index = symbol - kFirstLengthSymbol;
    if (index >= kLengthCodes) {
        return false;
    }
    if (index == kLongLengthIndex && flavour_ == DeflateFlavour::Deflate64) {
        base = kLongLengthBase;
        extra = kLongLengthExtra;
    } else {
        base = kLengthBase[index];
        extra = kLengthExtra[index];
    }
    return true;
}

bool Deflate64Decoder::distanceSymbol(unsigned symbol, unsigned& base, unsigned& extra) const {
    const unsigned limit = flavour_ == DeflateFlavour::Deflate64 ? 32 : 30;
    if (symbol >= limit) {
        return false;
    }
    base = kDistanceBase[symbol];
    extra = kDistanceExtra[symbol];
    return true;
}

// Decodes literals and matches while at least 16 input bytes remain, so every
// refill is one unchecked 8-byte load and no code can run short of bits. The
// state lives in locals here: stores into the window could otherwise alias
// the members and force the compiler to reload them after every byte.
Deflate64Decoder::Progress Deflate64Decoder::decodeSymbolsFast() {
    uint64_t bits = bitBuffer_;
    unsigned count = bitCount_;
    const uint8_t* in = in_;
    uint8_t* const window = window_.get();
    size_t pos = windowPos_;
    size_t pending = pending_;
    size_t history = history_;
    const HuffmanTable::Entry* const literals = literals_->entries.data();
    const uint64_t literalMask = lowBitsMask(literals_->primaryBits);
    const unsigned literalPrimary = literals_->primaryBits;
    const HuffmanTable::Entry* const distances = distances_->entries.data();
    const uint64_t distanceMask = lowBitsMask(distances_->primaryBits);
    const unsigned distancePrimary = distances_->primaryBits;

    // Bits above `count` may hold the start of the next bytes, which the next
    // refill ORs in again unchanged; they are cleared before the state is saved.
    const auto refill = [&] {
        // After this at least 56 bits are valid. A length needs at most 15 + 16 = 31 and a
        // distance 15 + 14 = 29, so one refill covers either with its extra bits.
        bits |= loadLittleEndian64(in) << count;
        in += (63 - count) >> 3;
        // Adds 8 for each byte advanced without a multiplication. With count 13, in moves by 50 >>
        // 3 = 6 bytes, and 13 | 56 is 61 = 13 + 48.
        count |= 56;
    };
    const auto take = [&](unsigned n) {
        const auto value = static_cast<uint32_t>(bits & lowBitsMask(n));
        bits >>= n;
        count -= n;
        return value;
    };
    const auto decodeWith = [&](const HuffmanTable::Entry* table, uint64_t mask, unsigned primary) {
        HuffmanTable::Entry entry = table[bits & mask];
        if (entry.kind == HuffmanTable::Link) {
            // In a Link entry, value is where the second-level table starts and bits is the width
            // of its index. The Symbol entry found there holds the full code length, so a single
            // take() removes the whole code.
            entry = table[entry.value + ((bits >> primary) & lowBitsMask(entry.bits))];
        }
        return entry;
    };

    const char* error = nullptr;
    bool blockEnded = false;
    while (pending < kWindowSize && inEnd_ - in >= 16) {
        refill();
        HuffmanTable::Entry entry = decodeWith(literals, literalMask, literalPrimary);
        if (entry.kind != HuffmanTable::Symbol) {
            error = "ungültiger Literal-/Längencode";
            break;
        }
        take(entry.bits);
        if (entry.value < 256) {
            window[pos] = static_cast<uint8_t>(entry.value);
            pos = (pos + 1) & kWindowMask;
            ++pending;
            // Adds 1 until the window has been filled once, then stays at 65536.
            history += history < kWindowSize;
            continue;
        }
        if (entry.value == kEndOfBlock) {
            blockEnded = true;
            break;
        }
        unsigned base = 0;
        unsigned extra = 0;
        if (!lengthSymbol(entry.value, base, extra)) {
            error = "ungültiger Literal-/Längencode";
            break;
        }
        const uint32_t length = base + take(extra);
        refill();
        entry = decodeWith(distances, distanceMask, distancePrimary);
        if (entry.kind != HuffmanTable::Symbol || !distanceSymbol(entry.value, base, extra)) {
            error = "ungültiger Distanzcode";
            break;
        }
        take(entry.bits);
        const uint32_t distance = base + take(extra);
        // Must come before the copy: only the last `history` bytes of the ring have been written.
        if (distance > history) {
            error = "Distanz reicht vor den Anfang der Daten zurück";
            break;
        }
        const size_t room = kWindowSize - pending;
        const size_t from = (pos - distance) & kWindowMask;
        // The inline copy below neither wraps nor checks for space, so it takes only matches that
        // fit the free room and lie in one piece at both ends.
        if (length > room || length > 64 || from + length > kWindowSize ||
            pos + length > kWindowSize) {
            // Long or wrapping matches take the general path.
            bitBuffer_ = bits & lowBitsMask(count);
            bitCount_ = count;
            in_ = in;
            windowPos_ = pos;
            pending_ = pending;
            history_ = history;
            matchLength_ = length;
            matchDistance_ = distance;
            copyMatch();
            // The window filled up before the match was complete. The members already hold the
            // current state, so the function can leave at once; decode() continues in MatchCopy
            // after a flush.
            if (state_ != State::Symbols) {
                return Progress::Continue;
            }
            // copyMatch() changes the window position and the counters but not the input pointer
            // or the bit count, so `in` and `count` are still right.
            bits = bitBuffer_;
            pos = windowPos_;
            pending = pending_;
            history = history_;
            continue;
        }
        // Byte by byte: a short distance repeats bytes this copy has just written.
        for (size_t i = 0; i < length; ++i) {
            window[pos + i] = window[from + i];
        }
        pos = (pos + length) & kWindowMask;
        pending += length;
        history = std::min(kWindowSize, history + length);
    }
    bitBuffer_ = bits & lowBitsMask(count);
    bitCount_ = count;
    in_ = in;
    windowPos_ = pos;
    pending_ = pending;
    history_ = history;
    if (error) {
        return fail(error);
    }
    return blockEnded ? endBlock() : Progress::Continue;
}

// Decodes one symbol with checked reads, for the tail of the input or a chunk under 16 bytes. A
// literal is written at once; a length is kept in matchLength_ while the state moves to Distance,
// so input may end between the two.
Deflate64Decoder::Progress Deflate64Decoder::decodeSymbol() {
    HuffmanTable::Entry entry;
    const Lookup found = decodeCode(*literals_, entry);
    if (found == Lookup::NeedMore) {
        return Progress::NeedInput;
    }
    if (found == Lookup::Invalid) {
        return fail("ungültiger Literal-/Längencode");
    }
    if (entry.value < 256) {
        takeBits(entry.bits);
        putByte(static_cast<uint8_t>(entry.value));
        return Progress::Continue;
    }
    if (entry.value == kEndOfBlock) {
        takeBits(entry.bits);
        return endBlock();
    }
    unsigned base = 0;
    unsigned extra = 0;
    if (!lengthSymbol(entry.value, base, extra)) {
        return fail("ungültiger Literal-/Längencode");
    }
    // Code and extra bits are consumed together or not at all. A 9-bit code with 16 extra bits
    // waits for 25 bits; consuming the code earlier would lose it when the call returns.
    if (!ensureBits(entry.bits + extra)) {
        return Progress::NeedInput;
    }
    takeBits(entry.bits);
    matchLength_ = base + takeBits(extra);
    state_ = State::Distance;
    return Progress::Continue;
}

// Second half of a match begun in decodeSymbol(), which left the length in matchLength_. As there,
// nothing is consumed until the code and its extra bits are all buffered.
Deflate64Decoder::Progress Deflate64Decoder::decodeDistance() {
    HuffmanTable::Entry entry;
    const Lookup found = decodeCode(*distances_, entry);
    if (found == Lookup::NeedMore) {
        return Progress::NeedInput;
    }
    unsigned base = 0;
    unsigned extra = 0;
    if (found == Lookup::Invalid || !distanceSymbol(entry.value, base, extra)) {
        return fail("ungültiger Distanzcode");
    }
    if (!ensureBits(entry.bits + extra)) {
        return Progress::NeedInput;
    }
    takeBits(entry.bits);
    if (!startMatch(matchLength_, base + takeBits(extra))) {
        return Progress::Failed;
    }
    return Progress::Continue;
}

bool Deflate64Decoder::startMatch(uint32_t length, uint32_t distance) {
    if (distance > history_) {
        fail("Distanz reicht vor den Anfang der Daten zurück");
        return false;
    }
    matchLength_ = length;
    matchDistance_ = distance;
    state_ = State::MatchCopy;
    return true;
}

// Copies as much of the current match as the window has room for. A Deflate64 match can be 65538
// bytes, more than the whole ring, so the rest stays in matchLength_ and the state stays MatchCopy
// until flush() has made space. The distance stays valid between parts because windowPos_ moves
// with each copy.
Deflate64Decoder::Progress Deflate64Decoder::copyMatch() {
    const size_t count = std::min<size_t>(matchLength_, kWindowSize - pending_);
    uint8_t* window = window_.get();
    size_t from = (windowPos_ - matchDistance_) & kWindowMask;
    if (from + count <= kWindowSize && windowPos_ + count <= kWindowSize) {
        const uint8_t* source = window + from;
        uint8_t* target = window + windowPos_;
        if (matchDistance_ >= count) {
            // The source may still overlap the target from the far side of the
            // ring, but never bytes this copy writes: memmove keeps it exact.
            std::memmove(target, source, count);
        } else {
            // Overlapping copy: each byte may be one this copy has just written.
            for (size_t i = 0; i < count; ++i) {
                target[i] = source[i];
            }
        }
    } else {
        size_t to = windowPos_;
        // Stepping one byte at a time handles wrapping and overlap together: with distance 3 and
        // the last bytes abc, a length of 7 yields abcabca.
        for (size_t i = 0; i < count; ++i) {
            window[to] = window[from];
            to = (to + 1) & kWindowMask;
            from = (from + 1) & kWindowMask;
        }
    }
    windowPos_ = (windowPos_ + count) & kWindowMask;
    pending_ += count;
    history_ = std::min(kWindowSize, history_ + count);
    matchLength_ -= static_cast<uint32_t>(count);
    state_ = matchLength_ == 0 ? State::Symbols : State::MatchCopy;
    return Progress::Continue;
}

// Appends the next input byte above the bits already held. Callers pull only while they have fewer
// bits than one step needs, 32 at most, so the shift stays far below 64.
bool Deflate64Decoder::pullByte() {
    if (in_ == inEnd_) {
        return false;
    }
    bitBuffer_ |= uint64_t{*in_++} << bitCount_;
    bitCount_ += 8;
    return true;
}

// Reads only as many bytes as the next step needs, so that outside the fast
// path no whole unused byte is ever held in the bit buffer.
bool Deflate64Decoder::ensureBits(unsigned count) {
    while (bitCount_ < count) {
        if (!pullByte()) {
            return false;
        }
    }
    return true;
}

void Deflate64Decoder::refillFast() {
    bitBuffer_ |= loadLittleEndian64(in_) << bitCount_;
    const unsigned bytes = (63 - bitCount_) >> 3;
    in_ += bytes;
    bitCount_ += bytes * 8;
    bitBuffer_ &= lowBitsMask(bitCount_);
}

uint32_t Deflate64Decoder::takeBits(unsigned count) {
    const auto value = static_cast<uint32_t>(bitBuffer_ & lowBitsMask(count));
    bitBuffer_ >>= count;
    bitCount_ -= count;
    return value;
}

// Bits above bitCount_ are always zero, so a lookup with too few bits lands on
// an entry whose length tells whether the bits present were enough.
Deflate64Decoder::Lookup Deflate64Decoder::lookup(const HuffmanTable& table,
                                                  HuffmanTable::Entry& entry) const {
    // With 4 bits buffered, the lookup may hit an entry of length 7 through the zeros above them.
    // Its length exceeds bitCount_, so the answer is NeedMore and the entry is not used.
    entry = table.entries[bitBuffer_ & lowBitsMask(table.primaryBits)];
    if (entry.kind == HuffmanTable::Link) {
        entry = table.entries[entry.value +
                              ((bitBuffer_ >> table.primaryBits) & lowBitsMask(entry.bits))];
    }
    if (entry.kind == HuffmanTable::Symbol) {
        return entry.bits <= bitCount_ ? Lookup::Found : Lookup::NeedMore;
    }
    // An unused entry proves nothing while bits are missing, since the next byte may lead to
    // another one. Only with maxBits bits present is the code known to be invalid.
    return bitCount_ >= table.maxBits ? Lookup::Invalid : Lookup::NeedMore;
}

// Pulls one byte at a time until the code is decided, so NeedMore reaches the caller only when the
// input is empty. The code's bits are left for the caller to take.
Deflate64Decoder::Lookup Deflate64Decoder::decodeCode(const HuffmanTable& table,
                                                      HuffmanTable::Entry& entry) {
    for (;;) {
        const Lookup found = lookup(table, entry);
        if (found != Lookup::NeedMore || !pullByte()) {
            return found;
        }
    }
}

void Deflate64Decoder::returnUnusedBytes() {
    const size_t readThisCall = static_cast<size_t>(in_ - inStart_);
    // Whole bytes at the top of the buffer are the ones read last, so moving in_ back returns
    // them: with 19 bits held, two bytes go back and 3 bits stay. The limit keeps in_ from moving
    // before this call's input, as bytes read in an earlier call were already reported as
    // consumed.
    const size_t unused = std::min<size_t>(bitCount_ / 8, readThisCall);
    in_ -= unused;
    bitCount_ -= static_cast<unsigned>(unused * 8);
    bitBuffer_ &= lowBitsMask(bitCount_);
    if (state_ == State::Done) {
        bitBuffer_ = 0;  // padding after the final block
        bitCount_ = 0;
    }
}

// Does not check for space; the caller must know that pending_ is below the window size, or the
// oldest unflushed byte would be overwritten.
void Deflate64Decoder::putByte(uint8_t byte) {
    window_[windowPos_] = byte;
    windowPos_ = (windowPos_ + 1) & kWindowMask;
    ++pending_;
    if (history_ < kWindowSize) {
        ++history_;
    }
}

void Deflate64Decoder::putBytes(const uint8_t* data, size_t count) {
    // Splits the copy at the end of the ring: 10 bytes at position 65530 put 6 at the end and 4 at
    // the start. The count must not exceed the free room.
    const size_t first = std::min(count, kWindowSize - windowPos_);
    std::memcpy(window_.get() + windowPos_, data, first);
    std::memcpy(window_.get(), data + first, count - first);
    windowPos_ = (windowPos_ + count) & kWindowMask;
    pending_ += count;
    history_ = std::min(kWindowSize, history_ + count);
}

// Copies the oldest waiting bytes first, as many as the caller's buffer still takes. With
// windowPos_ 10 and pending_ 30, they start at 65516: 20 bytes up to the end of the ring, then 10
// from its beginning.
void Deflate64Decoder::flush(uint8_t* out, size_t outSize, size_t& produced) {
    const size_t count = std::min(pending_, outSize - produced);
    if (count == 0) {
        return;
    }
    const size_t start = (windowPos_ - pending_) & kWindowMask;
    const size_t first = std::min(count, kWindowSize - start);
    std::memcpy(out + produced, window_.get() + start, first);
    std::memcpy(out + produced + first, window_.get(), count - first);
    produced += count;
    pending_ -= count;
}

}  // namespace unpacker
