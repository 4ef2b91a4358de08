// The batch core on a scripted archiver: target folders and their mends,
// how reports decide each archive's state and counts, the stop and the
// cancel, and the texts made from the results.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "batch/batch_run.h"
#include "tests/batch/batch_folders.h"
#include "tests/batch/scripted_archiver.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The two polls forward to std::function members, so a test can install a lambda over a local flag
// and change the answer while a run is in progress.
class RecordingObserver : public BatchObserver {
  public:
    std::vector<std::string> events;
    // Both polls answer false by default, so a test that sets neither runs through its whole list.
    std::function<bool()> stop = [] { return false; };
    std::function<bool()> cancel = [] { return false; };
    void archiveStarting(int number, int count, const ArchiveResult& archive) override {
        events.push_back("start " + std::to_string(number) + "/" + std::to_string(count) + " " +
                         archive.name);
    }
    void archiveReport(const ArchiveResult* archive, const ArchiveReport& report) override {
        // A report can arrive without an archive; the null pointer is checked before the name is
        // read and recorded as "-".
        events.push_back("report " + (archive ? archive->name : std::string("-")) + " " +
                         report.text);
    }
    bool stopRequested() override { return stop(); }
    bool cancelRequested() override { return cancel(); }
};

// GoogleTest builds a new fixture for each test, so folders, scripts and recorded calls start
// empty. BatchFolders is a base class, which makes its settings and dir exist before the archiver
// and the observer.
class BatchCoreTest : public ::testing::Test, protected BatchFolders {
  protected:
    BatchCoreTest() : BatchFolders("ravelbox-batch") {}

    // Items for plain archives, made as files in the source folder.
    BatchResult run(const std::vector<std::string>& names) {
        // The extractor lives for one run, while archiver and observer belong to the fixture. A
        // test that runs several times therefore reads the recordings of one and the same
        // archiver.
        BatchExtractor extractor(archiver, observer);
        return extractor.run(settings, plainItems(names));
    }
    // Builds the full path of an archive. The scripts and cancelledRuns of the archiver use this
    // same spelling, so a script filed under the bare name would not be the one meant here.
    std::string src(const std::string& name) const { return settings.sourceFolder + "/" + name; }
    std::string out(const std::string& name) const { return settings.baseFolder + "/" + name; }

    // Must stay above archiver: members are initialised in declaration order, and archiver is
    // constructed from toolkit.
    FakeToolkit toolkit;
    ScriptedArchiver archiver{toolkit};
    RecordingObserver observer;
};

TEST_F(BatchCoreTest, EachArchiveIsUnpackedInsideItsOwnFolder) {
    // The three names show how a folder name is derived: subfolders of the source are dropped,
    // just the last extension is cut ("b.tar.zip" gives "b.tar"), and the extension matches in
    // upper case too ("A.ZIP" gives "A").
    BatchResult result = run({"a.zip", "sub/b.tar.zip", "deeper/x/A.ZIP"});
    EXPECT_EQ(archiver.runFolders, (std::vector<std::string>{out("a"), out("b.tar"), out("A")}));
    ASSERT_EQ(result.archives.size(), 3u);
    for (const ArchiveResult& archive : result.archives)
        EXPECT_EQ(archive.state, ArchiveState::Unpacked) << archive.name;
    // A target that is a folder ends in "/", unlike the paths in runFolders.
    EXPECT_EQ(result.archives[1].target, out("b.tar") + "/");
    // The engine is loaded once around the whole run: loading comes before any other call on the
    // archiver, unloading after the last archive.
    EXPECT_EQ(archiver.calls.front(), "LoadEngine");
    EXPECT_EQ(archiver.calls.back(), "UnloadEngine");
    EXPECT_TRUE(result.success());
    EXPECT_EQ(archiveCountLine(result), "3 von 3 Zip-Dateien entpackt, keine Fehler");
    // The process's own folder is back after the run.
    EXPECT_NE(fs::current_path().string().rfind(out(""), 0), 0u);
}

