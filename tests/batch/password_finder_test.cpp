// The password search of the batch core on a scripted archiver whose test
// decodes open only with each archive's own password: the order of the
// candidates, the questions to the observer, which archives fail, that the
// checks stay out of the observer's progress, and the helpers that choose
// and name the test entry and judge its reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "batch/batch_run.h"
#include "batch/password_finder.h"
#include "tests/batch/scripted_archiver.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the batch extractor on an archiver double that tells test decodes from real runs, and
// checks which passwords are tried, in which order, and which one unpacks an archive. A test
// registers archives, passwords and answers, then calls run(), which makes the files and items and
// starts a new extractor. In a test decode the double replies through its stored handlers and
// ExtractedCount(), and the search has to draw its verdict from these. The tests at the end call
// the helper functions directly, without an archiver.
constexpr int kPasswordWrong = 0x100 | 23;  // a full engine code: the low byte counts
constexpr int kUnsupportedMethod = 20;
constexpr int kCrcError = 25;

// Bit 0 of the flags marks an encrypted entry, as in the ZIP format. Both sizes get the same
// value, so an order by size comes out the same whichever of them is compared.
ZipDirEntry entry(const std::string& name, bool encrypted, std::uint64_t size = 100) {
    ZipDirEntry e;
    e.FileName = name;
    e.Flags = encrypted ? 1 : 0;
    e.UncompressedSize = size;
    e.CompressedSize = size;
    return e;
}

// Test decodes (ExtrTest) open an archive only with its password; entries
// whose pattern is listed in `unsupported` cannot be judged. Unpacking runs
// as in ScriptedArchiver.
class PasswordArchiver : public ScriptedArchiver {
  public:
    using ScriptedArchiver::ScriptedArchiver;

    // Looked up with operator[], so an archive that was never registered here counts as having the
    // empty password.
    std::map<std::string, std::string> secrets;  // archive path -> its password
    std::set<std::string> unsupported;           // entry patterns no decode can judge
    std::set<std::string> damaged;          // entry patterns the right password fails the CRC of
    // Filled before the verdict, so rejected tries are listed along with the one that opens.
    std::vector<std::string> tests;         // "pattern password" per test decode
    std::vector<std::string> unpackedWith;  // the password of each real run

    void SetOnProgress(ProgressHandler handler) override {
        // Kept as a copy because a test decode raises its events here, without the base class. The
        // copy has to come before the move, which may leave the handler empty.
        progress_ = handler;
        ScriptedArchiver::SetOnProgress(std::move(handler));
    }
    void SetOnReport(ReportHandler handler) override {
        // Copied before the move for the same reason as the progress handler.
        report_ = handler;
        ScriptedArchiver::SetOnReport(std::move(handler));
    }
    void SetZipFilename(const std::string& path) override {
        // Remembered as the key into secrets, so that a decode is judged by the password of the
        // archive set last.
        path_ = path;
        ScriptedArchiver::SetZipFilename(path);
    }
    // Splits on the test option: a real run is noted and handed to the base class, while a test
    // decode never reaches it and produces exactly one outcome, either an error report or a count
    // of 1.
    void RunExtraction() override {
        // Kept in a member because ExtractedCount() is read after the run and has to answer for
        // the same kind of run.
        testing_ = options.Contains(ExtrOptsEnum::ExtrTest);
        if (!testing_) {
            unpackedWith.push_back(password);
            ScriptedArchiver::RunExtraction();
            return;
        }
        // A test decode must select a single entry. On a mismatch the macro returns from this
        // function, so front() is not called on an empty list.
        ASSERT_EQ(patterns.size(), 1u);
        tests.push_back(patterns.front() + " " + password);
        // Reset first, or a rejected password would still show the count of an earlier success.
        passed_ = 0;
        // Called after the try is logged and before its outcome is known, so a test can step in
        // while the decode is under way.
        if (atTest)
            atTest();
        // The "TEST " prefix makes the event recognisable should it get through to the observer.
        progress_(ProgressType::FileStarted, "TEST " + patterns.front(), 0);
        // The order of the branches matters. An unsupported entry gives the same report for right
        // and wrong passwords, because the password is not compared at all. Damage is looked at
        // only after the password matched, so a wrong password on a damaged entry is still
        // reported as wrong.
        if (unsupported.count(patterns.front()) != 0)
            report_({ReportOrigin::Engine, kUnsupportedMethod, ReportSeverity::Error,
                     "Nicht unterstützte Kompressionsmethode"});
        else if (password != secrets[path_])
            report_({ReportOrigin::Engine, kPasswordWrong, ReportSeverity::Error,
                     "Falsches Passwort; Eintrag übersprungen"});
        else if (damaged.count(patterns.front()) != 0)
            report_({ReportOrigin::Engine, kCrcError, ReportSeverity::Error,
                     "CRC-Fehler; falsches Passwort?"});
        else
            passed_ = 1;
    }
    // For a test decode this is 1 if the entry opened and 0 otherwise; after a real run the base
    // class answers.
    std::int32_t ExtractedCount() const override {
        return testing_ ? passed_ : ScriptedArchiver::ExtractedCount();
    }

