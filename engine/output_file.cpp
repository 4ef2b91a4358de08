// Creating, finishing and committing an entry's file.
#include "engine/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace unpacker {
namespace {

constexpr const char* kCommitError = "Datei kann nicht an ihren Platz verschoben werden";

// Errors by which a file system says it cannot make unnamed files.
bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Links an unnamed file under `name`; fails with EEXIST on a taken name.
int linkUnnamed(int fd, int folder, const std::string& name) {
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, path, folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Replaces an existing name with an unnamed file: linked under a temporary
// name first, then renamed over the old one, so the old file stays whole
// until the new one takes its place.
bool replaceWithUnnamed(int folder, int fd, const std::string& name, bool& existed,
                        std::string& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporary = temporaryName();
        if (linkUnnamed(fd, folder, temporary) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            error = systemError(kCommitError, errno);
            return false;
        }
        if (renameInto(folder, temporary, name, true, existed, error)) {
            return true;
        }
        unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    error = "Kein freier temporärer Name zu finden";
    return false;
}

}  // namespace

OutputFiles::OutputFiles(bool allowUnnamed)
    : unnamed_(allowUnnamed && access("/proc/self/fd", X_OK) == 0) {}

bool OutputFiles::unnamedWorks(int folder) {
    std::lock_guard lock(probeMutex_);
    if (!probed_.load()) {
        bool works = false;
        int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            std::string name = temporaryName();
            works = linkUnnamed(fd, folder, name) == 0;
            if (works) {
                unlinkat(folder, name.c_str(), 0);
            }
            close(fd);
        }
        unnamed_.store(works);
        probed_.store(true);
    }
    return unnamed();
}

bool OutputFiles::create(int folder, mode_t mode, TemporaryFile& file, std::string& error) {
    if (unnamed() && (probed_.load(std::memory_order_acquire) || unnamedWorks(folder))) {
        int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            file.fd.reset(fd);
            file.name.clear();
            return true;
        }
        if (!unnamedUnsupported(errno)) {
            error = systemError("Datei kann nicht angelegt werden", errno);
            return false;
        }
        unnamed_.store(false, std::memory_order_relaxed);
    }
    return TargetFolder::createTemporary(folder, mode, file, error);
}

bool finishOutputFile(TemporaryFile& file, const struct timespec& mtime, std::string& error) {
    struct timespec times[2] = {mtime, mtime};
    futimens(file.fd.get(), times);
    if (file.name.empty()) {
        return true;
    }
    if (close(file.fd.release()) != 0) {
        error = systemError("Schreibfehler", errno);
        return false;
    }
    return true;
}

bool commitOutputFile(int folder, TemporaryFile& file, const std::string& name, bool replace,
                      bool& existed, std::string& error) {
    existed = false;
    if (!file.name.empty()) {
        bool moved = renameInto(folder, file.name, name, replace, existed, error);
        if (moved) {
            file = TemporaryFile{};
        } else if (!existed) {
            discardOutputFile(folder, file);
        }
        return moved;
    }
    bool linked = linkUnnamed(file.fd.get(), folder, name) == 0;
    if (!linked && errno == EEXIST) {
        if (replace) {
            linked = replaceWithUnnamed(folder, file.fd.get(), name, existed, error);
        } else {
            existed = true;
            error = systemError(kCommitError, EEXIST);
            return false;  // kept: the caller may try another name, or discard it
        }
    } else if (!linked) {
        error = systemError(kCommitError, errno);
    }
    file = TemporaryFile{};  // closes the descriptor; an unlinked file goes with it
    return linked;
}

void discardOutputFile(int folder, TemporaryFile& file) {
    if (!file.name.empty() && folder >= 0) {
        TargetFolder::removeName(folder, file.name);
    }
    file = TemporaryFile{};
}

}  // namespace unpacker
