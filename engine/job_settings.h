// The job as the engine uses it: read once from the caller's record (either
// layout) into plain values, so nothing of the record is touched later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/name_encoding.h"
#include "engine/conflict_policy.h"
#include "engine/memory_budget.h"
#include "engine/unpacker.h"

namespace unpacker {

struct JobSettings {
    std::string archiveName;
    std::string password;               // empty: none given
    std::vector<std::string> patterns;  // include patterns; empty: every entry
    std::vector<std::string> excludes;  // entries matching one of these are left out
    int targetFolder = -1;              // the caller's folder descriptor; -1: the current folder
    bool skipJunk = false;              // leave out what other systems add (entry_filter.h)
    bool test = false;
    bool verbose = false;
    bool update = false;
    bool freshen = false;
    bool dirNames = false;
    bool overwrite = false;
    // What happens to an existing file; never ByFlags once read: the flags
    // above are turned into Skip, Overwrite or Newer, and a policy word
    // sets them to match, so either can be read.
    ConflictPolicy conflict = ConflictPolicy::Skip;
    // The policy came from the job's policy word: a file kept because it is
    // not older is then reported like any kept file.
    bool conflictWord = false;
    MemoryLimits memory;  // decoder memory of the whole job
    // How names without the UTF-8 flag are read (compact layout only).
    nameenc::NameEncoding nameEncoding = nameenc::NameEncoding::Auto;
};

// Reads the job record. Returns nothing when the record carries no valid
// end marker in either layout.
std::optional<JobSettings> readJobSettings(const void* job);

}  // namespace unpacker
