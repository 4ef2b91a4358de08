// Stage adapters over the system's decompression libraries.
#include "engine/builtin_stages.h"

#include <bzlib.h>
#include <isa-l/igzip_lib.h>
#include <lzma.h>
#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace unpacker {
namespace {

// Library calls take 32-bit lengths; larger buffers are handed over in parts.
constexpr size_t kMaxCall = size_t{1} << 30;

constexpr uint64_t kMiB = uint64_t{1} << 20;
// bzip2 needs at most about 3.6 MiB (900 KiB blocks, four bytes each).
constexpr uint64_t kBzip2Memory = 4 * kMiB;
// Beside the dictionary: LZMA's probability tables and the stream state.
constexpr uint64_t kLzmaOverhead = 64 * 1024;
// Beside the window: Zstandard's two block buffers and its context.
constexpr uint64_t kZstdOverhead = 512 * 1024;
// Base-2 exponent of the largest window the decoder will take: 2 GiB in a 64-bit process, 1 GiB in
// a 32-bit one.
constexpr int kZstdWindowLogMax = sizeof(size_t) == 8 ? 31 : 30;

// Copies input to output unchanged. With 100 bytes in and room for 60 it moves 60 and returns Ok
// even when lastInput is set; the end is reported once the other 40 have gone through as well.
class StoredStage : public Stage {
  public:
    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override {
        size_t n = std::min(inSize, outSize);
        if (n > 0) {
            std::memcpy(out, in, n);
        }
        consumed = produced = n;
        return lastInput && n == inSize ? StageStatus::StreamEnd : StageStatus::Ok;
    }
    std::string message() const override { return {}; }
};

// Decodes one Deflate stream. All progress is held in the state, so a shared one can serve just
// one stage at a time: making a second stage on it resets the first one's stream.
class InflateStage : public Stage {
  public:
    // Decodes in `shared` when given, else in a state of its own.
    explicit InflateStage(inflate_state* shared) : state_(shared) {
        if (state_ == nullptr) {
            owned_ = std::make_unique<inflate_state>();
            state_ = owned_.get();
        }
        // Sets every field a stream starts from; the large tables need no clearing.
        isal_inflate_init(state_);
        // Raw Deflate: the library expects no gzip or zlib header and checks no trailing checksum.
        state_->crc_flag = ISAL_DEFLATE;
    }

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool) override {
        inflate_state& s = *state_;
        s.next_in = const_cast<uint8_t*>(in);
        // A 3 GiB buffer is offered as 1 GiB, and consumed tells the caller how much is left to
        // hand in again. The amounts moved are the falls in avail_in and avail_out.
        s.avail_in = static_cast<uint32_t>(std::min(inSize, kMaxCall));
        s.next_out = out;
        s.avail_out = static_cast<uint32_t>(std::min(outSize, kMaxCall));
        uint32_t inBefore = s.avail_in;
        uint32_t outBefore = s.avail_out;
        int result = isal_inflate(&s);
        consumed = inBefore - s.avail_in;
        produced = outBefore - s.avail_out;
        if (result < 0) {
            error_ = describe(result);
            return StageStatus::DataError;
        }
        // The end is read from the block state and lastInput plays no part, so a stream that is
        // cut off gives Ok without progress.
        return s.block_state == ISAL_BLOCK_FINISH ? StageStatus::StreamEnd : StageStatus::Ok;
    }

    std::string message() const override { return error_; }

  private:
    static std::string describe(int result) {
        switch (result) {
            case ISAL_INVALID_BLOCK:
                return "ungültiger Deflate-Block";
            case ISAL_INVALID_SYMBOL:
                return "ungültiges Deflate-Symbol";
            case ISAL_INVALID_LOOKBACK:
                return "ungültige Deflate-Distanz";
            default:
                return "beschädigte Deflate-Daten";
        }
    }

    std::unique_ptr<inflate_state> owned_;
    inflate_state* state_;
    std::string error_;
};

