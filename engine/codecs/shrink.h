// Streaming decoder for Shrink (ZIP method 1): LZW with codes of 9 to 13 bits,
// where the compressor signals each code size increase and may free the
// dictionary's leaves (partial clearing) to reuse their codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/codecs/lsb_bit_reader.h"
#include "engine/codecs/lsb_stage_run.h"
#include "engine/decoder.h"

namespace unpacker {

// Decodes one Shrink stream of `outputSize` bytes. The format has no end
// marker, so the declared size ends the stream: run() returns StreamEnd once
// that many bytes are delivered, DataError with message() on damaged input or
// input that ends first, Ok otherwise. Memory is fixed (about 40 KiB).
class ShrinkDecoder final : public Stage {
  public:
    explicit ShrinkDecoder(uint64_t outputSize);

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

    static constexpr unsigned kCodeCount = 8192;  // 13-bit codes

  private:
    using Progress = LsbProgress;

    Progress decode(uint8_t*& out, uint8_t* outEnd);
    bool handleControl(unsigned subcode);
    bool expandCode(unsigned code);
    size_t writeString(unsigned code, size_t end);
    void addCode(uint8_t firstByte);
    void partialClear();
    void advanceFreeCode(unsigned from);
    Progress fail(const char* text);

    LsbBitReader bits_;
    uint64_t left_;
    unsigned codeSize_ = 9;
    int previous_ = -1;  // the last code decoded, -1 before the first
    unsigned nextFree_ = 257;
    bool controlPending_ = false;  // code 256 read, its subcode not yet
    bool failed_ = false;
    std::string message_;

    uint16_t prefix_[kCodeCount];
    uint8_t suffix_[kCodeCount];
    bool inUse_[kCodeCount];
    // The decoded string of the current code, at string_[stringBegin_, stringEnd_).
    uint8_t string_[kCodeCount + 1];
    size_t stringBegin_ = 0;
    size_t stringEnd_ = 0;
};

}  // namespace unpacker
