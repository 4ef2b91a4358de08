// The folder an archive is unpacked into: its name made safe, made unique
// within one run, created, and opened so that the folder checked is the
// folder written into.
#pragma once

#include <set>
#include <string>

// A folder name taken from an archive's stem: never empty, "." or "..", and
// without "/" or "\". `changed` tells that the name differs from the stem.
struct SafeFolderName {
    std::string name;
    bool changed = false;
};
SafeFolderName safeFolderName(const std::string& stem);

// The per-archive folder names one run has handed out: a second archive
// whose folder would be the same gets "name (2)", a third "name (3)", ...
class FolderNames {
  public:
    // `wanted` if it is still free in this run, else the first free
    // "wanted (n)"; the returned name counts as taken.
    std::string take(const std::string& wanted);
    // The name `take` would return, without taking it.
    std::string peek(const std::string& wanted) const;

  private:
    std::set<std::string> taken_;
};

// An opened target folder: a descriptor of the very folder that was checked,
// or the German reason it cannot be used.
class TargetFolder {
  public:
    TargetFolder() = default;
    ~TargetFolder();
    TargetFolder(TargetFolder&& other) noexcept;
    TargetFolder& operator=(TargetFolder&& other) noexcept;
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;

    // Creates the missing levels of `path` and opens it. A symbolic link at
    // the last level is followed: the user named this folder.
    static TargetFolder openBase(const std::string& path);
    // Creates the folder `name` in the opened folder `base` and opens it
    // without following a symbolic link.
    static TargetFolder openChild(const TargetFolder& base, const std::string& name);

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    static TargetFolder checked(int fd, std::string path);
    static TargetFolder failed(std::string path, std::string reason);

    int fd_ = -1;
    std::string path_;
    std::string reason_;
};

// The German text for a failed folder operation's errno.
std::string folderErrorText(int error);

// Makes `folder` the process's current folder while it lives and puts the
// one that was current before back when it ends.
class CurrentFolderSwitch {
  public:
    explicit CurrentFolderSwitch(const TargetFolder& folder);
    ~CurrentFolderSwitch();
    CurrentFolderSwitch(const CurrentFolderSwitch&) = delete;
    CurrentFolderSwitch& operator=(const CurrentFolderSwitch&) = delete;

    // False when the folder could not be made current; `reason` says why.
    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }

  private:
    int previous_ = -1;
    bool ok_ = false;
    std::string reason_;
};
