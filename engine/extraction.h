// Runs a job over an archive held in memory: plans the selected entries,
// decodes them on worker threads, and on the calling thread reports progress
// and messages in entry order and moves finished files into place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/archive_source.h"
#include "engine/job_settings.h"
#include "engine/target_folder.h"

namespace unpacker {

// One callback to the caller: an action with its code, amount and text.
struct Event {
    int32_t action = 0;
    int32_t code = 0;
    int64_t amount = 0;
    std::string text;
    // Action 7: where the caller's answer (the record's Amount) goes.
    int64_t* reply = nullptr;
};

// Delivers an event on the calling thread; false asks the job to stop.
using EventSink = std::function<bool(const Event&)>;

// Extracts (or, with settings.test, tests) the archive read from `source`.
// `target` may be null in test mode. Sends every action except the final one
// (3), which the caller sends. Returns the number of entries handled without
// error; sets `stopped` when the sink asked to stop. When the archive cannot
// be read to the end, the job ends with one message (code 2) and no file of
// the unread range is left, under its name or a temporary one.
int32_t runExtraction(ArchiveSource& source, const JobSettings& settings,
                      const TargetFolder* target, const EventSink& sink, bool& stopped);

// The same over an archive image in memory.
int32_t runExtraction(const uint8_t* data, size_t size, const JobSettings& settings,
                      const TargetFolder* target, const EventSink& sink, bool& stopped);

}  // namespace unpacker
