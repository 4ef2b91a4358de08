// One file over the pieces of a byte-split set: see ZipSplitFile.h.
#include "zip/ZipSplitFile.h"

#include <algorithm>
#include <vector>

#include "zipformat/ByteSplitNames.h"

namespace {

// Presents the pieces of a byte-split archive as one seekable file. OpenArchiveFile opens the
// pieces in order and records where each begins; PiecesFile then maps its single position to a
// piece on every read. The pieces must be contiguous, sorted by start and begin at 0, or the
// lookup picks the wrong one.
class PiecesFile : public VolumeFile {
  public:
    struct Piece {
        std::unique_ptr<VolumeFile> file;
        std::int64_t start;  // where the piece begins in the whole file
        std::int64_t size;
    };

    PiecesFile(std::vector<Piece> pieces, std::int64_t size)
        : pieces_(std::move(pieces)), size_(size) {}

    std::size_t read(void* buffer, std::size_t count) override {
        auto* out = static_cast<unsigned char*>(buffer);
        std::size_t done = 0;
        while (done < count && position_ < size_) {
            // Looked up anew each round, so a read that crosses a boundary goes on in the next
            // piece.
            Piece& piece = PieceAt(position_);
            const std::int64_t inPiece = position_ - piece.start;
            const auto take = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(count - done), piece.size - inPiece));
            if (piece.file->seek(inPiece, SeekOrigin::Begin) != inPiece)
                break;
            const std::size_t got = piece.file->read(out + done, take);
            done += got;
            position_ += static_cast<std::int64_t>(got);
            // A piece that gives less than it held at the start has shrunk.
            if (got < take)
                break;
        }
        return done;
    }

    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        std::int64_t base = origin == SeekOrigin::Current ? position_ : 0;
        if (origin == SeekOrigin::End)
            base = size_;
        // `base` is never negative, so only a positive offset can overflow. A refused seek leaves
        // the position alone; one past the end is allowed, and reads there return 0.
        if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
            return -1;
        position_ = base + offset;
        return position_;
    }

    int handle() const override { return pieces_.front().file->handle(); }

  private:
    Piece& PieceAt(std::int64_t position) {
        // Finds the first piece that starts after the position and steps back one. With starts 0,
        // 100 and 100, position 100 gives the last piece, so an empty middle piece is passed over.
        auto after =
            std::upper_bound(pieces_.begin(), pieces_.end(), position,
                             [](std::int64_t at, const Piece& piece) { return at < piece.start; });
        return *std::prev(after);
    }

    std::vector<Piece> pieces_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<VolumeFile> OpenArchiveFile(VolumeSystem& volumes, const std::string& name) {
    if (!zipformat::isFirstByteSplitPart(name))
        return volumes.openForReading(name);
    std::vector<PiecesFile::Piece> pieces;
    std::int64_t size = 0;
    for (int number = 1; number <= zipformat::kLastByteSplitPart; ++number) {
        const std::string pieceName = zipformat::byteSplitPartName(name, number);
        // The first gap ends the set: with 001, 002 and 004 present, two pieces are joined. The
        // first piece is not tested here, so its absence shows as a failed open.
        if (number > 1 && !volumes.fileExists(pieceName))
            break;
        std::unique_ptr<VolumeFile> file = volumes.openForReading(pieceName);
        if (!file)
            return nullptr;
        const std::int64_t length = file->seek(0, SeekOrigin::End);
        if (length < 0)
            return nullptr;
        // `size` is still the sum of the earlier pieces, which is this one's start.
        pieces.push_back({std::move(file), size, length});
        size += length;
    }
    if (pieces.size() == 1)
        return std::move(pieces.front().file);
    return std::make_unique<PiecesFile>(std::move(pieces), size);
}
