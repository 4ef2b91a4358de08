// Folder descriptors of one job, opened once and shared by all entries.
#include "engine/folder_table.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace unpacker {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The table's key of the first `count` parts: "a/b/c/".
std::string keyOf(const std::vector<std::string>& parts, size_t count) {
    std::string key;
    for (size_t i = 0; i < count; ++i) {
        key += parts[i];
        key += '/';
    }
    return key;
}

// Opens one level below `parent`, making it first when asked to. Never
// follows a link: a link or a file in its place fails with ELOOP or ENOTDIR.
// `makeFailed` tells that making it failed, not opening it.
int openLevel(int parent, const std::string& part, bool create, bool& made, bool& makeFailed) {
    made = makeFailed = false;
    int fd = openat(parent, part.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT && create) {
        if (mkdirat(parent, part.c_str(), 0777) != 0 && errno != EEXIST) {
            makeFailed = true;
            return -1;
        }
        made = true;
        fd = openat(parent, part.c_str(), kFolderFlags);
    }
    return fd;
}

size_t openLimit() {
    struct rlimit limit {};
    rlim_t allowed = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    return static_cast<size_t>(std::clamp<rlim_t>(allowed / 4, 16, 512));
}

}  // namespace

FolderTable::FolderTable(const TargetFolder& target) : FolderTable(target, openLimit()) {}

FolderTable::FolderTable(const TargetFolder& target, size_t openLimit)
    : target_(target), openLimit_(std::max<size_t>(openLimit, 2)) {}

SharedFd FolderTable::find(const std::string& key) {
    auto it = folders_.find(key);
    if (it == folders_.end()) {
        return nullptr;
    }
    it->second.lastUse = ++clock_;
    return it->second.fd;
}

void FolderTable::remember(const std::string& key, SharedFd fd) {
    if (folders_.size() >= openLimit_) {
        evictOldest();
    }
    folders_[key] = Slot{std::move(fd), ++clock_};
}

// Drops the least recently used half of the table at once, so the sorting
// is paid once per many folders.
void FolderTable::evictOldest() {
    std::vector<std::pair<uint64_t, std::string>> byAge;
    byAge.reserve(folders_.size());
    for (const auto& [key, slot] : folders_) {
        byAge.emplace_back(slot.lastUse, key);
    }
    std::sort(byAge.begin(), byAge.end());
    for (size_t i = 0; i < byAge.size() / 2; ++i) {
        folders_.erase(byAge[i].second);
    }
}

size_t FolderTable::openCount() const {
    std::lock_guard lock(mutex_);
    return folders_.size();
}

SharedFd FolderTable::open(const std::vector<std::string>& parts, size_t count, bool create,
                           std::string& error, bool* missing) {
    std::lock_guard lock(mutex_);
    std::string key = keyOf(parts, count);
    SharedFd folder = find(key);
    size_t known = count;
    if (!folder) {
        // The deepest level already open; the target itself at worst.
        std::string prefix = key;
        while (known > 0 && !folder) {
            --known;
            prefix.resize(prefix.size() - parts[known].size() - 1);
            folder = find(prefix);
        }
        if (!folder) {
            UniqueFd root(fcntl(target_.root(), F_DUPFD_CLOEXEC, 0));
            if (!root.valid()) {
                error = systemError("Zielordner kann nicht geöffnet werden", errno);
                return nullptr;
            }
            folder = std::make_shared<const UniqueFd>(std::move(root));
            remember(prefix, folder);
        }
    }
    std::string levelKey = keyOf(parts, known);
    for (size_t i = known; i < count; ++i) {
        bool made = false;
        bool makeFailed = false;
        int next = openLevel(folder->get(), parts[i], create, made, makeFailed);
        if (next < 0) {
            int saved = errno;
            if (missing != nullptr) {
                *missing = saved == ENOENT;
            }
            error =
                saved == ELOOP || saved == ENOTDIR
                    ? "Ein Teil des Pfades ist ein Link oder eine Datei, kein Ordner: " + parts[i]
                    : systemError(makeFailed ? "Ordner kann nicht angelegt werden"
                                             : "Ordner kann nicht geöffnet werden",
                                  saved);
            return nullptr;
        }
        levelKey += parts[i];
        levelKey += '/';
        folder = std::make_shared<const UniqueFd>(next);
        remember(levelKey, folder);
        if (made) {
            cleaned_.insert(levelKey);  // nothing of an earlier run can be in it
        }
    }
    // A folder that was there before the job may hold what a killed run
    // left; each is looked through once per job.
    if (cleaned_.insert(key).second) {
        removeStaleTemporaries(folder->get(), time(nullptr));
    }
    return folder;
}

}  // namespace unpacker
