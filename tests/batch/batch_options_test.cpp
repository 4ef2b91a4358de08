// The batch run's options beyond plain unpacking, on a scripted archiver
// that writes the entries of its script like the engine: the smart layout,
// skip-done, test only, removing archives after success, nested archives,
// and the preview plan that must agree with the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "batch/batch_plan.h"
#include "batch/batch_run.h"
#include "batch/done_check.h"
#include "tests/batch/scripted_archiver.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// 2023-05-17 12:34:56 as an MS-DOS date and time.
constexpr std::uint16_t kDate = ((2023 - 1980) << 9) | (5 << 5) | 17;
// The format stores seconds in steps of two: 56 becomes 28 and comes back as 56. An odd second
// would be lost, and a file stamped with it would not compare equal.
constexpr std::uint16_t kTime = (12 << 11) | (34 << 5) | (56 / 2);

// An entry as the component lists it: '\' between folders, a folder's name
// ending in '\'.
ZipDirEntry entry(const std::string& name, std::uint64_t size = 3) {
    // The tests build their archive listings from this. Every entry gets the same date and time,
    // so a test that needs another stamp changes the fields afterwards.
    ZipDirEntry e;
    e.FileName = name;
    // The check for an empty name must come first, because back() on an empty string is undefined.
    // A folder has size 0 whatever is passed: "docs\" gives 0, "a.txt" the default 3.
    e.UncompressedSize = name.empty() || name.back() == '\\' ? 0 : size;
    e.ModDate = kDate;
    e.ModTime = kTime;
    return e;
}

