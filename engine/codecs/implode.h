// Streaming decoder for Implode (ZIP method 6): LZ77 over a 4 or 8 KiB
// window with Shannon-Fano coded lengths, distances and, optionally, literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/codecs/lsb_bit_reader.h"
#include "engine/codecs/lsb_stage_run.h"
#include "engine/decoder.h"

namespace unpacker {

// Decodes one Implode stream of `outputSize` bytes. `flags` is the entry's
// general purpose flag word: bit 1 selects the 8 KiB window, bit 2 the tree
// for literals (three trees instead of two). The declared size ends the
// stream: run() returns StreamEnd once that many bytes are delivered,
// DataError with message() on damaged input or input that ends first, Ok
// otherwise. Memory is fixed: the window and three code tables of at most
// 64 K entries each.
class ImplodeDecoder final : public Stage {
  public:
    ImplodeDecoder(uint16_t flags, uint64_t outputSize);
    ~ImplodeDecoder() override;

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

    // One Shannon-Fano code as a lookup table over the next `bits` input
    // bits: each entry is (symbol << 5) | code length, 0 where no code fits.
    struct CodeTable {
        std::unique_ptr<uint16_t[]> entries;
        unsigned bits = 0;
    };

  private:
    using Progress = LsbProgress;
    enum class State {
        TreeSize,
        TreeBytes,
        Flag,
        Literal,
        DistanceLow,
        DistanceHigh,
        Length,
        LengthExtra,
        Copy,
    };
    enum class Lookup { Found, NeedInput, Invalid };

    Progress decode(uint8_t*& out, uint8_t* outEnd);
    Progress readTree();
    Progress decodeData(uint8_t*& out, uint8_t* outEnd);
    bool decodeFast(uint8_t*& out, uint8_t* outEnd);
    bool fastSymbol(const CodeTable& table, unsigned& symbol);
    Lookup decodeSymbol(const CodeTable& table, unsigned& symbol);
    Progress copyMatch(uint8_t*& out, uint8_t* outEnd);
    void put(uint8_t byte, uint8_t*& out);
    Progress fail(const char* text);

    static constexpr size_t kWindow = 8192;

    LsbBitReader bits_;
    uint64_t left_;
    bool bigWindow_;
    bool literalTree_;
    unsigned minLength_;
    bool failed_ = false;
    std::string message_;

    State state_ = State::TreeSize;
    unsigned tree_ = 0;  // index into trees_ of the tree being read
    unsigned treeBytesLeft_ = 0;
    unsigned treeValues_ = 0;  // code lengths read so far for the current tree
    uint8_t lengths_[256] = {};
    CodeTable trees_[3];  // literals (when present), lengths, distances

    unsigned distance_ = 0;
    unsigned length_ = 0;
    unsigned matchLeft_ = 0;

    std::unique_ptr<uint8_t[]> window_;  // zeros stand for the bytes before the start
    size_t windowPos_ = 0;
};

}  // namespace unpacker