    std::function<void()> atTest;

  private:
    ProgressHandler progress_;
    ReportHandler report_;
    std::string path_;
    bool testing_ = false;
    std::int32_t passed_ = 0;
};

// Answers the password questions from a script; nothing once it runs out.
class AnsweringObserver : public BatchObserver {
  public:
    // An empty optional in the list has the same effect as running out of answers: none is given.
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> asked;  // "name attempt"
    std::vector<std::string> progress;
    std::vector<std::string> reports;
    bool cancel = false;

    std::optional<std::string> passwordRequested(const ArchiveResult& archive,
                                                 int attempt) override {
        // Logged before the script is consulted, so a question that gets no answer counts as
        // asked.
        asked.push_back(archive.name + " " + std::to_string(attempt));
        if (next_ >= answers.size())
            return std::nullopt;
        return answers[next_++];
    }
    void archiveProgress(ProgressType, const std::string& filename, std::int64_t) override {
        progress.push_back(filename);
    }
    void archiveReport(const ArchiveResult*, const ArchiveReport& report) override {
        reports.push_back(report.text);
    }
    bool cancelRequested() override { return cancel; }

  private:
    std::size_t next_ = 0;
};

class PasswordSearchTest : public ::testing::Test {
  protected:
    PasswordSearchTest() {
        // Has to be set before src() is used, which builds the archiver's keys from it.
        settings.sourceFolder = dir / "src";
        settings.baseFolder = dir / "out";
        dir.folder("src");
    }

    // An encrypted archive (two entries) opened by `secret`.
    void encrypted(const std::string& name, const std::string& secret) {
        // Only the second entry is encrypted, so that is the one the test decodes are expected to
        // select.
        archiver.scripts[src(name)].entries = {entry("liesmich.txt", false),
                                               entry("daten/bericht.txt", true)};
        archiver.secrets[src(name)] = secret;
    }

    // The items keep the order of the names, and with it the order in which archives can pass a
    // password on. The archiver's logs and the observer's position in its answers carry over from
    // one call to the next within a test.
    BatchResult run(const std::vector<std::string>& names) {
        std::vector<BatchItem> items;
        for (const std::string& name : names) {
            dir.file("src/" + name);
            items.push_back(batchItemFor(settings.sourceFolder, name));
        }
        BatchExtractor extractor(archiver, observer);
        return extractor.run(settings, items);
    }
    std::string src(const std::string& name) const { return settings.sourceFolder + "/" + name; }

    TempFolder dir{"ravelbox-password"};
    BatchSettings settings;
    FakeToolkit toolkit;
    // Takes the toolkit in its initialiser, so the toolkit must be declared first.
    PasswordArchiver archiver{toolkit};
    AnsweringObserver observer;
};

