// A scripted stand-in for the archive component behind a batch run: reports
// per archive when its directory is read and when it is unpacked, progress
// with a pump per callback, and the folder that was current at each run.
#pragma once

#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/batch_archiver.h"
#include "platform/toolkit.h"

// What the scripted archiver does for one archive file.
struct ArchiveScript {
    std::vector<ZipReport> onList;
    std::vector<ZipReport> onRun;
    std::int64_t total = 10;
    int callbacks = 1;                    // engine callbacks during the run
    int written = 1;                      // ExtractedCount after the run
    std::function<void(int)> atCallback;  // called with the callback's number
    std::vector<ZipDirEntry> entries;     // the directory SetZipFilename reads
};

class ScriptedArchiver : public BatchArchiver {
  public:
    explicit ScriptedArchiver(Toolkit& toolkit) : toolkit_(toolkit) {}

    std::map<std::string, ArchiveScript> scripts;  // by archive path
    std::vector<ZipReport> onLoad;
    std::vector<std::string> calls;
    std::vector<std::string> runFolders;  // the current folder at each RunExtraction
    ExtrOpts options;
    std::string password;
    std::vector<std::string> patterns;
    nameenc::NameEncoding encoding = nameenc::NameEncoding::Auto;
    std::vector<std::string> cancelledRuns;
    ConflictPolicy conflict = ConflictPolicy::Skip;
    bool skipJunk = false;
    std::vector<std::string> excludes;
    std::vector<std::vector<std::string>> runPatterns;  // the include patterns at each run
    std::vector<ConflictPolicy> conflictAnswers;        // what the handler answered, in order
    // By archive path: the entries whose existing files are asked about
    // during its run, in order.
    std::map<std::string, std::vector<std::string>> conflicts;

    void SetOnProgress(ProgressHandler handler) override { progress_ = std::move(handler); }
    void SetOnReport(ReportHandler handler) override { report_ = std::move(handler); }
    void LoadEngine() override {
        calls.push_back("LoadEngine");
        emit(onLoad);
    }
    void UnloadEngine() override { calls.push_back("UnloadEngine"); }
    void SetExtrBaseDir(const std::string& dir) override { calls.push_back("ExtrBaseDir " + dir); }
    void SetExtrOptions(ExtrOpts value) override { options = value; }
    void SetPassword(const std::string& value) override { password = value; }
    void SetNameEncoding(nameenc::NameEncoding value) override { encoding = value; }
    void SetFSpecArgs(const std::vector<std::string>& value) override { patterns = value; }
    void SetConflictPolicy(ConflictPolicy value) override { conflict = value; }
    void SetOnConflict(ConflictHandler handler) override { conflict_ = std::move(handler); }
    void SetEntryFilter(bool junk, const std::vector<std::string>& patterns) override {
        skipJunk = junk;
        excludes = patterns;
    }
    void SetZipFilename(const std::string& path) override {
        calls.push_back("ZipFilename " + path);
        current_ = path;
        emit(scripts[path].onList);
    }
    const std::vector<ZipDirEntry>& Entries() const override {
        auto found = scripts.find(current_);
        return found == scripts.end() ? none_ : found->second.entries;
    }
    void RunExtraction() override {
        calls.push_back("RunExtraction");
        char* cwd = ::getcwd(nullptr, 0);
        runFolders.push_back(cwd ? cwd : "");
        std::free(cwd);
        cancel_ = false;
        written_ = 0;
        ArchiveScript& script = scripts[current_];
        runPatterns.push_back(patterns);
        patterns.clear();  // the component uses them up
        progress_(ProgressType::ByteTotalKnown, "", script.total);
        for (const std::string& path : conflicts[current_])
            conflictAnswers.push_back(conflict_ ? conflict_(path) : ConflictPolicy::Skip);
        for (int i = 0; i < script.callbacks && !cancel_; ++i) {
            if (script.atCallback)
                script.atCallback(i);
            progress_(ProgressType::FileStarted, "file" + std::to_string(i), 0);
            progress_(ProgressType::BytesDone, "", script.total / script.callbacks);
            toolkit_.processMessages();  // the component pumps at every callback
        }
        if (cancel_)
            cancelledRuns.push_back(current_);
        else
            written_ = script.written;
        emit(script.onRun);
    }
    std::int32_t ExtractedCount() const override { return written_; }
    void SetCancelRequested(bool value) override { cancel_ = value; }

  private:
    void emit(const std::vector<ZipReport>& reports) {
        for (const ZipReport& r : reports)
            if (report_)
                report_(r);
    }

    Toolkit& toolkit_;
    ProgressHandler progress_;
    ReportHandler report_;
    ConflictHandler conflict_;
    std::string current_;
    std::vector<ZipDirEntry> none_;
    bool cancel_ = false;
    std::int32_t written_ = 0;
};

inline ZipReport componentFault(int id, const std::string& text) {
    return {ReportOrigin::Component, id, ReportSeverity::Error, text};
}
inline ZipReport engineReport(ReportSeverity severity, int code, const std::string& text) {
    return {ReportOrigin::Engine, code, severity, text};
}
