// File and folder questions: see ZipFiles.h.
#include "zip/ZipFiles.h"

#include <sys/stat.h>

// A failed stat, for a missing path or a denied search permission, also gives false.
bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WithTrailingSlash(std::string folder) {
    // Testing for empty first keeps back() defined; an empty folder becomes "/", the root, not the
    // current folder.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool HoldsPartFiles(DriveKind kind) {
    return kind == DriveKind::Fixed || kind == DriveKind::Remote;
}
