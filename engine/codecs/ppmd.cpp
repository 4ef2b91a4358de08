// Method 98 stage: header, input buffering and the symbol loop.
#include "engine/codecs/ppmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace unpacker {
namespace {

// Decoding moves through phases kept in phase_: two header bytes, then the range coder's start,
// then symbols until remaining_ reaches zero. Each call copies what fits of the caller's input
// into a private 64 KiB buffer, because a symbol cannot be abandoned half-way, and the coder reads
// from there. inputStart_ and inputEnd_ bound the unread bytes and carry the position from call to
// call. A failure is latched, so later calls return DataError without touching the model.
constexpr size_t kInputCapacity = 64 * 1024;
// More than one symbol can ever take: each of at most 17 coding steps reads
// at most eight bytes.
constexpr size_t kSymbolReserve = 512;

}  // namespace

// For example, bytes 0x75 0x03 form 0x0375: order 5 + 1 = 6, memory 0x37 + 1 = 56 MiB, restore
// method 0.
PpmdHeader PpmdHeader::parse(uint8_t low, uint8_t high) {
    const unsigned value = low | (unsigned{high} << 8);
    PpmdHeader header;
    header.order = (value & 0x0F) + 1;
    header.memoryMiB = ((value >> 4) & 0xFF) + 1;
    header.restore = value >> 12;
    return header;
}

PpmdDecoder::PpmdDecoder(uint64_t uncompressedSize, uint64_t memoryLimit, MemoryReservation reserve)
    : remaining_(uncompressedSize), memoryLimit_(memoryLimit), reserve_(std::move(reserve)) {}

PpmdDecoder::~PpmdDecoder() = default;

// Returns DataError so that callers can end with `return fail(...)`; bool helpers such as
// startModel() drop the value and return false.
StageStatus PpmdDecoder::fail(std::string text) {
    message_ = std::move(text);
    phase_ = Phase::Failed;
    return StageStatus::DataError;
}

// The two bytes may arrive in separate calls, so headerBytes_ keeps the count between them.
bool PpmdDecoder::readHeader(const uint8_t* in, size_t inSize, size_t& consumed) {
    while (headerBytes_ < 2 && consumed < inSize) {
        header_[headerBytes_++] = in[consumed++];
    }
    return headerBytes_ == 2;
}

bool PpmdDecoder::startModel() {
    settings_ = PpmdHeader::parse(header_[0], header_[1]);
    char text[160];
    // The four-bit field yields orders 1 to 16, so the low end has to be refused here, before
    // anything is allocated.
    if (settings_.order < PpmdModel::kMinOrder) {
        fail("ungültiger PPMd-Kopf: Modellordnung 1");
        return false;
    }
    // Must come before the cast to PpmdModel::Restore below, since the field can hold up to 15.
    if (settings_.restore > 1) {
        snprintf(text, sizeof text, "nicht unterstützte PPMd-Wiederherstellungsmethode %u",
                 settings_.restore);
        fail(text);
        return false;
    }
    // A model exactly as large as the limit is still accepted.
    if (settings_.memoryBytes() > memoryLimit_) {
        snprintf(text, sizeof text, "PPMd-Modell von %u MiB überschreitet die Grenze von %llu MiB",
                 settings_.memoryMiB, static_cast<unsigned long long>(memoryLimit_ >> 20));
        fail(text);
        return false;
    }
    // Asked before either allocation, with the input buffer included in the sum; an empty function
    // skips the question.
    if (reserve_ && !reserve_(settings_.memoryBytes() + kInputCapacity)) {
        snprintf(text, sizeof text, "PPMd-Modell von %u MiB: kein Speicher im Rahmen der Grenze",
                 settings_.memoryMiB);
        fail(text);
        return false;
    }
    model_ = std::make_unique<PpmdModel>();
    if (!model_->allocate(static_cast<uint32_t>(settings_.memoryBytes()))) {
        snprintf(text, sizeof text, "zu wenig Speicher für das PPMd-Modell von %u MiB",
                 settings_.memoryMiB);
        fail(text);
        return false;
    }
    model_->start(settings_.order, static_cast<PpmdModel::Restore>(settings_.restore));
    input_.reset(new uint8_t[kInputCapacity]);
    return true;
}