// A stage that failed because its memory was refused; the decoder's
// DecoderMemory names the reason, the stage's own message repeats it.
class RefusedStage : public Stage {
  public:
    explicit RefusedStage(std::string why) : why_(std::move(why)) {}
    StageStatus run(const uint8_t*, size_t, size_t& consumed, uint8_t*, size_t, size_t& produced,
                    bool) override {
        consumed = produced = 0;
        return StageStatus::DataError;
    }
    std::string message() const override { return why_; }

  private:
    std::string why_;
};

// Decodes a single bzip2 stream. A failed start is remembered in ready_ and reported by run(),
// since a constructor has no status to return, and the destructor then leaves the stream alone.
class Bzip2Stage : public Stage {
  public:
    Bzip2Stage() { ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
    ~Bzip2Stage() override {
        if (ready_) {
            BZ2_bzDecompressEnd(&stream_);
        }
    }

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool) override {
        consumed = produced = 0;
        if (!ready_) {
            error_ = "bzip2-Decoder kann nicht starten";
            return StageStatus::DataError;
        }
        stream_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
        stream_.avail_in = static_cast<unsigned>(std::min(inSize, kMaxCall));
        stream_.next_out = reinterpret_cast<char*>(out);
        stream_.avail_out = static_cast<unsigned>(std::min(outSize, kMaxCall));
        unsigned inBefore = stream_.avail_in;
        unsigned outBefore = stream_.avail_out;
        int result = BZ2_bzDecompress(&stream_);
        consumed = inBefore - stream_.avail_in;
        produced = outBefore - stream_.avail_out;
        if (result == BZ_STREAM_END) {
            return StageStatus::StreamEnd;
        }
        // Running out of input or output space is still BZ_OK, so what remains here is a real
        // error.
        if (result != BZ_OK) {
            error_ =
                result == BZ_MEM_ERROR ? "zu wenig Speicher für bzip2" : "beschädigte bzip2-Daten";
            return StageStatus::DataError;
        }
        return StageStatus::Ok;
    }

    std::string message() const override { return error_; }

  private:
    bz_stream stream_{};
    bool ready_ = false;
    std::string error_;
};

// Shared by the LZMA and XZ stages: one liblzma stream.
class LzmaStreamStage : public Stage {
  public:
    explicit LzmaStreamStage(DecoderMemory& memory) : memory_(memory) {}
    ~LzmaStreamStage() override { lzma_end(&stream_); }
    std::string message() const override { return error_; }

  protected:
    // Runs liblzma over the buffers and turns its result into a StageStatus. Its lengths are
    // size_t, so kMaxCall is not needed. Once LZMA_FINISH has been passed, liblzma takes no other
    // action and no added input, so lastInput must stay true in later calls, which offer just what
    // was left.
    StageStatus step(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                     size_t outSize, size_t& produced, bool lastInput) {
        stream_.next_in = in;
        stream_.avail_in = inSize;
        stream_.next_out = out;
        stream_.avail_out = outSize;
        lzma_ret result = lzma_code(&stream_, lastInput ? LZMA_FINISH : LZMA_RUN);
        // The XZ decoder starts with a tiny limit: when a block needs more,
        // that much is reserved from the budget and decoding goes on.
        while (result == LZMA_MEMLIMIT_ERROR && raiseLimit()) {
            result = lzma_code(&stream_, lastInput ? LZMA_FINISH : LZMA_RUN);
        }
        consumed = inSize - stream_.avail_in;
        produced = outSize - stream_.avail_out;
        switch (result) {
            case LZMA_OK:
                return StageStatus::Ok;
            case LZMA_STREAM_END:
                return StageStatus::StreamEnd;
            case LZMA_BUF_ERROR:
                // No progress possible: with the last input this means the
                // stream is cut short; the caller sees it as no progress.
                return lastInput ? fail("die komprimierten Daten enden zu früh") : StageStatus::Ok;
            case LZMA_MEM_ERROR:
                return fail("zu wenig Speicher");
            case LZMA_MEMLIMIT_ERROR:
                return fail(memory_.refused() ? memory_.refusal()
                                              : "die Daten brauchen mehr Speicher als erlaubt");
            case LZMA_FORMAT_ERROR:
                return fail("keine XZ-Daten");
            case LZMA_OPTIONS_ERROR:
                return fail("nicht unterstützte Kompressionsoptionen");
            default:
                return fail("beschädigte komprimierte Daten");
        }
    }

