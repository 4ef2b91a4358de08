// The wizard model's additions: size texts and the selection count, set
// labels, the progress line and its pace, dropped paths, the options and
// what is remembered of them, and the run's password and conflict questions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "app/archive_entries.h"
#include "app/run_rate.h"
#include "app/size_text.h"
#include "tests/app/wizard_fakes.h"
#include "tests/zipformat/record_writer.h"

namespace {

namespace fs = std::filesystem;

// Units step by 1000, not 1024, and the text keeps about three digits: one decimal below 100, none
// from there on.
TEST(SizeText, GermanUnitsWithAComma) {
    // The near-limit values check that rounding comes before the choice of form. 99,960 bytes are
    // 99.96 KB, which would round to "100,0", so the decimal is dropped. 999,960 bytes would round
    // to 1000 KB and therefore move up to "1,0 MB".
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 Bytes"},
        {1, "1 Byte"},
        {999, "999 Bytes"},
        {1000, "1,0 KB"},
        {12'345, "12,3 KB"},
        {99'960, "100 KB"},
        {512'000, "512 KB"},
        {999'960, "1,0 MB"},
        {1'400'000'000, "1,4 GB"},
        {3'000'000'000'000, "3,0 TB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), text) << bytes;
    EXPECT_EQ(selectedText(12, 500, 1'400'000'000), "12 von 500 markiert, 1,4 GB");
}

TEST(RunRate, PercentSpeedAndTimeLeft) {
    RunRate rate;
    // The run starts at 1000 ms with four archives. Times given to text() are on the same clock,
    // so text(1500) means half a second in.
    rate.start(1000, 4);
    EXPECT_EQ(rate.text(1000), "0 %");
    rate.archiveStarting(1);
    // The percentage counts archives as equal shares: 50 of 100 MB is half of the first quarter,
    // 12.5 %, cut down to 12.
    rate.byteTotal(100'000'000);
    rate.bytesDone(50'000'000);
    EXPECT_EQ(rate.percent(), 12);       // half of the first of four
    EXPECT_EQ(rate.text(1500), "12 %");  // speed only after a second
    // 50 MB in 2 s; an eighth done in 2 s leaves 14 s.
    EXPECT_EQ(rate.text(3000), "12 % · 25,0 MB/s · noch 0:14");
    // Jumping to the fourth archive shows that the share comes from the archive's number, not from
    // summed bytes: three full quarters plus 10 of 10 bytes make 100 %. The speed still counts the
    // earlier 50 MB, and no time left is shown once the run is complete.
    rate.archiveStarting(4);
    rate.byteTotal(10);
    rate.bytesDone(10);
    EXPECT_EQ(rate.percent(), 100);
    EXPECT_EQ(rate.text(3000), "100 % · 25,0 MB/s");
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. A negative duration is held at zero
    // instead of printing a minus sign.
    EXPECT_EQ(durationText(3723), "1:02:03");
    EXPECT_EQ(durationText(-5), "0:00");
}

TEST(RefreshThrottle, LetsOneThroughPerInterval) {
    // The refused calls at 110 and 132 must not restart the interval. It is counted from the last
    // call let through, so 133 is due exactly 33 ms after 100, while 132 is one short.
    RefreshThrottle throttle(33);
    EXPECT_TRUE(throttle.due(100));
    EXPECT_FALSE(throttle.due(110));
    EXPECT_FALSE(throttle.due(132));
    EXPECT_TRUE(throttle.due(133));
    // After a reset the next call passes at once, although 134 is only 1 ms after the last one let
    // through.
    throttle.reset();
    EXPECT_TRUE(throttle.due(134));
}

TEST(RememberFolder, NewestFirstNoCopiesAtMostTen) {
    std::vector<std::string> history;
    // Twelve folders go in, /f0 to /f11. Each is put in front, so the two oldest, /f0 and /f1,
    // drop off the end and /f2 is last.
    for (int i = 0; i < 12; ++i)
        rememberFolder(history, "/f" + std::to_string(i));
    ASSERT_EQ(history.size(), kFolderHistorySize);
    EXPECT_EQ(history.front(), "/f11");
    EXPECT_EQ(history.back(), "/f2");
    // A folder already in the list moves to the front instead of being entered twice, so nothing
    // else is pushed out.
    rememberFolder(history, "/f5");
    EXPECT_EQ(history.front(), "/f5");
    EXPECT_EQ(std::count(history.begin(), history.end(), "/f5"), 1);
    EXPECT_EQ(history.size(), kFolderHistorySize);
    // An empty folder is ignored, otherwise a blank row would head the history.
    rememberFolder(history, "");
    EXPECT_EQ(history.front(), "/f5");
}

TEST(ApplyOptions, EveryOptionReachesTheRunSettings) {
    WizardOptions o;
    // Default options first: this fixes what a run does when nothing was chosen, and shows that
    // the unticked trash option becomes Keep.
    BatchSettings plain;
    applyOptions(o, plain);
    EXPECT_EQ(plain.conflict, ConflictPolicy::Skip);
    EXPECT_EQ(plain.afterSuccess, AfterSuccess::Keep);
    EXPECT_FALSE(plain.testOnly || plain.skipDone || plain.skipJunk);
    EXPECT_EQ(plain.nestedDepth, 0);

    // Each value here differs from its default, so an option that applyOptions forgot to copy
    // would show up below.
    o.conflict = ConflictPolicy::Newer;
    o.encoding = nameenc::NameEncoding::Cp866;
    o.trashAfter = o.skipJunk = o.skipDone = o.testOnly = true;
    o.nestedDepth = 2;
    BatchSettings s;
    applyOptions(o, s);
    EXPECT_EQ(s.conflict, ConflictPolicy::Newer);
    EXPECT_EQ(s.nameEncoding, nameenc::NameEncoding::Cp866);
    EXPECT_EQ(s.afterSuccess, AfterSuccess::Trash);
    EXPECT_TRUE(s.skipJunk && s.skipDone && s.testOnly);
    EXPECT_EQ(s.nestedDepth, 2);
}

// The per-user store in a temporary file.
class SettingsMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the test body creates its SettingsMemory, so that the test works on a file in
        // the temporary folder and not on the settings of whoever runs it.
        setenv("RAVELBOX_USER_SETTINGS", (fs::path(temp.path()) / "user.ini").c_str(), 1);
    }
    // The variable belongs to the whole process. Left set, it would point later tests at a folder
    // that is gone.
    void TearDown() override { unsetenv("RAVELBOX_USER_SETTINGS"); }
    TempFolder temp{"ravelbox-memory"};
};

TEST_F(SettingsMemoryTest, RoundTripAndDefaultsForNothingOrNonsense) {
    SettingsMemory memory("Ravelbox");
    // No file exists yet, so loading has to yield the defaults, with layout 1 and empty histories,
    // instead of failing.
    const RememberedChoices fresh = memory.load();
    EXPECT_EQ(fresh.targetLayout, 1);
    EXPECT_EQ(fresh.options, WizardOptions{});
    EXPECT_TRUE(fresh.sourceFolders.empty());

    RememberedChoices c;
    c.targetLayout = 2;
    c.options.conflict = ConflictPolicy::Ask;
    c.options.encoding = nameenc::NameEncoding::Cp932;
    c.options.skipDone = true;
    c.options.nestedDepth = 3;
    // The comma and the blank in the second folder have to come back inside one entry. A list
    // split at commas would return three folders.
    c.sourceFolders = {"/daten/zips", "/mit, komma"};
    c.baseFolders = {"/ziel"};
    memory.save(c);
    const RememberedChoices back = memory.load();
    EXPECT_EQ(back.targetLayout, 2);
    EXPECT_EQ(back.options, c.options);
    EXPECT_EQ(back.sourceFolders, c.sourceFolders);
    EXPECT_EQ(back.baseFolders, c.baseFolders);

    // Values from elsewhere that make no sense fall back to the defaults.
    {
        // Opening the stream empties the file, so nothing saved above is left to load. The block
        // closes the stream, which gets the text onto the disk before load reads it.
        std::ofstream ini(fs::path(temp.path()) / "user.ini");
        ini << "[Software]\nQuillmere%20Software\\Ravelbox\\Options\\Layout=7\n"
               "Quillmere%20Software\\Ravelbox\\Options\\Conflict=-1\n"
               "Quillmere%20Software\\Ravelbox\\Options\\Encoding=1234\n"
               "Quillmere%20Software\\Ravelbox\\Options\\Nested=99\n"
               "Quillmere%20Software\\Ravelbox\\Options\\TestOnly=ja\n";
    }
    // The same object loads again, so it has to notice that the file was changed behind its back.
    const RememberedChoices odd = memory.load();
    EXPECT_EQ(odd.targetLayout, 1);
    // Nested=99 falls back to the default of 0 here. That differs from setOptions, which holds a
    // depth that is too large at kMaxNested.
    EXPECT_EQ(odd.options, WizardOptions{});
}

// Records what was remembered, and hands back what it was given to load.
class FakeMemory : public WizardMemory {
  public:
    // Tests fill this before setMemory to act as an earlier session, and read it afterwards to see
    // what the model saved last.
    RememberedChoices stored;
    int saves = 0;
    RememberedChoices load() override { return stored; }
    void save(const RememberedChoices& choices) override {
        stored = choices;
        ++saves;
    }
};

// Scripted answers, recording every question.
class FakeDialogs : public WizardDialogs {
  public:
    // Used up from the front, one per question. An entry without a value means the user skipped
    // the archive, and an exhausted queue answers the same way.
    std::deque<std::optional<PasswordAnswer>> passwords;
    // Both kinds of question land here in the order asked: "a.zip 1" for a password with its
    // attempt, "a.zip: docs/x.txt" for a conflict with its path.
    std::vector<std::string> asked;
    ConflictAnswer conflict = ConflictAnswer::Skip;
    // One list of rows per preview shown, so tests can tell a second preview from the first.
    std::vector<std::vector<PreviewRow>> previews;

    std::optional<PasswordAnswer> askPassword(const std::string& archive, int attempt) override {
        asked.push_back(archive + " " + std::to_string(attempt));
        if (passwords.empty())
            return std::nullopt;
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    ConflictAnswer askConflict(const std::string& archive, const std::string& path) override {
        asked.push_back(archive + ": " + path);
        return conflict;
    }
    void showPreview(const std::vector<PreviewRow>& rows) override { previews.push_back(rows); }
};

class FeaturesTest : public WizardFixture {
  protected:
    // Overriding SetUp replaces the base version, so it is called explicitly, and first, before
    // the model is given its dialogs.
    void SetUp() override {
        WizardFixture::SetUp();
        model->setDialogs(&dialogs);
    }
    // Binary mode keeps the byte count exact, which the size texts depend on. The unnamed stream
    // closes at the end of the statement, so the file is complete on return.
    void write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }
    FakeDialogs dialogs;
    FakeMemory memory;
};

// Builds the end record of a split zip's last piece. Disks count from zero, so disk 5 stands for
// the sixth piece.
std::string endRecord(std::uint16_t disk) {
    recordwriter::EndFields end;
    end.thisDisk = disk;
    end.centralDirDisk = disk;
    return recordwriter::EndRecord(end);
}

TEST_F(FeaturesTest, SetsAreOneLineWithPartsAndSizesAndTheCountFollowsEveryChange) {
    // The first five pieces hold only filler. What ties them together is the sixth, whose end
    // record says five disks come before it.
    for (int i = 1; i <= 5; ++i)
        write("src/backup00" + std::to_string(i) + ".zip", std::string(1000, 'p'));
    write("src/backup006.zip", "data" + endRecord(5));
    write("src/einzeln.zip", std::string(2500, 'e'));
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    // Seven files, two rows: the six pieces are listed under the last one, backup006.zip, and the
    // single archive stands alone.
    ASSERT_EQ(s().archives.size(), 2u);
    const ArchiveEntry* set = nullptr;
    const ArchiveEntry* single = nullptr;
    // The test does not rely on the order of the rows, so it sorts them out by name. The checks
    // for null below stop it if either row is absent.
    for (const ArchiveEntry& e : s().archives)
        (e.text == "backup006.zip" ? set : single) = &e;
    ASSERT_NE(set, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(set->label, "backup (6 Teile)");
    EXPECT_EQ(single->label, "einzeln.zip");
    EXPECT_EQ(single->size, 2500u);
    EXPECT_EQ(single->tooltip, "einzeln.zip: 2,5 KB");
    // The 28 characters compared end right after "5,0 ". Five pieces of 1000 bytes plus the small
    // sixth come to just over 5000 bytes.
    EXPECT_EQ(set->tooltip.substr(0, 28), "backup006.zip: 6 Teile, 5,0 ");
    // The sum is taken while both rows are ticked, and later expectations subtract from it.
    const std::uint64_t all = set->size + single->size;
    EXPECT_EQ(s().selectedCounter, selectedText(2, 2, all));

    const std::size_t singleRow = single == &s().archives[0] ? 0 : 1;
    // Unticking the single archive takes its 2500 bytes off the text at once, without leaving the
    // page.
    model->setTick(singleRow, false);
    EXPECT_EQ(s().selectedCounter, selectedText(1, 2, all - 2500));
    model->nomarkbtnclick();
    EXPECT_EQ(s().selectedCounter, "0 von 2 markiert, 0 Bytes");
    // Inverting a list with no ticks ticks both rows, so the full count and size return.
    model->markinvertbtnclick();
    EXPECT_EQ(s().selectedCounter, selectedText(2, 2, all));
}

TEST(ArchiveLabel, SetsByTheirStemWithoutTheSeparatorBeforeTheNumber) {
    // In each item the list holds the parts and the last string is the stem. One part keeps the
    // file name. Several give the folder of the name, the stem without its final separator, and
    // the count. "daten-2023-" loses just its last dash, and a stem that is nothing but "-" is
    // kept, since the label would otherwise have no name.
    const std::vector<std::pair<BatchItem, std::string>> cases = {
        {{"a.zip", {"a.zip"}, "", "a"}, "a.zip"},
        {{"sub/backup006.zip", {"sub/backup001.zip", "sub/backup006.zip"}, "", "backup"},
         "sub/backup (2 Teile)"},
        {{"daten-2023-003.zip", {"1", "2", "3"}, "", "daten-2023-"}, "daten-2023 (3 Teile)"},
        {{"x.zip", {"x.z01", "x.zip"}, "", "x"}, "x (2 Teile)"},
        {{"-003.zip", {"1", "2", "3"}, "", "-"}, "- (3 Teile)"}};
    for (const auto& [item, label] : cases)
        EXPECT_EQ(archiveLabel(item), label) << item.name;
}

TEST_F(FeaturesTest, DroppedPathsFillTheSourceFolderAndTickOnlyDroppedArchives) {
    for (const char* name : {"a.zip", "b.zip", "c.zip"})
        touch(std::string("src/") + name);
    touch("other/d.zip");
    // Archives: their folder, and only they ticked; one from elsewhere is left out.
    EXPECT_TRUE(model->openPaths({path("src/a.zip"), path("src/c.zip"), path("other/d.zip")}));
    // The drop named archives from two folders, but a source folder is a single one: that of
    // src/a.zip, the first path.
    EXPECT_EQ(s().sourceFolder, path("src"));
    model->weiterbtnClick();
    ASSERT_EQ(s().page, 1);
    std::set<std::string> ticked;
    for (const ArchiveEntry& e : s().archives)
        if (e.ticked)
            ticked.insert(e.text);
    EXPECT_EQ(ticked, (std::set<std::string>{"a.zip", "c.zip"}));
    // Nothing that exists: nothing taken.
    model->zurueckbtnClick();
    // A refused drop leaves the folder as it was, so a failed attempt costs the user nothing.
    EXPECT_FALSE(model->openPaths({path("gibt-es-nicht.zip"), path("fehlt")}));
    EXPECT_EQ(s().sourceFolder, path("src"));
    // Moves to page 1, where the list is already built and a new source folder would no longer
    // match it.
    model->weiterbtnClick();
    // Not taken past page 0.
    EXPECT_FALSE(model->openPaths({path("other")}));
    EXPECT_EQ(s().sourceFolder, path("src"));

    // A folder: every archive again; a folder among archives wins.
    model->zurueckbtnClick();
    // The archive is named first and still loses to the folder, so the order of the paths does not
    // decide this.
    EXPECT_TRUE(model->openPaths({path("src/a.zip"), path("other")}));
    EXPECT_EQ(s().sourceFolder, path("other"));
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    // All three are ticked again: the earlier restriction to a.zip and c.zip does not outlive the
    // new choice of folder.
    EXPECT_EQ(model->howmanyselected(), 3);

    // Named on the command line relative to the current folder, with a
    // trailing slash: the same folder.
    model->zurueckbtnClick();
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const bool taken = model->openPaths({"src/./"});
    fs::current_path(before);
    EXPECT_TRUE(taken);
    // Path comparison is by element, and a trailing slash counts as one. The "." therefore has to
    // be gone, the path absolute and the slash kept.
    EXPECT_EQ(fs::path(s().sourceFolder), fs::path(path("src") + "/"));
}

TEST_F(FeaturesTest, OverwriteAndThePolicyAreOneSetting) {
    model->setOverwrite(true);
    EXPECT_EQ(s().options.conflict, ConflictPolicy::Overwrite);
    // Working on a copy of the current options keeps the other settings when the whole set is
    // handed back.
    WizardOptions o = s().options;
    o.conflict = ConflictPolicy::Rename;
    model->setOptions(o);
    EXPECT_FALSE(s().overwrite);
    model->setOverwrite(false);  // unticking leaves another policy alone
    EXPECT_EQ(s().options.conflict, ConflictPolicy::Rename);
    o.conflict = ConflictPolicy::Overwrite;
    // A depth of 99 is beyond the limit and is held at kMaxNested instead of being refused.
    o.nestedDepth = 99;
    model->setOptions(o);
    EXPECT_TRUE(s().overwrite);
    EXPECT_EQ(s().options.nestedDepth, WizardOptions::kMaxNested);
    // Only when the policy is Overwrite does unticking change it, and then to Skip.
    model->setOverwrite(false);
    EXPECT_EQ(s().options.conflict, ConflictPolicy::Skip);
}

TEST_F(FeaturesTest, ChoicesAndFoldersAreRememberedAndLoaded) {
    memory.stored.targetLayout = 2;
    memory.stored.options.conflict = ConflictPolicy::Overwrite;
    memory.stored.sourceFolders = {"/alt"};
    // Stored choices are taken over as soon as the memory is set. The Overwrite policy has to show
    // as a ticked box too.
    model->setMemory(&memory);
    EXPECT_EQ(s().targetLayout, 2);
    EXPECT_TRUE(s().overwrite);
    EXPECT_EQ(s().sourceHistory, (std::vector<std::string>{"/alt"}));

    walkToOptions({"a.zip"});
    // Getting to the options page was enough to save the source folder, placed before the one
    // loaded earlier.
    EXPECT_EQ(memory.stored.sourceFolders, (std::vector<std::string>{path("src"), "/alt"}));
    // A changed layout is saved right away, without a run.
    model->setTargetLayout(0);
    EXPECT_EQ(memory.stored.targetLayout, 0);
    model->setBaseFolder(path("out"));
    model->weiterbtnClick();
    EXPECT_EQ(memory.stored.baseFolders, (std::vector<std::string>{path("out")}));
}

TEST_F(FeaturesTest, PasswordsAskedByArchiveReusedOnlyWhenWantedAndWipedAfterTheRun) {
    walkToOptions({"a.zip", "b.zip"});
    // One wrong password not to be kept, one right password to be kept, and one skip, in the order
    // the run below asks.
    dialogs.passwords = {PasswordAnswer{"falsch", false}, PasswordAnswer{"secret", true},
                         std::nullopt};
    std::vector<std::optional<std::string>> answers;
    std::vector<std::vector<std::string>> during;
    // Stands in for the engine asking in the middle of a run. The names are assigned by run
    // number, whatever archive the model is really working on.
    archiver.onRun = [&](int number) {
        ArchiveResult archive;
        archive.name = number == 0 ? "a.zip" : "b.zip";
        if (number == 0) {
            answers.push_back(model->passwordRequested(archive, 1));
            // Copied after each answer, because the list is wiped by the time the run has
            // returned.
            during.push_back(model->runPasswords());
            answers.push_back(model->passwordRequested(archive, 2));
            during.push_back(model->runPasswords());
        } else {
            // The second archive is asked as attempt 1 again: attempts count per archive.
            answers.push_back(model->passwordRequested(archive, 1));
        }
    };
    model->weiterbtnClick();
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"a.zip 1", "a.zip 2", "b.zip 1"}));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], "falsch");
    EXPECT_EQ(answers[1], "secret");
    EXPECT_EQ(answers[2], std::nullopt);  // skipped
    EXPECT_TRUE(during[0].empty());       // not to be reused
    EXPECT_EQ(during[1], (std::vector<std::string>{"secret"}));
    // Kept passwords last for one run only, even though "secret" was marked for reuse.
    EXPECT_TRUE(model->runPasswords().empty());
}

TEST_F(FeaturesTest, ConflictQuestionGoesToTheDialogs) {
    dialogs.conflict = ConflictAnswer::Rename;
    ArchiveResult archive;
    archive.name = "a.zip";
    EXPECT_EQ(model->conflictQuestion(archive, "docs/x.txt"), ConflictAnswer::Rename);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"a.zip: docs/x.txt"}));
    // With no dialogs the model still answers, with the choices that change nothing: leave the
    // file alone, skip the archive.
    model->setDialogs(nullptr);
    EXPECT_EQ(model->conflictQuestion(archive, "y"), ConflictAnswer::Skip);
    EXPECT_EQ(model->passwordRequested(archive, 1), std::nullopt);
}

