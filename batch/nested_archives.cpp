// Archives inside archives: see nested_archives.h.
#include "batch/nested_archives.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "batch/batch_texts.h"
#include "batch/done_check.h"
#include "batch/entry_paths.h"
#include "support/cfile.h"

namespace {

// Unpacks inner archives depth first, with one archiver that is pointed at each file in turn.
// unpackLevel picks the entries of one archive that are on disk as announced; unpackOne charges
// the budget, opens the target folder, extracts there and calls unpackLevel again for the new
// entries. left_ is shared by all levels, and both methods return the files written, including
// those from deeper levels.
constexpr std::uint64_t kDefaultFactor = 10;

// The bare name ".zip" has only four characters and does not count.
bool endsWithZip(const std::string& name) {
    if (name.size() < 5)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".zip";
}

std::uint64_t bytesOf(const std::vector<ZipDirEntry>& entries) {
    std::uint64_t total = 0;
    for (const ZipDirEntry& entry : entries)
        if (!isFolderEntry(entry))
            total += entry.UncompressedSize;
    return total;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// left_ shrinks with each accepted archive, while budget_ keeps the full amount for the message
// about a refused one.
NestedArchives::NestedArchives(BatchArchiver& archiver, Hooks hooks, int depth,
                               std::uint64_t budget)
    : archiver_(archiver),
      hooks_(std::move(hooks)),
      depth_(depth),
      left_(budget),
      budget_(budget) {}

bool NestedArchives::isInnerArchive(const ZipDirEntry& entry) {
    return !isFolderEntry(entry) && !isLinkEntry(entry) && endsWithZip(entry.FileName);
}

// The entries' own level is 1, so a depth of 1 unpacks their inner archives but none inside those.
int NestedArchives::unpack(const TargetFolder& folder, const std::vector<ZipDirEntry>& entries,
                           bool folderNames) {
    if (depth_ <= 0)
        return 0;
    return unpackLevel(folder, "", entries, folderNames, 1);
}

int NestedArchives::unpackLevel(const TargetFolder& folder, const std::string& shownFolder,
                                const std::vector<ZipDirEntry>& entries, bool folderNames,
                                int level) {
    int written = 0;
    EntryPlacement placement;
    placement.rootFd = folder.fd();
    placement.folderNames = folderNames;
    for (const ZipDirEntry& entry : entries) {
        if (hooks_.cancelled())
            break;
        if (!isInnerArchive(entry))
            continue;
        const std::string path = placedPath(entry, placement);
        struct stat info {};
        // Only a file the run left there as the entry holds it.
        if (path.empty() || ::fstatat(folder.fd(), path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) ||
            static_cast<std::uint64_t>(info.st_size) != entry.UncompressedSize)
            continue;
        written += unpackOne(folder, shownFolder, path, folderNames, level);
    }
    return written;
}

int NestedArchives::unpackOne(const TargetFolder& folder, const std::string& shownFolder,
                              const std::string& path, bool folderNames, int level) {
    const std::string shown = shownFolder + path;
    archiver_.SetZipFilename(trailingbackslash(folder.path(), true) + path);
    // Kept as a separate list, because the deeper calls that walk it point archiver_ at other
    // files.
    const std::vector<ZipDirEntry> entries = archiver_.Entries();
    if (entries.empty())
        return 0;  // unreadable: the component reported why
    const std::uint64_t bytes = bytesOf(entries);
    // Comparing first keeps the unsigned subtraction below from wrapping. With a budget of 100, an
    // archive of 60 leaves 40: one of 50 is refused, a later one of 30 still fits. The bytes stay
    // charged even if the extraction then fails.
    if (bytes > left_) {
        hooks_.report(
            ReportSeverity::Warning,
            translation::fill(batchtext::kNestedOverLimit,
                              {quoted(shown), std::to_string(bytes), std::to_string(budget_)}));
        return 0;
    }
    left_ -= bytes;
    std::vector<std::string> parts;
    for (std::size_t start = 0, slash; start <= path.size(); start = slash + 1) {
        slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(start, slash - start));
    }
    // Each folder on the way is opened without following a link.
    const TargetFolder* parent = &folder;
    TargetFolder opened;
    for (std::size_t i = 0; i + 1 < parts.size() && parent->ok(); ++i) {
        // From the second turn on, parent points to opened itself, so the child must be opened
        // before the move replaces the folder it is opened from.
        TargetFolder next = TargetFolder::openChild(*parent, parts[i]);
        opened = std::move(next);
        parent = &opened;
    }
    // Cutting four characters stays in range, since only names that passed endsWithZip get here.
    const std::string stem = safeFolderName(parts.back().substr(0, parts.back().size() - 4)).name;
    const TargetFolder inner = TargetFolder::openChild(*parent, stem);
    if (!inner.ok()) {
        hooks_.report(
            ReportSeverity::Error,
            translation::fill(batchtext::kTargetUnusable, {quoted(inner.path()), inner.reason()}));
        return 0;
    }
    int written = 0;
    {
        // The block ends the switch's lifetime right after the extraction, before the deeper level
        // starts.
        CurrentFolderSwitch inTarget(inner);
        if (!inTarget.ok()) {
            hooks_.report(ReportSeverity::Error,
                          translation::fill(batchtext::kTargetUnusable,
                                            {quoted(inner.path()), inTarget.reason()}));
            return 0;
        }
        // Relative to the folder just entered, so the engine writes into the one that was opened
        // above.
        archiver_.SetExtrBaseDir(".");
        written = hooks_.extract();
    }
    // Swaps the archive's name for its folder: "docs/a.zip" becomes "docs/a/", the prefix for
    // names shown one level down.
    const std::string shownInner = shown.substr(0, shown.size() - parts.back().size()) + stem + "/";
    hooks_.report(ReportSeverity::Info, translation::fill(batchtext::kNestedUnpacked,
                                                          {quoted(shown), quoted(shownInner)}));
    if (level < depth_)
        written += unpackLevel(inner, shownInner, entries, folderNames, level + 1);
    return written;
}

// A limit of 0 means none was set. Parts of 1000 and 500 bytes then allow 15000; a part that
// cannot be read adds nothing, and if none can, the budget is 0 and any inner archive announcing
// data is refused.
std::uint64_t nestedBudget(std::uint64_t limit, const std::string& sourceFolder,
                           const std::vector<std::string>& parts) {
    if (limit > 0)
        return limit;
    std::uint64_t size = 0;
    for (const std::string& part : parts) {
        struct stat info {};
        if (::stat((trailingbackslash(sourceFolder, true) + part).c_str(), &info) == 0)
            size += static_cast<std::uint64_t>(info.st_size);
    }
    return size * kDefaultFactor;
}
