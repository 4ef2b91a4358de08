// The job as the engine uses it: read once from the caller's record (either
// layout) into plain values, so nothing of the record is touched later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/name_encoding.h"
#include "engine/memory_budget.h"
#include "engine/unpacker.h"

namespace unpacker {

struct JobSettings {
    std::string archiveName;
    std::string password;  // empty: none given
    std::vector<std::string> patterns;
    bool test = false;
    bool verbose = false;
    bool update = false;
    bool freshen = false;
    bool dirNames = false;
    bool overwrite = false;
    MemoryLimits memory;  // decoder memory of the whole job
    // How names without the UTF-8 flag are read (compact layout only).
    nameenc::NameEncoding nameEncoding = nameenc::NameEncoding::Auto;
};

// Reads the job record. Returns nothing when the record carries no valid
// end marker in either layout.
std::optional<JobSettings> readJobSettings(const void* job);

}  // namespace unpacker