TEST_F(FeaturesTest, PreviewNamesEachTickedArchivesFolder) {
    walkToOptions({"a.zip", "sub/a.zip", "b.zip"}, true);
    // The row is looked up by its text, so the test holds for any order of the list. Unticking it
    // leaves the two archives named a.zip.
    for (std::size_t i = 0; i < s().archives.size(); ++i)
        if (s().archives[i].text == "b.zip")
            model->setTick(i, false);
    model->setBaseFolder(path("out"));
    model->previewbtnClick();
    ASSERT_EQ(dialogs.previews.size(), 1u);
    std::vector<std::string> targets;
    for (const PreviewRow& row : dialogs.previews[0])
        targets.push_back(row.target);
    std::sort(targets.begin(), targets.end());
    // Two archives named alike get the run's "(2)"; nothing is written.
    EXPECT_EQ(targets, (std::vector<std::string>{path("out") + "/a (2)/", path("out") + "/a/"}));
    EXPECT_FALSE(fs::exists(root / "out"));

    // With layout 0 the archives share the base folder, so both rows show the same target and no
    // "(2)" is needed.
    model->setTargetLayout(0);
    model->previewbtnClick();
    for (const PreviewRow& row : dialogs.previews.back())
        EXPECT_EQ(row.target, path("out") + "/");
}

