// An entry's file from its creation to its commit. Where the file system
// offers them, files are made unnamed (O_TMPFILE) and get their name only
// when they are committed (linkat): nothing half-written is ever visible,
// a cancelled or failed entry leaves no name behind, and no lock or clean-up
// is needed. Elsewhere a file is written under a temporary name, locked
// while it is written, and renamed into place.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <string>

#include "engine/target_folder.h"

namespace unpacker {

class OutputFiles {
  public:
    // Unnamed files are used (unless `allowUnnamed` is false) only where a
    // finished one can be linked by its descriptor (/proc/self/fd), which is
    // looked at once here.
    explicit OutputFiles(bool allowUnnamed = true);

    // Creates an empty file in `folder`; permission bits are reduced by the
    // umask. An unnamed file has an empty `file.name`.
    bool create(int folder, mode_t mode, TemporaryFile& file, std::string& error);

    // Whether unnamed files are being made (not after a file system refused one).
    bool unnamed() const { return unnamed_.load(std::memory_order_relaxed); }

  private:
    // Before the first unnamed file: whether one can be made and linked in
    // `folder` at all (a /proc without the descriptor links, or a security
    // policy refusing them, would fail every commit otherwise).
    bool unnamedWorks(int folder);

    std::atomic<bool> unnamed_;
    std::atomic<bool> probed_{false};
    std::mutex probeMutex_;
};

// Gives the written file its modification time. A named file is closed here
// (a failing close is a write error); an unnamed one stays open until it is
// committed, since closing it would discard it.
bool finishOutputFile(TemporaryFile& file, const struct timespec& mtime, std::string& error);

// Gives the file its real name in `folder`. Without `replace` an existing
// name is kept (and `existed` set): the file then stays pending, so another
// name can be tried, and the caller discards it when it gives up. On any
// other failure the file is discarded.
bool commitOutputFile(int folder, TemporaryFile& file, const std::string& name, bool replace,
                      bool& existed, std::string& error);

// Discards a file that will not be committed.
void discardOutputFile(int folder, TemporaryFile& file);

// Whether the file still waits for its commit.
inline bool pendingOutputFile(const TemporaryFile& file) {
    return file.fd.valid() || !file.name.empty();
}

}  // namespace unpacker
