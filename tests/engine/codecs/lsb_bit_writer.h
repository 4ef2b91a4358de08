// Test helper: writes bit streams packed from the least significant bit of
// each byte upwards, as the old ZIP methods store them.
#pragma once

#include <cstdint>
#include <vector>

namespace unpacker::test {

class LsbBitWriter {
  public:
    void bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            bit((value >> i) & 1);
        }
    }
    // A prefix code whose most significant bit goes first.
    void code(uint32_t value, unsigned length) {
        for (unsigned i = length; i-- > 0;) {
            bit((value >> i) & 1);
        }
    }
    void bit(uint32_t value) {
        if (count_ % 8 == 0) {
            bytes_.push_back(0);
        }
        bytes_.back() |= static_cast<uint8_t>((value & 1) << (count_ % 8));
        ++count_;
    }
    std::vector<uint8_t> finish() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
};

}  // namespace unpacker::test
