// What the engine does when the file of an entry exists already: the policy
// a job asks for, the decision for one entry, and putting a finished file in
// place under that decision (the new file under a free "name (2).ext", or the
// old one moved there first).
#pragma once

#include <time.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/target_folder.h"

namespace unpacker {

struct JobSettings;

// The values of the job's policy word (UnpackerConflictPolicy).
enum class ConflictPolicy : int32_t {
    Skip = 1,
    Overwrite = 2,
    Rename = 3,
    RenameExisting = 4,
    Newer = 5,
    Ask = 6,
};

// Sets settings.conflict from the job's policy word and the flags read
// before it: word 0 keeps the flags' meaning (update or freshen: Newer,
// overwrite: Overwrite, else Skip); any other word wins over the flags and
// sets them to match. Unknown words are Skip, the choice that loses nothing.
void applyConflictPolicy(JobSettings& settings, int32_t word);

// The policy of the caller's answer to the conflict action; unknown: Skip.
ConflictPolicy answeredPolicy(int64_t answer);

enum class Decision {
    Write,              // no file there: write it
    Replace,            // replace the existing file
    KeepExisting,       // keep the existing file
    NotNewer,           // keep it: the entry is not newer
    NoFileToFreshen,    // freshen only: nothing there to refresh
    FolderInTheWay,     // a folder has the name
    WriteRenamed,       // write the entry under a free "name (n).ext"
    MoveExistingAside,  // move the existing file to a free name, then write
    Ask,                // the caller decides (on the calling thread)
};

// What to do with an entry whose time is `entryTime` when `existing` lies at
// its name, under `policy` (the job's own when not given).
Decision decide(const JobSettings& settings, const ExistingFile& existing,
                const struct timespec& entryTime);
Decision decide(const JobSettings& settings, ConflictPolicy policy, const ExistingFile& existing,
                const struct timespec& entryTime);

// Whether the entry is decoded into a temporary file for this decision (an
// Ask is decoded too: the answer comes when the file is committed).
bool decodesEntry(Decision decision);

// "name (n).ext": the number before the last extension; a name without one
// ("README", ".profile") gets it at the end. Cut to the longest name a
// folder holds (255 bytes) at a character boundary of the stem.
std::string numberedName(const std::string& name, unsigned number);

// Makes the entry at `name` in its folder; `replace` allows replacing an
// existing name, else `existed` tells that the name was taken.
using PlaceEntry =
    std::function<bool(const std::string& name, bool replace, bool& existed, std::string& error)>;

struct Placement {
    bool ok = false;
    bool existed = false;      // the name was taken and the existing file kept
    std::string error;         // why it failed, when not `existed`
    std::string renamedTo;     // WriteRenamed: the name the entry got
    std::string movedAsideTo;  // MoveExistingAside: the name the old file got
};

// Places the entry under `name` in `folder` as `decision` (Write, Replace,
// WriteRenamed or MoveExistingAside) says. The existing file is moved aside
// with RENAME_NOREPLACE (or its stand-ins), so it is never lost: when it
// cannot be moved, the new file is not written.
Placement placeEntry(int folder, const std::string& name, Decision decision,
                     const PlaceEntry& place, const RenameCalls& calls = systemRenameCalls());

}  // namespace unpacker
