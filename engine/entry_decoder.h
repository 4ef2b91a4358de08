// Decodes one entry's data: builds its chain of stages (decryption, then
// decompression), pulls the output in bounded chunks, enforces the declared
// size and checks the CRC-32 before the caller may keep the result.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/archive_source.h"
#include "engine/builtin_stages.h"
#include "engine/memory_budget.h"
#include "engine/zip_directory.h"

namespace unpacker {

struct DecodeResult {
    bool ok = false;
    bool cancelled = false;
    int32_t code = 0;  // a MessageCode when not ok
    std::string text;
    bool readFailed = false;  // the archive could not be read (a job-level fault)
    uint64_t bytes = 0;
};

// Receives each decoded chunk; returns false (with a reason) to stop.
using ChunkSink = std::function<bool(const uint8_t* data, size_t size, std::string& error)>;

struct DecodeInput {
    ArchiveSource* archive = nullptr;
    const std::string* password = nullptr;
    const std::atomic<bool>* stop = nullptr;
    uint8_t* buffer = nullptr;  // scratch space for output chunks
    size_t bufferSize = 0;
    uint8_t* input = nullptr;  // scratch space for stored bytes read from the archive
    size_t inputSize = 0;
    MemoryBudget* budget = nullptr;   // the job's; null: decoders take what they need
    const uint8_t* stored = nullptr;  // the entry's stored bytes, when already read
    ReusedStates* reused = nullptr;   // the worker's decoder states, when it keeps them
    // A second output buffer of bufferSize: chunks alternate between the two,
    // so the sink may still be reading one chunk while the next is decoded
    // (until its next call).
    uint8_t* spare = nullptr;
};

DecodeResult decodeEntry(const ZipEntry& entry, const DecodeInput& input, const ChunkSink& sink);

// Whether this build can decrypt traditional and AES-encrypted entries.
bool decryptionAvailable();

}  // namespace unpacker
