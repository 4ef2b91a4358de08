// Positioned reads of the archive and the change check.
#include "engine/archive_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "engine/target_folder.h"
#include "zipformat/ByteSplitNames.h"

namespace unpacker {

// Serves byte ranges of an archive held in memory or in one or more files. readAt() checks the
// range against the size fixed at the start, then repeats the subclass's readSome() until the
// range is full, so readSome() may return short and gets offsets inside the archive. The first
// failure reason is kept under a mutex and later ones are dropped. FileSource::open() lines up the
// pieces with running offsets, and SourceWindow keeps one stretch of bytes from readAt() for
// parsers.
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
        // Set after the text, with release order: a thread that sees failed() true through its
        // acquire load also sees the reason written.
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

// No bounds check is needed, as readAt() has already shown that the range lies within the data.
long long MemorySource::readSome(uint64_t offset, uint8_t* out, size_t n) {
    std::memcpy(out, data_ + offset, n);
    return static_cast<long long>(n);
}

namespace {

// Opens one file for reading; -1 with the reason in `error` when it cannot
// be opened or is no plain file.
int OpenPlainFile(const std::string& name, struct stat& info, std::string& error) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("Archiv kann nicht geöffnet werden", errno);
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "Das Archiv ist keine normale Datei";
        close(fd);
        return -1;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

// The set ends at the first missing number, so with parts 1, 2 and 4 present two pieces are read.
// A piece that exists but cannot be opened fails the whole set, and the descriptors opened so far
// are closed by hand, since no FileSource owns them yet.
std::unique_ptr<FileSource> FileSource::open(const std::string& name, std::string& error) {
    std::vector<Piece> pieces;
    auto closeAll = [&pieces] {
        for (const Piece& piece : pieces) {
            close(piece.fd);
        }
    };
    const bool split = zipformat::isFirstByteSplitPart(name);
    const int last = split ? zipformat::kLastByteSplitPart : 1;
    uint64_t offset = 0;
    for (int number = 1; number <= last; ++number) {
        const std::string pieceName = split ? zipformat::byteSplitPartName(name, number) : name;
        struct stat info;
        if (number > 1 && ::access(pieceName.c_str(), F_OK) != 0) {
            break;
        }
        int fd = OpenPlainFile(pieceName, info, error);
        if (fd < 0) {
            closeAll();
            return nullptr;
        }
        pieces.push_back(Piece{pieceName, fd, info, offset});
        offset += static_cast<uint64_t>(info.st_size);
    }
    return std::unique_ptr<FileSource>(new FileSource(std::move(pieces), offset));
}

FileSource::FileSource(std::vector<Piece> pieces, uint64_t size)
    : ArchiveSource(size), pieces_(std::move(pieces)) {}

FileSource::~FileSource() {
    for (const Piece& piece : pieces_) {
        close(piece.fd);
    }
}

bool FileSource::changed() const {
    for (const Piece& piece : pieces_) {
        struct stat now;
        if (fstat(piece.fd, &now) != 0 || !SameState(now, piece.start)) {
            return true;
        }
    }
    return false;
}

// Reads from the piece that holds `offset`, at most up to that piece's end;
// readAt() asks again for the rest, which then comes from the next piece.
long long FileSource::readSome(uint64_t offset, uint8_t* out, size_t n) {
    // Finds the last piece that begins at or before the offset. With pieces at 0 and 100, offset
    // 100 gives the second one, 0 bytes into it; an empty piece shares its offset with the next
    // and is passed over.
    auto after =
        std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                         [](uint64_t at, const Piece& piece) { return at < piece.offset; });
    const Piece& piece = *std::prev(after);
    const uint64_t inPiece = offset - piece.offset;
    const uint64_t left = static_cast<uint64_t>(piece.start.st_size) - inPiece;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(n, left));
    long long got = pread(piece.fd, out, take, static_cast<off_t>(inPiece));
    if (got == 0 && pieces_.size() > 1) {
        const size_t slash = piece.name.rfind('/');
        // Recorded before readAt() sees the 0, so this reason, which names the piece, wins over
        // the general one.
        recordFailure("Teil " + piece.name.substr(slash == std::string::npos ? 0 : slash + 1) +
                      " ist kürzer geworden");
    }
    return got;
}

// The returned pointer holds until a later call refills the buffer.
const uint8_t* SourceWindow::need(uint64_t offset, size_t n, size_t readAhead) {
    uint64_t size = source_.size();
    if (offset > size || n > size - offset) {
        return nullptr;
    }
    // The whole range must be in the window: with start_ at 100 and 50 bytes held, offset 120 is
    // served for n up to 30. The order of the tests keeps the subtractions from wrapping.
    if (offset >= start_ && offset - start_ <= buffer_.size() &&
        n <= buffer_.size() - (offset - start_)) {
        return buffer_.data() + (offset - start_);
    }
    size_t length = static_cast<size_t>(std::min<uint64_t>(size - offset, n + readAhead));
    buffer_.resize(length);
    start_ = offset;
    if (!source_.readAt(offset, buffer_.data(), length)) {
        // start_ has already moved, so the partly read bytes must go; the empty buffer makes the
        // next call read again.
        buffer_.clear();
        return nullptr;
    }
    return buffer_.data();
}

}  // namespace unpacker