// Takes as much input as the buffer has room for; whatever does not fit stays unconsumed for the
// next call.
void PpmdDecoder::fillInput(const uint8_t* in, size_t inSize, size_t& consumed) {
    // Moves fewer than 512 bytes to the front. Without this the unread rest could sit at the
    // buffer's end with no room behind it, and the symbol loop would wait for input that could not
    // be added.
    if (inputStart_ > 0 && inputEnd_ - inputStart_ < kSymbolReserve) {
        std::memmove(input_.get(), input_.get() + inputStart_, inputEnd_ - inputStart_);
        inputEnd_ -= inputStart_;
        inputStart_ = 0;
    }
    size_t n = std::min(inSize - consumed, kInputCapacity - inputEnd_);
    if (n > 0) {
        std::memcpy(input_.get() + inputEnd_, in + consumed, n);
        inputEnd_ += n;
        consumed += n;
    }
}

StageStatus PpmdDecoder::decodeSymbols(uint8_t* out, size_t outSize, size_t& produced,
                                       bool lastInput) {
    const uint8_t* end = input_.get() + inputEnd_;
    coder_.setInput(input_.get() + inputStart_, end);
    // Capping by remaining_ keeps surplus data in the stream from producing more than the declared
    // size.
    size_t room = static_cast<size_t>(std::min<uint64_t>(outSize - produced, remaining_));
    uint8_t* put = out + produced;
    // Before the last input, decoding pauses while fewer than 512 bytes are unread. On the last
    // input it runs on to the end, and overrun() reports a stream that is too short.
    while (room > 0 && (lastInput || end - coder_.position() >= ptrdiff_t(kSymbolReserve))) {
        const int symbol = model_->decodeSymbol(coder_);
        // The symbol of a failed step is not written, but the bytes decoded before it are still
        // reported through produced.
        if (symbol < 0 || coder_.failed() || coder_.overrun()) {
            produced = static_cast<size_t>(put - out);
            if (symbol == PpmdModel::kEndMark) {
                return fail("die PPMd-Daten enden vor der angegebenen Größe");
            }
            if (coder_.overrun()) {
                return fail("die komprimierten Daten enden zu früh");
            }
            return fail("beschädigte PPMd-Daten");
        }
        *put++ = static_cast<uint8_t>(symbol);
        --room;
        --remaining_;
    }
    produced = static_cast<size_t>(put - out);
    // Saved as an offset because the next fillInput() may move the bytes that the coder's pointer
    // refers to.
    inputStart_ = static_cast<size_t>(coder_.position() - input_.get());
    if (remaining_ == 0) {
        phase_ = Phase::Done;
        return StageStatus::StreamEnd;
    }
    return StageStatus::Ok;
}

StageStatus PpmdDecoder::run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                             size_t outSize, size_t& produced, bool lastInput) {
    consumed = produced = 0;
    switch (phase_) {
        case Phase::Failed:
            return StageStatus::DataError;
        case Phase::Done:
            return StageStatus::StreamEnd;
        case Phase::Header:
            if (!readHeader(in, inSize, consumed)) {
                return lastInput ? fail("der PPMd-Kopf ist abgeschnitten") : StageStatus::Ok;
            }
            if (!startModel()) {
                return StageStatus::DataError;
            }
            // An empty entry ends after a valid header, without needing any coder bytes.
            if (remaining_ == 0) {
                phase_ = Phase::Done;
                return StageStatus::StreamEnd;
            }
            phase_ = Phase::Coder;
            [[fallthrough]];
        case Phase::Coder:
            fillInput(in, inSize, consumed);
            // The coder is not started on fewer than four bytes; until then they wait in the
            // buffer.
            if (inputEnd_ - inputStart_ < 4) {
                return lastInput ? fail("die komprimierten Daten enden zu früh") : StageStatus::Ok;
            }
            coder_.setInput(input_.get() + inputStart_, input_.get() + inputEnd_);
            if (!coder_.start()) {
                return fail("beschädigte PPMd-Daten");
            }
            inputStart_ = static_cast<size_t>(coder_.position() - input_.get());
            phase_ = Phase::Symbols;
            [[fallthrough]];
        case Phase::Symbols:
            fillInput(in, inSize, consumed);
            // Bytes the buffer could not take mean that more input follows. Passing lastInput
            // alone would make the end of the buffer look like the end of the stream.
            return decodeSymbols(out, outSize, produced, lastInput && consumed == inSize);
    }
    return StageStatus::Ok;
}

}  // namespace unpacker
