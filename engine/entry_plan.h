// What the engine will do with each selected entry, worked out on the calling
// thread before any data is touched: its name and path, its kind, its time
// and mode, or why it must be refused.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/job_settings.h"
#include "engine/names.h"
#include "engine/zip_directory.h"

namespace unpacker {

enum class EntryKind { File, Directory, Link, Refused };

struct EntryPlan {
    const ZipEntry* entry = nullptr;
    std::string displayName;  // decoded name, control characters replaced
    EntryKind kind = EntryKind::File;
    std::vector<std::string> parts;  // path below the current folder
    int32_t refuseCode = 0;
    std::string refuseText;
    bool nameChanged = false;
    struct timespec mtime {};
    bool unixMode = false;
    mode_t mode = 0;  // permission bits only
    // An earlier entry touches the same path (the same name, or a file where
    // this one needs a folder, or the other way round): this one waits until
    // that one is committed, so the outcome is the one of archive order.
    bool waits = false;
    size_t after = 0;  // index of that earlier plan, when `waits`
};

// Selects entries by the job's patterns and filters (entry_filter.h) and plans
// each one. Directory entries are left out when folder names are not kept.
std::vector<EntryPlan> planEntries(const ZipDirectory& directory, const JobSettings& settings,
                                   bool decryptionAvailable);

// Marks plans that touch a path an earlier plan touches (see EntryPlan::waits).
void orderSamePaths(std::vector<EntryPlan>& plans);

// Whether the engine has a decoder for this ZIP method.
bool methodSupported(uint16_t method);

const char* methodName(uint16_t method);

}  // namespace unpacker
