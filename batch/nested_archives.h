// Archives inside archives: the ".zip" entries a run wrote are unpacked
// beside them ("inner.zip" -> "inner/"), down to a given depth, within a
// budget of bytes that the inner archives' directories announce before any
// of them is unpacked. An inner archive past the budget is refused with a
// message naming it. Everything the inner archives report goes into the
// outer archive's result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_archiver.h"
#include "batch/target_folder.h"
#include "zip/ZipRecords.h"

class NestedArchives {
  public:
    struct Hooks {
        // Adds a report of the run to the outer archive's result.
        std::function<void(ReportSeverity, const std::string&)> report;
        // Runs the extraction in the current folder; the files written.
        std::function<int()> extract;
        // True once the user cancelled the archive.
        std::function<bool()> cancelled;
    };

    // `budget`: the bytes all inner archives of one outer archive may hold.
    NestedArchives(BatchArchiver& archiver, Hooks hooks, int depth, std::uint64_t budget);

    // Unpacks the inner archives among `entries`, which were unpacked into
    // `folder` (with or without their folder names). The files written.
    int unpack(const TargetFolder& folder, const std::vector<ZipDirEntry>& entries,
               bool folderNames);

    // "inner.zip" in any letter case.
    static bool isInnerArchive(const ZipDirEntry& entry);

  private:
    int unpackLevel(const TargetFolder& folder, const std::string& shownFolder,
                    const std::vector<ZipDirEntry>& entries, bool folderNames, int level);
    int unpackOne(const TargetFolder& folder, const std::string& shownFolder,
                  const std::string& path, bool folderNames, int level);

    BatchArchiver& archiver_;
    Hooks hooks_;
    int depth_;
    std::uint64_t left_;
    std::uint64_t budget_;
};

// The budget of a run: `limit` when set, else 10 times the outer archive's
// size on disk (all its parts).
std::uint64_t nestedBudget(std::uint64_t limit, const std::string& sourceFolder,
                           const std::vector<std::string>& parts);
