// Test doubles for the wizard model: a scripted archiver, an about box, a view
// and a fixed-width text measure, plus a fixture with a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/wizard.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"

// Records every call as a line of text and plays scripted progress during
// RunExtraction, pumping the toolkit after each event like the component does.
// "RunExtraction" is recorded with the folder that is current at the time.
class FakeArchiver : public BatchArchiver {
  public:
    struct Event {
        ProgressType kind;
        std::string name;
        std::int64_t size;
    };

    explicit FakeArchiver(Toolkit& toolkit) : toolkit_(toolkit) {}

    std::vector<std::string> calls;
    std::vector<Event> script;               // played for every archive
    std::set<std::string> failingArchives;   // RunExtraction reports an engine error
    std::string throwingArchive;             // RunExtraction throws
    std::function<void(int archive)> onRun;  // before the events of an archive
    std::vector<ZipReport> onLoad;           // reports of LoadEngine
    int runs = 0;

    void SetOnProgress(ProgressHandler handler) override { progress_ = std::move(handler); }
    void SetOnReport(ReportHandler handler) override { report_ = std::move(handler); }
    void LoadEngine() override {
        calls.push_back("LoadEngine");
        for (const ZipReport& r : onLoad)
            report_(r);
    }
    void UnloadEngine() override { calls.push_back("UnloadEngine"); }
    void SetExtrBaseDir(const std::string& dir) override { calls.push_back("ExtrBaseDir " + dir); }
    void SetExtrOptions(ExtrOpts options) override {
        std::string text = "ExtrOptions";
        if (options.Contains(ExtrOptsEnum::ExtrDirNames))
            text += " DirNames";
        if (options.Contains(ExtrOptsEnum::ExtrOverWrite))
            text += " OverWrite";
        calls.push_back(text);
    }
    void SetPassword(const std::string&) override {}
    void SetNameEncoding(nameenc::NameEncoding) override {}
    void SetFSpecArgs(const std::vector<std::string>&) override {}
    void SetConflictPolicy(ConflictPolicy) override {}
    void SetOnConflict(ConflictHandler) override {}
    void SetEntryFilter(bool, const std::vector<std::string>&) override {}
    const std::vector<ZipDirEntry>& Entries() const override { return entries_; }
    void SetZipFilename(const std::string& path) override {
        zip_ = path;
        calls.push_back("ZipFilename " + path);
    }
    void RunExtraction() override {
        calls.push_back("RunExtraction in " + std::filesystem::current_path().string());
        const int archive = runs++;
        if (onRun)
            onRun(archive);
        if (zip_ == throwingArchive)
            throw std::runtime_error("Engine kaputt");
        for (const Event& e : script) {
            if (progress_)
                progress_(e.kind, e.name, e.size);
            toolkit_.processMessages();
        }
        if (failingArchives.count(zip_) != 0 && report_)
            report_(ZipReport{ReportOrigin::Engine, 25, ReportSeverity::Error, "x: CRC-Fehler"});
    }
    std::int32_t ExtractedCount() const override { return 1; }
    void SetCancelRequested(bool) override {}
    void progress(ProgressType kind, const std::string& name, std::int64_t size) {
        progress_(kind, name, size);
    }

  private:
    std::vector<ZipDirEntry> entries_;
    Toolkit& toolkit_;
    ProgressHandler progress_;
    ReportHandler report_;
    std::string zip_;
};

class FakeAbout : public AboutPort {
  public:
    bool available = true;
    int loads = 0, shows = 0, frees = 0;
    bool loadaboutlib() override {
        ++loads;
        return available;
    }
    void infobtnClick() override { ++shows; }
    void freeaboutlib() override { ++frees; }
};

class FakeView : public WizardView {
  public:
    int refreshes = 0;
    int closes = 0;
    void refresh() override { ++refreshes; }
    void closeWindow() override { ++closes; }
};

// Every character is 10 pixels wide.
class FixedWidthMeasure : public TextMeasure {
  public:
    int textWidth(const std::string& text) const override {
        return static_cast<int>(text.size()) * 10;
    }
};

// A wizard model over fakes, created and shown, with a temporary folder.
class WizardFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        model = std::make_unique<WizardModel>(toolkit, archiver, about, measure);
        model->setView(&view);
        model->FormCreate();
        model->FormShow();
    }

    std::string path(const std::string& relative) const { return (root / relative).string(); }
    void touch(const std::string& relative) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    const WizardState& s() const { return model->state(); }

    // Source folder with the given archives; walks to page 2.
    void walkToOptions(const std::vector<std::string>& archives, bool subdirs = false) {
        for (const std::string& a : archives)
            touch("src/" + a);
        model->setSourceFolder(path("src"));
        model->setIncludeSubfolders(subdirs);
        model->weiterbtnClick();
        ASSERT_EQ(s().page, 1);
        model->weiterbtnClick();
        ASSERT_EQ(s().page, 2);
    }

    TempFolder temp{"ravelbox-app"};
    std::filesystem::path root = temp.path();
    FakeToolkit toolkit;
    FakeArchiver archiver{toolkit};
    FakeAbout about;
    FakeView view;
    FixedWidthMeasure measure;
    std::unique_ptr<WizardModel> model;
};
