// Removing an archive, with all its parts, once it unpacked cleanly: to the
// freedesktop.org trash or for good. Only an archive whose every entry was
// written, or was there already identical, qualifies; never one with an
// error, a stop, an entry left out or a kept file that differs.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "batch/batch_result.h"
#include "batch/batch_settings.h"
#include "batch/done_check.h"

// True when `archive` (not cancelled) unpacked without an error or a lost
// entry, and the target holds every one of `entries`: a file written since
// `started` (fileClockNow) needs the entry's size, one that was there before
// its size and time as well.
bool unpackedCleanly(const ArchiveResult& archive, bool cancelled,
                     const std::vector<ZipDirEntry>& entries, const EntryPlacement& placement,
                     const struct timespec& started);

// The first part (named relative to `sourceFolder`) that changed since
// `started`, or is gone: the run itself replaced it (an archive unpacked
// over itself with overwrite on). Empty when every part is as it was.
std::string changedPart(const std::string& sourceFolder, const std::vector<std::string>& parts,
                        const struct timespec& started);

// Moves every part (named relative to `sourceFolder`) to the trash or
// deletes it, as `how` says, and notes in `archive` what was removed. A part
// that cannot be removed gives a warning text naming it (returned), and the
// rest are still tried.
std::vector<std::string> removeArchiveParts(const std::string& sourceFolder, AfterSuccess how,
                                            ArchiveResult& archive);