TEST_F(BatchCoreTest, BaseLayoutUnpacksEverythingIntoTheBaseFolder) {
    settings.layout = TargetLayout::Base;
    run({"a.zip", "sub/b.zip"});
    // Both runs work in the same folder, although the second archive comes from a subfolder of the
    // source.
    EXPECT_EQ(archiver.runFolders,
              (std::vector<std::string>{settings.baseFolder, settings.baseFolder}));
    EXPECT_FALSE(fs::exists(out("a")));
}

TEST_F(BatchCoreTest, OptionsAndPasswordReachTheComponent) {
    // Folder names set bit 0 and overwriting sets bit 1, so the two switches together give 1 + 2 =
    // 3. Skipping existing files sets no bit of its own.
    struct Row {
        bool folderNames, overwrite;
        std::uint8_t bits;
    };
    for (Row row :
         {Row{false, false, 0}, Row{true, false, 1}, Row{false, true, 2}, Row{true, true, 3}}) {
        settings.folderNames = row.folderNames;
        settings.conflict = row.overwrite ? ConflictPolicy::Overwrite : ConflictPolicy::Skip;
        settings.passwords = {"geheim"};
        // The four rows share one fixture; the source file is made by the first row and found by
        // the others. The checks below look at what the latest run handed over.
        run({"a.zip"});
        EXPECT_EQ(archiver.options.ToBits(), row.bits);
        EXPECT_EQ(archiver.password, "geheim");
    }
}

// Stems that cannot be folder names as they stand, and same-named archives.
struct FolderRow {
    const char* name;
    std::vector<std::string> archives;
    std::vector<std::string> folders;  // below the base folder, in run order
    bool reported;                     // the last archive carries a warning about it
};

class TargetFolderTable : public BatchCoreTest, public ::testing::WithParamInterface<FolderRow> {};

