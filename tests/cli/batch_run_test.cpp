// The batch run against a scripted archiver: targets and options per layout,
// how reports decide an archive's outcome, Ctrl-C between and during
// archives, the progress line, the summary and the archive list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <sstream>

#include "cli/batch_run.h"
#include "tests/cli/cli_fixture.h"

namespace {

// What the scripted archiver does for one archive file.
struct ArchiveScript {
    std::vector<ArchiverReport> onList;
    // Sent by RunExtraction after its last callback, also when the run was cancelled.
    std::vector<ArchiverReport> onRun;
    // Announced as the byte total and then shared out over the callbacks by integer division: 10
    // bytes over 4 callbacks give 2 each, so the sum can stay below the total.
    std::int64_t total = 0;
    int callbacks = 1;                    // engine callbacks during the run
    std::function<void(int)> atCallback;  // called with the callback's number
};

// Stands in for the component: it logs the calls whose order matters and plays back the script of
// the current archive. Both handlers must be set before a report or a progress step is played,
// because an empty std::function throws when called.
class ScriptedArchiver : public BatchArchiver {
  public:
    explicit ScriptedArchiver(Toolkit& toolkit) : toolkit_(toolkit) {}

    // Paths without an entry get a default one through operator[]: no reports, total 0 and one
    // callback, which makes a clean archive.
    std::map<std::string, ArchiveScript> scripts;  // by archive path
    std::vector<ArchiverReport> onLoad;
    // Options, password, handlers and cancel requests are not logged, so tests that compare the
    // whole list do not depend on when those are set.
    std::vector<std::string> calls;
    ExtrOpts options;
    std::string password;
    std::vector<std::string> cancelledRuns;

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
    void SetZipFilename(const std::string& path) override {
        calls.push_back("ZipFilename " + path);
        current_ = path;
        emit(scripts[path].onList);
    }
    void RunExtraction() override {
        calls.push_back("RunExtraction");
        // A cancel left over from the previous archive would otherwise end this run before its
        // first callback.
        cancel_ = false;
        ArchiveScript& script = scripts[current_];
        progress_(ProgressType::ByteTotalKnown, "", script.total);
        // A cancel request takes effect between callbacks: the current one finishes, including its
        // message pump, and the loop condition then ends the run. With callbacks at 0 the body,
        // and with it the division by callbacks, is not reached.
        for (int i = 0; i < script.callbacks && !cancel_; ++i) {
            // Runs before the progress step and the pump, so an interrupt count changed here is
            // already visible to whatever checks it in the same callback.
            if (script.atCallback)
                script.atCallback(i);
            progress_(ProgressType::BytesDone, "", script.total / script.callbacks);
            toolkit_.processMessages();  // the component pumps at every callback
        }
        if (cancel_)
            cancelledRuns.push_back(current_);
        emit(script.onRun);
    }
    void SetCancelRequested(bool value) override { cancel_ = value; }

  private:
    // Engine reports and Info captions go to the handler only. Component warnings and errors go
    // both ways, which is why ReportTable checks that their text is printed once.
    void emit(const std::vector<ArchiverReport>& reports) {
        for (const ArchiverReport& r : reports) {
            // Component faults are shown as a box before OnMessage, as the
            // component does with Unattended off.
            if (r.origin == ReportOrigin::Component && r.severity != ReportSeverity::Info)
                toolkit_.showMessage(r.text);
            report_(r);
        }
    }

    Toolkit& toolkit_;
    ProgressHandler progress_;
    ReportHandler report_;
    std::string current_;
    bool cancel_ = false;
};

ArchiverReport componentFault(int id, const std::string& text) {
    return {ReportOrigin::Component, ReportSeverity::Error, id, text};
}
ArchiverReport engineReport(ReportSeverity severity, int code, const std::string& text) {
    return {ReportOrigin::Engine, severity, code, text};
}

// The members are built in the order of their declaration, and later ones refer to earlier ones:
// progress needs err, console needs err and progress, archiver needs console. Moving archiver or
// console up would hand it an object that is not yet constructed.
class BatchRunTest : public ::testing::Test {
  protected:
    BatchRunTest() {
        settings.source = dir / "src";
        settings.base = dir / "out";
        dir.folder("src");
        dir.folder("out");
    }

    // Makes a new BatchRun per call but keeps the archiver, console and err, so logged calls and
    // output pile up when a test runs more than once. The lambda reads interrupts afresh each
    // time, which lets a callback raise the count in mid-run.
    BatchOutcome run(const std::vector<std::string>& archives) {
        BatchRun batch(archiver, console, progress, [this] { return interrupts; });
        return batch.run(settings, archives);
    }
    std::string src(const std::string& entry) { return settings.source + "/" + entry; }

