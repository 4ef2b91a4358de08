// Target folders of a batch: see target_folder.h.
#include "batch/target_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "batch/batch_texts.h"
#include "support/cfile.h"

namespace {

// Makes folder names usable and unique, opens target folders as descriptors and switches the
// process's current folder to one of them. openBase comes first and openChild works relative to
// its descriptor; both end in checked or failed, so a TargetFolder holds either an open descriptor
// or a reason. CurrentFolderSwitch also goes by descriptor, so renaming the path in between does
// not lead it elsewhere.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

// "a/b" becomes "a_b", an empty stem "_" and ".." becomes "_..", so the result is one path level
// that names neither the folder itself nor its parent.
SafeFolderName safeFolderName(const std::string& stem) {
    SafeFolderName result{stem, false};
    for (char& c : result.name) {
        if (c == '/' || c == '\\') {
            c = '_';
            result.changed = true;
        }
    }
    if (result.name.empty() || result.name == "." || result.name == "..") {
        result.name = "_" + result.name;
        result.changed = true;
    }
    return result;
}

std::string FolderNames::take(const std::string& wanted) {
    std::string name = peek(wanted);
    taken_.insert(name);
    return name;
}

std::string FolderNames::peek(const std::string& wanted) const {
    std::string name = wanted;
    // Each form is built from `wanted`, so suffixes do not pile up: with "a" and "a (2)" taken,
    // the result is "a (3)". The disk is not consulted.
    for (int n = 2; taken_.count(name) != 0; ++n)
        name = wanted + " (" + std::to_string(n) + ")";
    return name;
}

std::string folderErrorText(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return batchtext::kNoPermission;
        case ENOENT:
            return batchtext::kNoSuchFolder;
        case ENOTDIR:
            return batchtext::kNotAFolder;
        case ELOOP:
            return batchtext::kIsSymlink;
        case EROFS:
            return batchtext::kReadOnlyFs;
        case ENOSPC:
            return batchtext::kNoSpace;
        case ENAMETOOLONG:
            return batchtext::kNameTooLong;
        default:
            return std::strerror(error);
    }
}

TargetFolder::~TargetFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left with -1, so exactly one object closes the descriptor.
TargetFolder::TargetFolder(TargetFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      reason_(std::move(other.reason_)) {}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

TargetFolder TargetFolder::failed(std::string path, std::string reason) {
    TargetFolder folder;
    folder.path_ = std::move(path);
    folder.reason_ = std::move(reason);
    return folder;
}

// An opened folder is usable when the engine may enter it and create files.
TargetFolder TargetFolder::checked(int fd, std::string path) {
    // AT_EACCESS checks with the effective user and group, which are the ones that count when
    // files are created.
    if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(fd);
        return failed(std::move(path), folderErrorText(error));
    }
    TargetFolder folder;
    folder.fd_ = fd;
    folder.path_ = std::move(path);
    return folder;
}

TargetFolder TargetFolder::openBase(const std::string& path) {
    // Whether the levels could be made shows in the open below, whose errno gives the reason.
    forcedirs(path);
    const int fd = ::open(path.c_str(), kOpenFolder);
    if (fd < 0)
        return failed(path, folderErrorText(errno));
    return checked(fd, path);
}

TargetFolder TargetFolder::openChild(const TargetFolder& base, const std::string& name) {
    const std::string path = trailingbackslash(base.path(), true) + name;
    if (!base.ok())
        return failed(path, base.reason());
    // An existing folder is accepted. If a plain file has the name, O_DIRECTORY makes the open
    // below fail.
    if (::mkdirat(base.fd(), name.c_str(), 0777) != 0 && errno != EEXIST)
        return failed(path, folderErrorText(errno));
    struct stat info {};
    // Gives a link its own reason, since the open below may report it just as "not a folder".
    // O_NOFOLLOW there still refuses a link that appears after this look.
    if (::fstatat(base.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        return failed(path, folderErrorText(ELOOP));
    const int fd = ::openat(base.fd(), name.c_str(), kOpenFolder | O_NOFOLLOW);
    if (fd < 0)
        return failed(path, folderErrorText(errno));
    return checked(fd, path);
}

CurrentFolderSwitch::CurrentFolderSwitch(const TargetFolder& folder) {
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // O_RDONLY needs read permission on the folder; O_PATH does not and is enough for fchdir.
    if (previous_ < 0)
        previous_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!folder.ok()) {
        reason_ = folder.reason();
        return;
    }
    // The current folder belongs to the whole process, so this affects relative paths in other
    // threads too, and nested switches must end in reverse order.
    ok_ = ::fchdir(folder.fd()) == 0;
    if (!ok_)
        reason_ = folderErrorText(errno);
}

CurrentFolderSwitch::~CurrentFolderSwitch() {
    // Runs even when the switch failed; going back to the same folder then changes nothing.
    if (previous_ >= 0) {
        if (::fchdir(previous_) != 0) {
            // The folder current before is gone; the next archive gets its own.
        }
        ::close(previous_);
    }
}
