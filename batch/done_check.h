// Whether a target folder already holds an archive's entries: the cheap
// test behind resuming a run (skip-done) and behind removing an archive
// after it unpacked cleanly. It only looks at file metadata (one stat per
// entry), never at contents.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "batch/batch_settings.h"
#include "zip/ZipRecords.h"

// Where an archive's entries are looked for: below the folder `rootFd`,
// with the folder names of the archive or without; `renamedFrom` ->
// `renamedTo` replaces the first component (a smart result that got the
// name "docs (2)" instead of "docs").
struct EntryPlacement {
    int rootFd = -1;
    bool folderNames = true;
    std::string renamedFrom;
    std::string renamedTo;
};

// The relative path (with '/') the entry has under the placement; empty for
// an entry the engine does not write anywhere ("./", a ".." name).
std::string placedPath(const ZipDirEntry& entry, const EntryPlacement& placement);

// The entry's stored MS-DOS time as a time_t (local time, as the archive
// stores it); 0 when no date is stored.
std::time_t dosTime(std::uint16_t date, std::uint16_t time);

// True when every entry is there: folders as folders; files and links of
// the same kind, the same size and, where a date is stored, a modification
// time within 2 seconds of it (the MS-DOS time's resolution). A file whose
// status changed at or after `writtenSince` (when given) was written by this
// run and needs the same size only: the engine checked its content, and it
// gave it the time of an extra field that can lie hours from the MS-DOS
// time of an archive made in another time zone. False for an archive
// without any entry that is written somewhere.
bool targetHoldsEntries(const std::vector<ZipDirEntry>& entries, const EntryPlacement& placement,
                        const struct timespec* writtenSince = nullptr);

// Now, to the nanosecond. File systems stamp times from a clock that may lag
// it by a tick: a file written just after may look older (then it is judged
// by its time as well, the safe side), one written before never looks newer.
struct timespec fileClockNow();

// The names of the entries (with '/' between folders) that exist already under the
// placement: the files a run would meet. Folders that exist as folders are
// no conflict.
std::vector<std::string> existingEntries(const std::vector<ZipDirEntry>& entries,
                                         const EntryPlacement& placement);

// True when the archive with `entries` was unpacked already where a run with
// `layout` would put it: the base folder `baseFd` itself (layout Base, and a
// smart archive of one top-level item, which lands there under its own
// name), else its own folder `ownFolder` in the base folder.
bool alreadyUnpacked(int baseFd, TargetLayout layout, bool folderNames,
                     const std::string& ownFolder, const std::vector<ZipDirEntry>& entries);
