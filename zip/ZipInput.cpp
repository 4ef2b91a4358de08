// Buffered reading of the archive file: see ZipInput.h.
#include "zip/ZipInput.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t BufferSize = 64 * 1024;
}

ZipInput::ZipInput() : buffer_(BufferSize) {}

void ZipInput::Open(std::unique_ptr<VolumeFile> file) {
    file_ = std::move(file);
    bufferStart_ = 0;
    bufferLength_ = 0;
    position_ = 0;
    shortRead_ = false;
}

void ZipInput::Close() {
    Open(nullptr);
}

bool ZipInput::Refill() {
    bufferStart_ = position_;
    bufferLength_ = 0;
    if (file_->seek(position_, SeekOrigin::Begin) != position_)
        return false;
    bufferLength_ = file_->read(buffer_.data(), buffer_.size());
    return bufferLength_ > 0;
}

std::size_t ZipInput::Read(void* destination, std::size_t count) {
    if (!file_) {
        shortRead_ = true;
        return 0;
    }
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const bool inBuffer = position_ >= bufferStart_ &&
                              position_ < bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        if (!inBuffer && !Refill())
            break;
        const auto at = static_cast<std::size_t>(position_ - bufferStart_);
        const std::size_t take = std::min(count - done, bufferLength_ - at);
        std::memcpy(out + done, buffer_.data() + at, take);
        done += take;
        position_ += static_cast<std::int64_t>(take);
    }
    if (done < count)
        shortRead_ = true;
    return done;
}

std::int64_t ZipInput::Length() {
    if (!file_)
        return -1;
    // Seeking the file itself leaves the buffer valid: Refill always seeks first.
    return file_->seek(0, SeekOrigin::End);
}

std::int64_t ZipInput::Seek(std::int64_t offset, SeekOrigin origin) {
    if (!file_)
        return -1;
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = position_;
    if (origin == SeekOrigin::End) {
        base = Length();
        if (base < 0)
            return -1;
    }
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    const std::int64_t target = base + offset;
    // A move inside the buffer costs nothing; any other goes to the file, so
    // a file that cannot seek fails here and not at the next read.
    const bool inBuffer =
        target >= bufferStart_ && target <= bufferStart_ + static_cast<std::int64_t>(bufferLength_);
    if (!inBuffer && file_->seek(target, SeekOrigin::Begin) != target)
        return -1;
    position_ = target;
    shortRead_ = false;
    return position_;
}
