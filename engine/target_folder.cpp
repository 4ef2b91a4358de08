// Folder and file operations relative to the extraction folder's descriptor.
#include "engine/target_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

namespace unpacker {
namespace {

std::string temporaryName() {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    char name[64];
    snprintf(name, sizeof name, ".rvb-%016llx-%llu.tmp", static_cast<unsigned long long>(random()),
             static_cast<unsigned long long>(counter.fetch_add(1)));
    return name;
}

bool renameInto(int folder, const std::string& from, const std::string& to, bool replace,
                bool& existed, std::string& error) {
    existed = false;
    unsigned flags = replace ? 0 : RENAME_NOREPLACE;
    if (renameat2(folder, from.c_str(), folder, to.c_str(), flags) == 0) {
        return true;
    }
    int saved = errno;
    if (saved == EINVAL && !replace) {
        // File systems without RENAME_NOREPLACE: a hard link fails on an
        // existing name just as well.
        if (linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
            unlinkat(folder, from.c_str(), 0);
            return true;
        }
        saved = errno;
    }
    if (saved == EEXIST) {
        existed = true;
    }
    error = systemError("Datei kann nicht an ihren Platz verschoben werden", saved);
    return false;
}

}  // namespace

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

UniqueFd TargetFolder::openFolder(const std::vector<std::string>& parts, size_t count, bool create,
                                  std::string& error, bool* missing) const {
    UniqueFd current(fcntl(root_.get(), F_DUPFD_CLOEXEC, 0));
    if (!current.valid()) {
        error = systemError("Zielordner kann nicht geöffnet werden", errno);
        return {};
    }
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    for (size_t i = 0; i < count; ++i) {
        const char* part = parts[i].c_str();
        int next = openat(current.get(), part, kFlags);
        if (next < 0 && errno == ENOENT && create) {
            if (mkdirat(current.get(), part, 0777) != 0 && errno != EEXIST) {
                error = systemError("Ordner kann nicht angelegt werden", errno);
                return {};
            }
            next = openat(current.get(), part, kFlags);
        }
        if (next < 0) {
            int saved = errno;
            if (missing != nullptr) {
                *missing = saved == ENOENT;
            }
            error =
                saved == ELOOP || saved == ENOTDIR
                    ? "Ein Teil des Pfades ist ein Link oder eine Datei, kein Ordner: " + parts[i]
                    : systemError("Ordner kann nicht geöffnet werden", saved);
            return {};
        }
        current.reset(next);
    }
    return current;
}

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
