// Removing an archive after it unpacked cleanly: see after_success.h.
#include "batch/after_success.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "batch/batch_texts.h"
#include "batch/target_folder.h"
#include "support/cfile.h"
#include "zip/ZipTrash.h"

// Decides whether an archive may be removed after unpacking, and removes it part by part.
// unpackedCleanly goes from the recorded result to the disk, so targetHoldsEntries is asked only
// when no stop, failed entry or error report has ruled the archive out; warnings alone do not.
// changedPart compares the parts with the start time and has to run before removeArchiveParts,
// since a part already removed counts as changed.
bool unpackedCleanly(const ArchiveResult& archive, bool cancelled,
                     const std::vector<ZipDirEntry>& entries, const EntryPlacement& placement,
                     const struct timespec& started) {
    if (cancelled || archive.failedEntries > 0)
        return false;
    if (archive.state != ArchiveState::Unpacked &&
        archive.state != ArchiveState::UnpackedWithWarnings)
        return false;
    const bool anyError =
        std::any_of(archive.reports.begin(), archive.reports.end(),
                    [](const ArchiveReport& r) { return r.severity == ReportSeverity::Error; });
    return !anyError && targetHoldsEntries(entries, placement, &started);
}

std::string changedPart(const std::string& sourceFolder, const std::vector<std::string>& parts,
                        const struct timespec& started) {
    const std::string folder = trailingbackslash(sourceFolder, true);
    for (const std::string& part : parts) {
        // lstat looks at the name itself, so a symbolic link put in a part's place counts as
        // changed.
        struct stat info {};
        if (::lstat((folder + part).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return part;
        // The change time is compared because setting a file's modification time cannot turn it
        // back. Only a later time counts: with a start of 100 s 500 ns, 100 s 500 ns is unchanged
        // and 100 s 501 ns is not.
        if (info.st_ctim.tv_sec > started.tv_sec ||
            (info.st_ctim.tv_sec == started.tv_sec && info.st_ctim.tv_nsec > started.tv_nsec))
            return part;
    }
    return {};
}

std::vector<std::string> removeArchiveParts(const std::string& sourceFolder, AfterSuccess how,
                                            ArchiveResult& archive) {
    std::vector<std::string> warnings;
    if (how == AfterSuccess::Keep)
        return warnings;
    archive.trashed = how == AfterSuccess::Trash;
    const std::string folder = trailingbackslash(sourceFolder, true);
    for (const std::string& part : archive.parts) {
        const std::string path = folder + part;
        bool removed = false;
        std::string reason;
        if (how == AfterSuccess::Trash) {
            removed = MoveToTrash(path);
            reason = batchtext::kNoTrash.str();
        } else {
            removed = ::unlink(path.c_str()) == 0;
            // errno is read right after unlink, before another call can overwrite it.
            reason = removed ? std::string() : folderErrorText(errno);
        }
        if (removed) {
            archive.removedParts.push_back(part);
            continue;
        }
        warnings.push_back(translation::fill(
            how == AfterSuccess::Trash ? batchtext::kNotTrashed : batchtext::kNotDeleted,
            {part, reason}));
    }
    return warnings;
}