// The path an entry is written to, as the engine writes it.
std::string writtenPath(const std::string& name) {
    // Splits at the backslashes and joins the parts with "/", dropping empty parts and ".". So
    // ".\docs\a.txt" becomes "docs/a.txt", "docs\" becomes "docs", and ".\" becomes the empty
    // path.
    std::string path;
    std::size_t start = 0;
    // The comparison includes the end of the name: after a trailing backslash start equals the
    // size, substr returns an empty part, and the next step moves start past the end.
    while (start <= name.size()) {
        std::size_t end = name.find('\\', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            path += (path.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return path;
}

// Sets access and modification time to whole seconds. Nanoseconds are zero, so no fraction of a
// second gets in the way when the time is compared with one from an archive. A symbolic link would
// be stamped itself, not its target.
void setTime(const std::string& path, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Writes `e` below `folder` with its size and time, as the engine would.
void writeEntry(const std::string& folder, const ZipDirEntry& e, char fill = 'x') {
    // An entry such as ".\" stands for the folder being unpacked into and has nothing of its own
    // to create.
    const std::string path = writtenPath(e.FileName);
    if (path.empty())
        return;
    const std::string full = folder + "/" + path;
    // The path is not empty here, so the name is not empty either and back() is defined. Folders
    // return early and keep the time at which they were created.
    if (e.FileName.back() == '\\') {
        fs::create_directories(full);
        return;
    }
    // Archives may list "docs\a.txt" without an entry for "docs\", so the parents are made for
    // each file.
    fs::create_directories(fs::path(full).parent_path());
    // The unnamed stream is closed at the end of this statement. The time is set after that, since
    // writing out buffered data later would replace it with the current time.
    std::ofstream(full, std::ios::binary) << std::string(e.UncompressedSize, fill);
    setTime(full, dosTime(e.ModDate, e.ModTime));
}

// Lists everything below a folder as sorted relative paths, folders with a trailing "/". Hidden
// names are listed too, which is how a forgotten staging folder would be noticed.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> names;
    // The recursive iterator throws on a folder that does not exist; a run that created nothing
    // has to compare as an empty list.
    if (!fs::exists(folder))
        return names;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(item.path(), folder).string() +
                        (item.is_directory() ? "/" : ""));
    // Directory order is unspecified, so the expected lists rely on this byte order: "projekt-1.0
    // (2)/" comes before "projekt-1.0/" because a space sorts before a slash.
    std::sort(names.begin(), names.end());
    return names;
}

// The members are public because the arrange functions of the after-success rows are plain lambdas
// that change scripts, files and the observer from outside the class.
class OptionsTest : public ::testing::Test {
  public:
    OptionsTest() {
        settings.sourceFolder = dir / "src";
        settings.baseFolder = dir / "out";
        dir.folder("src");
    }

    // An archive whose run writes `entries` into the current folder (the
    // first `written` of them; all when -1).
    void script(const std::string& name, std::vector<ZipDirEntry> entries, int written = -1) {
        // An existing file is left alone. The content gives the archive a known size on disk:
        // "archive outer.zip" is 17 bytes, from which the nested tests work out their budget.
        if (!fs::exists(dir / ("src/" + name)))
            dir.file("src/" + name, "archive " + name);
        // Changes the script in place and sets three fields of it. Reports placed there earlier
        // survive, while a second call replaces the entries, the count and the callback.
        ArchiveScript& s = archiver.scripts[src(name)];
        s.entries = entries;
        s.written = written < 0 ? static_cast<int>(entries.size()) : written;
        // Captures copies, because the callback runs long after this function has returned.
        s.atCallback = [entries, written](int) {
            const std::size_t count =
                written < 0 ? entries.size() : static_cast<std::size_t>(written);
            // Writes relative to the current folder, so it depends on the run having changed into
            // the target folder first. The callback writes again each time it is called; tests
            // with several callbacks wrap it to write just once.
            for (std::size_t i = 0; i < count && i < entries.size(); ++i)
                writeEntry(".", entries[i]);
        };
    }

    BatchResult run(const std::vector<std::string>& names) { return runItems(items(names)); }
    BatchResult runItems(const std::vector<BatchItem>& list) {
        BatchExtractor extractor(archiver, observer);
        return extractor.run(settings, list);
    }
    // Files missing from the source folder are created empty, so a name without a script still
    // passes as a regular file.
    std::vector<BatchItem> items(const std::vector<std::string>& names) {
        std::vector<BatchItem> list;
        for (const std::string& name : names) {
            if (!fs::exists(dir / ("src/" + name)))
                dir.file("src/" + name);
            list.push_back(batchItemFor(settings.sourceFolder, name));
        }
        return list;
    }
    std::string src(const std::string& name) const { return settings.sourceFolder + "/" + name; }
    std::string out(const std::string& name) const { return settings.baseFolder + "/" + name; }

    TempFolder dir{"ravelbox-options"};
    BatchSettings settings;
    // Declared before archiver, which is initialised from it.
    FakeToolkit toolkit;
    ScriptedArchiver archiver{toolkit};
    // Overrides the cancel poll alone; the rest is left to the defaults of BatchObserver.
    struct Observer : BatchObserver {
        bool cancel = false;
        bool cancelRequested() override { return cancel; }
    } observer;
};

// ---- smart layout ----------------------------------------------------------

struct SmartRow {
    const char* name;
    std::vector<ZipDirEntry> entries;
    // Written before both the preview and the run, so both meet the same occupied names.
    std::vector<std::string> existing;  // files below the base folder before the run
    std::string target;                 // below the base folder
    std::vector<std::string> tree;      // everything below the base folder afterwards
    bool warned;                        // the result got another name
};

class SmartTable : public OptionsTest, public ::testing::WithParamInterface<SmartRow> {};

TEST_P(SmartTable, LandsWhereTheShapeSays) {
    const SmartRow& row = GetParam();
    settings.layout = TargetLayout::Smart;
    // The existing files hold "alt", so they are unlike anything the archive would write.
    for (const std::string& file : row.existing)
        dir.file("out/" + file, "alt");
    script("arch.zip", row.entries);
    // The preview names the same place before the run.
    const std::vector<ArchivePlan> plans = planBatch(archiver, settings, items({"arch.zip"}));
    ASSERT_EQ(plans.size(), 1u);
    // A folder target ends in "/", a single file does not, so this also checks which of the two
    // shapes was recognised.
    EXPECT_EQ(plans[0].target, out(row.target));
    // A taken name leads to a new name here and not to a merge, so there is nothing left to
    // collide with.
    EXPECT_TRUE(plans[0].conflicts.empty());

    // The run has to come after the preview: once the result exists its name is taken, and a later
    // preview would move on to the next number.
    BatchResult result = run({"arch.zip"});
    const ArchiveResult& archive = result.archives[0];
    EXPECT_EQ(archive.target, out(row.target));
    EXPECT_EQ(archive.state,
              row.warned ? ArchiveState::UnpackedWithWarnings : ArchiveState::Unpacked)
        << archive.firstReason();
    // Nothing hidden stays behind, nothing existing was merged into.
    EXPECT_EQ(filesBelow(settings.baseFolder), row.tree);
}

// One root folder with an entry of its own, and a subfolder "sub" that appears just as part of a
// file path but must still turn up in the result.
const std::vector<ZipDirEntry> kProject = {entry("projekt-1.0\\"), entry("projekt-1.0\\a.txt"),
                                           entry("projekt-1.0\\sub\\b.txt")};

// A single file goes straight into the base folder, a single root folder keeps its own name, and
// anything else gets a folder named after the archive, here "arch". Dropping "." from the paths
// leaves "docs" as the one root in the dot row. Numbers start at (2) and go before the extension
// of a file: with "readme.txt" and "readme (2).txt" present the result is "readme (3).txt". A file
// blocks the name for a folder too.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SmartTable,
    ::testing::Values(
        SmartRow{"SingleFile", {entry("readme.txt")}, {}, "readme.txt", {"readme.txt"}, false},
        SmartRow{"SingleRootFolder",
                 kProject,
                 {},
                 "projekt-1.0/",
                 {"projekt-1.0/", "projekt-1.0/a.txt", "projekt-1.0/sub/", "projekt-1.0/sub/b.txt"},
                 false},
        SmartRow{"RootFolderWithoutFolderEntry",
                 {entry("docs\\a.txt"), entry("docs\\b.txt")},
                 {},
                 "docs/",
                 {"docs/", "docs/a.txt", "docs/b.txt"},
                 false},
        SmartRow{"RootFolderPlusStrayFile",
                 {entry("projekt\\a.txt"), entry("readme.txt")},
                 {},
                 "arch/",
                 {"arch/", "arch/projekt/", "arch/projekt/a.txt", "arch/readme.txt"},
                 false},
        SmartRow{"DotRootIsNoFolder",
                 {entry(".\\"), entry(".\\docs\\"), entry(".\\docs\\a.txt")},
                 {},
                 "docs/",
                 {"docs/", "docs/a.txt"},
                 false},
        SmartRow{"TwoFoldersNoFiles",
                 {entry("f1\\"), entry("f2\\")},
                 {},
                 "arch/",
                 {"arch/", "arch/f1/", "arch/f2/"},
                 false},
        SmartRow{"FolderNameTaken",
                 kProject,
                 {"projekt-1.0/alt.txt"},
                 "projekt-1.0 (2)/",
                 {"projekt-1.0 (2)/", "projekt-1.0 (2)/a.txt", "projekt-1.0 (2)/sub/",
                  "projekt-1.0 (2)/sub/b.txt", "projekt-1.0/", "projekt-1.0/alt.txt"},
                 true},
        SmartRow{"FileNameTakenTwice",
                 {entry("readme.txt")},
                 {"readme.txt", "readme (2).txt"},
                 "readme (3).txt",
                 {"readme (2).txt", "readme (3).txt", "readme.txt"},
                 true},
        SmartRow{"StemTakenByAFile",
                 {entry("a.txt"), entry("b.txt")},
                 {"arch"},
                 "arch (2)/",
                 {"arch", "arch (2)/", "arch (2)/a.txt", "arch (2)/b.txt"},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, SmartArchivesOfOneRunNeverShareAResult) {
    settings.layout = TargetLayout::Smart;
    script("a.zip", kProject);
    script("b.zip", kProject);
    // Nothing is on disk yet, so the plan must remember the name it gave to a.zip to arrive at
    // "(2)" for b.zip.
    const std::vector<ArchivePlan> plans = planBatch(archiver, settings, items({"a.zip", "b.zip"}));
    EXPECT_EQ(plans[1].target, out("projekt-1.0 (2)/"));
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_EQ(result.archives[0].target, out("projekt-1.0/"));
    EXPECT_EQ(result.archives[1].target, out("projekt-1.0 (2)/"));
}

// A failed or stopped archive leaves what it wrote under its final name,
// never in the hidden staging folder.
TEST_F(OptionsTest, SmartFailedAndStoppedArchivesLeaveNothingHidden) {
    settings.layout = TargetLayout::Smart;
    // Writes the first two of three entries, the root folder and a.txt, so the faulty b.txt is
    // listed but never appears on disk.
    script("broken.zip", kProject, 2);
    archiver.scripts[src("broken.zip")].onRun = {
        engineReport(ReportSeverity::Error, 25, "projekt-1.0\\sub\\b.txt: CRC-Fehler")};
    // A folder and a file side by side are a mixed shape, so the final place is a folder with the
    // archive's stem.
    script("stopped.zip", {entry("x\\a.txt"), entry("y.txt")});
    bool cancel = false;
    archiver.scripts[src("stopped.zip")].callbacks = 3;
    // The original writer is kept and wrapped. Unwrapped it would write at each of the three
    // callbacks instead of just the first.
    auto writeAll = archiver.scripts[src("stopped.zip")].atCallback;
    archiver.scripts[src("stopped.zip")].atCallback = [&](int i) {
        if (i == 0)
            writeAll(0);
        // True from the second callback on for as long as that one is the latest, so the cancel
        // comes after the entries were written and before the run is over.
        cancel = i == 1;
    };
    struct Cancelling : BatchObserver {
        // A pointer, because a local class cannot use the local variables around it. It has to be
        // set before the run first asks.
        bool* cancel;
        bool cancelRequested() override { return *cancel; }
    } cancelling;
    cancelling.cancel = &cancel;
    BatchExtractor extractor(archiver, cancelling);
    BatchResult result = extractor.run(settings, items({"broken.zip", "stopped.zip"}));
    EXPECT_EQ(result.archives[0].state, ArchiveState::Failed);
    // A failure does not change the naming: the single root folder decides the target as it would
    // after a clean run.
    EXPECT_EQ(result.archives[0].target, out("projekt-1.0/"));
    EXPECT_EQ(result.archives[1].state, ArchiveState::Stopped);
    EXPECT_EQ(result.archives[1].target, out("stopped/"));
    // The staging folder would be listed here if it had stayed. There is no "projekt-1.0/sub/"
    // because its one file was never written.
    EXPECT_EQ(filesBelow(settings.baseFolder),
              (std::vector<std::string>{"projekt-1.0/", "projekt-1.0/a.txt", "stopped/",
                                        "stopped/x/", "stopped/x/a.txt", "stopped/y.txt"}));
}

// ---- skip-done and the plan's view of the target ---------------------------

struct DoneRow {
    const char* name;
    TargetLayout layout;
    // Receives the base folder and alters what the first run left there.
    std::function<void(const std::string& out)> change;  // after the first run
    bool done;
};

class DoneTable : public OptionsTest, public ::testing::WithParamInterface<DoneRow> {};

TEST_P(DoneTable, SkipsOnlyWhatIsThereWithSizeAndTime) {
    const DoneRow& row = GetParam();
    settings.layout = row.layout;
    std::vector<ZipDirEntry> entries = {entry("docs\\"), entry("docs\\a.txt", 5),
                                        entry("docs\\b.txt", 7)};
    // An entry without a stored date and time; for such a file the size alone can be compared.
    ZipDirEntry undated = entry("docs\\c.txt", 2);
    undated.ModDate = 0;
    undated.ModTime = 0;
    entries.push_back(undated);
    script("a.zip", entries);
    // The first run goes without skipDone and fills the target that the second one will judge.
    run({"a.zip"});
    row.change(settings.baseFolder);

    settings.skipDone = true;
    // The preview must reach the same verdict as the run, so both are held against the same
    // expectation.
    const std::vector<ArchivePlan> plans = planBatch(archiver, settings, items({"a.zip"}));
    EXPECT_EQ(plans[0].done, row.done);
    // The first run is still recorded; without clearing, the list could not show whether the
    // second one extracted anything.
    archiver.runFolders.clear();
    BatchResult result = run({"a.zip"});
    EXPECT_EQ(result.archives[0].state == ArchiveState::AlreadyDone, row.done)
        << stateText(result.archives[0].state);
    EXPECT_EQ(archiver.runFolders.empty(), row.done);
    // Success holds on both paths: an archive that is already there counts as fine, and one that
    // is not is unpacked again.
    EXPECT_EQ(result.success(), true);
    if (row.done) {
        EXPECT_EQ(archiveCountLine(result),
                  "0 von 1 Zip-Datei entpackt, 1 bereits entpackt, keine Fehler");
    }
}

// The archive has "docs" as its single root, so the smart layout and the base layout put it in the
// same place. Separate folders add the stem "a" in between.
std::string docsFolder(const std::string& out, TargetLayout layout) {
    return out + (layout == TargetLayout::PerArchive ? "/a/docs/" : "/docs/");
}

// Each changed row breaks one condition and leaves the others met, so a comparison that is skipped
// shows up in its own row.
INSTANTIATE_TEST_SUITE_P(
    Targets, DoneTable,
    ::testing::Values(
        DoneRow{"PerArchiveUntouched", TargetLayout::PerArchive, [](const std::string&) {}, true},
        DoneRow{"BaseUntouched", TargetLayout::Base, [](const std::string&) {}, true},
        DoneRow{"SmartUntouched", TargetLayout::Smart, [](const std::string&) {}, true},
        DoneRow{"FileMissing", TargetLayout::PerArchive,
                [](const std::string& out) { fs::remove(out + "/a/docs/b.txt"); }, false},
        DoneRow{"SizeDiffers", TargetLayout::Smart,
                [](const std::string& out) {
                    // Six bytes where the entry has 5. The time is put back afterwards, so the
                    // size is the one difference.
                    const std::string file = docsFolder(out, TargetLayout::Smart) + "a.txt";
                    std::ofstream(file, std::ios::binary) << "123456";
                    setTime(file, dosTime(kDate, kTime));
                },
                false},
        DoneRow{"TimeDiffers", TargetLayout::Base,
                [](const std::string& out) {
                    // One hour early with the size unchanged, so the time alone decides.
                    setTime(docsFolder(out, TargetLayout::Base) + "a.txt",
                            dosTime(kDate, kTime) - 3600);
                },
                false},
        DoneRow{"FolderWhereAFileBelongs", TargetLayout::PerArchive,
                [](const std::string& out) {
                    // The name stays occupied, by a folder this time, so testing for mere
                    // existence would wrongly call the archive done.
                    fs::remove(out + "/a/docs/a.txt");
                    fs::create_directory(out + "/a/docs/a.txt");
                },
                false},
        DoneRow{"NoTimeStoredNoTimeCompared", TargetLayout::PerArchive,
                [](const std::string& out) { setTime(out + "/a/docs/c.txt", 1000000000); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, PlanNamesTargetsConflictsAndFaultsAndWritesNothing) {
    // Two files of 3 bytes and a folder of 0 give the 6 bytes expected below, while all three
    // count as entries. The folder is listed after its file, so the plan cannot count on folders
    // coming first.
    script("bericht.zip", {entry("a.txt"), entry("sub\\b.txt"), entry("sub\\")});
    script("sub/bericht.zip", {entry("c.txt")});
    dir.file("out/bericht/sub/b.txt", "alt");
    dir.folder("out/bericht/sub");
    // The fault appears while listing, which a preview does as well, so the plan can name it
    // without an extraction.
    archiver.scripts[src("broken.zip")].onList = {componentFault(11036, "kein ZIP-Archiv")};
    std::vector<BatchItem> list = items({"bericht.zip", "sub/bericht.zip", "broken.zip"});
    // The third field names the part that was not found. The item is built by hand, and none of
    // its files exist in the source folder.
    BatchItem missing{"set.zip", {"set.z01", "set.zip"}, "set.z01", "set"};
    list.push_back(missing);
    // Taken over the whole temporary folder after the source files were made, so the comparison
    // further down shows what planning alone did.
    const auto before = filesBelow(dir.path());
    const std::vector<ArchivePlan> plans = planBatch(archiver, settings, list);
    ASSERT_EQ(plans.size(), 4u);
    EXPECT_EQ(plans[0].target, out("bericht/"));
    EXPECT_EQ(plans[0].entries, 3u);
    EXPECT_EQ(plans[0].bytes, 6u);
    // Just the existing file is a conflict: the folder "sub" is there as well but can be shared,
    // and a.txt is not there yet. The path is given with "/", not with the backslash of the
    // listing.
    EXPECT_EQ(plans[0].conflicts, std::vector<std::string>{"sub/b.txt"});
    // Both archives have the stem "bericht", so the second gets its own folder and cannot collide
    // with the existing file.
    EXPECT_EQ(plans[1].target, out("bericht (2)/"));
    EXPECT_TRUE(plans[1].conflicts.empty());
    EXPECT_EQ(plans[2].fault, "kein ZIP-Archiv");
    EXPECT_EQ(plans[3].fault, "Teil set.z01 fehlt");
    EXPECT_EQ(filesBelow(dir.path()), before);
    EXPECT_TRUE(std::none_of(archiver.calls.begin(), archiver.calls.end(),
                             [](const std::string& c) { return c == "RunExtraction"; }));
}

// ---- test only -------------------------------------------------------------

TEST_F(OptionsTest, TestOnlyChecksEveryArchiveAndCreatesNoFolder) {
    settings.testOnly = true;
    // The middle archive fails, so the third run also shows that testing goes on after an error.
    archiver.scripts[src("b.zip")].onRun = {engineReport(ReportSeverity::Error, 25, "f: CRC")};
    BatchResult result = run({"a.zip", "b.zip", "c.zip"});
    EXPECT_TRUE(archiver.options.Contains(ExtrOptsEnum::ExtrTest));
    // Not even the base folder is made, although each archive still goes through the engine as the
    // next check shows.
    EXPECT_FALSE(fs::exists(settings.baseFolder));
    EXPECT_EQ(archiver.runFolders.size(), 3u);
    EXPECT_EQ(result.archives[0].state, ArchiveState::Tested);
    EXPECT_EQ(result.archives[1].state, ArchiveState::Failed);
    // The second argument picks the wording for test runs: a failed test reads "fehlerhaft".
    EXPECT_EQ(stateText(result.archives[1].state, true), "fehlerhaft");
    EXPECT_FALSE(result.success());
    EXPECT_EQ(archiveCountLine(result), "2 von 3 Zip-Dateien getestet, 1 fehlerhaft");
    // A tested archive is listed without counts of written or kept files.
    EXPECT_NE(batchReportText(result).find("\na.zip: getestet\n"), std::string::npos);
}

// ---- after success ---------------------------------------------------------

struct AfterRow {
    const char* name;
    // Called after SetUp, so it can change or replace the clean script prepared there.
    std::function<void(OptionsTest&)> arrange;
    bool removed;
};

class AfterSuccessTable : public OptionsTest, public ::testing::WithParamInterface<AfterRow> {
  protected:
    // GoogleTest calls this after the constructor and before the test body. All three parts exist
    // on disk before script() is called, which then leaves set.zip as it is.
    void SetUp() override {
        settings.afterSuccess = AfterSuccess::Delete;
        for (const char* part : {"set.z01", "set.z02", "set.zip"})
            dir.file(std::string("src/") + part, part);
        script("set.zip", {entry("set\\"), entry("set\\a.txt", 4), entry("set\\b.txt", 9)});
    }
};

TEST_P(AfterSuccessTable, RemovesEveryPartOnlyAfterACleanRun) {
    GetParam().arrange(*this);
    // The empty third field means that no part is missing. The name and the script belong to
    // set.zip, the last of the three parts.
    BatchItem set{"set.zip", {"set.z01", "set.z02", "set.zip"}, "", "set"};
    BatchResult result = runItems({set});
    const ArchiveResult& archive = result.archives[0];
    // Demands that all three parts are gone. The opposite check below leaves out set.z02, because
    // one row removes that part itself. Where just some of the parts were deleted, both are false
    // and the row fails either way.
    const bool gone =
        !fs::exists(src("set.z01")) && !fs::exists(src("set.z02")) && !fs::exists(src("set.zip"));
    const bool kept = fs::exists(src("set.z01")) && fs::exists(src("set.zip"));
    EXPECT_EQ(gone, GetParam().removed) << archive.firstReason();
    EXPECT_EQ(kept, !GetParam().removed);
    EXPECT_EQ(archive.removedParts.size(), GetParam().removed ? 3u : 0u);
    if (GetParam().removed) {
        // The parts are named in the order in which the item lists them.
        EXPECT_EQ(removedPartsLine(archive), "Gelöscht: set.z01, set.z02, set.zip");
    }
}

// Reports alone do not decide. A part is deleted only if the run had no error and each listed file
// is in the target, freshly written or already there with the right size and time.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AfterSuccessTable,
    ::testing::Values(
        AfterRow{"Clean", [](OptionsTest&) {}, true},
        AfterRow{"EntryError",
                 [](OptionsTest& t) {
                     // All three entries are still written; the reported error is enough to keep
                     // the parts.
                     t.archiver.scripts[t.src("set.zip")].onRun = {
                         engineReport(ReportSeverity::Error, 25, "set\\b.txt: CRC-Fehler")};
                 },
                 false},
        AfterRow{"EntryLeftOut",
                 [](OptionsTest& t) {
                     // Lists three entries but writes two, and no report mentions the gap. It can
                     // be noticed only by comparing the listing with what was written.
                     t.script("set.zip",
                              {entry("set\\"), entry("set\\a.txt", 4), entry("set\\b.txt", 9)}, 2);
                 },
                 false},
        AfterRow{"KeptButDifferent",
                 [](OptionsTest& t) {
                     // Six bytes where the entry has 9, with the matching time, so the size gives
                     // the difference away. The path holds "set" twice: the archive's own folder
                     // and the root folder inside the archive.
                     const std::string file = t.dir.file("out/set/set/b.txt", "anders");
                     setTime(file, dosTime(kDate, kTime));
                     t.archiver.scripts[t.src("set.zip")].onRun = {
                         engineReport(ReportSeverity::Warning, 40, "set\\b.txt: behalten")};
                     // The callback of this call knows just two entries. b.txt is then added to
                     // the listing alone, so it is announced by the archive but the existing file
                     // is not overwritten. The report set above survives the call.
                     t.script("set.zip", {entry("set\\"), entry("set\\a.txt", 4)});
                     t.archiver.scripts[t.src("set.zip")].entries.push_back(entry("set\\b.txt", 9));
                 },
                 false},
        AfterRow{"KeptAndIdentical",
                 [](OptionsTest& t) {
                     // Makes the file with the size and time of its entry before the run, as an
                     // earlier unpacking would have left it.
                     writeEntry(t.dir / "out/set", entry("set\\b.txt", 9));
                     // Written long before the run: only size and time vouch for it.
                     t.script("set.zip", {entry("set\\"), entry("set\\a.txt", 4)});
                     // Added to the listing but not to the callback, so the run writes two entries
                     // and keeps this one.
                     t.archiver.scripts[t.src("set.zip")].entries.push_back(entry("set\\b.txt", 9));
                     t.archiver.scripts[t.src("set.zip")].onRun = {
                         engineReport(ReportSeverity::Warning, 40, "set\\b.txt: behalten")};
                 },
                 true},
        AfterRow{"PartGoneDuringRun",
                 [](OptionsTest& t) {
                     auto write = t.archiver.scripts[t.src("set.zip")].atCallback;
                     const std::string part = t.src("set.z02");
                     // Wraps the writer so that the content is complete before the part
                     // disappears. The unpacked files are fine, yet the set is no longer whole at
                     // the end and the remaining parts must stay.
                     t.archiver.scripts[t.src("set.zip")].atCallback = [write, part](int i) {
                         write(i);
                         fs::remove(part);
                     };
                 },
                 false},
        AfterRow{"Stopped",
                 [](OptionsTest& t) {
                     t.archiver.scripts[t.src("set.zip")].callbacks = 3;
                     auto write = t.archiver.scripts[t.src("set.zip")].atCallback;
                     t.archiver.scripts[t.src("set.zip")].atCallback = [write](int i) {
                         // Writes at the first callback alone, so the later ones serve just as
                         // further chances to notice the cancel.
                         if (i == 0)
                             write(0);
                     };
                     // Set before the run starts, so the first question about a cancel already
                     // gets a yes.
                     t.observer.cancel = true;
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- nested archives -------------------------------------------------------

struct NestedRow {
    const char* name;
    int depth;
    // The number of bytes that inner archives may unpack to; 0 stands for ten times the size of
    // the outer archive on disk.
    std::uint64_t limit;
    std::vector<std::string> runFolders;  // below the base folder, in run order
    std::string refused;                  // the inner archive named as refused; empty: none
};

class NestedTable : public OptionsTest, public ::testing::WithParamInterface<NestedRow> {};

TEST_P(NestedTable, UnpacksInnerArchivesWithinDepthAndBudget) {
    const NestedRow& row = GetParam();
    settings.nestedDepth = row.depth;
    settings.nestedLimit = row.limit;
    // outer.zip (17 bytes on disk) holds inner.zip, which holds deep.zip.
    script("outer.zip", {entry("inner.zip", 100), entry("top.txt", 4)});
    // Inner archives cannot use script(), which would put a file into the source folder. This
    // makes the same kind of callback, with its own copy of the entries.
    const auto writer = [](std::vector<ZipDirEntry> entries) {
        return [entries](int) {
            for (const ZipDirEntry& e : entries)
                writeEntry(".", e);
        };
    };
    // The key is the path below the target, because the inner archive is found where the run of
    // the outer one wrote it.
    ArchiveScript& inner = archiver.scripts[out("outer/inner.zip")];
    // The sizes add up to 0 + 50 + 10 = 60, the figure on which the two budget rows turn.
    inner.entries = {entry("sub\\"), entry("sub\\deep.zip", 50), entry("i.txt", 10)};
    inner.atCallback = writer(inner.entries);
    inner.written = 3;
    // An inner archive is unpacked into a folder with its stem beside it, hence "inner/" within
    // "outer/" and then "sub/deep/".
    ArchiveScript& deep = archiver.scripts[out("outer/inner/sub/deep.zip")];
    deep.entries = {entry("d.txt", 5)};
    deep.atCallback = writer(deep.entries);
    deep.written = 1;

    BatchResult result = run({"outer.zip"});
    std::vector<std::string> expected;
    for (const std::string& folder : row.runFolders)
        expected.push_back(out(folder));
    EXPECT_EQ(archiver.runFolders, expected);
    const ArchiveResult& archive = result.archives[0];
    // Recognises a refusal by its wording. An inner archive left alone because of the depth gives
    // no such reason, as the row with one level expects.
    const bool refused = archive.firstReason().find("nicht entpackt") != std::string::npos;
    EXPECT_EQ(refused, !row.refused.empty()) << archive.firstReason();
    if (refused) {
        EXPECT_NE(archive.firstReason().find("\"" + row.refused + "\""), std::string::npos)
            << archive.firstReason();
        // A refused inner archive stays as a file and lowers the outer result to a warning, not to
        // a failure.
        EXPECT_EQ(archive.state, ArchiveState::UnpackedWithWarnings);
    }
    int written = 0;
    // The files of the inner runs are added to the outer result: 2 for outer, 3 for inner and 1
    // for deep, so 6 when both levels are unpacked.
    for (const std::string& folder : row.runFolders)
        written += folder == "outer" ? 2 : folder == "outer/inner" ? 3 : 1;
    EXPECT_EQ(archive.written, written);
}

// The 104 bytes of outer.zip itself do not count, or a limit of 60 would already be used up. The
// first level takes 60, which just fits and leaves 0 for the 5 bytes of deep.zip; with 59 it is
// refused at once. The default budget is 17 * 10 = 170 and covers 60 + 5 = 65.
INSTANTIATE_TEST_SUITE_P(
    Levels, NestedTable,
    ::testing::Values(
        NestedRow{"Off", 0, 0, {"outer"}, ""},
        NestedRow{"OneLevel", 1, 1000, {"outer", "outer/inner"}, ""},
        NestedRow{"TwoLevels", 2, 1000, {"outer", "outer/inner", "outer/inner/sub/deep"}, ""},
        NestedRow{"DefaultBudgetIsTenTimesTheArchive",
                  2,
                  0,
                  {"outer", "outer/inner", "outer/inner/sub/deep"},
                  ""},
        NestedRow{
            "BudgetEndsAtTheSecondLevel", 2, 60, {"outer", "outer/inner"}, "inner/sub/deep.zip"},
        NestedRow{"BudgetRefusesTheFirstLevel", 2, 59, {"outer"}, "inner.zip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, NestedDefaultBudgetRefusesABombOfTheOuterSize) {
    settings.nestedDepth = 1;
    script("outer.zip", {entry("inner.zip", 100)});  // 17 bytes on disk: budget 170
    ArchiveScript& inner = archiver.scripts[out("outer/inner.zip")];
    // One byte above the budget of 170. The size comes from the listing, so the refusal needs no
    // unpacking and the script has no callback to write anything.
    inner.entries = {entry("big.bin", 171)};
    BatchResult result = run({"outer.zip"});
    // The refusal comes before the inner run starts; the outer archive has been unpacked as usual.
    EXPECT_EQ(archiver.runFolders, std::vector<std::string>{out("outer")});
    EXPECT_NE(result.archives[0].firstReason().find("Grenze von 170 Bytes"), std::string::npos)
        << result.archives[0].firstReason();
}

}  // namespace
