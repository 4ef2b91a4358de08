// The folders of one job, each opened once: entries in a folder reuse its
// descriptor instead of walking every level from the target again. Every
// level is opened with O_DIRECTORY | O_NOFOLLOW below the job's target, so
// nothing is ever written through a symbolic link or outside the target.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/target_folder.h"

namespace unpacker {

// A folder descriptor shared by the table and the entries written into it.
using SharedFd = std::shared_ptr<const UniqueFd>;

class FolderTable {
  public:
    // Holds at most a quarter of the process's allowed descriptors open, at
    // most 512 and at least 16; the least recently used go first (entries
    // still writing into one keep it open until they finish).
    explicit FolderTable(const TargetFolder& target);
    // With a limit of its own (tests).
    FolderTable(const TargetFolder& target, size_t openLimit);

    // The folder made of the first `count` parts, opened (and, with
    // `create`, made) level by level from the deepest one already known.
    // Null on failure, with the reason in `error`; `missing` tells a level
    // that does not exist (only without `create`). The first time a folder
    // that was there before the job is opened, stale temporary files in it go.
    SharedFd open(const std::vector<std::string>& parts, size_t count, bool create,
                  std::string& error, bool* missing = nullptr);

    // How many folders are held open now.
    size_t openCount() const;

  private:
    struct Slot {
        SharedFd fd;
        uint64_t lastUse = 0;
    };

    SharedFd find(const std::string& key);
    void remember(const std::string& key, SharedFd fd);
    void evictOldest();

    const TargetFolder& target_;
    const size_t openLimit_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Slot> folders_;  // by "a/b/c/"
    std::unordered_set<std::string> cleaned_;        // folders looked through for leftovers
    uint64_t clock_ = 0;
};

}  // namespace unpacker
