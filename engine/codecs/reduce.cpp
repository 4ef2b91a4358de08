// Reduce (ZIP methods 2 to 5) decoder.
//
// Stage one: each byte is coded against the set of up to 32 likely followers
// of the byte before it (the first byte follows 0). With an empty set the byte
// is 8 plain bits; otherwise a 1 bit introduces 8 plain bits and a 0 bit an
// index into the set of just enough bits to number its members.
// Stage two expands those bytes: 0x90 escapes; 0x90 0x00 is a literal 0x90,
// 0x90 V starts a match whose length is V's low 8-factor bits (plus a further
// byte when they are all ones, plus 3) and whose distance is V's high factor
// bits times 256 plus the next byte plus 1. Distances before the start of the
// output read zeros.
#include "engine/codecs/reduce.h"

#include <algorithm>

namespace unpacker {
namespace {

constexpr uint8_t kEscape = 0x90;

// Bits needed to index a follower set of `size` members.
unsigned indexBits(unsigned size) {
    unsigned bits = 1;
    while ((1u << bits) < size) {
        ++bits;
    }
    return size == 0 ? 0 : bits;
}

}  // namespace

ReduceDecoder::ReduceDecoder(unsigned factor, uint64_t outputSize)
    : factor_(std::clamp(factor, 1u, 4u)), left_(outputSize) {}

StageStatus ReduceDecoder::run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                               size_t outSize, size_t& produced, bool lastInput) {
    return runLsbStage(
        bits_, in, inSize, consumed, out, outSize, produced, lastInput,
        [this](uint8_t*& cursor, uint8_t* outEnd) {
            return failed_ ? Progress::Failed : decode(cursor, outEnd);
        },
        [this](const char* text) { fail(text); });
}

ReduceDecoder::Progress ReduceDecoder::decode(uint8_t*& out, uint8_t* outEnd) {
    if (left_ == 0) {
        return Progress::Finished;  // nothing to decode, so the sets are not needed
    }
    if (setByte_ >= 0) {
        const Progress sets = readFollowerSets();
        if (sets != Progress::Finished) {
            return sets;
        }
    }
    for (;;) {
        if (matchLeft_ > 0) {
            const Progress copied = copyMatch(out, outEnd);
            if (copied != Progress::Finished) {
                return copied;
            }
        }
        if (left_ == 0) {
            return Progress::Finished;
        }
        if (out == outEnd) {
            return Progress::NeedRoom;
        }
        uint8_t byte = 0;
        bool failed = false;
        if (!nextByte(byte, failed)) {
            return failed ? Progress::Failed : Progress::NeedInput;
        }
        if (!expand(byte, out)) {
            return Progress::Failed;
        }
    }
}

ReduceDecoder::Progress ReduceDecoder::readFollowerSets() {
    while (setByte_ >= 0) {
        if (setFilled_ < 0) {
            if (!bits_.fill(6)) {
                return Progress::NeedInput;
            }
            setSize_[setByte_] = static_cast<uint8_t>(bits_.take(6));
            setFilled_ = 0;
        }
        while (setFilled_ < setSize_[setByte_]) {
            if (!bits_.fill(8)) {
                return Progress::NeedInput;
            }
            followers_[setByte_][setFilled_++] = static_cast<uint8_t>(bits_.take(8));
        }
        --setByte_;
        setFilled_ = -1;
    }
    return Progress::Finished;
}

// Stage one: the next byte of the follower-coded stream. Takes no bits
// unless the whole code is there.
bool ReduceDecoder::nextByte(uint8_t& byte, bool& failed) {
    const unsigned size = setSize_[last_];
    if (size == 0) {
        if (!bits_.fill(8)) {
            return false;
        }
        byte = static_cast<uint8_t>(bits_.take(8));
    } else {
        if (!bits_.fill(1)) {
            return false;
        }
        const bool plain = bits_.peek(1) != 0;
        const unsigned width = plain ? 8 : indexBits(size);
        if (!bits_.fill(1 + width)) {
            return false;
        }
        bits_.drop(1);
        const unsigned value = bits_.take(width);
        if (!plain && value >= size) {
            fail("ungültiger Verweis in eine Folgezeichenmenge");
            failed = true;
            return false;
        }
        byte = plain ? static_cast<uint8_t>(value) : followers_[last_][value];
    }
    last_ = byte;
    return true;
}

// Stage two: one byte of the escaped stream. Needs room for one byte.
bool ReduceDecoder::expand(uint8_t byte, uint8_t*& out) {
    const unsigned lengthMask = 0xFFu >> factor_;
    switch (expand_) {
        case Expand::Plain:
            if (byte == kEscape) {
                expand_ = Expand::AfterEscape;
            } else {
                put(byte, out);
            }
            return true;
        case Expand::AfterEscape:
            if (byte == 0) {
                put(kEscape, out);
                expand_ = Expand::Plain;
            } else {
                lengthCode_ = byte;
                length_ = byte & lengthMask;
                expand_ = length_ == lengthMask ? Expand::LengthByte : Expand::DistanceByte;
            }
            return true;
        case Expand::LengthByte:
            length_ += byte;
            expand_ = Expand::DistanceByte;
            return true;
        case Expand::DistanceByte:
            matchDistance_ = ((lengthCode_ >> (8 - factor_)) << 8) + byte + 1;
            matchLeft_ = length_ + 3;
            expand_ = Expand::Plain;
            return true;
    }
    return true;
}

void ReduceDecoder::put(uint8_t byte, uint8_t*& out) {
    *out++ = byte;
    window_[windowPos_] = byte;
    windowPos_ = (windowPos_ + 1) & (kWindow - 1);
    --left_;
}

ReduceDecoder::Progress ReduceDecoder::copyMatch(uint8_t*& out, uint8_t* outEnd) {
    while (matchLeft_ > 0) {
        if (left_ == 0) {
            matchLeft_ = 0;  // the declared size ends the stream inside a match
            return Progress::Finished;
        }
        if (out == outEnd) {
            return Progress::NeedRoom;
        }
        put(window_[(windowPos_ - matchDistance_) & (kWindow - 1)], out);
        --matchLeft_;
    }
    return Progress::Finished;
}

ReduceDecoder::Progress ReduceDecoder::fail(const char* text) {
    failed_ = true;
    message_ = text;
    return Progress::Failed;
}

}  // namespace unpacker
