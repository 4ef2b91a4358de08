// The batch core shared by the wizard and the command line: it unpacks a list
// of items one after another through the archive component, each into a
// checked folder of its own or into the base folder, and collects one result
// per archive. Front-ends configure it, watch it through BatchObserver and
// show the result; they hold no batch logic of their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/archive_ahead.h"
#include "batch/archive_set.h"
#include "batch/batch_archiver.h"
#include "batch/batch_result.h"
#include "batch/batch_settings.h"
#include "batch/conflict_answers.h"
#include "batch/done_check.h"
#include "batch/password_finder.h"
#include "batch/target_folder.h"

// An answer to the question about one existing file under ConflictPolicy::Ask:
// [j]a, [n]ein, [a]lle, [k]eine, [u]mbenennen.
enum class ConflictAnswer { Overwrite, Skip, OverwriteAll, SkipAll, Rename };

// What a front-end sees of a run while it goes on. Every call comes on the
// thread that called run(), from inside the run.
class BatchObserver {
  public:
    virtual ~BatchObserver() = default;
    // Archive `number` of `count` is about to be unpacked; its directory has
    // been read and its folder prepared (the result may already hold a fault).
    virtual void archiveStarting(int /*number*/, int /*count*/, const ArchiveResult& /*archive*/) {}
    virtual void archiveProgress(ProgressType /*kind*/, const std::string& /*filename*/,
                                 std::int64_t /*amount*/) {}
    // A report has been added to `archive` (or to the run, with `archive` null).
    virtual void archiveReport(const ArchiveResult* /*archive*/, const ArchiveReport& /*report*/) {}
    virtual void archiveFinished(const ArchiveResult& /*archive*/) {}
    // An encrypted archive that none of the known passwords opens, asked only
    // when the settings allow it: the password to try (attempt 1, 2, 3), or
    // nothing to give up on the archive.
    virtual std::optional<std::string> passwordRequested(const ArchiveResult& /*archive*/,
                                                         int /*attempt*/) {
        return std::nullopt;
    }
    // ConflictPolicy::Ask: what to do about the existing file `path` (as the
    // entry names it) in the archive's target.
    virtual ConflictAnswer conflictQuestion(const ArchiveResult& /*archive*/,
                                            const std::string& /*path*/) {
        return ConflictAnswer::Skip;
    }
    // Asked between archives: true stops the run before the next one.
    virtual bool stopRequested() { return false; }
    // Asked at every progress event: true cancels the archive being unpacked.
    virtual bool cancelRequested() { return false; }
};

class BatchExtractor {
  public:
    BatchExtractor(BatchArchiver& archiver, BatchObserver& observer);

    BatchResult run(const BatchSettings& settings, const std::vector<BatchItem>& items);

  private:
    // The folder chosen for an archive and the run's reports about it.
    struct PreparedTarget {
        TargetFolder folder;
        std::vector<ArchiveReport> reports;
    };

    void configure(BatchArchiver& archiver, const BatchSettings& settings) const;
    void unpackItem(const BatchSettings& settings, const BatchItem& item, int number, int count);
    bool checkItem(const BatchSettings& settings, const BatchItem& item);
    bool choosePassword();
    void attachHandlers();
    TargetFolder prepareTarget(const BatchSettings& settings, const BatchItem& item);
    PreparedTarget chooseTarget(const BatchSettings& settings, const BatchItem& item);

    // Unpacking ahead (archive_ahead.h): while the observer follows one
    // archive, the next ones are unpacked on threads of their own and
    // shown in order when their turn comes. Only archives that need no
    // question and go into folders of their own are unpacked ahead.
    bool canRunAhead(const BatchSettings& settings);
    void launchAhead(const BatchSettings& settings, const std::vector<BatchItem>& items, int from);
    bool overlapsEarlier(const BatchSettings& settings, const std::vector<BatchItem>& items,
                         int index, int from) const;
    std::unique_ptr<ArchiveAhead> startAhead(const BatchSettings& settings, const BatchItem& item,
                                             ArchiveResult& archive);
    void showAhead(ArchiveAhead& ahead, int number, int count, bool launching);
    void showAheadAfterStop(int from, int count);
    void cancelWhenAsked();
    void extractInto(const TargetFolder& folder);
    void runComponent();
    void settleState();

    // The run's options beyond the plain unpacking (batch_run_options.cpp):
    // test only, skip-done, the smart layout, nested archives, removing
    // the archive after success. Not reached when none of them is on.
    static bool asksForOptions(const BatchSettings& settings);
    void unpackWithOptions(const BatchSettings& settings, const BatchItem& item, int number,
                           int count);
    void testArchive(int number, int count);
    bool skipWhenDone(const BatchSettings& settings, const BatchItem& item,
                      const std::vector<ZipDirEntry>& entries, int number, int count);
    void unpackSmart(const BatchSettings& settings, const BatchItem& item,
                     const std::vector<ZipDirEntry>& entries, int number, int count);
    void unpackNested(const BatchSettings& settings, const BatchItem& item,
                      const TargetFolder& folder, const std::vector<ZipDirEntry>& entries);
    void removeWhenClean(const BatchSettings& settings, const std::vector<ZipDirEntry>& entries,
                         const EntryPlacement& placement);

    void onReport(const ZipReport& report);
    void countReport(const ArchiveReport& report);
    void onProgress(ProgressType kind, const std::string& filename, std::int64_t amount);
    void addReport(ReportSeverity severity, const std::string& text);
    void addReport(const ArchiveReport& report);

    BatchArchiver& archiver_;
    BatchObserver& observer_;

    BatchResult result_;
    TargetFolder base_;
    FolderNames folderNames_;
    std::unique_ptr<PasswordFinder> passwords_;
    ArchiveResult* current_ = nullptr;
    bool extracting_ = false;
    bool cancelled_ = false;
    bool engineMissing_ = false;
    struct timespec archiveStarted_ {};         // when the current archive began, for removing it
    std::vector<std::string> includePatterns_;  // handed over before each archive
    ConflictAnswers conflictAnswers_;
    ExtrOpts options_;

    bool runsAhead_ = false;
    const BatchSettings* settings_ = nullptr;  // of the run going on
    const std::vector<BatchItem>* items_ = nullptr;
    std::deque<std::unique_ptr<ArchiveAhead>> ahead_;  // the items up to nextAhead_, in order
    int nextAhead_ = 0;                                // the first item not launched
    int notAhead_ = -1;                                // an item that must wait for its turn
    std::string resolvedBase_;                         // with links resolved, ending in "/"
    std::string resolvedSource_;
    ArchiveAhead* live_ = nullptr;  // the one the observer follows now
};
