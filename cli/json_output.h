// The machine-readable output of --json (schema in docs/CLI.md): one object
// for a listing, JSON Lines for a batch run (an object per archive as it
// finishes, then a summary object).
#pragma once

#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "cli/archive_listing.h"

// "2024-05-17T13:45:22" from an MS-DOS date and time (local time, as stored).
std::string isoDateTime(std::uint16_t date, std::uint16_t time);

// The listing of `path` as one JSON object, on one line.
std::string listingJson(const std::string& path, const ArchiveListing& listing);

// One archive's result as one JSON line (with the line end).
std::string archiveJsonLine(const ArchiveResult& archive);

// The run's closing JSON line: folders, counts, run reports, exit status.
std::string summaryJsonLine(const BatchResult& result, int exitStatus);

// Passes every event on to the human observer and writes an archive's JSON
// line to `out` when the archive finishes.
class JsonBatchObserver : public BatchObserver {
  public:
    JsonBatchObserver(BatchObserver& human, std::ostream& out) : human_(human), out_(out) {}

    void archiveStarting(int number, int count, const ArchiveResult& archive) override {
        human_.archiveStarting(number, count, archive);
    }
    void archiveProgress(ProgressType kind, const std::string& filename,
                         std::int64_t amount) override {
        human_.archiveProgress(kind, filename, amount);
    }
    void archiveReport(const ArchiveResult* archive, const ArchiveReport& report) override {
        human_.archiveReport(archive, report);
    }
    void archiveFinished(const ArchiveResult& archive) override;
    ConflictAnswer conflictQuestion(const ArchiveResult& archive,
                                    const std::string& path) override {
        return human_.conflictQuestion(archive, path);
    }
    bool stopRequested() override { return human_.stopRequested(); }
    bool cancelRequested() override { return human_.cancelRequested(); }

  private:
    BatchObserver& human_;
    std::ostream& out_;
};
