// Runs an entry's stages one after another over its stored bytes: the first
// stage reads the archive bytes directly, each later one reads the output of
// the one before through a bounded buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/decoder.h"

namespace unpacker {

class StageChain {
  public:
    // With `releaseConsumed`, pages of `data` (a read-only file mapping) that
    // the first stage has consumed are dropped from the process, so a huge
    // entry never keeps more than a few slices of the archive resident.
    StageChain(const uint8_t* data, size_t size, bool releaseConsumed = false)
        : data_(data), size_(size), releaseConsumed_(releaseConsumed) {}

    void add(std::unique_ptr<Stage> stage);

    // Fills [out, out + outSize) with the next decoded bytes. Returns
    // StreamEnd once the last stage has ended, DataError when a stage fails
    // or the input ends before the stream does (see failedStage()).
    StageStatus pull(uint8_t* out, size_t outSize, size_t& produced);

    // After the last stage has ended: runs the earlier stages to their own
    // end, so a decryptor sees all its input and checks its trailer.
    StageStatus drainEarlierStages();

    size_t failedStage() const { return failedStage_; }
    const std::string& message() const { return message_; }
    // Stored bytes the first stage has not taken.
    size_t unreadInput() const { return size_ - position_; }

  private:
    struct Link {
        std::unique_ptr<Stage> stage;
        std::vector<uint8_t> buffer;  // this stage's output waiting for the next one
        size_t begin = 0;
        size_t end = 0;
        bool ended = false;
    };

    StageStatus pullFrom(size_t index, uint8_t* out, size_t outSize, size_t& produced);
    StageStatus refill(size_t index);
    void adviseReadAhead();
    StageStatus fail(size_t index, std::string text);

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    size_t advised_ = 0;
    size_t released_ = 0;
    bool releaseConsumed_;
    std::vector<Link> links_;
    size_t failedStage_ = 0;
    std::string message_;
};

}  // namespace unpacker