// One encrypted archive opened by "richtig".
struct SearchRow {
    const char* name;
    std::vector<std::string> passwords;
    bool ask;
    std::vector<std::optional<std::string>> answers;
    ArchiveState state;
    // Candidates that cost no decode, such as an empty line, are left out here.
    std::vector<std::string> tests;  // the test decodes, in order
    // Counts questions, not answers: a question without an answer is included.
    int questions;                   // how often the observer was asked
    bool unpacked;                   // the real run happened, with "richtig"
};

class PasswordSearchTable : public PasswordSearchTest,
                            public ::testing::WithParamInterface<SearchRow> {};

TEST_P(PasswordSearchTable, TriesTheCandidatesInOrderAndUnpacksOnlyWithTheRightOne) {
    const SearchRow& row = GetParam();
    encrypted("a.zip", "richtig");
    settings.passwords = row.passwords;
    settings.askPassword = row.ask;
    observer.answers = row.answers;
    BatchResult result = run({"a.zip"});
    const ArchiveResult& archive = result.archives.front();
    EXPECT_EQ(archive.state, row.state);
    EXPECT_EQ(archiver.tests, row.tests);
    EXPECT_EQ(static_cast<int>(observer.asked.size()), row.questions);
    // Attempts are numbered from 1 and must follow one another without a gap, also when an earlier
    // answer was empty.
    for (int i = 0; i < row.questions; ++i)
        EXPECT_EQ(observer.asked[static_cast<std::size_t>(i)], "a.zip " + std::to_string(i + 1));
    if (row.unpacked) {
        EXPECT_EQ(archiver.unpackedWith, std::vector<std::string>{"richtig"});
    } else {
        EXPECT_TRUE(archiver.unpackedWith.empty());
        // Not even its folder is made.
        EXPECT_FALSE(fs::exists(dir / "out/a"));
        // Guards the back() calls that follow; the reason for the failure has to be the archive's
        // last report.
        ASSERT_FALSE(archive.reports.empty());
        EXPECT_EQ(archive.reports.back().text, "kein passendes Passwort");
        EXPECT_EQ(archive.reports.back().severity, ReportSeverity::Error);
    }
}

// Must stay the same as the encrypted entry that encrypted() registers, or the expected decodes no
// longer match.
const char* const kTested = "daten/bericht.txt";
std::string tested(const std::string& password) {
    return std::string(kTested) + " " + password;
}

