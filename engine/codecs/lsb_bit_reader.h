// Reads a bit stream whose bits are packed from the least significant bit of
// each byte upwards, as the old ZIP methods (Shrink, Reduce, Implode) store
// them. Bytes are taken from the caller's input only as bits are needed, so
// a decoder can stop at any call boundary and resume with the next input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unpacker {

class LsbBitReader {
  public:
    void attach(const uint8_t* in, const uint8_t* end) {
        in_ = in;
        end_ = end;
    }
    const uint8_t* position() const { return in_; }

    // Pulls input bytes until at least `count` (at most 32) bits are held;
    // false when the input runs out first (the bits taken so far are kept).
    bool fill(unsigned count) {
        while (count_ < count) {
            if (in_ == end_) {
                return false;
            }
            buffer_ |= static_cast<uint64_t>(*in_++) << count_;
            count_ += 8;
        }
        return true;
    }
    unsigned available() const { return count_; }
    // The next `count` bits without taking them; missing bits read as zero.
    uint32_t peek(unsigned count) const {
        return static_cast<uint32_t>(buffer_ & ((uint64_t{1} << count) - 1));
    }
    void drop(unsigned count) {
        buffer_ >>= count;
        count_ -= count;
    }
    uint32_t take(unsigned count) {
        const uint32_t value = peek(count);
        drop(count);
        return value;
    }

  private:
    const uint8_t* in_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

}  // namespace unpacker
