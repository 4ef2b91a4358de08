// Writes a large entry's output on a thread of its own while the worker
// decodes the next piece, so one large entry keeps two cores busy: one
// decoding, one in the kernel copying the last piece into the file. The
// worker alternates between two output buffers; a piece's buffer is used
// again only after its write has finished.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace unpacker {

class WriteBehind {
  public:
    WriteBehind() = default;
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Waits until the previous piece is written, then has this one written
    // (the bytes must stay untouched until the next submit() or finish()).
    // False, with the reason, when an earlier write failed.
    bool submit(int fd, const uint8_t* data, size_t size, std::string& error);

    // Waits until every piece is written; false with the first failure's
    // reason. Must be called before the buffers or the file are used again.
    bool finish(std::string& error);

  private:
    void loop();
    void waitIdle(std::unique_lock<std::mutex>& lock);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    int fd_ = -1;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool busy_ = false;
    bool quit_ = false;
    bool failed_ = false;
    std::string error_;
};

// Waits for a writer's last piece when it goes out of scope, so no path out
// of an entry (an exception included) leaves a write running into a file or
// from a buffer that is about to be reused.
class PendingWrites {
  public:
    explicit PendingWrites(WriteBehind* writer) : writer_(writer) {}
    ~PendingWrites() {
        std::string ignored;
        if (writer_ != nullptr) {
            writer_->finish(ignored);
        }
    }
    PendingWrites(const PendingWrites&) = delete;
    PendingWrites& operator=(const PendingWrites&) = delete;

  private:
    WriteBehind* writer_;
};

}  // namespace unpacker
