// Comparing an archive's entries with a target folder: see done_check.h.
#include "batch/done_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "batch/batch_settings.h"
#include "batch/entry_paths.h"
#include "batch/smart_layout.h"

namespace {

// The MS-DOS time has a resolution of 2 seconds, and writers round either way.
constexpr std::time_t kTimeSlack = 2;

// Looks at a link itself, not at its target: sameKind has to see the link, and a dangling one
// still counts as present.
bool statPlaced(const EntryPlacement& placement, const std::string& path, struct stat& info) {
    return ::fstatat(placement.rootFd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool sameKind(const ZipDirEntry& entry, const struct stat& info) {
    if (isFolderEntry(entry))
        return S_ISDIR(info.st_mode);
    if (isLinkEntry(entry))
        return S_ISLNK(info.st_mode);
    return S_ISREG(info.st_mode);
}

// Without a usable date dosTime gives 0 and the entry passes, as there is nothing to compare.
// Otherwise a stored 12:00:10 accepts 12:00:08 to 12:00:12.
bool sameTime(const ZipDirEntry& entry, const struct stat& info) {
    const std::time_t stored = dosTime(entry.ModDate, entry.ModTime);
    return stored == 0 || std::labs(static_cast<long>(info.st_mtime - stored)) <= kTimeSlack;
}

// Uses the status change time, because a program can set a file's modification time back to the
// archive's, but not this one. Equal seconds are decided by the nanoseconds.
bool changedSince(const struct stat& info, const struct timespec* since) {
    if (since == nullptr)
        return false;
    return info.st_ctim.tv_sec > since->tv_sec ||
           (info.st_ctim.tv_sec == since->tv_sec && info.st_ctim.tv_nsec >= since->tv_nsec);
}

bool entryIsThere(const ZipDirEntry& entry, const struct stat& info,
                  const struct timespec* writtenSince) {
    if (!sameKind(entry, info))
        return false;
    // A folder's size and time on disk say nothing about the entry, so being a folder is enough.
    if (S_ISDIR(info.st_mode))
        return true;
    // Comes before the shortcut for files of this run, so that one cut short still fails.
    if (static_cast<std::uint64_t>(info.st_size) != entry.UncompressedSize)
        return false;
    if (changedSince(info, writtenSince))
        return true;
    return sameTime(entry, info);
}

}  // namespace

std::string placedPath(const ZipDirEntry& entry, const EntryPlacement& placement) {
    std::vector<std::string> parts = entryParts(entry, placement.folderNames);
    // Without folder names "a/b/" still yields the component "b", but no folder is written then,
    // so a folder entry gets no path.
    if (parts.empty() || (!placement.folderNames && isFolderEntry(entry)))
        return {};
    // Only the first component is replaced: "docs/a.txt" becomes "docs (2)/a.txt", while "x/docs"
    // stays as it is.
    if (!placement.renamedFrom.empty() && parts.front() == placement.renamedFrom)
        parts.front() = placement.renamedTo;
    return joinedParts(parts);
}

std::time_t dosTime(std::uint16_t date, std::uint16_t time) {
    if (date == 0)
        return 0;
    std::tm local{};
    // The date packs years since 1980, month and day into 7, 4 and 5 bits, while tm_year counts
    // from 1900 and tm_mon from 0. 0x5A21 gives 45, 1 and 1: 1 January 2025.
    local.tm_year = 80 + (date >> 9);
    local.tm_mon = ((date >> 5) & 15) - 1;
    local.tm_mday = date & 31;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 63;
    local.tm_sec = (time & 31) * 2;
    // Lets mktime work out whether daylight saving time held on that date; a fixed value could
    // shift the result by an hour.
    local.tm_isdst = -1;
    const std::time_t value = std::mktime(&local);
    return value == static_cast<std::time_t>(-1) ? 0 : value;
}

struct timespec fileClockNow() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool targetHoldsEntries(const std::vector<ZipDirEntry>& entries, const EntryPlacement& placement,
                        const struct timespec* writtenSince) {
    if (placement.rootFd < 0)
        return false;
    bool any = false;
    for (const ZipDirEntry& entry : entries) {
        const std::string path = placedPath(entry, placement);
        if (path.empty())
            continue;
        struct stat info {};
        if (!statPlaced(placement, path, info) || !entryIsThere(entry, info, writtenSince))
            return false;
        any = true;
    }
    return any;
}

std::vector<std::string> existingEntries(const std::vector<ZipDirEntry>& entries,
                                         const EntryPlacement& placement) {
    std::vector<std::string> found;
    if (placement.rootFd < 0)
        return found;
    for (const ZipDirEntry& entry : entries) {
        const std::string path = placedPath(entry, placement);
        struct stat info {};
        if (path.empty() || !statPlaced(placement, path, info))
            continue;
        if (isFolderEntry(entry) && S_ISDIR(info.st_mode))
            continue;
        // Reports the archive's own name, not the path looked up: without folder names "a\b.txt"
        // is found as "b.txt" but listed as "a/b.txt".
        std::string name = entry.FileName;
        for (char& c : name)
            if (c == '\\')
                c = '/';
        found.push_back(name);
    }
    return found;
}

bool alreadyUnpacked(int baseFd, TargetLayout layout, bool folderNames,
                     const std::string& ownFolder, const std::vector<ZipDirEntry>& entries) {
    if (baseFd < 0)
        return false;
    EntryPlacement placement;
    placement.folderNames = folderNames;
    const bool inBase = layout == TargetLayout::Base ||
                        (layout == TargetLayout::Smart && smartShape(entries, folderNames).single);
    if (inBase) {
        placement.rootFd = baseFd;
        return targetHoldsEntries(entries, placement);
    }
    // Unlike baseFd, which stays the caller's, this descriptor is closed below. A missing folder
    // or a link in its place gives -1, which targetHoldsEntries answers with false.
    placement.rootFd =
        ::openat(baseFd, ownFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool done = targetHoldsEntries(entries, placement);
    if (placement.rootFd >= 0)
        ::close(placement.rootFd);
    return done;
}