    StageStatus fail(std::string text) {
        error_ = std::move(text);
        return StageStatus::DataError;
    }

    // After LZMA_MEMLIMIT_ERROR, lzma_memusage() gives the amount the decoder needs to go on. It
    // is reserved before the limit is raised, so the budget has agreed before liblzma allocates;
    // on failure the loop in step() ends with the error still standing.
    bool raiseLimit() {
        uint64_t needed = lzma_memusage(&stream_);
        return memory_.reserve(needed, "XZ-Wörterbuch") &&
               lzma_memlimit_set(&stream_, needed) == LZMA_OK;
    }

    DecoderMemory& memory_;
    lzma_stream stream_ = LZMA_STREAM_INIT;
    std::string error_;
};

class XzStage : public LzmaStreamStage {
  public:
    explicit XzStage(DecoderMemory& memory) : LzmaStreamStage(memory) {
        // A limit of 1 byte makes the first block stop with LZMA_MEMLIMIT_ERROR and go through
        // raiseLimit(). Without the flag for concatenated streams, decoding ends after one XZ
        // stream.
        ready_ = lzma_stream_decoder(&stream_, 1, 0) == LZMA_OK;
    }

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override {
        consumed = produced = 0;
        if (!ready_) {
            return fail("XZ-Decoder kann nicht starten");
        }
        return step(in, inSize, consumed, out, outSize, produced, lastInput);
    }

  private:
    bool ready_ = false;
};

// LZMA data behind a 9-byte header: two bytes that are not looked at, a two-byte little-endian
// length of the properties, and five bytes of properties. The decoder does not exist until the
// header is complete; start() then builds it from the properties and the known size, and the rest
// of the input goes to step().
class LzmaStage : public LzmaStreamStage {
  public:
    LzmaStage(uint64_t uncompressedSize, DecoderMemory& memory)
        : LzmaStreamStage(memory), size_(uncompressedSize) {}

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override {
        consumed = produced = 0;
        if (!started_) {
            // The header may arrive in pieces: given 4 bytes and then 100, the first call keeps 4,
            // the second takes 5 more and passes 95 to the decoder.
            while (header_.size() < kHeaderSize && consumed < inSize) {
                header_.push_back(static_cast<char>(in[consumed++]));
            }
            if (header_.size() < kHeaderSize) {
                return lastInput ? fail("der LZMA-Kopf ist abgeschnitten") : StageStatus::Ok;
            }
            if (!start()) {
                return StageStatus::DataError;
            }
        }
        size_t used = 0;
        StageStatus status =
            step(in + consumed, inSize - consumed, used, out, outSize, produced, lastInput);
        consumed += used;
        return status;
    }

  private:
    static constexpr size_t kHeaderSize = 9;

    bool start() {
        auto bytes = reinterpret_cast<const uint8_t*>(header_.data());
        uint16_t propertiesSize = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
        if (propertiesSize != 5) {
            fail("nicht unterstützter LZMA-Kopf");
            return false;
        }
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        // On success this allocates the options with malloc, as no allocator is given, so each way
        // out below has to free them.
        if (lzma_properties_decode(&filters[0], nullptr, bytes + 4, 5) != LZMA_OK) {
            fail("ungültige LZMA-Eigenschaften");
            return false;
        }
        auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // No match reaches back past the start of the data, so a dictionary
        // larger than the entry is never needed; this bounds the memory a
        // hostile header can ask for.
        uint64_t needed = std::max<uint64_t>(size_, LZMA_DICT_SIZE_MIN);
        // A header asking for 64 MiB on a 1 MiB entry gets 1 MiB, and on a 100-byte entry
        // liblzma's minimum of 4096. The cast loses nothing, because needed is below a 32-bit
        // value here.
        if (options->dict_size > needed) {
            options->dict_size = static_cast<uint32_t>(needed);
        }
        if (!memory_.reserve(options->dict_size + kLzmaOverhead, "LZMA-Wörterbuch",
                             options->dict_size)) {
            free(options);
            fail(memory_.refusal());
            return false;
        }
        // With the size known, the end marker may or may not follow it.
        filters[0].id = LZMA_FILTER_LZMA1EXT;
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        // The 64-bit size goes in as two halves: 5 GiB, 0x140000000, becomes low 0x40000000 and
        // high 1.
        options->ext_size_low = static_cast<uint32_t>(size_);
        options->ext_size_high = static_cast<uint32_t>(size_ >> 32);
        lzma_ret result = lzma_raw_decoder(&stream_, filters);
        free(options);
        if (result != LZMA_OK) {
            fail("LZMA-Decoder kann nicht starten");
            return false;
        }
        started_ = true;
        return true;
    }

