// Archives unpacked ahead of their turn: the observer hears the same events
// in the same order as when the archives go one after another, the runs
// really overlap, each writes only into its own folder without touching the
// current folder, a stop cancels the archives on their way and reports them
// as far as they got, and archives that must wait run in their turn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "batch/batch_run.h"
#include "tests/batch/batch_folders.h"

namespace {

namespace fs = std::filesystem;

struct StageScript {
    std::vector<ZipReport> onList;  // when the directory is read
    std::vector<ZipReport> onRun;   // after the files
    int files = 2;
    bool spans = false;           // a disk of a multi-disk set
    bool untilCancelled = false;  // keeps writing files until it is cancelled
    bool slow = false;            // takes a millisecond per file
    std::string waitFor;          // the run first waits for this archive's run to end
    std::string waitForRun;       // ... or to begin
    std::vector<ZipDirEntry> entries;
};

// What every archiver of one run shares: the scripts by archive file name
// and what happened, in order.
struct Stage {
    std::map<std::string, StageScript> scripts;
    bool siblings = true;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;

    void note(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(line);
    }
};

class StageArchiver : public BatchArchiver {
  public:
    StageArchiver(Stage& stage, bool sibling) : stage_(stage), sibling_(sibling) {}

    void SetOnProgress(ProgressHandler handler) override { progress_ = std::move(handler); }
    void SetOnReport(ReportHandler handler) override { report_ = std::move(handler); }
    void LoadEngine() override {}
    void UnloadEngine() override {}
    void SetExtrBaseDir(const std::string&) override {}
    void SetExtrOptions(ExtrOpts) override {}
    void SetPassword(const std::string&) override {}
    void SetNameEncoding(nameenc::NameEncoding) override {}
    void SetFSpecArgs(const std::vector<std::string>&) override {}
    void SetConflictPolicy(ConflictPolicy) override {}
    void SetOnConflict(ConflictHandler) override {}
    void SetEntryFilter(bool, const std::vector<std::string>&) override {}
    void SetZipFilename(const std::string& path) override {
        name_ = fs::path(path).filename().string();
        for (const ZipReport& report : stage_.scripts[name_].onList)
            report_(report);
    }
    const std::vector<ZipDirEntry>& Entries() const override {
        return stage_.scripts[name_].entries;
    }
    std::int32_t ExtractedCount() const override { return written_; }
    void SetCancelRequested(bool value) override { cancel_ = value; }
    std::unique_ptr<BatchArchiver> MakeSibling() override {
        return stage_.siblings ? std::make_unique<StageArchiver>(stage_, true) : nullptr;
    }
    void SetExtrBaseFolder(int folder) override { folder_ = folder; }
    bool TakesTargetFolder() override { return true; }
    bool SpansDisks() const override { return stage_.scripts[name_].spans; }

