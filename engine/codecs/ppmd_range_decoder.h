// The carry-less range decoder that PPMd variant I streams are coded with:
// 32-bit low and range, bytes shifted in from the top whenever the range
// shrinks below 2^24 without the interval crossing a byte boundary, or below
// 2^15 at all (then the range is cut back to the next 2^15 boundary).
#pragma once

#include <cstdint>

namespace unpacker {

class PpmdRangeDecoder {
  public:
    // The bytes the next decoding steps read from. Reading past `end` yields
    // zero bytes and marks the decoder as overrun.
    void setInput(const uint8_t* next, const uint8_t* end) {
        next_ = next;
        end_ = end;
    }
    const uint8_t* position() const { return next_; }

    // Reads the first four bytes. False when they cannot start a stream.
    bool start() {
        low_ = 0;
        range_ = 0xFFFFFFFF;
        code_ = 0;
        for (int i = 0; i < 4; ++i) {
            code_ = (code_ << 8) | nextByte();
        }
        return code_ != 0xFFFFFFFF;
    }

    // Scales the range to `total` and returns where the code lies in it.
    uint32_t threshold(uint32_t total) {
        range_ /= total > 0 ? total : 1;
        if (range_ == 0 || total == 0) {
            // No valid stream gets here: the coder never works with a total
            // of zero or one larger than its range. The division stays defined.
            broken_ = true;
            range_ = 1;
        }
        return code_ / range_;
    }

    // Takes the interval [start, start + size) of the total given to threshold().
    void decode(uint32_t start, uint32_t size) {
        start *= range_;
        low_ += start;
        code_ -= start;
        range_ *= size;
        normalize();
    }

    // The binary contexts code with a total of 2^14.
    uint32_t binaryThreshold() {
        range_ >>= 14;
        return code_ / range_;
    }

    // True when damage was detected or bytes past the input were needed.
    bool failed() const { return broken_; }
    bool overrun() const { return overrun_; }

  private:
    static constexpr uint32_t kTop = uint32_t{1} << 24;
    static constexpr uint32_t kBottom = uint32_t{1} << 15;

    uint8_t nextByte() {
        if (next_ < end_) {
            return *next_++;
        }
        overrun_ = true;
        return 0;
    }

    void normalize() {
        // A valid stream needs at most five steps; the bound keeps damaged
        // data from looping.
        for (int steps = 0;; ++steps) {
            if ((low_ ^ (low_ + range_)) >= kTop) {
                if (range_ >= kBottom) {
                    return;
                }
                range_ = (0u - low_) & (kBottom - 1);
            }
            if (steps == 8 || range_ == 0) {
                broken_ = true;
                range_ = kBottom;
                return;
            }
            code_ = (code_ << 8) | nextByte();
            range_ <<= 8;
            low_ <<= 8;
        }
    }

    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint32_t low_ = 0;
    uint32_t range_ = 0;
    uint32_t code_ = 0;
    bool broken_ = false;
    bool overrun_ = false;
};

}  // namespace unpacker