    uint64_t size_;
    bool started_ = false;
    std::string header_;
};

// The memory a Zstandard frame asks for: its window (at most its content
// size). Nothing for a header that is not there yet or not a data frame.
struct ZstdFrameNeed {
    bool complete = false;  // the header was all there
    uint64_t window = 0;
};

// Reads a frame header without consuming it. After the 4-byte magic number and the descriptor come
// an optional window byte, 0 to 4 bytes of dictionary id, which are skipped, and 0 to 8 bytes of
// content size; complete stays false while one of them is missing.
ZstdFrameNeed zstdFrameNeed(const uint8_t* in, size_t size) {
    ZstdFrameNeed need;
    if (size < 5) {
        return need;
    }
    uint32_t magic = in[0] | in[1] << 8 | in[2] << 16 | uint32_t(in[3]) << 24;
    if (magic != 0xFD2FB528u) {
        need.complete = true;  // skippable frame or damage: the decoder decides
        return need;
    }
    uint8_t descriptor = in[4];
    unsigned sizeFlag = descriptor >> 6;
    bool singleSegment = descriptor & 0x20;
    unsigned dictionaryBytes[4] = {0, 1, 2, 4};
    // A size flag of 0 means no content size, except in a single-segment frame, where it means one
    // byte.
    unsigned sizeBytes[4] = {singleSegment ? 1u : 0u, 2, 4, 8};
    size_t pos = 5;
    uint64_t window = 0;
    if (!singleSegment) {
        if (size < pos + 1) {
            return need;
        }
        uint8_t wd = in[pos++];
        // The high five bits are an exponent and the low three add eighths: 0x59 gives 2 to the
        // power of 21, or 2 MiB, plus one eighth, 2.25 MiB.
        uint64_t base = uint64_t{1} << (10 + (wd >> 3));
        window = base + (base / 8) * (wd & 7);
    }
    pos += dictionaryBytes[descriptor & 3];
    if (size < pos + sizeBytes[sizeFlag]) {
        return need;
    }
    uint64_t contentSize = 0;
    for (unsigned i = 0; i < sizeBytes[sizeFlag]; ++i) {
        contentSize |= uint64_t{in[pos + i]} << (8 * i);
    }
    // Two-byte sizes are stored less 256, since smaller ones fit in one byte: 2C 01 reads as 300
    // and means 556.
    if (sizeFlag == 1) {
        contentSize += 256;
    }
    bool sizeKnown = sizeBytes[sizeFlag] > 0;
    if (singleSegment) {
        window = contentSize;
    } else if (sizeKnown) {
        // A 2.25 MiB window over 1000 bytes of content counts as 1000.
        window = std::min(window, contentSize);
    }
    need.complete = true;
    need.window = window;
    return need;
}

