// Test-only Shrink (ZIP method 1) compressor: LZW from 9 to 13 bits that
// signals each code size increase and frees the dictionary's leaves (partial
// clearing) as soon as a new entry finds it full, the entry then taking the
// lowest freed code.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tests/engine/codecs/lsb_bit_writer.h"

namespace unpacker::test {

class ShrinkEncoder {
  public:
    std::vector<uint8_t> encode(const std::vector<uint8_t>& data) {
        if (data.empty()) {
            return {};
        }
        unsigned current = data[0];
        for (size_t i = 1; i < data.size(); ++i) {
            const uint32_t key = (current << 8) | data[i];
            const auto found = dictionary_.find(key);
            if (found != dictionary_.end()) {
                current = found->second;
                continue;
            }
            emit(current);
            addEntry(current, data[i]);
            current = data[i];
        }
        emit(current);
        return out_.finish();
    }
    unsigned clears() const { return clears_; }
    // Entries that took the freed code of their own prefix (no decoder can
    // rebuild those; the samples must not produce any).
    unsigned selfReferences() const { return selfReferences_; }

  private:
    static constexpr unsigned kCodes = 8192;

    void emit(unsigned code) {
        while (code >= (1u << codeSize_)) {
            out_.bits(256, codeSize_);
            out_.bits(1, codeSize_);
            ++codeSize_;
        }
        out_.bits(code, codeSize_);
    }

    void addEntry(unsigned prefix, uint8_t byte) {
        if (nextFree_ >= kCodes) {
            out_.bits(256, codeSize_);
            out_.bits(2, codeSize_);
            clearLeaves();
            if (nextFree_ == prefix) {
                ++selfReferences_;
            }
        }
        prefix_[nextFree_] = static_cast<uint16_t>(prefix);
        suffix_[nextFree_] = byte;
        used_[nextFree_] = true;
        dictionary_[(prefix << 8) | byte] = static_cast<uint16_t>(nextFree_);
        while (nextFree_ < kCodes && used_[nextFree_]) {
            ++nextFree_;
        }
    }

    void clearLeaves() {
        ++clears_;
        std::vector<bool> hasChild(kCodes);
        for (unsigned code = 257; code < kCodes; ++code) {
            if (used_[code]) {
                hasChild[prefix_[code]] = true;
            }
        }
        dictionary_.clear();
        for (unsigned code = 257; code < kCodes; ++code) {
            used_[code] = used_[code] && hasChild[code];
            if (used_[code]) {
                dictionary_[(prefix_[code] << 8) | suffix_[code]] = static_cast<uint16_t>(code);
            }
        }
        nextFree_ = 257;
        while (nextFree_ < kCodes && used_[nextFree_]) {
            ++nextFree_;
        }
    }

    LsbBitWriter out_;
    unsigned codeSize_ = 9;
    unsigned nextFree_ = 257;
    unsigned clears_ = 0;
    unsigned selfReferences_ = 0;
    std::unordered_map<uint32_t, uint16_t> dictionary_;
    std::vector<uint16_t> prefix_ = std::vector<uint16_t>(kCodes);
    std::vector<uint8_t> suffix_ = std::vector<uint8_t>(kCodes);
    std::vector<bool> used_ = std::vector<bool>(kCodes);
};

inline std::vector<uint8_t> shrink(const std::vector<uint8_t>& data) {
    return ShrinkEncoder().encode(data);
}

}  // namespace unpacker::test
