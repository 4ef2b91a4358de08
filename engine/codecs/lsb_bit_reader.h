// Reads a bit stream whose bits are packed from the least significant bit of
// each byte upwards, as the old ZIP methods (Shrink, Reduce, Implode) store
// them. Bytes are taken from the caller's input only as bits are needed, so
// a decoder can stop at any call boundary and resume with the next input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
        if (count_ < count && end_ - in_ >= 8) {
            fillFast();
            return true;
        }
        while (count_ < count) {
            if (in_ == end_) {
                return false;
            }
            buffer_ |= static_cast<uint64_t>(*in_++) << count_;
            count_ += 8;
        }
        return true;
    }
    // Tops the buffer up to at least 56 bits; needs 8 input bytes left.
    // The whole word is merged, so bits above count_ already hold the bytes
    // that follow, which a later merge at the same place leaves unchanged.
    void fillFast() {
        uint64_t word;
        std::memcpy(&word, in_, sizeof word);
        buffer_ |= le64(word) << count_;
        const unsigned bytes = (63 - count_) >> 3;
        in_ += bytes;
        count_ += bytes * 8;
    }
    // Whether fillFast() may be called.
    bool canFillFast() const { return end_ - in_ >= 8; }
    unsigned available() const { return count_; }
    // The next `count` bits (at most available()) without taking them.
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
    static uint64_t le64(uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return __builtin_bswap64(word);
#else
        return word;
#endif
    }

    const uint8_t* in_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

}  // namespace unpacker
