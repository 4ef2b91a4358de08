// The smart layout: see smart_layout.h.
#include "batch/smart_layout.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "batch/entry_paths.h"
#include "support/cfile.h"

namespace {

// Works out from an archive's directory whether it amounts to one top-level item, gives the run a
// hidden staging folder to unpack into, and then renames the result to a free name in the base
// folder. The shape is computed from the entries alone; finish compares it with what is really on
// disk before using it. Creating, listing and renaming go through the descriptors of the base and
// staging folders, so the base must stay open until finish returns.
constexpr int kNameAttempts = 10000;
constexpr const char* kStagingPrefix = ".ravelbox-";

// Looks at the link itself, so a symbolic link counts as existing even when its target is gone.
bool exists(int dirFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string randomSuffix() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += kDigits[device() % 16];
    return text;
}

// The names in the folder, "." and ".." left out; at most `limit` of them.
std::vector<std::string> namesIn(int dirFd, std::size_t limit) {
    std::vector<std::string> names;
    // A fresh open of "." gives the listing its own descriptor and read position: closedir closes
    // that one and dirFd stays usable. A dup would share the position.
    const int copy = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        if (copy >= 0)
            ::close(copy);
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.push_back(name);
        if (names.size() >= limit)
            break;
    }
    ::closedir(dir);
    return names;
}

// Renames `from` in `fromFd` to the first free form of `wanted` in `toFd`
// without ever replacing anything; the name it got, or empty with errno set.
std::string moveToFreeName(int fromFd, const std::string& from, int toFd, const std::string& wanted,
                           bool isFile) {
    // n = 1 tries the plain name, so the first numbered form carries 2.
    for (int n = 1; n <= kNameAttempts; ++n) {
        const std::string name = n == 1 ? wanted : numberedName(wanted, n, isFile);
        if (::renameat2(fromFd, from.c_str(), toFd, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        // The name is taken, so the next number is tried.
        if (errno == EEXIST || errno == ENOTEMPTY)
            continue;
        // EINVAL and ENOSYS mean the no-replace flag is not supported here. Any other error would
        // meet the next name as well, so it ends the search with errno kept for the caller.
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        // A file system without the no-replace rename: look, then rename.
        if (exists(toFd, name))
            continue;
        if (::renameat(fromFd, from.c_str(), toFd, name.c_str()) == 0)
            return name;
        return {};
    }
    // Set by hand because the last failed attempt need not have left this value, and the caller
    // turns errno into the reason.
    errno = EEXIST;
    return {};
}

}  // namespace

// Collects the distinct first name parts. "docs/" and "docs/a.txt" give the one top "docs" and a
// folder; a lone "a.txt" gives a file; "a.txt" and "b.txt" give two tops and so no single item.
SmartShape smartShape(const std::vector<ZipDirEntry>& entries, bool folderNames) {
    SmartShape shape;
    std::set<std::string> tops;
    bool deeper = false;
    int files = 0;
    for (const ZipDirEntry& entry : entries) {
        const bool folder = isFolderEntry(entry);
        if (!folderNames && folder)
            continue;  // without folder names the engine makes no folders
        const std::vector<std::string> parts = entryParts(entry, folderNames);
        if (parts.empty())
            continue;  // "./" and the like name no item
        tops.insert(parts.front());
        // A folder entry makes the top a folder even when it has one part only, as "docs/" does.
        deeper = deeper || folder || parts.size() > 1;
        files += folder ? 0 : 1;
    }
    // Also taken when no entry named an item, so top is only read from a set that holds one.
    if (tops.size() != 1)
        return shape;
    // The set holds equal names once, so two files that come down to the same name look like one
    // item. The count tells them apart.
    if (!folderNames && files != 1)
        return shape;
    shape.single = true;
    shape.isFile = !deeper;
    shape.top = *tops.begin();
    return shape;
}

// Only looks and reserves nothing. A negative dirFd skips the disk, so that `taken` alone decides.
std::string freeName(int dirFd, const std::string& wanted, bool isFile,
                     const std::set<std::string>& taken) {
    for (int n = 1; n <= kNameAttempts; ++n) {
        const std::string name = n == 1 ? wanted : numberedName(wanted, n, isFile);
        if (taken.count(name) == 0 && (dirFd < 0 || !exists(dirFd, name)))
            return name;
    }
    return wanted;
}

SmartStaging SmartStaging::create(const TargetFolder& base) {
    SmartStaging staging;
    if (!base.ok()) {
        // With a failed base this creates nothing and only passes on its reason. name_ stays
        // empty, which makes finish return at once.
        staging.folder_ = TargetFolder::openChild(base, kStagingPrefix);
        return staging;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = kStagingPrefix + randomSuffix();
        // mkdirat is called here first because openChild accepts a folder that already exists;
        // only this call shows that the staging folder is new.
        if (::mkdirat(base.fd(), name.c_str(), 0777) == 0) {
            // Set before the open, so that finish can still remove the folder when opening it
            // fails.
            staging.name_ = name;
            staging.folder_ = TargetFolder::openChild(base, name);
            return staging;
        }
        if (errno != EEXIST)
            break;
    }
    staging.folder_ = TargetFolder::openChild(base, kStagingPrefix + randomSuffix());
    return staging;
}

SmartResult SmartStaging::finish(const TargetFolder& base, const SmartShape& shape,
                                 const std::string& stem) {
    SmartResult result;
    if (name_.empty() || !base.ok())
        return result;
    const std::string basePath = trailingbackslash(base.path(), true);
    // Two names are enough to tell an empty folder, a single item and several items apart.
    const std::vector<std::string> inside = namesIn(folder_.fd(), 2);
    if (inside.empty()) {
        result.empty = true;
        ::unlinkat(base.fd(), name_.c_str(), AT_REMOVEDIR);
        result.wanted = shape.single ? shape.top : stem;
        // Nothing gets moved here; the name only tells where the result would have gone.
        result.name = freeName(base.fd(), result.wanted, shape.single && shape.isFile);
        result.target = basePath + result.name + (shape.single && shape.isFile ? "" : "/");
        return result;
    }
    // The shape describes the directory, not the outcome: if the one item on disk bears another
    // name, or a second one lies beside it, the whole folder is moved instead.
    if (shape.single && inside.size() == 1 && inside.front() == shape.top) {
        result.wanted = shape.top;
        // Moving the only item out leaves the staging folder empty, as its removal below requires.
        result.name = moveToFreeName(folder_.fd(), shape.top, base.fd(), shape.top, shape.isFile);
        if (!result.name.empty()) {
            ::unlinkat(base.fd(), name_.c_str(), AT_REMOVEDIR);
            result.target = basePath + result.name + (shape.isFile ? "" : "/");
            return result;
        }
        // It stays where it is: the whole staging folder is moved below.
    }
    result.wanted = stem;
    result.wholeFolder = true;
    // Numbered as a folder whatever the shape says, since the staging folder itself is renamed.
    result.name = moveToFreeName(base.fd(), name_, base.fd(), stem, false);
    if (result.name.empty()) {
        result.reason = folderErrorText(errno);
        // The files are still in the staging folder, so name and target point there.
        result.name = name_;
    }
    result.target = basePath + result.name + "/";
    return result;
}
