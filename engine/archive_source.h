// Every byte the engine takes from the archive comes through an
// ArchiveSource: positioned reads into the caller's buffer. Reading the file
// with pread (instead of mapping it) means a file that shrinks, is replaced
// or fails with an I/O error gives a read error for this archive, never a
// fault that ends the process.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace unpacker {

class ArchiveSource {
  public:
    virtual ~ArchiveSource() = default;

    // The archive's length when the job started.
    uint64_t size() const { return size_; }

    // Reads exactly `n` bytes at `offset` into `out`. False when they cannot
    // all be read; the first failure's reason is kept (see failure()).
    // Safe to call from several threads at once.
    bool readAt(uint64_t offset, uint8_t* out, size_t n);

    // Whether a read has failed, and why (German, for the user).
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    std::string failure() const;

    // Whether the file is no longer what it was when the job started (its
    // length or modification time differ). A source in memory never changes.
    virtual bool changed() const { return false; }

  protected:
    explicit ArchiveSource(uint64_t size) : size_(size) {}
    // Reads up to `n` bytes; returns how many, or -1 with errno set.
    virtual long long readSome(uint64_t offset, uint8_t* out, size_t n) = 0;
    void recordFailure(const std::string& reason);

  private:
    uint64_t size_;
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::string failure_;
};

// An archive image already in memory (tests, the fuzzer).
class MemorySource : public ArchiveSource {
  public:
    MemorySource(const uint8_t* data, size_t size) : ArchiveSource(size), data_(data) {}

  protected:
    long long readSome(uint64_t offset, uint8_t* out, size_t n) override;

  private:
    const uint8_t* data_;
};

// The archive file, read with pread. A byte-split set (name.zip.001,
// name.zip.002, ...: see byte_split_names.h) is read as one file: its pieces
// in order, sizes summed, reads crossing from one piece into the next.
class FileSource : public ArchiveSource {
  public:
    // Opens the file, or every piece of a byte-split set while the next one
    // is there; null with the reason in `error` when one cannot be opened.
    static std::unique_ptr<FileSource> open(const std::string& name, std::string& error);
    ~FileSource() override;

    // Whether any piece's length or modification time differ from the start.
    bool changed() const override;

  protected:
    long long readSome(uint64_t offset, uint8_t* out, size_t n) override;

  private:
    struct Piece {
        std::string name;
        int fd;
        struct stat start;
        uint64_t offset;  // where the piece begins in the whole archive
    };

    FileSource(std::vector<Piece> pieces, uint64_t size);
    static uint64_t totalSize(const std::vector<Piece>& pieces);

    std::vector<Piece> pieces_;
};

// Contiguous views of a source's bytes for parsers: need() returns a pointer
// to `n` bytes at `offset`, reading them (and up to `readAhead` bytes more
// in one go) when the window does not hold them yet. Null when the bytes are
// not in the archive or cannot be read.
class SourceWindow {
  public:
    explicit SourceWindow(ArchiveSource& source) : source_(source) {}

    const uint8_t* need(uint64_t offset, size_t n, size_t readAhead = 0);
    ArchiveSource& source() { return source_; }

  private:
    ArchiveSource& source_;
    std::vector<uint8_t> buffer_;
    uint64_t start_ = 0;
};

}  // namespace unpacker