    TempFolder dir{"ravelbox-cli"};
    BatchSettings settings;
    std::ostringstream err;
    bool terminal = false;
    ProgressLine progress{err, false, 80};
    BatchConsole console{nullptr, err, progress};
    ScriptedArchiver archiver{console};
    int interrupts = 0;
};

TEST_F(BatchRunTest, PerArchiveLayoutGivesEachArchiveItsOwnFolder) {
    BatchOutcome outcome = run({"a.zip", "sub/b.tar.zip", "deeper/x/A.ZIP"});
    std::string out = settings.base;
    // The target folder is the archive's file name without its last extension: sub/b.tar.zip goes
    // to out/b.tar, and the subfolder sub is dropped. Each archive is named to the component
    // before its target folder is set, so its onList reports arrive before its folder is chosen.
    EXPECT_EQ(archiver.calls,
              (std::vector<std::string>{
                  "LoadEngine", "ExtrBaseDir " + out, "ZipFilename " + src("a.zip"),
                  "ExtrBaseDir " + out + "/a", "RunExtraction",
                  "ZipFilename " + src("sub/b.tar.zip"), "ExtrBaseDir " + out + "/b.tar",
                  "RunExtraction", "ZipFilename " + src("deeper/x/A.ZIP"),
                  "ExtrBaseDir " + out + "/A", "RunExtraction", "UnloadEngine"}));
    // The scripted archiver only logs ExtrBaseDir and creates nothing, so these folders must have
    // been made by the run itself.
    for (const char* folder : {"a", "b.tar", "A"})
        EXPECT_TRUE(std::filesystem::is_directory(out + "/" + folder)) << folder;
    EXPECT_EQ(outcome.exitCode(), 0);
    EXPECT_EQ(outcome.started, 3);
    EXPECT_EQ(outcome.baseFolder, out + "/");
}

TEST_F(BatchRunTest, BaseLayoutUnpacksEverythingIntoTheBaseFolder) {
    settings.layout = TargetLayout::Base;
    run({"a.zip", "sub/b.zip"});
    EXPECT_EQ(std::count_if(archiver.calls.begin(), archiver.calls.end(),
                            [](const std::string& c) { return c.rfind("ExtrBaseDir", 0) == 0; }),
              1);
    EXPECT_FALSE(std::filesystem::exists(settings.base + "/a"));
}

TEST_F(BatchRunTest, OptionsAndPasswordReachTheComponent) {
    struct Row {
        bool folderNames;
        bool overwrite;
        std::uint8_t bits;
    };
    // The rows cover each combination: folder names count as 1 and overwriting as 2, so both give
    // 3. The runs share one archiver, whose options and password hold the latest values.
    for (Row row :
         {Row{false, false, 0}, Row{true, false, 1}, Row{false, true, 2}, Row{true, true, 3}}) {
        settings.folderNames = row.folderNames;
        settings.overwrite = row.overwrite;
        settings.password = "geheim";
        run({"a.zip"});
        EXPECT_EQ(archiver.options.ToBits(), row.bits);
        EXPECT_EQ(archiver.password, "geheim");
    }
}

// How the reports of one archive decide whether it counts as failed.
struct ReportRow {
    const char* name;
    std::vector<ArchiverReport> onList;
    std::vector<ArchiverReport> onRun;
    bool failed;
    // Independent of failed: a fault while the archive is listed prevents extraction, whereas an
    // engine error comes out of an extraction that has already run.
    bool extracted;
    std::string errLine;  // a line expected on the error stream ("" for none)
};

class ReportTable : public BatchRunTest, public ::testing::WithParamInterface<ReportRow> {};

TEST_P(ReportTable, DecidesTheOutcome) {
    const ReportRow& row = GetParam();
    archiver.scripts[src("sub/b.zip")] = {row.onList, row.onRun, 10, 1, {}};
    BatchOutcome outcome = run({"a.zip", "sub/b.zip"});
    EXPECT_EQ(outcome.exitCode(), row.failed ? 1 : 0);
    EXPECT_EQ(outcome.failed,
              row.failed ? std::vector<std::string>{"sub/b.zip"} : std::vector<std::string>{});
    // a.zip is extracted in every row, so 2 means sub/b.zip was too and 1 means it was passed
    // over.
    EXPECT_EQ(std::count(archiver.calls.begin(), archiver.calls.end(), "RunExtraction"),
              row.extracted ? 2 : 1);
    if (!row.errLine.empty()) {
        EXPECT_NE(err.str().find(row.errLine + "\n"), std::string::npos) << err.str();
        // Each report is printed once, although the component also showed it.
        EXPECT_EQ(err.str().find(row.errLine), err.str().rfind(row.errLine)) << err.str();
    } else {
        EXPECT_EQ(err.str(), "");
    }
}

// A component error fails the archive whether it comes with the listing or with the extraction,
// but only the one from the listing keeps RunExtraction from being called. The warnings here fail
// nothing, from either origin. Engine errors and warnings are printed with their number, an engine
// Info as bare text, component faults without a number, and the component's Info caption not at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cli, ReportTable,
    ::testing::Values(
        ReportRow{"Clean", {}, {}, false, true, ""},
        ReportRow{"DirectoryUnreadable",
                  {componentFault(11036, "Dieses Archiv ist keine gültiges ZIP-Archiv")},
                  {},
                  true,
                  false,
                  "sub/b.zip: Dieses Archiv ist keine gültiges ZIP-Archiv"},
        ReportRow{"StructureWarning",
                  {{ReportOrigin::Component, ReportSeverity::Warning, 10204,
                    "Warnung - unbekannte Daten am Archivende !"}},
                  {},
                  false,
                  true,
                  "sub/b.zip: Warnung - unbekannte Daten am Archivende !"},
        ReportRow{"EngineError",
                  {},
                  {engineReport(ReportSeverity::Error, 25, "f.txt: CRC-Fehler")},
                  true,
                  true,
                  "sub/b.zip: Fehler 25: f.txt: CRC-Fehler"},
        ReportRow{"EngineWarning",
                  {},
                  {engineReport(ReportSeverity::Warning, 40,
                                "f.txt: Datei existiert und wurde behalten")},
                  false,
                  true,
                  "sub/b.zip: Warnung 40: f.txt: Datei existiert und wurde behalten"},
        ReportRow{"ArchiveComment",
                  {},
                  {engineReport(ReportSeverity::Info, 0, "Kommentar")},
                  false,
                  true,
                  "sub/b.zip: Kommentar"},
        ReportRow{"RejoinCaption",
                  {},
                  {{ReportOrigin::Component, ReportSeverity::Info, 0, "Kopiere von:b.txt"}},
                  false,
                  true,
                  ""},
        ReportRow{"UnshownComponentFault",
                  {},
                  {{ReportOrigin::Component, ReportSeverity::Error, 11007,
                    "Abbruch der Operation durch den Benutzer"}},
                  true,
                  true,
                  "sub/b.zip: Abbruch der Operation durch den Benutzer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchRunTest, EngineThatCannotBeLoadedFailsTheRun) {
    // A load fault belongs to no archive, so the test looks for it in runFault and the exit code
    // rather than in failed.
    archiver.onLoad = {componentFault(10704, "UNPACKER.DLL nicht gefunden !")};
    BatchOutcome outcome = run({"a.zip"});
    EXPECT_TRUE(outcome.runFault);
    EXPECT_EQ(outcome.exitCode(), 1);
    EXPECT_NE(err.str().find("UNPACKER.DLL nicht gefunden !\n"), std::string::npos);
}

TEST_F(BatchRunTest, MissingTargetFolderIsNotUnpackedIntoAnotherFolder) {
    // A regular file named out/b blocks the folder for b.zip. Extraction must not go ahead then,
    // since the component would still hold out/a as its base folder from the archive before.
    dir.file("out/b", "a file where the folder should be");
    BatchOutcome outcome = run({"a.zip", "b.zip"});
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"b.zip"});
    EXPECT_EQ(std::count(archiver.calls.begin(), archiver.calls.end(), "RunExtraction"), 1);
    EXPECT_NE(err.str().find("b.zip: Zielverzeichnis der Zip-Datei kann nicht angelegt werden: " +
                             settings.base + "/b\n"),
              std::string::npos)
        << err.str();
}

