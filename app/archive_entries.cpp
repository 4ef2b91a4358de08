// Lines of the archive list: labels, sizes, tooltips, preselection.
#include "app/archive_entries.h"

#include <sys/stat.h>

#include <string_view>

#include "app/size_text.h"

namespace {

// Turns one batch item into the line the archive list shows, with its label, total size, tooltip
// and initial tick. archiveEntry goes over the item's parts once, adding up their sizes on disk
// and checking their names against the preselection. A part that is missing or is not a regular
// file counts as 0 bytes and does not stop the line from being made.
std::uint64_t fileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::string baseName(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is returned.
    return path.substr(path.find_last_of('/') + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

}  // namespace

std::string archiveLabel(const BatchItem& item) {
    if (item.parts.size() < 2)
        return item.name;
    const std::size_t slash = item.name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : item.name.substr(0, slash + 1);
    // "backup-001.zip" has the stem "backup-"; the list shows "backup".
    std::string stem = item.folderStem;
    while (!stem.empty() && std::string_view(" -_.").find(stem.back()) != std::string_view::npos)
        stem.pop_back();
    // A stem made only of separators, such as "_", would be trimmed to nothing, so it is shown
    // untrimmed.
    if (stem.empty())
        stem = item.folderStem;
    return folder + stem + " (" + std::to_string(item.parts.size()) + " Teile)";
}

ArchiveEntry archiveEntry(const std::string& sourceFolder, const BatchItem& item,
                          const std::set<std::string>& preselected) {
    ArchiveEntry entry;
    entry.text = item.name;
    entry.label = archiveLabel(item);
    bool named = preselected.empty();
    for (const std::string& part : item.parts) {
        entry.size += fileSize(inFolder(sourceFolder, part));
        // One matching part ticks the whole set. Folders are ignored, so "sub/a.zip" matches
        // "a.zip".
        named = named || preselected.count(baseName(part)) != 0;
    }
    entry.ticked = named;
    entry.tooltip = item.parts.size() < 2 ? item.name + ": " + sizeText(entry.size)
                                          : item.name + ": " + std::to_string(item.parts.size()) +
                                                " Teile, " + sizeText(entry.size);
    return entry;
}