// Decodes one or more Zstandard frames in a row. frameDone_ marks the gap between frames, where
// run() looks at the next header and reserves memory; anyFrame_ tells the gap after a frame from
// the very start, so that empty input is not taken for a finished stream.
class ZstdStage : public Stage {
  public:
    explicit ZstdStage(DecoderMemory& memory) : memory_(memory), context_(ZSTD_createDCtx()) {
        // Windows are bounded by the memory budget, not by the library's
        // default of 128 MiB.
        if (context_ != nullptr) {
            ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, kZstdWindowLogMax);
        }
    }
    ~ZstdStage() override { ZSTD_freeDCtx(context_); }

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override {
        consumed = produced = 0;
        if (context_ == nullptr) {
            error_ = "Zstandard-Decoder kann nicht starten";
            return StageStatus::DataError;
        }
        // The last frame may have ended before the caller knew that no input was left; this empty
        // call then confirms the end.
        if (inSize == 0 && lastInput && frameDone_ && anyFrame_) {
            return StageStatus::StreamEnd;
        }
        if (frameDone_ && (inSize > 0 || !anyFrame_)) {
            // A new frame begins: reserve its window before the library
            // allocates it.
            ZstdFrameNeed need = zstdFrameNeed(in, inSize);
            // Nothing is consumed, so the caller has to offer the same bytes again with more
            // behind them; 18 bytes hold the longest header. On the last input a cut-off header
            // goes on with a window of 0 and is left to the library.
            if (!need.complete && !lastInput) {
                return StageStatus::Ok;  // more of the header first
            }
            if (!memory_.reserve(need.window + kZstdOverhead, "Zstandard-Fenster", need.window)) {
                error_ = memory_.refused() ? memory_.refusal() : "abgebrochen";
                return StageStatus::DataError;
            }
            frameDone_ = false;
            anyFrame_ = true;
        }
        ZSTD_inBuffer input{in, inSize, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        size_t result = ZSTD_decompressStream(context_, &output, &input);
        consumed = input.pos;
        produced = output.pos;
        if (ZSTD_isError(result)) {
            error_ = std::string("beschädigte Zstandard-Daten: ") + ZSTD_getErrorName(result);
            return StageStatus::DataError;
        }
        // A frame is complete; further frames may follow in the same entry.
        frameDone_ = result == 0;
        // Input left over belongs to a further frame, whose memory the next run() reserves first,
        // so the end needs a finished frame and no bytes left.
        if (frameDone_ && lastInput && consumed == inSize) {
            return StageStatus::StreamEnd;
        }
        return StageStatus::Ok;
    }

    std::string message() const override { return error_; }

  private:
    DecoderMemory& memory_;
    ZSTD_DCtx* context_;
    bool frameDone_ = true;  // the next input begins a frame
    bool anyFrame_ = false;
    std::string error_;
};

}  // namespace

std::unique_ptr<Stage> makeStoredStage() {
    return std::make_unique<StoredStage>();
}
struct ReusedStates::Inflate {
    inflate_state state{};
};

// Defined after Inflate, because destroying the pointer to it needs the complete type.
ReusedStates::ReusedStates() = default;
ReusedStates::~ReusedStates() = default;

// Creates the state at first use, so work without Deflate data does not pay for its large tables;
// ReusedStates keeps the ownership.
ReusedStates::Inflate* ReusedStates::inflate() {
    if (!inflate_) {
        inflate_ = std::make_unique<Inflate>();
    }
    return inflate_.get();
}

std::unique_ptr<Stage> makeInflateStage(ReusedStates* reused) {
    return std::make_unique<InflateStage>(reused != nullptr ? &reused->inflate()->state : nullptr);
}
// The block memory has a fixed bound, so it is reserved before the decoder exists. A refusal still
// gives a stage, not null, and its run() fails with the reason.
std::unique_ptr<Stage> makeBzip2Stage(DecoderMemory& memory) {
    if (!memory.reserve(kBzip2Memory, "bzip2-Blockspeicher")) {
        return std::make_unique<RefusedStage>(memory.refusal());
    }
    return std::make_unique<Bzip2Stage>();
}
// Reserves nothing yet, as the dictionary size stands in the header, which comes with the first
// input. The stage keeps a reference to memory, which must outlive it.
std::unique_ptr<Stage> makeLzmaStage(uint64_t uncompressedSize, DecoderMemory& memory) {
    return std::make_unique<LzmaStage>(uncompressedSize, memory);
}
std::unique_ptr<Stage> makeXzStage(DecoderMemory& memory) {
    return std::make_unique<XzStage>(memory);
}
std::unique_ptr<Stage> makeZstdStage(DecoderMemory& memory) {
    return std::make_unique<ZstdStage>(memory);
}

}  // namespace unpacker
