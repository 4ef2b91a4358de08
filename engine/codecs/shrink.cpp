// Shrink (ZIP method 1) decoder.
//
// Codes 0-255 stand for single bytes, 256 introduces a control subcode and
// 257-8191 are dictionary entries, each a prefix code plus one byte. Every
// code after the first adds the entry (previous code, first byte of this
// code's string) at the lowest free code while one is free. Subcode 1 widens
// the codes by one bit, subcode 2 frees every entry that no other entry in use
// extends (the leaves); freed codes are handed out again from the lowest up.
#include "engine/codecs/shrink.h"

#include <algorithm>
#include <cstring>

namespace unpacker {
namespace {

constexpr unsigned kControlCode = 256;
constexpr unsigned kFirstEntry = 257;
constexpr unsigned kMaxCodeSize = 13;

}  // namespace

ShrinkDecoder::ShrinkDecoder(uint64_t outputSize) : left_(outputSize) {
    for (unsigned code = 0; code < kCodeCount; ++code) {
        prefix_[code] = 0;
        suffix_[code] = static_cast<uint8_t>(code);
        inUse_[code] = code < kControlCode;
    }
}

StageStatus ShrinkDecoder::run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                               size_t outSize, size_t& produced, bool lastInput) {
    return runLsbStage(
        bits_, in, inSize, consumed, out, outSize, produced, lastInput,
        [this](uint8_t*& cursor, uint8_t* outEnd) {
            return failed_ ? Progress::Failed : decode(cursor, outEnd);
        },
        [this](const char* text) { fail(text); });
}

ShrinkDecoder::Progress ShrinkDecoder::decode(uint8_t*& out, uint8_t* outEnd) {
    for (;;) {
        if (stringBegin_ < stringEnd_ && left_ > 0) {
            const size_t count = std::min<uint64_t>(
                {stringEnd_ - stringBegin_, static_cast<uint64_t>(outEnd - out), left_});
            std::memcpy(out, string_ + stringBegin_, count);
            out += count;
            stringBegin_ += count;
            left_ -= count;
        }
        if (left_ == 0) {
            return Progress::Finished;
        }
        if (stringBegin_ < stringEnd_) {
            return Progress::NeedRoom;
        }
        if (!bits_.fill(codeSize_)) {
            return Progress::NeedInput;
        }
        const unsigned code = bits_.take(codeSize_);
        if (controlPending_) {
            controlPending_ = false;
            if (!handleControl(code)) {
                return Progress::Failed;
            }
        } else if (code == kControlCode) {
            controlPending_ = true;
        } else if (!expandCode(code)) {
            return Progress::Failed;
        }
    }
}

bool ShrinkDecoder::handleControl(unsigned subcode) {
    if (subcode == 1) {
        if (codeSize_ == kMaxCodeSize) {
            fail("Shrink-Codes länger als 13 Bit");
            return false;
        }
        ++codeSize_;
        return true;
    }
    if (subcode == 2) {
        partialClear();
        return true;
    }
    fail("ungültige Shrink-Steuerfolge");
    return false;
}

// Puts the string of `code` into string_ so that it ends at `end`; returns
// where it begins, or kCodeCount + 1 when the chain is longer than any
// dictionary can hold (a loop built by damaged data).
size_t ShrinkDecoder::writeString(unsigned code, size_t end) {
    size_t begin = end;
    while (code >= kControlCode) {
        if (begin == 0) {
            return kCodeCount + 1;
        }
        string_[--begin] = suffix_[code];
        code = prefix_[code];
    }
    if (begin == 0) {
        return kCodeCount + 1;
    }
    string_[--begin] = static_cast<uint8_t>(code);
    return begin;
}

bool ShrinkDecoder::expandCode(unsigned code) {
    size_t begin;
    if (inUse_[code]) {
        begin = writeString(code, kCodeCount);
        stringEnd_ = kCodeCount;
    } else {
        // A code not yet defined may only be the one this very step defines:
        // the previous string followed by its own first byte.
        if (previous_ < 0 || code != nextFree_) {
            fail("ungültiger Shrink-Code");
            return false;
        }
        begin = writeString(static_cast<unsigned>(previous_), kCodeCount);
        if (begin <= kCodeCount) {
            string_[kCodeCount] = string_[begin];
        }
        stringEnd_ = kCodeCount + 1;
    }
    if (begin > kCodeCount) {
        fail("ungültige Shrink-Codekette");
        return false;
    }
    stringBegin_ = begin;
    if (previous_ >= 0 && nextFree_ < kCodeCount) {
        if (static_cast<unsigned>(previous_) == nextFree_) {
            // The previous code was freed and would become its own prefix.
            fail("ungültiger Shrink-Code nach dem Leeren");
            return false;
        }
        addCode(string_[begin]);
    }
    previous_ = static_cast<int>(code);
    return true;
}

void ShrinkDecoder::addCode(uint8_t firstByte) {
    prefix_[nextFree_] = static_cast<uint16_t>(previous_);
    suffix_[nextFree_] = firstByte;
    inUse_[nextFree_] = true;
    advanceFreeCode(nextFree_ + 1);
}

void ShrinkDecoder::advanceFreeCode(unsigned from) {
    nextFree_ = from;
    while (nextFree_ < kCodeCount && inUse_[nextFree_]) {
        ++nextFree_;
    }
}

void ShrinkDecoder::partialClear() {
    bool extended[kCodeCount] = {};
    for (unsigned code = kFirstEntry; code < kCodeCount; ++code) {
        if (inUse_[code]) {
            extended[prefix_[code]] = true;
        }
    }
    for (unsigned code = kFirstEntry; code < kCodeCount; ++code) {
        if (!extended[code]) {
            inUse_[code] = false;
        }
    }
    advanceFreeCode(kFirstEntry);
}

ShrinkDecoder::Progress ShrinkDecoder::fail(const char* text) {
    failed_ = true;
    message_ = text;
    return Progress::Failed;
}

}  // namespace unpacker