TEST_F(FeaturesTest, RedrawsArePacedDuringARunButStateFollowsEveryEvent) {
    std::int64_t clock = 0;
    // The model reads the time through this function, so the test decides how much time passes
    // between events.
    model->setClock([&] { return clock; });
    walkToOptions({"a.zip"});
    // A thousand events of 100 bytes add up to exactly the announced 100,000, so the final texts
    // must read complete.
    archiver.script.push_back({ProgressType::ByteTotalKnown, "", 100'000});
    for (int i = 0; i < 1000; ++i)
        archiver.script.push_back({ProgressType::BytesDone, "", 100});
    int during = -1;
    // Notes the redraws made up to the archiver's run, so the page changes before it are not
    // counted. It stays in place for the second run and takes a new base there.
    archiver.onRun = [&](int) { during = view.refreshes; };
    int refreshesAfterEvents = 0;
    toolkit.onProcessMessages = [&] { refreshesAfterEvents = view.refreshes; };
    model->weiterbtnClick();
    // A still clock: the first redraw of the archive, and none for the events.
    EXPECT_LE(refreshesAfterEvents - during, 1);
    // The counter is complete although the screen was hardly redrawn: pacing holds back the
    // drawing, not the state.
    EXPECT_EQ(s().byteCounter, "100000 von 100000 Bytes entpackt");
    EXPECT_EQ(s().rateText.substr(0, 5), "100 %");

    // A clock that moves 10 ms per event redraws every fourth event or so.
    model->zurueckbtnClick();
    // The restart emptied the source folder, so the way to the options has to be walked again. The
    // script is still set and plays a second time.
    walkToOptions({"a.zip"});
    toolkit.onProcessMessages = [&] {
        clock += 10;
        refreshesAfterEvents = view.refreshes;
    };
    model->weiterbtnClick();
    const int redraws = refreshesAfterEvents - during;
    // At 10 ms per event, an interval between 30 and 40 ms passes every third or fourth event: 250
    // to 333 redraws for a thousand events, with five to spare at each end.
    EXPECT_GE(redraws, 1000 / 4 - 5);
    EXPECT_LE(redraws, 1000 / 3 + 5);
}

}  // namespace

namespace {

TEST_F(FeaturesTest, TestOnlyRunSpeaksOfCheckingNotOfUnpacking) {
    walkToOptions({"a.zip", "b.zip"});
    // Starts from the defaults, so testing is the only thing that sets this run apart.
    WizardOptions test;
    test.testOnly = true;
    model->setOptions(test);
    model->setBaseFolder(path("out"));
    model->weiterbtnClick();
    EXPECT_EQ(s().closingText, "Alle 2 Zip-Dateien sind fehlerfrei. Es wurde nichts geschrieben.");
    // A base folder was given, yet a test run must not even create it.
    EXPECT_FALSE(fs::exists(root / "out"));

    model->zurueckbtnClick();
    // Options survive the restart, so this second run is still a test run without setting them
    // again.
    archiver.failingArchives = {path("src/b.zip")};
    walkToOptions({"a.zip", "b.zip"});
    model->weiterbtnClick();
    // A damaged archive changes the verdict, but the promise that nothing was written stays in the
    // text.
    EXPECT_EQ(s().closingText,
              "Beim Prüfen sind Fehler aufgetreten: 1 von 2 Zip-Dateien sind fehlerhaft. Es wurde "
              "nichts geschrieben.");
}

}  // namespace