// The two entries counted at the end are the source and the base folder. A stem such as ".." taken
// literally would lead out of the base folder, and a write there could show up as a third entry.
TEST_P(TargetFolderTable, NamesAFolderBelowTheBaseFolder) {
    BatchResult result = run(GetParam().archives);
    std::vector<std::string> expected;
    for (const std::string& folder : GetParam().folders)
        expected.push_back(out(folder));
    EXPECT_EQ(archiver.runFolders, expected);
    // Looking at the last archive is enough for the same-name row: the first one keeps the plain
    // name, and the later ones are renamed and carry the warning.
    const ArchiveResult& last = result.archives.back();
    EXPECT_EQ(last.state,
              GetParam().reported ? ArchiveState::UnpackedWithWarnings : ArchiveState::Unpacked);
    EXPECT_EQ(last.firstReason().empty(), !GetParam().reported) << last.firstReason();
    // Nothing was written beside the base folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Cutting ".zip" from "...zip" leaves "..", which gets "_" in front and becomes "_..". From ".zip"
// nothing is left, so the name is "_" alone. Backslashes turn into "_", which makes "a\..\b" the
// single folder "a_.._b". Repeated stems count up from " (2)" in run order, whatever subfolder
// they come from.
INSTANTIATE_TEST_SUITE_P(
    Names, TargetFolderTable,
    ::testing::Values(FolderRow{"ThreeDots", {"...zip"}, {"_.."}, true},
                      FolderRow{"ExtensionOnly", {".zip"}, {"_"}, true},
                      FolderRow{"Backslash", {"a\\..\\b.zip"}, {"a_.._b"}, true},
                      FolderRow{"Plain", {"bericht.zip"}, {"bericht"}, false},
                      FolderRow{"SameNameInSubfolders",
                                {"bericht.zip", "sub/bericht.zip", "x/bericht.zip"},
                                {"bericht", "bericht (2)", "bericht (3)"},
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// Target folders that cannot be used: the archive fails, nothing is
// unpacked anywhere else, the run goes on.
TEST_F(BatchCoreTest, UnusableTargetFolderFailsOnlyItsArchive) {
    dir.file("out/b", "a file where the folder should be");
    dir.folder("outside");
    // The link text is resolved from out/, so it points at the folder made just above, beside the
    // base folder. Unpacking through it would write outside the base folder.
    dir.link("../outside", "out/c");
    BatchResult result = run({"a.zip", "b.zip", "c.zip", "d.zip"});
    // b and c are turned down before an extraction starts, and d still gets its turn.
    EXPECT_EQ(archiver.runFolders, (std::vector<std::string>{out("a"), out("d")}));
    EXPECT_EQ(result.archives[1].state, ArchiveState::Failed);
    EXPECT_EQ(
        result.archives[1].firstReason(),
        "Zielverzeichnis \"" + out("b") + "\" kann nicht benutzt werden: ist kein Verzeichnis");
    EXPECT_EQ(result.archives[2].state, ArchiveState::Failed);
    EXPECT_EQ(result.archives[2].firstReason(),
              "Zielverzeichnis \"" + out("c") +
                  "\" kann nicht benutzt werden: ist eine symbolische Verknüpfung");
    // Shows that the link was not followed, not even to create something before the refusal.
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    EXPECT_EQ(archiveCountLine(result), "2 von 4 Zip-Dateien entpackt, 2 mit Fehlern");
    // One failed archive is enough to deny success to the run, although two others were unpacked.
    EXPECT_FALSE(result.success());
}

TEST_F(BatchCoreTest, BaseFolderThatIsAFileFailsEveryArchive) {
    // The base path itself is taken by a file, so no target folder can be made below it.
    dir.file("out", "a file");
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_TRUE(archiver.runFolders.empty());
    // The shared cause is noted on both archives, so each result explains itself without a look at
    // the other.
    for (const ArchiveResult& archive : result.archives) {
        EXPECT_EQ(archive.state, ArchiveState::Failed);
        EXPECT_NE(archive.firstReason().find("kann nicht benutzt werden"), std::string::npos);
    }
}

TEST_F(BatchCoreTest, FolderWithoutPermissionFailsItsArchive) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root passes every permission check; the CLI test runs this case as an "
                        "unprivileged user";
    // The folder exists before the run and then gets mode 0500: its owner can list and enter it
    // but create nothing inside. It passes as a folder and has to be refused for the missing write
    // permission.
    dir.folder("out/a");
    ::chmod((dir / "out/a").c_str(), 0500);
    BatchResult result = run({"a.zip"});
    EXPECT_TRUE(archiver.runFolders.empty());
    EXPECT_NE(result.archives[0].firstReason().find("keine Berechtigung"), std::string::npos);
}

// How the reports of one archive decide its state and counts.
struct ReportRow {
    const char* name;
    // Reports given while the archive is opened and listed, before any extraction; those of onRun
    // come during the extraction.
    std::vector<ZipReport> onList;
    std::vector<ZipReport> onRun;
    // The number of written files the script claims. The result has to repeat it, even when the
    // archive fails.
    int written;
    ArchiveState state;
    int kept, failedEntries;
    // Whether the archive got as far as an extraction run.
    bool extracted;
};

class ReportTable : public BatchCoreTest, public ::testing::WithParamInterface<ReportRow> {};

TEST_P(ReportTable, DecidesStateAndCounts) {
    const ReportRow& row = GetParam();
    // The script is filled by position, so the order must match the fields of ArchiveScript. Just
    // b.zip is scripted; its neighbours run on the defaults.
    archiver.scripts[src("b.zip")] = {row.onList, row.onRun, 10, 1, row.written, {}, {}};
    BatchResult result = run({"a.zip", "b.zip", "c.zip"});
    const ArchiveResult& b = result.archives[1];
    EXPECT_EQ(b.state, row.state);
    EXPECT_EQ(b.written, row.written);
    EXPECT_EQ(b.kept, row.kept);
    EXPECT_EQ(b.failedEntries, row.failedEntries);
    // a.zip and c.zip are extracted in each row; b.zip adds the third run unless its listing
    // already failed.
    EXPECT_EQ(archiver.runFolders.size(), row.extracted ? 3u : 2u);
    // Reports of both phases are kept on the archive, including an Info report that changes
    // neither state nor counts.
    EXPECT_EQ(b.reports.size(), row.onList.size() + row.onRun.size());
    // The archives around it are not touched by its reports.
    EXPECT_EQ(result.archives[0].state, ArchiveState::Unpacked);
    EXPECT_EQ(result.archives[2].state, ArchiveState::Unpacked);
}

// An error during listing prevents the extraction, a warning there does not. An error during the
// run fails the archive even though 2 files were written, and counts as 1 failed entry. The two
// warnings with code 40 give kept = 2, while the warning with code 10204 leaves kept at 0, so kept
// is not simply the number of warnings.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTable,
    ::testing::Values(
        ReportRow{"Clean", {}, {}, 3, ArchiveState::Unpacked, 0, 0, true},
        ReportRow{"BrokenDirectory",
                  {componentFault(11036, "Dieses Archiv ist keine gültiges ZIP-Archiv")},
                  {},
                  0,
                  ArchiveState::Failed,
                  0,
                  0,
                  false},
        ReportRow{"StructureWarning",
                  {{ReportOrigin::Component, 10204, ReportSeverity::Warning, "Warnung"}},
                  {},
                  2,
                  ArchiveState::UnpackedWithWarnings,
                  0,
                  0,
                  true},
        ReportRow{"CrcError",
                  {},
                  {engineReport(ReportSeverity::Error, 25, "f.txt: CRC-Fehler")},
                  2,
                  ArchiveState::Failed,
                  0,
                  1,
                  true},
        ReportRow{"EveryFileKept",
                  {},
                  {engineReport(ReportSeverity::Warning, 40, "f.txt: behalten"),
                   engineReport(ReportSeverity::Warning, 40, "g.txt: behalten")},
                  0,
                  ArchiveState::UnpackedWithWarnings,
                  2,
                  0,
                  true},
        ReportRow{"Comment",
                  {},
                  {engineReport(ReportSeverity::Info, 0, "Kommentar")},
                  1,
                  ArchiveState::Unpacked,
                  0,
                  0,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCoreTest, ARunThatKeptEveryFileIsNoSuccess) {
    // Both archives write 0 files and keep 1. Each alone would end as unpacked with warnings, as
    // the table above shows.
    for (const char* name : {"a.zip", "b.zip"})
        archiver.scripts[src(name)] = {
            {}, {engineReport(ReportSeverity::Warning, 40, "f: behalten")}, 10, 1, 0, {}, {}};
    BatchResult result = run({"a.zip", "b.zip"});
    // Success is judged over the whole run: without a failed archive it is still denied when the
    // written files add up to 0. The kept files add up as 1 + 1 = 2.
    EXPECT_TRUE(result.nothingWritten());
    EXPECT_FALSE(result.success());
    EXPECT_EQ(fileCountLine(result), "0 Dateien geschrieben, 2 vorhandene behalten");
}

TEST_F(BatchCoreTest, MissingEngineFailsEveryArchiveWithItsReason) {
    // The fault comes from loading the engine, before any archive is touched.
    archiver.onLoad = {componentFault(10704, "UNPACKER.DLL nicht gefunden !")};
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_TRUE(archiver.runFolders.empty());
    // The report itself is stored once for the run; the archives take over its text as their
    // reason.
    EXPECT_EQ(result.runReports.size(), 1u);
    for (const ArchiveResult& archive : result.archives) {
        EXPECT_EQ(archive.state, ArchiveState::Failed);
        EXPECT_EQ(archive.firstReason(), "UNPACKER.DLL nicht gefunden !");
    }
    EXPECT_EQ(archiveCountLine(result), "0 von 2 Zip-Dateien entpackt, 2 mit Fehlern");
}

TEST_F(BatchCoreTest, AnythingButARegularFileIsRefusedAtOnce) {
    // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file has
    // to be checked before anything opens it. plainItems leaves existing names alone, so the pipe
    // and the folder stay what they are.
    dir.pipe("src/fifo.zip");
    dir.folder("src/folder.zip");
    BatchResult result = run({"fifo.zip", "folder.zip", "a.zip"});
    // The refusals do not end the run: a.zip, last in the list, is still unpacked.
    EXPECT_EQ(archiver.runFolders, std::vector<std::string>{out("a")});
    for (int i : {0, 1}) {
        EXPECT_EQ(result.archives[i].state, ArchiveState::Failed);
        EXPECT_NE(result.archives[i].firstReason().find("Keine reguläre Datei"), std::string::npos);
    }
    // The component never saw them.
    EXPECT_EQ(std::count_if(archiver.calls.begin(), archiver.calls.end(),
                            [](const std::string& c) { return c.rfind("ZipFilename", 0) == 0; }),
              1);
}

TEST_F(BatchCoreTest, StopBetweenArchivesSkipsTheRest) {
    archiver.scripts[src("a.zip")].callbacks = 3;
    bool stop = false;
    // Raises the flag at the first callback, in the middle of a.zip, and keeps it raised for the
    // later ones.
    archiver.scripts[src("a.zip")].atCallback = [&](int i) { stop = stop || i == 0; };
    // A stop request is heeded between archives. It is already true while a.zip is running, yet
    // a.zip finishes as Unpacked and b.zip is the first to be skipped.
    observer.stop = [&] { return stop; };
    BatchResult result = run({"a.zip", "b.zip", "c.zip"});
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(archiver.cancelledRuns.empty());  // the first ran to its end
    EXPECT_EQ(result.archives[0].state, ArchiveState::Unpacked);
    EXPECT_EQ(result.archives[1].state, ArchiveState::Skipped);
    EXPECT_EQ(result.archives[2].state, ArchiveState::Skipped);
    // The engine is unloaded after an early stop as well.
    EXPECT_EQ(archiver.calls.back(), "UnloadEngine");
}

TEST_F(BatchCoreTest, CancelStopsTheCurrentArchive) {
    archiver.scripts[src("a.zip")].callbacks = 5;
    bool cancel = false;
    // The flag goes up at the second of five callbacks, so the archive has begun and still has
    // work left.
    archiver.scripts[src("a.zip")].atCallback = [&](int i) { cancel = cancel || i == 1; };
    observer.cancel = [&] { return cancel; };
    // Stop answers from the same flag, so the request that breaks off a.zip also holds for the
    // archives after it.
    observer.stop = [&] { return cancel; };
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_EQ(archiver.cancelledRuns, std::vector<std::string>{src("a.zip")});
    // Stopped marks an archive that had begun, Skipped one that never started.
    EXPECT_EQ(result.archives[0].state, ArchiveState::Stopped);
    EXPECT_EQ(result.archives[1].state, ArchiveState::Skipped);
}

TEST_F(BatchCoreTest, ReportTextNamesEveryArchiveItsStateAndReasons) {
    // Just the run reports and the written count are changed; the rest of the script keeps its
    // defaults. a.zip has no script at all, and its default is the 1 written file expected below.
    archiver.scripts[src("b.zip")].onRun = {engineReport(ReportSeverity::Error, 25, "f: CRC")};
    archiver.scripts[src("b.zip")].written = 0;
    BatchResult result = run({"a.zip", "b.zip"});
    const std::string text = batchReportText(result);
    EXPECT_NE(text.find("1 von 2 Zip-Dateien entpackt, 1 mit Fehlern\n"), std::string::npos);
    // The leading line break ties the match to the start of a line, so the name cannot be found
    // inside another text.
    EXPECT_NE(text.find("\na.zip: entpackt (1 geschrieben, 0 behalten)\n"), std::string::npos)
        << text;
    // The count of faulty entries is added for b.zip, while the line of a.zip goes without it. A
    // reason is shown with its origin, code and severity in brackets before its text.
    EXPECT_NE(text.find("\nb.zip: fehlgeschlagen (0 geschrieben, 0 behalten, 1 fehlerhaft)\n"
                        "  Ziel: " +
                        out("b") + "/\n  [Engine 25, Fehler] f: CRC\n"),
              std::string::npos)
        << text;
}

}  // namespace
