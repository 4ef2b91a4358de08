// The home trash in the freedesktop.org trash layout: see ZipTrash.h.
#include "zip/ZipTrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

// Distinct names tried for a file whose name is already in the trash.
constexpr int NameAttempts = 1000;

std::string TrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + "/.local/share/Trash";
}

bool MakeFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string level = path.substr(0, at);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return {};
    std::string absolute = std::string(cwd) + "/" + path;
    std::free(cwd);
    return absolute;
}

// The Path key holds the name URL-escaped: every byte outside the unreserved
// set and '/' becomes %XX.
std::string EscapedPath(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') ||
                          std::string_view("-_.!~*'()/").find(c) != std::string_view::npos;
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The device of `path`, or of the nearest folder above it that exists.
bool DeviceOf(std::string path, dev_t& device) {
    struct stat info;
    while (lstat(path.c_str(), &info) != 0) {
        if (path == "/")
            return false;
        path = ParentOf(path);
    }
    device = info.st_dev;
    return true;
}

// The top folder of the file system that holds `absolute` (its mount point).
std::string TopFolderOf(const std::string& absolute, dev_t device) {
    std::string top = ParentOf(absolute);
    while (top != "/") {
        struct stat info;
        const std::string up = ParentOf(top);
        if (lstat(up.c_str(), &info) != 0 || info.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// A trash folder below a file system's top folder is used only when it is a
// real folder of ours (not a link someone else placed there).
bool OwnFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 0077) == 0;
}

// A shared "$topdir/.Trash" must be a sticky folder, not a link.
bool SharedTrashUsable(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX);
}

// Where a file goes: the home trash when it lies on the same file system,
// else "$topdir/.Trash/$uid" (a shared sticky folder there) or
// "$topdir/.Trash-$uid"; `recorded` is the path the .trashinfo keeps
// (relative to the top folder for those). Empty when none can be used.
std::string TrashFolderFor(const std::string& absolute, std::string& recorded) {
    recorded = absolute;
    const std::string home = TrashFolder();
    struct stat file;
    dev_t homeDevice = 0;
    if (lstat(absolute.c_str(), &file) != 0)
        return {};
    if (!home.empty() && DeviceOf(home, homeDevice) && homeDevice == file.st_dev)
        return home;
    const std::string top = TopFolderOf(absolute, file.st_dev);
    const std::string uid = std::to_string(getuid());
    const std::string prefix = top == "/" ? "" : top;
    recorded = absolute.substr(prefix.size() + 1);
    const std::string shared = prefix + "/.Trash";
    if (SharedTrashUsable(shared) && OwnFolder(shared + "/" + uid))
        return shared + "/" + uid;
    if (OwnFolder(prefix + "/.Trash-" + uid))
        return prefix + "/.Trash-" + uid;
    return {};
}

}  // namespace

bool MoveToTrash(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    const std::string base = BaseName(path);
    std::string recorded;
    const std::string trash = absolute.empty() ? std::string() : TrashFolderFor(absolute, recorded);
    if (trash.empty() || base.empty() || !MakeFolders(trash + "/files") ||
        !MakeFolders(trash + "/info"))
        return false;
    const std::string record =
        "[Trash Info]\nPath=" + EscapedPath(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int attempt = 1; attempt <= NameAttempts; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        const std::string info = trash + "/info/" + name + ".trashinfo";
        const std::string target = trash + "/files/" + name;
        // Creating the .trashinfo exclusively reserves the name.
        const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = WriteAll(fd, record);
        close(fd);
        struct stat existing;
        const bool nameTaken = lstat(target.c_str(), &existing) == 0;
        if (written && !nameTaken && rename(path.c_str(), target.c_str()) == 0)
            return true;
        unlink(info.c_str());
        if (!nameTaken)
            return false;
    }
    return false;
}