TEST_F(BatchRunTest, FirstInterruptStopsBetweenArchives) {
    // Three callbacks leave two after the interrupt at callback 0, enough for a cancel issued too
    // early to show up in cancelledRuns.
    archiver.scripts[src("a.zip")].callbacks = 3;
    archiver.scripts[src("a.zip")].atCallback = [this](int i) {
        if (i == 0)
            interrupts = 1;
    };
    BatchOutcome outcome = run({"a.zip", "b.zip", "c.zip"});
    EXPECT_EQ(outcome.started, 1);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(archiver.cancelledRuns.empty());  // the first archive ran to its end
    EXPECT_EQ(outcome.exitCode(), 130);
    EXPECT_EQ(archiver.calls.back(), "UnloadEngine");
    EXPECT_NE(err.str().find("a.zip: Abbruch nach der laufenden Zip-Datei"), std::string::npos);
    EXPECT_EQ(batchSummary(outcome),
              "Sie haben den Entpackvorgang abgebrochen.\n"
              "1 Zip-Datei entpackt, keine Fehler\n"
              "2 Zip-Dateien übersprungen\n"
              "Zielverzeichnis: \"" +
                  settings.base + "/\"\n");
}

TEST_F(BatchRunTest, SecondInterruptCancelsTheCurrentArchive) {
    archiver.scripts[src("a.zip")].callbacks = 5;
    archiver.scripts[src("a.zip")].atCallback = [this](int i) {
        if (i == 1)
            interrupts = 2;
    };
    BatchOutcome outcome = run({"a.zip", "b.zip"});
    EXPECT_EQ(archiver.cancelledRuns, std::vector<std::string>{src("a.zip")});
    EXPECT_EQ(outcome.cancelledArchive, "a.zip");
    // A cancelled archive counts as started but not as unpacked: with two listed, the summary
    // shows 0 unpacked, a.zip as cancelled and 2 - 1 = 1 skipped.
    EXPECT_EQ(outcome.started, 1);
    EXPECT_EQ(outcome.exitCode(), 130);
    EXPECT_EQ(batchSummary(outcome),
              "Sie haben den Entpackvorgang abgebrochen.\n"
              "0 Zip-Dateien entpackt, keine Fehler\n"
              "Abgebrochen: a.zip\n"
              "1 Zip-Datei übersprungen\n"
              "Zielverzeichnis: \"" +
                  settings.base + "/\"\n");
}