    void RunExtraction() override {
        const StageScript& script = stage_.scripts[name_];
        cancel_ = false;
        written_ = 0;
        waitForOther("ended " + script.waitFor, !script.waitFor.empty());
        waitForOther("run " + script.waitForRun, !script.waitForRun.empty());
        stage_.note("run " + name_ + (sibling_ ? " ahead in " : " here in ") + where());
        stage_.changed.notify_all();
        progress_(ProgressType::ByteTotalKnown, "", 10);
        for (int i = 0; !cancel_ && (script.untilCancelled || i < script.files); ++i) {
            const std::string file = "file" + std::to_string(i);
            const int fd = ::openat(folder_ >= 0 ? folder_ : AT_FDCWD, file.c_str(),
                                    O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                ++written_;
            }
            progress_(ProgressType::FileStarted, file, 0);
            progress_(ProgressType::BytesDone, "", 1);
            if (script.untilCancelled || script.slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const ZipReport& report : script.onRun)
            report_(report);
        std::lock_guard<std::mutex> lock(stage_.mutex);
        stage_.log.push_back("ended " + name_);
        stage_.changed.notify_all();
    }

  private:
    // Waits until the log has a line starting with `line`.
    void waitForOther(const std::string& line, bool wanted) {
        if (!wanted)
            return;
        std::unique_lock<std::mutex> lock(stage_.mutex);
        auto logged = [&] {
            return std::any_of(stage_.log.begin(), stage_.log.end(),
                               [&](const std::string& l) { return l.rfind(line, 0) == 0; });
        };
        if (!stage_.changed.wait_for(lock, std::chrono::seconds(10), logged))
            stage_.log.push_back("gave up waiting for " + line);
    }
    // The folder written into: the given one, or the current folder.
    std::string where() const {
        if (folder_ < 0)
            return "current " + fs::current_path().filename().string();
        return "folder " +
               fs::read_symlink("/proc/self/fd/" + std::to_string(folder_)).filename().string();
    }

    Stage& stage_;
    bool sibling_;
    ProgressHandler progress_;
    ReportHandler report_;
    std::string name_;
    int folder_ = -1;
    bool cancel_ = false;
    std::int32_t written_ = 0;
};

class RecordingObserver : public BatchObserver {
  public:
    std::vector<std::string> events;
    std::function<bool()> stop = [] { return false; };
    std::function<bool()> cancel = [] { return false; };
    void archiveStarting(int number, int count, const ArchiveResult& archive) override {
        events.push_back("start " + std::to_string(number) + "/" + std::to_string(count) + " " +
                         archive.name + " -> " + archive.target);
    }
    void archiveProgress(ProgressType kind, const std::string& name, std::int64_t amount) override {
        events.push_back("progress " + std::to_string(static_cast<int>(kind)) + " " + name + " " +
                         std::to_string(amount));
    }
    void archiveReport(const ArchiveResult* archive, const ArchiveReport& report) override {
        events.push_back("report " + (archive ? archive->name : std::string("-")) + " " +
                         report.text);
    }
    void archiveFinished(const ArchiveResult& archive) override {
        events.push_back("finished " + archive.name + " " + stateText(archive.state) + " " +
                         archiveCounts(archive));
    }
    bool stopRequested() override { return stop(); }
    bool cancelRequested() override { return cancel(); }
};

class BatchAheadTest : public ::testing::Test, protected BatchFolders {
  protected:
    BatchAheadTest() : BatchFolders("ravelbox-ahead") {}

    BatchResult run(const std::vector<std::string>& names) {
        StageArchiver archiver(stage, false);
        BatchExtractor extractor(archiver, observer);
        return extractor.run(settings, plainItems(names));
    }

