// The archive file the component reads: one buffered, bounds-checked reader
// over a volume file, so the central directory costs a few large reads
// however many entries it holds, while every read still reports exactly how
// many bytes arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/volumes/volumes.h"

class ZipInput {
  public:
    ZipInput();

    // Takes `file` as the open input (null leaves it closed); the position is 0.
    void Open(std::unique_ptr<VolumeFile> file);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    int Handle() const { return file_ ? file_->handle() : -1; }

    // Reads up to `count` bytes at the position and moves past them; returns
    // how many arrived. Fewer than asked means the end of the file was reached,
    // and ShortRead() stays true until the next Seek or Open.
    std::size_t Read(void* buffer, std::size_t count);

    // Moves the position like a file seek: past the end is allowed, before the
    // start fails. Returns the new position, or -1 on failure.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

    // The file's length, or -1 when it cannot be found.
    std::int64_t Length();

    std::int64_t Position() const { return position_; }
    bool ShortRead() const { return shortRead_; }

  private:
    bool Refill();

    std::unique_ptr<VolumeFile> file_;
    std::vector<unsigned char> buffer_;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferLength_ = 0;  // valid bytes in buffer_
    std::int64_t position_ = 0;
    bool shortRead_ = false;
};