// "ThreeWrongAnswersGiveUp" keeps the right password as a fourth answer, so one question too many
// would unpack the archive and fail the row. In "ALaterLineFits" the empty line is passed over
// without a decode. In the last row the empty answer uses up attempt 1 without a decode, and
// "richtig" opens on attempt 2.
INSTANTIATE_TEST_SUITE_P(
    Candidates, PasswordSearchTable,
    ::testing::Values(
        SearchRow{"FirstPasswordFits",
                  {"richtig", "x"},
                  false,
                  {},
                  ArchiveState::Unpacked,
                  {tested("richtig")},
                  0,
                  true},
        SearchRow{"ALaterLineFits",
                  {"eins", "", "zwei", "richtig"},
                  false,
                  {},
                  ArchiveState::Unpacked,
                  {tested("eins"), tested("zwei"), tested("richtig")},
                  0,
                  true},
        SearchRow{"NoneFitsWithoutQuestions",
                  {"eins", "zwei"},
                  false,
                  {},
                  ArchiveState::Failed,
                  {tested("eins"), tested("zwei")},
                  0,
                  false},
        SearchRow{"AskedAfterTheListWrongThenRight",
                  {"eins"},
                  true,
                  {std::string("falsch"), std::string("richtig")},
                  ArchiveState::Unpacked,
                  {tested("eins"), tested("falsch"), tested("richtig")},
                  2,
                  true},
        SearchRow{"ThreeWrongAnswersGiveUp",
                  {},
                  true,
                  {std::string("a"), std::string("b"), std::string("c"), std::string("richtig")},
                  ArchiveState::Failed,
                  {tested("a"), tested("b"), tested("c")},
                  3,
                  false},
        SearchRow{
            "NoAnswerGivesUpAtOnce", {}, true, {std::nullopt}, ArchiveState::Failed, {}, 1, false},
        SearchRow{"AnEmptyAnswerIsATryWithoutADecode",
                  {},
                  true,
                  {std::string(""), std::string("richtig")},
                  ArchiveState::Unpacked,
                  {tested("richtig")},
                  2,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordSearchTest, ThePasswordThatLastWorkedIsTriedFirst) {
    encrypted("a.zip", "zwei");
    encrypted("b.zip", "zwei");
    encrypted("c.zip", "drei");
    // a.zip rejects "eins" and opens with "zwei", which b.zip then gets first. c.zip also starts
    // with "zwei", goes back to the list with "eins", and reaches "drei" without trying "zwei" a
    // second time.
    settings.passwords = {"eins", "zwei", "drei"};
    BatchResult result = run({"a.zip", "b.zip", "c.zip"});
    for (const ArchiveResult& archive : result.archives)
        EXPECT_EQ(archive.state, ArchiveState::Unpacked) << archive.name;
    EXPECT_EQ(archiver.tests,
              (std::vector<std::string>{tested("eins"), tested("zwei"),
                                        tested("zwei"),  // b.zip: at once
                                        tested("zwei"), tested("eins"), tested("drei")}));
    EXPECT_EQ(archiver.unpackedWith, (std::vector<std::string>{"zwei", "zwei", "drei"}));
}

TEST_F(PasswordSearchTest, AnAnswerThatWorkedIsOfferedToTheNextArchive) {
    encrypted("a.zip", "gefragt");
    encrypted("b.zip", "gefragt");
    settings.askPassword = true;
    // There is one answer for two archives. A second question would get none, so b.zip can only
    // open with the password remembered from a.zip.
    observer.answers = {std::string("gefragt")};
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_EQ(result.archives[1].state, ArchiveState::Unpacked);
    EXPECT_EQ(observer.asked, std::vector<std::string>{"a.zip 1"});
}

TEST_F(PasswordSearchTest, OneArchiveWithoutItsPasswordFailsAndTheBatchGoesOn) {
    encrypted("a.zip", "eins");
    encrypted("b.zip", "fehlt");
    encrypted("c.zip", "zwei");
    // The password of b.zip is missing from the list. Its failure must neither stop the run nor
    // keep c.zip from finding "zwei".
    settings.passwords = {"eins", "zwei"};
    BatchResult result = run({"a.zip", "b.zip", "c.zip"});
    EXPECT_EQ(result.archives[0].state, ArchiveState::Unpacked);
    EXPECT_EQ(result.archives[1].state, ArchiveState::Failed);
    EXPECT_EQ(result.archives[2].state, ArchiveState::Unpacked);
    // Holds no entry for b.zip: a failed search does not start a real run.
    EXPECT_EQ(archiver.unpackedWith, (std::vector<std::string>{"eins", "zwei"}));
    EXPECT_EQ(archiveCountLine(result), "2 von 3 Zip-Dateien entpackt, 1 mit Fehlern");
}

// Resuming a run: an archive unpacked already is skipped before its
// password is looked for, so nothing is asked and nothing test-decoded.
TEST_F(PasswordSearchTest, AnArchiveUnpackedAlreadyIsSkippedBeforeItsPasswordIsSought) {
    encrypted("a.zip", "richtig");
    settings.passwords = {"falsch"};
    // Both sources are switched on, so a search started by mistake would leave a decode or a
    // question behind.
    settings.askPassword = true;
    settings.skipDone = true;
    // The files have the 100 bytes that entry() gives as the default size and lie where the
    // archive's entries would be unpacked, in a folder named after the archive.
    dir.file("out/a/liesmich.txt", std::string(100, 'x'));
    dir.file("out/a/daten/bericht.txt", std::string(100, 'x'));
    BatchResult result = run({"a.zip"});
    EXPECT_EQ(result.archives[0].state, ArchiveState::AlreadyDone);
    EXPECT_TRUE(observer.asked.empty());
    EXPECT_TRUE(archiver.tests.empty());
    EXPECT_TRUE(archiver.unpackedWith.empty());
}

TEST_F(PasswordSearchTest, ArchivesWithoutEncryptedEntriesAreNeverChecked) {
    // a.zip lists a plain file and a folder, while b.zip has no scripted entries at all; neither
    // may set off a search, even with both password sources on.
    archiver.scripts[src("a.zip")].entries = {entry("a.txt", false), entry("b/", false)};
    settings.passwords = {"eins"};
    settings.askPassword = true;
    BatchResult result = run({"a.zip", "b.zip"});
    EXPECT_TRUE(archiver.tests.empty());
    EXPECT_TRUE(observer.asked.empty());
    EXPECT_EQ(archiver.unpackedWith.size(), 2u);
}

TEST_F(PasswordSearchTest, WithoutAnyPasswordSourceTheArchiveRunsAsBefore) {
    encrypted("a.zip", "richtig");
    run({"a.zip"});
    EXPECT_TRUE(archiver.tests.empty());
    // The real run takes place with an empty password. Without a list or questions the search does
    // not start, so it cannot fail the archive either.
    EXPECT_EQ(archiver.unpackedWith, std::vector<std::string>{""});
}

TEST_F(PasswordSearchTest, TheChecksStayOutOfTheProgressAndTheReports) {
    encrypted("a.zip", "richtig");
    // The wrong password comes first so that a rejected decode, with its error report, really
    // happens before the archive opens.
    settings.passwords = {"falsch", "richtig"};
    run({"a.zip"});
    ASSERT_FALSE(observer.progress.empty());  // the real run's progress arrives
    // rfind with position 0 matches only at the start of the name, so npos means that the name
    // lacks the prefix.
    for (const std::string& name : observer.progress)
        EXPECT_EQ(name.rfind("TEST", 0), std::string::npos) << name;
    // The search is case-sensitive, hence two checks: the first for the message of a rejected
    // decode, the second for the tried password itself showing up in a report.
    for (const std::string& text : observer.reports) {
        EXPECT_EQ(text.find("Falsches Passwort"), std::string::npos) << text;
        EXPECT_EQ(text.find("falsch"), std::string::npos) << text;
    }
}

TEST_F(PasswordSearchTest, AnEntryThatCannotJudgeIsPassedForTheNextOne) {
    // The sizes 10 and 20 put a.bin first. It cannot judge "falsch", so the same password goes on
    // to b.txt, and "richtig" then starts at b.txt straight away: three decodes instead of four.
    archiver.scripts[src("a.zip")].entries = {entry("a.bin", true, 10), entry("b.txt", true, 20)};
    archiver.secrets[src("a.zip")] = "richtig";
    archiver.unsupported = {"a.bin"};
    settings.passwords = {"falsch", "richtig"};
    BatchResult result = run({"a.zip"});
    EXPECT_EQ(result.archives[0].state, ArchiveState::Unpacked);
    EXPECT_EQ(archiver.tests,
              (std::vector<std::string>{"a.bin falsch", "b.txt falsch", "b.txt richtig"}));
}

TEST_F(PasswordSearchTest, ADamagedTestEntryDoesNotHideTheRightPassword) {
    // a.bin rejects "falsch" outright. With "richtig" it fails only the CRC, which leaves the
    // password possible, so b.txt is asked and opens. "danach" is not tried any more, and c.txt is
    // not needed.
    archiver.scripts[src("a.zip")].entries = {entry("a.bin", true, 10), entry("b.txt", true, 20),
                                              entry("c.txt", true, 30)};
    archiver.secrets[src("a.zip")] = "richtig";
    archiver.damaged = {"a.bin"};
    settings.passwords = {"falsch", "richtig", "danach"};
    BatchResult result = run({"a.zip"});
    EXPECT_EQ(result.archives[0].state, ArchiveState::Unpacked);
    // The damaged entry still judges the later candidates: only "richtig" went on.
    EXPECT_EQ(archiver.tests,
              (std::vector<std::string>{"a.bin falsch", "a.bin richtig", "b.txt richtig"}));
    EXPECT_EQ(archiver.unpackedWith, std::vector<std::string>{"richtig"});

    // Damaged on every entry it may be tried on: no password fits.
    archiver.tests.clear();
    // Both logs grow across runs, so they are emptied before the second one is counted.
    archiver.unpackedWith.clear();
    archiver.damaged = {"a.bin", "b.txt", "c.txt"};
    settings.passwords = {"richtig"};
    EXPECT_EQ(run({"a.zip"}).archives[0].state, ArchiveState::Failed);
    // One candidate on three damaged entries makes three decodes, after which the archive fails.
    EXPECT_EQ(archiver.tests.size(), 3u);
    EXPECT_TRUE(archiver.unpackedWith.empty());
}

TEST_F(PasswordSearchTest, NoEntryThatCanJudgeUnpacksWithTheFirstCandidateAndWarns) {
    // With no entry able to judge, no candidate can be confirmed or ruled out. The archive is then
    // unpacked with the first one instead of failing, and its state carries the warning.
    archiver.scripts[src("a.zip")].entries = {entry("a.bin", true), entry("b.bin", true)};
    archiver.unsupported = {"a.bin", "b.bin"};
    settings.passwords = {"eins", "zwei"};
    BatchResult result = run({"a.zip"});
    EXPECT_EQ(result.archives[0].state, ArchiveState::UnpackedWithWarnings);
    EXPECT_EQ(archiver.unpackedWith, std::vector<std::string>{"eins"});
}

TEST_F(PasswordSearchTest, ACancelDuringACheckStopsTheArchive) {
    encrypted("a.zip", "richtig");
    settings.passwords = {"richtig"};
    // The hook fires inside the decode, which then goes on to succeed with the right password. The
    // cancel still has to win: the archive ends as stopped and no real run follows.
    archiver.atTest = [this] { observer.cancel = true; };
    BatchResult result = run({"a.zip"});
    EXPECT_EQ(result.archives[0].state, ArchiveState::Stopped);
    EXPECT_TRUE(archiver.unpackedWith.empty());
}

TEST(PasswordTestEntries, SmallestNonEmptyEncryptedFilesFirstFoldersLeftOut) {
    // The folder is recognised by its trailing backslash and dropped, as is the unencrypted entry.
    // The two entries of size 5 keep their order in the directory, 900 follows, and the empty file
    // comes last although its size is the smallest.
    std::vector<ZipDirEntry> entries = {entry("gross", true, 900),  entry("leer", true, 0),
                                        entry("ordner\\", true, 0), entry("offen", false, 1),
                                        entry("klein", true, 5),    entry("auch-klein", true, 5)};
    std::vector<std::string> names;
    for (const ZipDirEntry* e : passwordTestEntries(entries))
        names.push_back(e->FileName);
    EXPECT_EQ(names, (std::vector<std::string>{"klein", "auch-klein", "gross", "leer"}));
    EXPECT_TRUE(hasEncryptedEntry(entries));
    ZipDirEntry aes = entry("aes", false);
    // Method 99 alone makes the entry count as encrypted, although bit 0 of its flags is clear.
    aes.Method = 99;
    EXPECT_TRUE(hasEncryptedEntry({aes}));
    EXPECT_FALSE(hasEncryptedEntry({entry("a", false)}));
}

TEST(EntryPattern, SelectsTheEntryWithoutWildcardsOfItsOwn) {
    struct Row {
        const char* name;
        const char* pattern;
    };
    for (Row row : {Row{"plain.txt", "plain.txt"}, Row{"ordner\\datei.txt", "ordner?datei.txt"},
                    Row{"stern*frage?.txt", "stern?frage?.txt"}, Row{"[abc].txt", "[abc].txt"},
                    Row{"\xc3\xa4rger.txt", "?rger.txt"},   // ä
                    Row{"\xe6\x97\xa5\xe6\x9c\xac", "??"},  // 日本
                    Row{"\xf0\x9f\x98\x80-x", "?-x"},       // an emoji
                    Row{"kaputt\xc3", "kaputt?"}})          // a cut sequence
        EXPECT_EQ(entryPattern(row.name), row.pattern) << row.name;
}

TEST(JudgeProbe, TellsAWrongPasswordFromAnEntryThatCannotSay) {
    // Severity defaults to an error; only the row with a warning next to a passed entry sets it,
    // to show that a warning does not spoil the verdict.
    auto engine = [](int code, ReportSeverity severity = ReportSeverity::Error) {
        return ZipReport{ReportOrigin::Engine, code, severity, "x"};
    };
    struct Row {
        std::vector<ZipReport> reports;
        int passed;
        ProbeVerdict verdict;
    };
    // Only the low byte of an engine code counts, so 0x200 | 25 is judged as 25. A rejection
    // outweighs the rest: it stands beside an entry that passed and beside an unsupported method.
    // Without a report the count decides: 1 or 2 passed means it opens, 0 leaves it undecidable.
    const std::vector<Row> rows = {
        {{}, 1, ProbeVerdict::Opens},
        {{engine(0x4000 | 41, ReportSeverity::Warning)}, 1, ProbeVerdict::Opens},
        {{}, 2, ProbeVerdict::Opens},                           // the pattern met two
        {{engine(22)}, 0, ProbeVerdict::Rejected},              // none given
        {{engine(23)}, 0, ProbeVerdict::Rejected},              // check byte, verifier
        {{engine(23)}, 1, ProbeVerdict::Rejected},              // one of two entries
        {{engine(24)}, 0, ProbeVerdict::Damaged},               // does not decode
        {{engine(0x200 | 25)}, 0, ProbeVerdict::Damaged},       // CRC
        {{engine(26)}, 0, ProbeVerdict::Damaged},               // authentication
        {{engine(27)}, 0, ProbeVerdict::Damaged},               // size
        {{engine(20)}, 0, ProbeVerdict::Undecidable},           // method
        {{engine(21)}, 0, ProbeVerdict::Undecidable},           // encryption
        {{engine(28)}, 0, ProbeVerdict::Undecidable},           // local header
        {{engine(2)}, 0, ProbeVerdict::Undecidable},            // archive unreadable
        {{engine(20), engine(23)}, 0, ProbeVerdict::Rejected},  // a wrong one still says so
        {{{ReportOrigin::Component, 23, ReportSeverity::Error, "x"}},
         0,
         ProbeVerdict::Undecidable},         // a component id is no engine code
        {{}, 0, ProbeVerdict::Undecidable},  // the pattern met no entry
    };
    // The row index goes into the message because the rows have no names of their own.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(judgeProbe(rows[i].reports, rows[i].passed), rows[i].verdict) << "row " << i;
}

TEST(WipeSecret, OverwritesTheBytesAndEmptiesTheText) {
    std::string secret = "ein langes geheimes Passwort, länger als der kleine Puffer";
    const char* bytes = secret.data();
    // Taken before the call, because the wiped string reports a size of 0.
    const std::size_t size = secret.size();
    wipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.data(), bytes);  // the same buffer, now zeros
    EXPECT_EQ(std::string(bytes, size), std::string(size, '\0'));
}

}  // namespace
