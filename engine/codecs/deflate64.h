// Streaming decoder for Deflate64 (ZIP method 9), which also decodes plain
// Deflate (method 8) so the two share one tested implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/huffman_table.h"
#include "engine/decoder.h"

namespace unpacker {

enum class DeflateFlavour {
    Deflate64,  // 64 KiB window, length code 285 with 16 extra bits, distance codes 30 and 31
    Deflate,    // plain Deflate: 32 KiB distances, length code 285 means 258
};

// Decodes one raw Deflate64 (or Deflate) stream. Memory is bounded: a 64 KiB
// window plus the code tables, whatever the entry's size; input and output may
// be split anywhere. Bytes after the end of the stream are not consumed, so a
// caller that feeds more than the stream learns exactly where it ended.
//
// run() returns StreamEnd once the final block is decoded and all its output
// delivered, DataError with message() on damaged input (including input that
// ends early when lastInput is set), and Ok otherwise.
class Deflate64Decoder final : public Stage {
  public:
    explicit Deflate64Decoder(DeflateFlavour flavour = DeflateFlavour::Deflate64);
    ~Deflate64Decoder() override;

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

  private:
    enum class State {
        BlockHeader,
        StoredLengths,
        StoredCopy,
        TableCounts,
        CodeLengthLengths,
        CodeLengths,
        Symbols,
        Distance,
        MatchCopy,
        Done,
        Failed,
    };
    enum class Progress { Continue, NeedInput, Finished, Failed };

    Progress decode();
    Progress decodeBlockHeader();
    Progress decodeStoredLengths();
    Progress copyStored();
    Progress decodeTableCounts();
    Progress decodeCodeLengthLengths();
    Progress decodeCodeLengths();
    Progress decodeSymbolsFast();
    Progress decodeSymbol();
    Progress decodeDistance();
    Progress copyMatch();
    Progress fail(const char* text);
    Progress endBlock();
    bool lengthSymbol(unsigned symbol, unsigned& base, unsigned& extra) const;
    bool distanceSymbol(unsigned symbol, unsigned& base, unsigned& extra) const;

    bool pullByte();
    bool ensureBits(unsigned count);
    void refillFast();
    uint32_t takeBits(unsigned count);
    enum class Lookup { Found, NeedMore, Invalid };
    Lookup lookup(const HuffmanTable& table, HuffmanTable::Entry& entry) const;
    Lookup decodeCode(const HuffmanTable& table, HuffmanTable::Entry& entry);
    void returnUnusedBytes();

    void putByte(uint8_t byte);
    void putBytes(const uint8_t* data, size_t count);
    void flush(uint8_t* out, size_t outSize, size_t& produced);
    bool startMatch(uint32_t length, uint32_t distance);
    void useFixedTables();
    bool buildDynamicTables();

    DeflateFlavour flavour_;
    State state_ = State::BlockHeader;
    bool finalBlock_ = false;
    std::string message_;

    const uint8_t* inStart_ = nullptr;
    const uint8_t* in_ = nullptr;
    const uint8_t* inEnd_ = nullptr;
    uint64_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;

    std::unique_ptr<uint8_t[]> window_;
    size_t windowPos_ = 0;
    size_t pending_ = 0;  // decoded bytes in the window not yet handed out
    size_t history_ = 0;  // bytes a distance may reach back, up to the window size

    uint32_t storedLeft_ = 0;
    uint32_t matchLength_ = 0;
    uint32_t matchDistance_ = 0;

    unsigned literalCount_ = 0;
    unsigned distanceCount_ = 0;
    unsigned lengthCodeCount_ = 0;
    unsigned lengthIndex_ = 0;
    uint8_t lengths_[288 + 32] = {};
    uint8_t codeLengthLengths_[19] = {};
    HuffmanTable codeLengthTable_;
    HuffmanTable literalTable_;
    HuffmanTable distanceTable_;
    HuffmanTable fixedLiteralTable_;
    HuffmanTable fixedDistanceTable_;
    const HuffmanTable* literals_ = nullptr;
    const HuffmanTable* distances_ = nullptr;
};

}  // namespace unpacker