    // Everything below the base folder, as sorted relative paths.
    std::vector<std::string> tree() const {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(settings.baseFolder))
            paths.push_back(fs::relative(entry.path(), settings.baseFolder).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    Stage stage;
    RecordingObserver observer;
};

TEST_F(BatchAheadTest, ObserverHearsTheSameEventsAsWhenArchivesGoOneAfterAnother) {
    stage.scripts["b.zip"].onList = {{ReportOrigin::Component, 10202, ReportSeverity::Error,
                                      "Zentralverzeichnis nicht gefunden"}};
    stage.scripts["c.zip"].onRun = {
        {ReportOrigin::Engine, 40, ReportSeverity::Warning,
         "x: Datei existiert und wurde behalten"},
        {ReportOrigin::Engine, 24, ReportSeverity::Error, "y: CRC-Fehler"}};
    stage.scripts["c.zip"].files = 3;
    const std::vector<std::string> names = {"a.zip", "b.zip", "sub/a.zip", "c.zip", "d.zip"};

    std::vector<std::string> events[2];
    std::vector<std::string> trees[2];
    std::vector<std::string> logs[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
        fs::remove_all(settings.baseFolder);
        stage.siblings = ahead == 1;
        stage.log.clear();
        observer.events.clear();
        BatchResult result = run(names);
        events[ahead] = observer.events;
        trees[ahead] = tree();
        logs[ahead] = stage.log;
        EXPECT_EQ(archiveCountLine(result), "3 von 5 Zip-Dateien entpackt, 2 mit Fehlern");
        EXPECT_EQ(result.archives[2].target, settings.baseFolder + "/a (2)/");
        EXPECT_EQ(result.archives[3].kept, 1);
        EXPECT_EQ(result.archives[3].failedEntries, 1);
        EXPECT_EQ(result.archives[3].written, 3);
    }
    EXPECT_EQ(events[1], events[0]);
    EXPECT_EQ(trees[1], trees[0]);
    EXPECT_EQ(std::count(trees[1].begin(), trees[1].end(), "a (2)/file1"), 1);
    // The first run went through the current folder, the second through
    // the folders given to the siblings.
    EXPECT_NE(std::find(logs[0].begin(), logs[0].end(), "run d.zip here in current d"),
              logs[0].end());
    EXPECT_NE(std::find(logs[1].begin(), logs[1].end(), "run d.zip ahead in folder d"),
              logs[1].end());
}

TEST_F(BatchAheadTest, ArchivesRunAtOnceAndAreShownInOrder) {
    // a's run ends only after b's: that can only happen when b runs ahead.
    stage.scripts["a.zip"].waitFor = "b.zip";
    const fs::path before = fs::current_path();
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_EQ(stage.log, (std::vector<std::string>{"run b.zip ahead in folder b", "ended b.zip",
                                                   "run a.zip ahead in folder a", "ended a.zip"}));
    ASSERT_EQ(observer.events.size(), 14u);
    EXPECT_EQ(observer.events[0], "start 1/2 a.zip -> " + settings.baseFolder + "/a/");
    EXPECT_EQ(observer.events[6], "finished a.zip entpackt 2 geschrieben, 0 behalten");
    EXPECT_EQ(observer.events[7], "start 2/2 b.zip -> " + settings.baseFolder + "/b/");
    EXPECT_TRUE(result.success());
    EXPECT_EQ(fs::current_path(), before);
}

// Once a, b and c are on their way, the user stops during a: a stop lets
// every archive begun finish and begins no other, a cancel stops each of
// them where it is. With a, b and c still running, d is never begun.
TEST_F(BatchAheadTest, StopFinishesTheArchivesOnTheirWayAndCancelStopsThem) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "stop");
        fs::remove_all(settings.baseFolder);
        stage.log.clear();
        observer.events.clear();
        for (const char* name : {"a.zip", "b.zip", "c.zip"})
            stage.scripts[name].untilCancelled = cancel;
        stage.scripts["a.zip"].waitForRun = "c.zip";  // the stop comes during a
        for (const char* name : {"b.zip", "c.zip"}) {
            stage.scripts[name].slow = true;  // still at work when a ends
            stage.scripts[name].files = 50;
        }
        bool stopping = false;
        auto threeRunning = [&] {
            std::lock_guard<std::mutex> lock(stage.mutex);
            stopping = stopping || std::count_if(stage.log.begin(), stage.log.end(), [](auto& l) {
                                       return l.rfind("run ", 0) == 0;
                                   }) >= 3;
            return stopping;
        };
        observer.cancel = [&] { return cancel && threeRunning(); };
        observer.stop = [&] { return threeRunning(); };
        BatchResult result = run({"a.zip", "b.zip", "c.zip", "d.zip"});
        EXPECT_TRUE(result.stopped);
        ASSERT_EQ(result.archives.size(), 4u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(result.archives[i].state,
                      cancel ? ArchiveState::Stopped : ArchiveState::Unpacked)
                << i;
            EXPECT_GT(result.archives[i].written, 0) << i;  // the files it wrote are counted
        }
        const ArchiveResult& last = result.archives[3];
        if (cancel) {
            EXPECT_EQ(last.state, ArchiveState::Skipped);
        } else {
            EXPECT_EQ(result.archives[2].written, 50);
            // d may have been begun once a had ended: then it is finished too.
            EXPECT_TRUE(last.state == ArchiveState::Skipped || last.written == 2);
        }
        EXPECT_EQ(fs::exists(settings.baseFolder + "/d"), last.state != ArchiveState::Skipped);
        const std::string lastShown = cancel ? "finished c.zip abgebrochen" : "finished ";
        EXPECT_EQ(observer.events.back().rfind(lastShown, 0), 0u) << observer.events.back();
    }
}

