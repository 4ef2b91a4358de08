// Runs an entry's stages one after another over its stored bytes: the first
// stage reads the archive's bytes through the caller's input buffer, each
// later one reads the output of the one before through a bounded buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive_source.h"
#include "engine/decoder.h"

namespace unpacker {

class StageChain {
  public:
    // The stored bytes are `size` bytes at `offset` of `source`; they are
    // read into [input, input + inputSize) a buffer's worth at a time.
    StageChain(ArchiveSource& source, uint64_t offset, uint64_t size, uint8_t* input,
               size_t inputSize)
        : source_(source), offset_(offset), size_(size), input_(input), inputSize_(inputSize) {}

    // The stored bytes are already in memory (read with their neighbours in
    // one go); the chain reads them from there instead of the archive.
    void preload(const uint8_t* stored) { preloaded_ = stored; }

    // A chain without stages passes the stored bytes through unchanged.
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
    // The archive could not be read (see ArchiveSource::failure()).
    bool readFailed() const { return readFailed_; }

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
    StageStatus passThrough(uint8_t* out, size_t outSize, size_t& produced);
    bool readInput();
    StageStatus fail(size_t index, std::string text);

    ArchiveSource& source_;
    uint64_t offset_;
    uint64_t size_;
    uint64_t read_ = 0;  // stored bytes read into the input buffer so far
    uint8_t* input_;
    size_t inputSize_;
    const uint8_t* preloaded_ = nullptr;
    size_t inBegin_ = 0;
    size_t inEnd_ = 0;
    bool readFailed_ = false;
    std::vector<Link> links_;
    size_t failedStage_ = 0;
    std::string message_;
};

}  // namespace unpacker
