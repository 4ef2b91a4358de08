// The pull loop that drives a chain of stages.
#include "engine/stage_chain.h"

#include <algorithm>
#include <cstring>

namespace unpacker {
namespace {

// Size of the buffer between two neighbouring stages. The last stage writes straight into the
// caller's memory and needs none.
constexpr size_t kLinkBuffer = 256 * 1024;

}  // namespace

// Stages must be added in the order the data passes through them; pull() asks the last one.
void StageChain::add(std::unique_ptr<Stage> stage) {
    Link link;
    link.stage = std::move(stage);
    links_.push_back(std::move(link));
}

// StreamEnd can arrive together with final bytes, so `produced` counts for that status too.
StageStatus StageChain::pull(uint8_t* out, size_t outSize, size_t& produced) {
    produced = 0;
    if (links_.empty()) {
        return passThrough(out, outSize, produced);
    }
    return pullFrom(links_.size() - 1, out, outSize, produced);
}

// Without stages the stored bytes are the output: they are read straight
// into the caller's buffer, with no copy through the input buffer.
StageStatus StageChain::passThrough(uint8_t* out, size_t outSize, size_t& produced) {
    // The minimum is taken in 64 bits, and the result fits size_t because it is at most `outSize`.
    // Ten stored bytes pulled four at a time give 4, 4 and 2, the last with StreamEnd.
    size_t n = static_cast<size_t>(std::min<uint64_t>(outSize, size_ - read_));
    if (n > 0 && preloaded_ != nullptr) {
        std::memcpy(out, preloaded_ + read_, n);
    } else if (n > 0 && !source_.readAt(offset_ + read_, out, n)) {
        // A failed read returns DataError like damaged data does; this flag tells the two apart.
        readFailed_ = true;
        return fail(0, source_.failure());
    }
    read_ += n;
    produced = n;
    return read_ == size_ ? StageStatus::StreamEnd : StageStatus::Ok;
}

// Moves the unread rest of the input buffer to its front and tops it up
// from the archive. False when the archive cannot be read.
bool StageChain::readInput() {
    if (inBegin_ > 0) {
        // The ranges may overlap, hence memmove. Keeping the rest lets a stage see a unit that
        // straddles two reads in one piece.
        std::memmove(input_, input_ + inBegin_, inEnd_ - inBegin_);
        inEnd_ -= inBegin_;
        inBegin_ = 0;
    }
    size_t room = inputSize_ - inEnd_;
    size_t n = static_cast<size_t>(std::min<uint64_t>(room, size_ - read_));
    // Either the buffer is full or all stored bytes have been read. Both count as success, so
    // pullFrom has to detect a lack of progress itself.
    if (n == 0) {
        return true;
    }
    if (!source_.readAt(offset_ + read_, input_ + inEnd_, n)) {
        readFailed_ = true;
        return false;
    }
    read_ += n;
    inEnd_ += n;
    return true;
}

StageStatus StageChain::drainEarlierStages() {
    if (links_.size() < 2) {
        return StageStatus::StreamEnd;
    }
    uint8_t scratch[4096];
    for (;;) {
        size_t got = 0;
        StageStatus status = pullFrom(links_.size() - 2, scratch, sizeof scratch, got);
        // Output in `scratch` is thrown away; the loop runs until the stage before the last
        // reports its end or an error.
        if (status != StageStatus::Ok) {
            return status;
        }
    }
}

StageStatus StageChain::fail(size_t index, std::string text) {
    failedStage_ = index;
    message_ = std::move(text);
    return StageStatus::DataError;
}

// Moves the unread rest of the previous stage's buffer to its front and tops
// it up from that stage.
StageStatus StageChain::refill(size_t index) {
    Link& source = links_[index - 1];
    if (source.begin > 0) {
        std::memmove(source.buffer.data(), source.buffer.data() + source.begin,
                     source.end - source.begin);
        source.end -= source.begin;
        source.begin = 0;
    }
    // Allocated on first use, and before the test for a full buffer: an empty vector has size 0,
    // equal to `end`, and would pass for full.
    if (source.buffer.empty()) {
        source.buffer.resize(kLinkBuffer);
    }
    if (source.ended || source.end == source.buffer.size()) {
        return StageStatus::Ok;
    }
    size_t got = 0;
    StageStatus status = pullFrom(index - 1, source.buffer.data() + source.end,
                                  source.buffer.size() - source.end, got);
    source.end += got;
    if (status == StageStatus::StreamEnd) {
        source.ended = true;
    }
    // StreamEnd is reported as Ok because the next stage may still have buffered bytes to read; it
    // learns of the end through `source.ended`.
    return status == StageStatus::DataError ? status : StageStatus::Ok;
}

// Runs stage `index` until it makes output, ends or fails, calling itself through refill() for the
// stage before when input runs out.
StageStatus StageChain::pullFrom(size_t index, uint8_t* out, size_t outSize, size_t& produced) {
    Link& link = links_[index];
    produced = 0;
    if (link.ended) {
        return StageStatus::StreamEnd;
    }
    for (;;) {
        const uint8_t* in;
        size_t available;
        bool last;
        if (index == 0 && preloaded_ != nullptr) {
            in = preloaded_ + inBegin_;
            // Preloaded bytes are offered whole, with `inBegin_` as the position in them; `read_`
            // and `inEnd_` play no part.
            available = static_cast<size_t>(size_) - inBegin_;
            last = true;
        } else if (index == 0) {
            if (inBegin_ == inEnd_ && read_ < size_ && !readInput()) {
                return fail(0, source_.failure());
            }
            in = input_ + inBegin_;
            available = inEnd_ - inBegin_;
            // Once all stored bytes are read, those in the buffer are the final ones. This holds
            // at once for an entry of size 0.
            last = read_ == size_;
        } else {
            Link& source = links_[index - 1];
            if (source.begin == source.end && !source.ended) {
                // The failing stage has already recorded its index and message; calling fail()
                // here would overwrite them with this stage's.
                if (refill(index) == StageStatus::DataError) {
                    return StageStatus::DataError;
                }
            }
            in = source.buffer.data() + source.begin;
            available = source.end - source.begin;
            last = source.ended;
        }
        size_t consumed = 0;
        size_t made = 0;
        StageStatus status = link.stage->run(in, available, consumed, out, outSize, made, last);
        if (index == 0) {
            inBegin_ += consumed;
        } else {
            links_[index - 1].begin += consumed;
        }
        // Set before the status is examined, so bytes made in the same run as StreamEnd reach the
        // caller.
        produced = made;
        if (status == StageStatus::DataError) {
            return fail(index, link.stage->message());
        }
        if (status == StageStatus::StreamEnd) {
            link.ended = true;
            return StageStatus::StreamEnd;
        }
        if (made > 0) {
            return StageStatus::Ok;
        }
        // Input was taken without output, as when a stage reads a header; it is run again with
        // what follows.
        if (consumed > 0) {
            continue;
        }
        // No progress: the stage needs more input than there is.
        if (last) {
            return fail(index, "die komprimierten Daten enden zu früh");
        }
        if (index > 0) {
            Link& source = links_[index - 1];
            // Full means no free space even after moving the rest to the front. Refilling would
            // then add nothing and the loop would never end.
            bool full = source.begin == 0 && source.end == source.buffer.size();
            if (full) {
                return fail(index, "der Decoder kommt nicht voran");
            }
            if (refill(index) == StageStatus::DataError) {
                return StageStatus::DataError;
            }
        } else {
            bool full = inBegin_ == 0 && inEnd_ == inputSize_;
            if (full) {
                return fail(index, "der Decoder kommt nicht voran");
            }
            // Tops up behind the unconsumed rest: with 3 bytes left in an 8-byte buffer, up to 5
            // more are read.
            if (!readInput()) {
                return fail(0, source_.failure());
            }
        }
    }
}

}  // namespace unpacker
