// A bounds-checked little-endian reader over a byte range. Every field of an
// archive is read through it; a read past the end sets a sticky error and
// yields zeros, so a parser can check once after a group of reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unpacker {

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return ok_ ? size_ - pos_ : 0; }

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    uint64_t u64() { return take(8); }

    // A view of the next n bytes; empty (and the error set) when they are not there.
    std::string_view bytes(size_t n) {
        if (!have(n)) {
            return {};
        }
        std::string_view view(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return view;
    }

    void skip(size_t n) {
        if (have(n)) {
            pos_ += n;
        }
    }

  private:
    bool have(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    uint64_t take(size_t n) {
        if (!have(n)) {
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < n; ++i) {
            value |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        }
        pos_ += n;
        return value;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace unpacker
