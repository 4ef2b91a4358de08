// Path helpers, folder creation and the recursive file search: see cfile.h.
// The shared folder, which needs the settings store, is in cfile_shareddir.cpp.
#include "support/cfile.h"

#include <sys/stat.h>

#include <set>

#include "platform/files/folderlisting.h"
#include "support/cstring.h"

namespace {

const char kSeparator = '/';

bool endswithseparator(const std::string& path) {
    return !path.empty() && path.back() == kSeparator;
}

// One search: what stays the same for every folder it visits.
struct FileSearch {
    std::string root;  // with its trailing "/"
    std::string pattern;
    std::deque<std::string>& list;
    bool relative;
    bool recurse;
    // Folders entered so far; a link back to one of them is not followed.
    std::set<FolderIdentity> visited;
};

void searchfolder(FileSearch& search, const std::string& subpath) {
    FolderScope scope = search.recurse ? FolderScope::FilesAndFolders : FolderScope::FilesOnly;
    FolderListing listing = listfolder(search.root + subpath, search.pattern, scope);
    if (!listing.opened || !search.visited.insert(listing.identity).second)
        return;
    for (const FolderEntry& entry : listing.entries) {
        if (entry.kind == EntryKind::Folder && !entry.hidden) {
            searchfolder(search, subpath + entry.name + kSeparator);
        }
    }
    for (const FolderEntry& entry : listing.entries) {
        if (entry.kind != EntryKind::File)
            continue;
        std::string name = subpath + entry.name;
        search.list.push_front(search.relative ? name : search.root + name);
    }
}

}  // namespace

std::string trailingbackslash(const std::string& path, bool wanted) {
    if (path.empty())
        return path;
    if (wanted)
        return endswithseparator(path) ? path : path + kSeparator;
    return endswithseparator(path) ? path.substr(0, path.size() - 1) : path;
}

// An absolute path's first field is empty: the file-system root, which
// exists. A relative path's first field is an ordinary folder and is created
// like the others.
void forcedirs(const std::string& path) {
    std::string folder = trailingbackslash(path, false);
    unsigned fields = tokencount(folder, kSeparator);
    std::string level;
    for (unsigned field = 1; field <= fields; ++field) {
        if (field > 1)
            level += kSeparator;
        level += gettoken(folder, kSeparator, field);
        if (!level.empty())
            mkdir(level.c_str(), 0777);
    }
}

std::string stripext(const std::string& name) {
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void findfiles(const std::string& folder, const std::string& pattern, std::deque<std::string>& list,
               bool relative, bool recurse) {
    // An empty folder would turn into "/" and search the whole machine.
    if (folder.empty())
        return;
    std::string::size_type split = pattern.rfind(kSeparator);
    std::string subpath = split == std::string::npos ? std::string() : pattern.substr(0, split + 1);
    std::string proper = split == std::string::npos ? pattern : pattern.substr(split + 1);
    FileSearch search{trailingbackslash(folder, true), proper, list, relative, recurse, {}};
    searchfolder(search, subpath);
}