TEST_F(BatchRunTest, ProgressLineIsClearedBeforeEveryMessageLine) {
    // A second line, console and archiver on the same err, since the fixture's own line is built
    // with false and draws nothing.
    ProgressLine line(err, true, 80);
    BatchConsole terminalConsole(nullptr, err, line);
    ScriptedArchiver onTerminal(terminalConsole);
    onTerminal.scripts[src("b.zip")].onRun = {
        engineReport(ReportSeverity::Error, 24, "x: Daten beschädigt")};
    onTerminal.scripts[src("b.zip")].total = 2048;
    BatchRun batch(onTerminal, terminalConsole, line, [] { return 0; });
    batch.run(settings, {"a.zip", "b.zip"});
    std::string text = err.str();
    std::size_t drawn = text.find("\rZip-Datei 2 von 2: b.zip  0 B von 2,0 KiB");
    std::size_t message = text.find("b.zip: Fehler 24: x: Daten beschädigt\n");
    ASSERT_NE(drawn, std::string::npos) << text;
    ASSERT_NE(message, std::string::npos) << text;
    // Between the drawing and the message: the blanking "\r   ...   \r".
    std::string between = text.substr(drawn, message - drawn);
    ASSERT_EQ(between.back(), '\r');
    // Starting at size - 2 steps over the closing carriage return and finds the one that opens the
    // blanking. If only spaces lie between them, the first other character after blankStart is the
    // closing one at index size - 1.
    std::size_t blankStart = between.rfind('\r', between.size() - 2);
    EXPECT_EQ(between.find_first_not_of(' ', blankStart + 1), between.size() - 1) << between;
    // Nothing of the line is left on the screen when the run ends.
    std::string tail = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(tail.find_first_not_of(" \r"), std::string::npos) << tail;
}

TEST(BatchSummary, NamesTheArchivesWithErrors) {
    BatchOutcome outcome;
    // With listed equal to started nothing was skipped, so the summary has no line for it. The
    // count before "entpackt" is the 3 started archives, the 2 failed ones included.
    outcome.listed = 3;
    outcome.started = 3;
    outcome.failed = {"sub/b.zip", "c.zip"};
    outcome.baseFolder = "/data/out/";
    EXPECT_EQ(batchSummary(outcome),
              "3 Zip-Dateien entpackt, 2 mit Fehlern: sub/b.zip, c.zip\n"
              "Zielverzeichnis: \"/data/out/\"\n");
    EXPECT_EQ(outcome.exitCode(), 1);
}

TEST(ListArchives, OnlyZipFilesAndNeverTheirSplitParts) {
    TempFolder dir{"ravelbox-cli"};
    // Case does not matter, so B.ZIP is in, but .zip must be the whole last extension: c.zipx and
    // d.zip.bak are out, as are split parts such as set.z01. The folder .hidden is passed over
    // even when subfolders are searched.
    for (const char* name : {"set.z01", "set.z02", "set.zip", "B.ZIP", "c.zipx", "d.zip.bak",
                             "sub/e.zip", "sub/e.z01", ".hidden/f.zip"})
        dir.file(name);
    std::vector<std::string> flat = listArchives(dir.path(), false);
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(flat, (std::vector<std::string>{"B.ZIP", "set.zip"}));
    std::vector<std::string> deep = listArchives(dir.path(), true);
    std::sort(deep.begin(), deep.end());
    EXPECT_EQ(deep, (std::vector<std::string>{"B.ZIP", "set.zip", "sub/e.zip"}));
}

}  // namespace
