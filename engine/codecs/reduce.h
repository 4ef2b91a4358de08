// Streaming decoder for Reduce (ZIP methods 2 to 5, compression factors 1 to
// 4): a byte stream coded against per-byte follower sets, whose bytes are then
// expanded by a small LZ77 scheme escaped by the byte 0x90.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/codecs/lsb_bit_reader.h"
#include "engine/codecs/lsb_stage_run.h"
#include "engine/decoder.h"

namespace unpacker {

// Decodes one Reduce stream of `outputSize` bytes with `factor` 1 to 4
// (method minus 1). The declared size ends the stream: run() returns
// StreamEnd once that many bytes are delivered, DataError with message() on
// damaged input or input that ends first, Ok otherwise. Memory is fixed
// (a 4 KiB window and the follower sets).
class ReduceDecoder final : public Stage {
  public:
    ReduceDecoder(unsigned factor, uint64_t outputSize);

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

  private:
    using Progress = LsbProgress;
    enum class Expand { Plain, AfterEscape, LengthByte, DistanceByte };

    Progress decode(uint8_t*& out, uint8_t* outEnd);
    Progress readFollowerSets();
    bool nextByte(uint8_t& byte, bool& failed);
    bool expand(uint8_t byte, uint8_t*& out);
    void put(uint8_t byte, uint8_t*& out);
    Progress copyMatch(uint8_t*& out, uint8_t* outEnd);
    Progress fail(const char* text);

    static constexpr size_t kWindow = 4096;

    LsbBitReader bits_;
    unsigned factor_;
    uint64_t left_;
    bool failed_ = false;
    std::string message_;

    // Follower sets, read for bytes 255 down to 0 before the data.
    int setByte_ = 255;
    int setFilled_ = -1;  // members read of setByte_'s set; -1 while its size is unread
    uint8_t setSize_[256] = {};
    uint8_t followers_[256][64] = {};
    uint8_t last_ = 0;

    Expand expand_ = Expand::Plain;
    unsigned lengthCode_ = 0;  // the byte after the escape
    unsigned length_ = 0;
    unsigned matchLeft_ = 0;
    unsigned matchDistance_ = 0;

    uint8_t window_[kWindow] = {};  // zeros stand for the bytes before the start
    size_t windowPos_ = 0;
};

}  // namespace unpacker
