// Everything the engine writes goes through here: folders opened level by
// level below the job's current folder without following links, files written
// under a temporary name and renamed into place, links made the same way.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <string>
#include <vector>

namespace unpacker {

// Owns a file descriptor.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

// What lies at a name in a folder.
struct ExistingFile {
    bool exists = false;
    bool isDirectory = false;
    struct timespec mtime {};
};

// A file being written under a temporary name in its folder.
struct TemporaryFile {
    UniqueFd fd;
    std::string name;
};

class TargetFolder {
  public:
    // Takes a descriptor of the process's current folder.
    TargetFolder();
    // Takes a descriptor of its own of the open folder `folder`; the
    // caller's descriptor stays the caller's.
    explicit TargetFolder(int folder);

    bool valid() const { return root_.valid(); }
    int root() const { return root_.get(); }

    static ExistingFile inspect(int folder, const std::string& name);

    // Creates an empty file with a fresh name in `folder`; permission bits are
    // reduced by the umask.
    static bool createTemporary(int folder, mode_t mode, TemporaryFile& file, std::string& error);

    // Renames the temporary name to `name`; without `replace` an existing
    // name is kept and `existed` set.
    static bool commit(int folder, const std::string& temporary, const std::string& name,
                       bool replace, bool& existed, std::string& error);

    static bool createLink(int folder, const std::string& target, const std::string& name,
                           bool replace, bool& existed, std::string& error);

    static bool writeAll(int fd, const uint8_t* data, size_t size, std::string& error);

    static void removeName(int folder, const std::string& name);

  private:
    UniqueFd root_;
};

// The calls a commit makes, each on names in one folder; tests stand in for
// file systems that lack some of them.
struct RenameCalls {
    int (*renameNoReplace)(int folder, const char* from, const char* to);
    int (*link)(int folder, const char* from, const char* to);
    int (*rename)(int folder, const char* from, const char* to);
};

const RenameCalls& systemRenameCalls();

// Moves `from` to `to` in `folder`. Without `replace` an existing `to` is
// kept (and `existed` set): by RENAME_NOREPLACE, else by a hard link, else,
// where the file system has neither, by a plain rename after a look that the
// name is free.
bool renameInto(int folder, const std::string& from, const std::string& to, bool replace,
                bool& existed, std::string& error, const RenameCalls& calls = systemRenameCalls());

// A fresh name of the engine's temporary pattern (see isTemporaryName).
std::string temporaryName();

// Whether `name` has the form of the engine's temporary names.
bool isTemporaryName(const std::string& name);

// Removes the engine's temporary files and links in `folder` whose change
// time is more than a day before `now` and that no process holds: what a
// killed run left behind. Returns how many went.
size_t removeStaleTemporaries(int folder, time_t now);

// The process's umask, read without changing it.
mode_t currentUmask();

std::string systemError(const char* what, int error);

}  // namespace unpacker
