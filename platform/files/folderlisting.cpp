// Folder enumeration with readdir: see folderlisting.h.
#include "platform/files/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <utility>

#include "platform/files/wildcard.h"

namespace {

std::string sortkey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

bool isdotentry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The kind of an entry whose type readdir did not give, or a link: asks the
// file system, following the link. Nothing for anything that is neither a
// regular file nor a folder, and for entries that are gone.
std::optional<EntryKind> kindbystat(int folderfd, const char* name) {
    struct stat info;
    if (fstatat(folderfd, name, &info, 0) != 0)
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    return std::nullopt;
}

// The kind of an entry, using readdir's type where it is known, so a large
// folder costs no stat call per file.
std::optional<EntryKind> entrykind(int folderfd, const dirent& entry) {
    switch (entry.d_type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
        case DT_UNKNOWN:
            return kindbystat(folderfd, entry.d_name);
        default:
            return std::nullopt;
    }
}

// Whether an entry can be of interest at all, decided on its name alone, so
// that unknown types need a stat call only where the answer matters.
bool worthexamining(const std::string& name, const std::string& pattern, FolderScope scope) {
    return scope == FolderScope::FilesAndFolders || matcheswildcard(pattern, name);
}

bool iswanted(const FolderEntry& entry, const std::string& pattern, FolderScope scope) {
    if (entry.kind == EntryKind::Folder)
        return scope == FolderScope::FilesAndFolders;
    return matcheswildcard(pattern, entry.name);
}

// Sorts an index rather than the entries themselves: moving the names around
// dominated the cost of listing a folder of 100,000 files.
void sortcaseblind(std::vector<FolderEntry>& entries) {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const FolderEntry& entry : entries)
        keys.push_back(sortkey(entry.name));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Names that differ only in case get the raw bytes as tie-break, so the
    // order never depends on readdir's.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int byKey = keys[a].compare(keys[b]);
        if (byKey != 0)
            return byKey < 0;
        return entries[a].name < entries[b].name;
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(entries[index]));
    entries.swap(sorted);
}

}  // namespace

FolderListing listfolder(const std::string& folder, const std::string& pattern, FolderScope scope) {
    FolderListing listing;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return listing;
    int folderfd = dirfd(dir);
    struct stat self;
    if (fstat(folderfd, &self) != 0) {
        closedir(dir);
        return listing;
    }
    listing.opened = true;
    listing.identity = FolderIdentity{self.st_dev, self.st_ino};
    // A read error part-way simply ends the listing with what was found.
    while (const dirent* raw = readdir(dir)) {
        if (isdotentry(raw->d_name))
            continue;
        std::string name = raw->d_name;
        if (!worthexamining(name, pattern, scope))
            continue;
        std::optional<EntryKind> kind = entrykind(folderfd, *raw);
        if (!kind)
            continue;
        FolderEntry entry{std::move(name), *kind, raw->d_name[0] == '.'};
        if (iswanted(entry, pattern, scope))
            listing.entries.push_back(std::move(entry));
    }
    closedir(dir);
    sortcaseblind(listing.entries);
    return listing;
}