// While a long archive is shown, the small ones after it are unpacked as
// others end, up to several archives ahead, never more than three at once.
TEST_F(BatchAheadTest, SmallArchivesAfterALongOneAreUnpackedWhileItRuns) {
    stage.scripts["a.zip"].waitFor = "f.zip";
    BatchResult result = run({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip", "f.zip", "g.zip"});
    EXPECT_TRUE(result.success());
    for (const std::string& line : stage.log)
        EXPECT_EQ(line.find("gave up"), std::string::npos) << line;
    int running = 0;
    int most = 0;
    for (const std::string& line : stage.log) {
        running += line.rfind("run ", 0) == 0 ? 1 : -1;
        most = std::max(most, running);
    }
    EXPECT_LE(most, 3);
    EXPECT_EQ(observer.events.front().rfind("start 1/7 a.zip", 0), 0u);
}

// A disk of a multi-disk set may ask for disks; an LZMA entry takes memory
// that the engine's budget bounds per job only.
TEST_F(BatchAheadTest, ArchivesThatMustWaitRunInTheirTurnOnTheRunsOwnArchiver) {
    stage.scripts["s.zip"].spans = true;
    ZipDirEntry lzma;
    lzma.FileName = "big.bin";
    lzma.Method = 14;
    ZipDirEntry deflated;
    deflated.FileName = "small.txt";
    deflated.Method = 8;
    stage.scripts["l.zip"].entries = {deflated, lzma};
    stage.scripts["b.zip"].entries = {deflated};
    BatchResult result = run({"a.zip", "s.zip", "b.zip", "l.zip"});
    EXPECT_TRUE(result.success());
    EXPECT_EQ(stage.log, (std::vector<std::string>{"run a.zip ahead in folder a", "ended a.zip",
                                                   "run s.zip here in current s", "ended s.zip",
                                                   "run b.zip ahead in folder b", "ended b.zip",
                                                   "run l.zip here in current l", "ended l.zip"}));
}

// Unpacked where the archives are: an archive in the folder an earlier one
// is unpacked into (a/b.zip after a.zip), or one whose folder holds an
// earlier archive (c.zip after c/d.zip), waits for the earlier to be done.
TEST_F(BatchAheadTest, ArchivesInsideAnotherOnesFolderWaitForIt) {
    settings.baseFolder = settings.sourceFolder;
    BatchResult result = run({"a.zip", "a/b.zip", "c/d.zip", "c.zip", "e.zip"});
    EXPECT_TRUE(result.success());
    auto position = [&](const std::string& line) {
        auto found = std::find(stage.log.begin(), stage.log.end(), line);
        EXPECT_NE(found, stage.log.end()) << line;
        return found - stage.log.begin();
    };
    EXPECT_LT(position("ended a.zip"), position("run b.zip here in current b"));
    EXPECT_LT(position("ended d.zip"), position("run c.zip here in current c"));
    position("run e.zip ahead in folder e");
}

TEST_F(BatchAheadTest, OnlyPlainRunsIntoFoldersOfTheirOwnGoAhead) {
    struct Row {
        const char* what;
        std::function<void(BatchSettings&)> change;
    };
    const Row rows[] = {
        {"base layout", [](BatchSettings& s) { s.layout = TargetLayout::Base; }},
        {"asked conflicts", [](BatchSettings& s) { s.conflict = ConflictPolicy::Ask; }},
    };
    for (const Row& row : rows) {
        BatchSettings plain = settings;
        row.change(settings);
        stage.log.clear();
        run({"a.zip"});
        for (const std::string& line : stage.log)
            EXPECT_EQ(line.find("ahead"), std::string::npos) << row.what << ": " << line;
        settings = plain;
    }
}

}  // namespace
