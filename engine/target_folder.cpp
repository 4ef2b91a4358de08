// Folder and file operations relative to the extraction folder's descriptor.
#include "engine/target_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace unpacker {
namespace {

// Temporary files older than this, held by no process, are left over from a
// run that was killed.
constexpr time_t kStaleAge = 24 * 60 * 60;

int systemRenameNoReplace(int folder, const char* from, const char* to) {
    return renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}

int systemLink(int folder, const char* from, const char* to) {
    return linkat(folder, from, folder, to, 0);
}

int systemRename(int folder, const char* from, const char* to) {
    return renameat(folder, from, folder, to);
}

// Errors that say a file system does not offer an operation at all.
bool unsupported(int error) {
    return error == EINVAL || error == EPERM || error == EOPNOTSUPP || error == ENOSYS ||
           error == EMLINK;
}

}  // namespace

// Every temporary name of the engine: ".rvb-", 16 hex digits, "-", a
// decimal counter, ".tmp". A run killed without a chance to clean up leaves
// such names; a later run into the same folder recognises them.
std::string temporaryName() {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    char name[64];
    snprintf(name, sizeof name, ".rvb-%016llx-%llu.tmp", static_cast<unsigned long long>(random()),
             static_cast<unsigned long long>(counter.fetch_add(1)));
    return name;
}

const RenameCalls& systemRenameCalls() {
    static const RenameCalls calls{systemRenameNoReplace, systemLink, systemRename};
    return calls;
}

bool renameInto(int folder, const std::string& from, const std::string& to, bool replace,
                bool& existed, std::string& error, const RenameCalls& calls) {
    existed = false;
    auto failed = [&](int saved) {
        existed = saved == EEXIST;
        error = systemError("Datei kann nicht an ihren Platz verschoben werden", saved);
        return false;
    };
    if (replace) {
        return calls.rename(folder, from.c_str(), to.c_str()) == 0 || failed(errno);
    }
    if (calls.renameNoReplace(folder, from.c_str(), to.c_str()) == 0) {
        return true;
    }
    if (!unsupported(errno)) {
        return failed(errno);
    }
    // File systems without RENAME_NOREPLACE: a hard link fails on an
    // existing name just as well.
    if (calls.link(folder, from.c_str(), to.c_str()) == 0) {
        unlinkat(folder, from.c_str(), 0);
        return true;
    }
    if (!unsupported(errno)) {
        return failed(errno);
    }
    // Neither (some network and FUSE file systems): a plain rename once the
    // name is seen to be free. Another process could take the name between
    // the look and the rename; that small window is accepted here, where
    // the alternative is extracting nothing at all.
    struct stat info;
    if (fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return failed(EEXIST);
    }
    return calls.rename(folder, from.c_str(), to.c_str()) == 0 || failed(errno);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = fd;
}

std::string systemError(const char* what, int error) {
    return std::string(what) + ": " + strerror(error);
}

TargetFolder::TargetFolder() : root_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

TargetFolder::TargetFolder(int folder)
    : root_(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

ExistingFile TargetFolder::inspect(int folder, const std::string& name) {
    ExistingFile result;
    struct stat info;
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        result.exists = true;
        result.isDirectory = S_ISDIR(info.st_mode);
        result.mtime = info.st_mtim;
    }
    return result;
}

bool TargetFolder::createTemporary(int folder, mode_t mode, TemporaryFile& file,
                                   std::string& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = temporaryName();
        int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode);
        if (fd >= 0) {
            // Held while it is written: another run's clean-up leaves it alone.
            flock(fd, LOCK_EX | LOCK_NB);
            file.fd.reset(fd);
            file.name = std::move(name);
            return true;
        }
        if (errno != EEXIST) {
            error = systemError("Datei kann nicht angelegt werden", errno);
            return false;
        }
    }
    error = "Kein freier temporärer Name zu finden";
    return false;
}

bool TargetFolder::commit(int folder, const std::string& temporary, const std::string& name,
                          bool replace, bool& existed, std::string& error) {
    if (renameInto(folder, temporary, name, replace, existed, error)) {
        return true;
    }
    removeName(folder, temporary);
    return false;
}

bool TargetFolder::createLink(int folder, const std::string& target, const std::string& name,
                              bool replace, bool& existed, std::string& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporary = temporaryName();
        if (symlinkat(target.c_str(), folder, temporary.c_str()) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            error = systemError("Link kann nicht angelegt werden", errno);
            return false;
        }
        return commit(folder, temporary, name, replace, existed, error);
    }
    error = "Kein freier temporärer Name zu finden";
    return false;
}

bool TargetFolder::writeAll(int fd, const uint8_t* data, size_t size, std::string& error) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = systemError("Schreibfehler", errno);
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void TargetFolder::removeName(int folder, const std::string& name) {
    unlinkat(folder, name.c_str(), 0);
}

bool isTemporaryName(const std::string& name) {
    constexpr size_t kHexDigits = 16;
    const std::string head = ".rvb-";
    const std::string tail = ".tmp";
    if (name.size() < head.size() + kHexDigits + 2 + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    size_t pos = head.size();
    for (size_t i = 0; i < kHexDigits; ++i, ++pos) {
        if (!isxdigit(static_cast<unsigned char>(name[pos]))) {
            return false;
        }
    }
    if (name[pos++] != '-' || pos == name.size() - tail.size()) {
        return false;
    }
    for (; pos < name.size() - tail.size(); ++pos) {
        if (!isdigit(static_cast<unsigned char>(name[pos]))) {
            return false;
        }
    }
    return true;
}

// A file is held while a writer has it locked; a link is never held.
bool heldByAProcess(int folder, const std::string& name, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    UniqueFd fd(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    return !fd.valid() || flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

size_t removeStaleTemporaries(int folder, time_t now) {
    int copy = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        if (copy >= 0) {
            close(copy);
        }
        return 0;
    }
    std::vector<std::string> stale;
    while (struct dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        struct stat info;
        // The change time cannot be set back by anyone, unlike the
        // modification time a finished temporary file already carries.
        if (isTemporaryName(name) &&
            fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            now - info.st_ctim.tv_sec > kStaleAge && !heldByAProcess(folder, name, info)) {
            stale.push_back(std::move(name));
        }
    }
    closedir(dir);
    for (const std::string& name : stale) {
        unlinkat(folder, name.c_str(), 0);
    }
    return stale.size();
}

mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 022;
}

}  // namespace unpacker
