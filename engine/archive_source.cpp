// Positioned reads of the archive and the change check.
#include "engine/archive_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/target_folder.h"

namespace unpacker {

bool ArchiveSource::readAt(uint64_t offset, uint8_t* out, size_t n) {
    if (offset > size_ || n > size_ - offset) {
        recordFailure("Lesen hinter dem Dateiende");
        return false;
    }
    while (n > 0) {
        long long got = readSome(offset, out, n);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            recordFailure(strerror(errno));
            return false;
        }
        if (got == 0) {
            recordFailure("die Datei ist kürzer geworden");
            return false;
        }
        offset += static_cast<uint64_t>(got);
        out += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

void ArchiveSource::recordFailure(const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (!failed_.load(std::memory_order_relaxed)) {
        failure_ = reason;
        failed_.store(true, std::memory_order_release);
    }
}

std::string ArchiveSource::failure() const {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        text = failure_;
    }
    if (changed()) {
        text += text.empty() ? "" : "; ";
        text += "Größe oder Änderungszeit der Datei weichen vom Beginn des Entpackens ab";
    }
    return text;
}

long long MemorySource::readSome(uint64_t offset, uint8_t* out, size_t n) {
    std::memcpy(out, data_ + offset, n);
    return static_cast<long long>(n);
}

std::unique_ptr<FileSource> FileSource::open(const std::string& name, std::string& error) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("Archiv kann nicht geöffnet werden", errno);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "Das Archiv ist keine normale Datei";
        close(fd);
        return nullptr;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<FileSource>(new FileSource(fd, info));
}

FileSource::FileSource(int fd, const struct stat& info)
    : ArchiveSource(static_cast<uint64_t>(info.st_size)), fd_(fd), start_(info) {}

FileSource::~FileSource() {
    close(fd_);
}

bool FileSource::changed() const {
    struct stat now;
    if (fstat(fd_, &now) != 0) {
        return true;
    }
    return now.st_size != start_.st_size || now.st_mtim.tv_sec != start_.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != start_.st_mtim.tv_nsec;
}

long long FileSource::readSome(uint64_t offset, uint8_t* out, size_t n) {
    return pread(fd_, out, n, static_cast<off_t>(offset));
}

const uint8_t* SourceWindow::need(uint64_t offset, size_t n, size_t readAhead) {
    uint64_t size = source_.size();
    if (offset > size || n > size - offset) {
        return nullptr;
    }
    if (offset >= start_ && offset - start_ <= buffer_.size() &&
        n <= buffer_.size() - (offset - start_)) {
        return buffer_.data() + (offset - start_);
    }
    size_t length = static_cast<size_t>(std::min<uint64_t>(size - offset, n + readAhead));
    buffer_.resize(length);
    start_ = offset;
    if (!source_.readAt(offset, buffer_.data(), length)) {
        buffer_.clear();
        return nullptr;
    }
    return buffer_.data();
}

}  // namespace unpacker
