// Enumeration of one folder of the local file system: its sub-folders and the
// files that match a wildcard pattern, in a stable, case-blind order.
#pragma once

#include <sys/types.h>

#include <compare>
#include <string>
#include <vector>

// Names a folder on this machine, so a search can tell that a link leads back
// to a folder it has entered before.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};

enum class EntryKind { File, Folder };

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    // Hidden entries are those whose name begins with "."; there is no
    // separate system attribute on this platform.
    bool hidden = false;
};

// Which entries a listing collects besides the matching files.
enum class FolderScope { FilesOnly, FilesAndFolders };

struct FolderListing {
    // False when the folder could not be opened; the listing is then empty.
    bool opened = false;
    FolderIdentity identity;
    // Sorted by the names with a to z upper-cased, compared as unsigned bytes.
    std::vector<FolderEntry> entries;
};

// Lists the regular files of `folder` whose names match `pattern` (see
// matcheswildcard) and, for FilesAndFolders, every sub-folder except "." and
// "..". Symbolic links count as what they point to; broken links, devices,
// pipes and sockets are left out, as are entries that vanish while listing.
FolderListing listfolder(const std::string& folder, const std::string& pattern, FolderScope scope);
