// Streaming decoder for ZIP method 98: PPMd variant I revision 1. The entry
// starts with a 16-bit little-endian header: bits 0-3 the model order minus
// one, bits 4-11 the model's memory in MiB minus one, bits 12-15 how the
// model is rebuilt when that memory runs full (0 restart, 1 cut-off). The
// range-coded symbols follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/codecs/ppmd_model.h"
#include "engine/codecs/ppmd_range_decoder.h"
#include "engine/decoder.h"

namespace unpacker {

// What an entry's two header bytes ask for.
struct PpmdHeader {
    unsigned order = 0;
    unsigned memoryMiB = 0;
    unsigned restore = 0;

    static PpmdHeader parse(uint8_t low, uint8_t high);
    // The bytes of model memory the entry needs.
    uint64_t memoryBytes() const { return uint64_t{memoryMiB} << 20; }
};

// Decodes one method-98 entry of known size. The model's memory (up to 256
// MiB, as the header says) is taken once when the header has been read;
// headers asking for more than `memoryLimit` bytes are refused.
//
// run() returns StreamEnd once `uncompressedSize` bytes are delivered,
// DataError with message() on damaged input, a stream ending too early or a
// header it cannot serve, and Ok otherwise.
class PpmdDecoder final : public Stage {
  public:
    static constexpr uint64_t kLargestModel = uint64_t{256} << 20;

    // Asked for the model's and buffers' bytes before they are allocated;
    // false refuses the entry (the caller knows why and reports it).
    using MemoryReservation = std::function<bool(uint64_t bytes)>;

    explicit PpmdDecoder(uint64_t uncompressedSize, uint64_t memoryLimit = kLargestModel,
                         MemoryReservation reserve = {});
    ~PpmdDecoder() override;

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

    // The header read so far (zeros before it has arrived).
    const PpmdHeader& header() const { return settings_; }
    // How often the model ran out of memory and was rebuilt.
    uint64_t modelRebuilds() const { return model_ ? model_->rebuilds() : 0; }

  private:
    enum class Phase { Header, Coder, Symbols, Done, Failed };

    bool readHeader(const uint8_t* in, size_t inSize, size_t& consumed);
    bool startModel();
    void fillInput(const uint8_t* in, size_t inSize, size_t& consumed);
    StageStatus decodeSymbols(uint8_t* out, size_t outSize, size_t& produced, bool lastInput);
    StageStatus fail(std::string text);

    uint64_t remaining_;
    uint64_t memoryLimit_;
    MemoryReservation reserve_;
    Phase phase_ = Phase::Header;
    std::string message_;

    uint8_t header_[2] = {};
    size_t headerBytes_ = 0;
    PpmdHeader settings_;

    // Compressed bytes wait here until enough are at hand for one symbol,
    // whose decoding cannot stop half-way.
    std::unique_ptr<uint8_t[]> input_;
    size_t inputStart_ = 0;
    size_t inputEnd_ = 0;

    PpmdRangeDecoder coder_;
    std::unique_ptr<PpmdModel> model_;
};

}  // namespace unpacker
