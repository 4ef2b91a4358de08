// The writing thread of a worker's large entries.
#include "engine/write_behind.h"

#include "engine/target_folder.h"

namespace unpacker {

WriteBehind::~WriteBehind() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        work_.notify_one();
        thread_.join();
    }
}

void WriteBehind::waitIdle(std::unique_lock<std::mutex>& lock) {
    done_.wait(lock, [this] { return !busy_; });
}

bool WriteBehind::submit(int fd, const uint8_t* data, size_t size, std::string& error) {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { loop(); });  // may throw: nothing is pending yet
    }
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        if (failed_) {
            error = error_;
            return false;
        }
        fd_ = fd;
        data_ = data;
        size_ = size;
        busy_ = true;
    }
    work_.notify_one();
    return true;
}

bool WriteBehind::finish(std::string& error) {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    bool ok = !failed_;
    if (!ok) {
        error = error_;
    }
    failed_ = false;
    error_.clear();
    return ok;
}

void WriteBehind::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return busy_ || quit_; });
        if (!busy_) {
            return;  // quit with nothing left to write
        }
        int fd = fd_;
        const uint8_t* data = data_;
        size_t size = size_;
        lock.unlock();
        std::string error;
        bool ok = TargetFolder::writeAll(fd, data, size, error);
        lock.lock();
        if (!ok && !failed_) {
            failed_ = true;
            error_ = error;
        }
        busy_ = false;
        done_.notify_one();
    }
}

}  // namespace unpacker
