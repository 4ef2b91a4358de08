// Tests of the extraction driver: the job the engine receives in both
// layouts, the callback rules, cancelling, the load failures, and one run of
// the real engine on an archive made by `zip`.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/volumes/linux_volumes.h"
#include "tests/zip/driver/driver_fixture.h"

namespace {

using Opt = ExtrOptsEnum;

// Starts every test with a listed archive and a target folder. A test fills `control` with the
// engine version and the callbacks to play, starts RunExtraction, and then reads from the same
// object what the engine received and how its callbacks were answered.
class ExtractTest : public DriverFixture {
  protected:
    void SetUp() override {
        ListSmallArchive();
        archiver.SetExtrBaseDir(target.path());
    }

    // Reads one word from the raw copy of the job. The offset must come from the layout that was
    // really sent, which depends on control.version. Copying the bytes avoids any demand on
    // alignment.
    std::int32_t WordAt(std::size_t offset) const {
        std::int32_t word;
        std::memcpy(&word, control.jobBytes.data() + offset, sizeof word);
        return word;
    }
};

// A set flag travels as -1, not as 1, and the expected words are written that way.
struct FlagRow {
    const char* name;
    ExtrOpts options;
    bool trace;
    bool verbose;
    // Expected flag words: trace, test, verbose, update, freshen, dirnames, overwrite.
    std::int32_t expected[7];
};

TEST_F(ExtractTest, JobHeadCarriesTheOptionsAsFlagWords) {
    const std::vector<FlagRow> rows = {
        {"nothing set", {}, false, false, {0, 0, 0, 0, 0, 0, 0}},
        {"trace implies verbose", {}, true, false, {-1, 0, -1, 0, 0, 0, 0}},
        {"verbose alone", {}, false, true, {0, 0, -1, 0, 0, 0, 0}},
        {"update wins over freshen",
         {Opt::ExtrFreshen, Opt::ExtrUpdate},
         false,
         false,
         {0, 0, 0, -1, 0, 0, 0}},
        {"freshen alone", {Opt::ExtrFreshen}, false, false, {0, 0, 0, 0, -1, 0, 0}},
        {"test, folder names, overwrite",
         {Opt::ExtrTest, Opt::ExtrDirNames, Opt::ExtrOverWrite},
         false,
         false,
         {0, -1, 0, 0, 0, -1, -1}},
    };
    // Only the address matters; it serves as a window handle that can be recognised again.
    int owner = 0;
    archiver.SetOwnerWindow(&owner);
    for (const FlagRow& row : rows) {
        SCOPED_TRACE(row.name);
        archiver.SetExtrOptions(row.options);
        archiver.SetTrace(row.trace);
        archiver.SetVerbose(row.verbose);
        archiver.RunExtraction();
        const UnpackerJobHead& h = control.head;
        // The order must match the comment in FlagRow, because the two arrays are compared
        // position by position.
        const std::int32_t got[7] = {h.TraceFlag,   h.TestFlag,     h.VerboseFlag,  h.UpdateFlag,
                                     h.FreshenFlag, h.DirNamesFlag, h.OverwriteFlag};
        EXPECT_EQ(std::vector<std::int32_t>(got, got + 7),
                  std::vector<std::int32_t>(row.expected, row.expected + 7));
        // This word is set whatever the options are, so it is checked in each row.
        EXPECT_EQ(h.AlwaysSetFlag, -1);
        EXPECT_EQ(h.CallerVersion, 152);
        EXPECT_EQ(h.CallerObject, &archiver);
        EXPECT_EQ(h.ParentWindow, &owner);
        EXPECT_EQ(h.CallbackAddress, &TZipArchiver::EngineCallback);
        EXPECT_EQ(h.PasswordLength, 0);  // no password given
        EXPECT_EQ(h.Reserved32, 0);
        EXPECT_EQ(h.Reserved36, 0);
        EXPECT_EQ(control.archiveName, "/data/a.zip");
    }
    // One engine call per row; a refused run would have left the head of the row before in place.
    EXPECT_EQ(control.calls, static_cast<int>(rows.size()));
    // The run loaded the engine itself each time and released it again.
    EXPECT_EQ(ZipEngineLink::EngineModule, nullptr);
}

TEST_F(ExtractTest, UnattendedRunGivesNoParentWindowAndShowsNoBox) {
    int owner = 0;
    archiver.SetOwnerWindow(&owner);
    archiver.SetUnattended(true);
    archiver.SetTrace(true);  // reports 10701 on the load
    archiver.RunExtraction();
    // The owner window was set, but an unattended run must give the engine nothing to attach a
    // dialog to.
    EXPECT_EQ(control.head.ParentWindow, nullptr);
    EXPECT_EQ(reported, std::vector<int>{10701});
    EXPECT_EQ(MessageBoxes(), 0);
}

// The parameter is the version the engine names. From 152 on it gets the compact job, below that
// the long one with fixed pattern slots.
class LayoutTest : public ExtractTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(LayoutTest, VersionChoosesTheLayoutAndPatternsArriveInOrder) {
    control.version = GetParam();
    const bool compact = GetParam() >= 152;
    // The empty pattern at the end checks that the count decides how many patterns there are, and
    // not the first empty text.
    const std::vector<std::string> patterns = {"*.txt", "sub/b?.dat", ""};
    archiver.SetFSpecArgs(patterns);
    archiver.RunExtraction();
    ASSERT_EQ(control.calls, 1);
    EXPECT_EQ(control.compactLayout, compact);
    EXPECT_EQ(control.head.PatternCount, 3);
    EXPECT_EQ(control.patterns, patterns);
    // The marker sits behind the other fields, so reading 7 there shows that both sides agree on
    // the offsets of the layout.
    EXPECT_EQ(control.endMarker, 7);
    if (compact) {
        EXPECT_EQ(control.jobBytes.size(), sizeof(UnpackerJob));
        for (std::size_t at = offsetof(UnpackerJob, Reserved76);
             at < offsetof(UnpackerJob, EndMarker); ++at)
            ASSERT_EQ(control.jobBytes[at], 0) << "reserved byte " << at;
    } else {
        EXPECT_EQ(WordAt(offsetof(UnpackerJobLong, EndMarker)), 7);
        // Three slots are in use, 24 bytes with 8-byte pointers. What follows must be zero so that
        // no stray pointer reaches the engine.
        const std::size_t firstFree = offsetof(UnpackerJobLong, PatternTexts) + 3 * sizeof(void*);
        for (std::size_t at = firstFree; at < control.jobBytes.size(); ++at)
            ASSERT_EQ(control.jobBytes[at], 0) << "unused slot byte " << at;
    }
    // The patterns are used up by the run, and the pointer to the job is taken back because the
    // job does not outlive it.
    EXPECT_TRUE(archiver.FSpecArgs().empty());
    EXPECT_EQ(archiver.EngineJob(), nullptr);
    EXPECT_EQ(archiver.ExtractedCount(), control.result);

    // No patterns: every entry, and the compact layout has no array at all.
    archiver.RunExtraction();
    EXPECT_EQ(control.head.PatternCount, 0);
    EXPECT_TRUE(control.patterns.empty());
    if (compact) {
        EXPECT_TRUE(control.patternRecordsNull);
    }
}

// Pairs a policy with options that partly contradict it, to show which of them wins.
struct ConflictRow {
    ExtrConflictOpts policy;
    ExtrOpts options;
    // Expected: the policy word, the overwrite and update flag words.
    std::int32_t word, overwrite, update;
};

// The policy travels in its own word; the flags follow it for engines that
// read only them, and without a policy they stay as the options say.
TEST_F(ExtractTest, ConflictPolicyFilterAndExcludesReachTheCompactJob) {
    using C = ExtrConflictOpts;
    // Without a policy the flags follow the options. With one they are derived from it alone: skip
    // clears the overwrite flag that the options had set, overwrite sets it without an option, and
    // newer sets the update flag even though the options ask for freshen.
    const std::vector<ConflictRow> rows = {
        {C::ConflictByOptions, {Opt::ExtrOverWrite}, 0, -1, 0},
        {C::ConflictSkip, {Opt::ExtrOverWrite}, 1, 0, 0},
        {C::ConflictOverwrite, {}, 2, -1, 0},
        {C::ConflictRename, {Opt::ExtrOverWrite}, 3, 0, 0},
        {C::ConflictRenameExisting, {}, 4, 0, 0},
        {C::ConflictNewer, {Opt::ExtrFreshen}, 5, 0, -1},
        {C::ConflictAsk, {Opt::ExtrUpdate}, 6, 0, 0},
    };
    for (const ConflictRow& row : rows) {
        SCOPED_TRACE(row.word);
        archiver.SetExtrConflict(row.policy);
        archiver.SetExtrOptions(row.options);
        archiver.RunExtraction();
        EXPECT_EQ(WordAt(offsetof(UnpackerJob, ConflictPolicy)), row.word);
        EXPECT_EQ(control.head.OverwriteFlag, row.overwrite);
        EXPECT_EQ(control.head.UpdateFlag, row.update);
        // Subtracting the truth value from 0 gives the flag word, 0 or -1. The one row with
        // freshen also has a policy, so its freshen flag must stay 0.
        EXPECT_EQ(control.head.FreshenFlag, 0 - (row.options.Contains(Opt::ExtrFreshen) &&
                                                 row.policy == C::ConflictByOptions));
        EXPECT_EQ(WordAt(offsetof(UnpackerJob, FilterFlags)), 0);
    }
    archiver.SetExtrSkipJunk(true);
    archiver.SetFSpecArgs({"*.txt", "docs/*"});
    archiver.SetFExcludeSpecArgs({"tmp/*"});
    archiver.RunExtraction();
    EXPECT_EQ(WordAt(offsetof(UnpackerJob, FilterFlags)), UNPACKER_FILTER_SKIP_JUNK);
    // Includes and excludes share one array, includes first. The parallel array of kinds is what
    // tells them apart, so its order must match.
    EXPECT_EQ(control.patterns, (std::vector<std::string>{"*.txt", "docs/*", "tmp/*"}));
    EXPECT_EQ(control.patternKinds,
              (std::vector<std::int32_t>{UNPACKER_PATTERN_INCLUDE, UNPACKER_PATTERN_INCLUDE,
                                         UNPACKER_PATTERN_EXCLUDE}));
    // The excludes stay for the next run; the includes were used up.
    archiver.RunExtraction();
    EXPECT_EQ(control.patterns, std::vector<std::string>{"tmp/*"});
}

TEST_F(ExtractTest, ExcludesAreRefusedByAnEngineOfTheLongLayout) {
    // The last version with the long layout. The run is refused before the engine starts; leaving
    // the excludes out silently would unpack files the caller wanted to keep out.
    control.version = 151;
    archiver.SetFExcludeSpecArgs({"*.tmp"});
    archiver.RunExtraction();
    EXPECT_EQ(control.calls, 0);
    EXPECT_EQ(archiver.LastErrorCode(), ZipMessage::UnpackerFatal);
}

// `handler` tells whether OnConflict is set; without one, `answer` has no effect.
struct AnswerRow {
    bool handler;
    ExtrConflictOpts answer;
    std::int64_t expected;
};

// The conflict action is answered in the record's Amount; only a decision
// about the file counts, and without a handler the file is kept.
TEST_F(ExtractTest, ConflictActionIsAnsweredByOnConflict) {
    using C = ExtrConflictOpts;
    // The first five policies with a meaning for a single file come back as their own number.
    // Asking again or pointing to the options decides nothing, so both fall back to 1, the same
    // answer as for skip.
    const std::vector<AnswerRow> rows = {
        {false, C::ConflictSkip, 1},  {true, C::ConflictOverwrite, 2},
        {true, C::ConflictRename, 3}, {true, C::ConflictRenameExisting, 4},
        {true, C::ConflictNewer, 5},  {true, C::ConflictSkip, 1},
        {true, C::ConflictAsk, 1},    {true, C::ConflictByOptions, 1},
    };
    // One conflict question, then three engine messages: 46 and 47 tell of a renamed file, 40 of a
    // kept one. The fields are action, code, amount and text.
    control.script = {
        {UNPACKER_ACTION_CONFLICT, 0, 1, "docs/a.txt"},
        {UNPACKER_ACTION_MESSAGE, 46, 0, "docs/a.txt: Datei existiert; umbenannt in \"a (2).txt\""},
        {UNPACKER_ACTION_MESSAGE, 47, 0, "b: Vorhandene Datei umbenannt in \"b (2)\""},
        {UNPACKER_ACTION_MESSAGE, 40, 0, "c: Datei existiert und wurde behalten"}};
    std::vector<ReportSeverity> severities;
    archiver.OnReport = [&](TZipArchiver&, const ZipReport& report) {
        severities.push_back(report.severity);
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.answer));
        std::vector<std::string> asked;
        // Taken off at the start of each round, because the handler of the round before refers to
        // that round's `asked`, which no longer exists.
        archiver.OnConflict = nullptr;
        if (row.handler)
            archiver.OnConflict = [&](TZipArchiver& sender, const std::string& name) {
                EXPECT_EQ(&sender, &archiver);
                asked.push_back(name);
                return row.answer;
            };
        archiver.SetExtrConflict(C::ConflictAsk);
        severities.clear();
        archiver.RunExtraction();
        // Stops here if a callback is missing, since the next check reads the first element.
        ASSERT_EQ(control.amountsBack.size(), 4u);
        EXPECT_EQ(control.amountsBack[0], row.expected);
        // The choice travels in the amount only. The return value of the callback stays 0, which
        // lets the engine go on.
        EXPECT_EQ(control.answers, (std::vector<std::int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(asked, row.handler ? std::vector<std::string>{"docs/a.txt"}
                                     : std::vector<std::string>{});
        // A renamed file is a notice, a kept one a warning.
        EXPECT_EQ(severities,
                  (std::vector<ReportSeverity>{ReportSeverity::Info, ReportSeverity::Info,
                                               ReportSeverity::Warning}));
    }
}

// 151 and 152 lie on both sides of the border between the layouts. The name generator makes a
// failure show up as Version151 or Version152.
INSTANTIATE_TEST_SUITE_P(Versions, LayoutTest, ::testing::Values(151, 152),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

TEST_P(LayoutTest, NameEncodingTravelsInTheCompactLayoutOnly) {
    control.version = GetParam();
    archiver.SetNameEncoding(nameenc::NameEncoding::Cp866);
    archiver.RunExtraction();
    ASSERT_EQ(control.calls, 1);
    if (GetParam() >= 152) {
        // The word carries the code page number itself.
        EXPECT_EQ(WordAt(offsetof(UnpackerJob, NameEncoding)), 866);
    } else {
        // The long layout has no place for the encoding. With no patterns given, everything from
        // the first slot to the end has to be zero.
        for (std::size_t at = offsetof(UnpackerJobLong, PatternTexts); at < control.jobBytes.size();
             ++at)
            ASSERT_EQ(control.jobBytes[at], 0) << "unused slot byte " << at;
    }
}

TEST_F(ExtractTest, LongLayoutRefusesMorePatternsThanItHasSlots) {
    // Any version below 152 takes the long layout; it need not be the one right at the border.
    control.version = 100;
    archiver.SetFSpecArgs(std::vector<std::string>(UNPACKER_LONG_PATTERN_SLOTS + 1, "*"));
    archiver.RunExtraction();
    EXPECT_EQ(control.calls, 0);
    EXPECT_EQ(archiver.LastErrorCode(), 10501);
    // The patterns are dropped although the engine never ran, so a refused list cannot slip into
    // the next run.
    EXPECT_TRUE(archiver.FSpecArgs().empty());
}

// The whole password reaches the engine with its length: a cut one would be
// reported as wrong.
TEST_F(ExtractTest, PasswordReachesTheEngineWholeWithItsLength) {
    // The second password has 150 + 6 + 44 = 200 bytes, because the umlaut takes two. The length
    // sent is in bytes, not characters.
    for (const std::string& password :
         {std::string(100, 'p'), std::string(150, 'p') + "\xC3\xA4rger" + std::string(44, 'q')}) {
        archiver.SetPassword(password);
        archiver.RunExtraction();
        EXPECT_EQ(control.password, password);
        EXPECT_EQ(control.head.PasswordLength, static_cast<std::int32_t>(password.size()));
    }
}

TEST_F(ExtractTest, UnattendedEncryptedRunGetsAFillerPasswordOnce) {
    archiver.SetUnattended(true);
    // Encryption is asked for without a password, and unattended there is nobody to ask for one.
    archiver.SetAddOptions({AddOptsEnum::AddEncrypt});
    archiver.RunExtraction();
    EXPECT_EQ(reported, std::vector<int>{10502});
    EXPECT_EQ(archiver.Password().size(), 79u);
    EXPECT_EQ(control.password, archiver.Password());
    EXPECT_EQ(control.calls, 1);
    // A message may end up in a log, so the generated password must not appear in any of them.
    for (const std::string& text : messages)
        EXPECT_EQ(text.find(archiver.Password()), std::string::npos);
    // The filler is kept as the password, so the second run finds one and adds no new report.
    archiver.RunExtraction();
    EXPECT_EQ(reported, std::vector<int>{10502});
}

TEST_F(ExtractTest, CallbacksBecomeEventsAndFields) {
    // The fields are action, error code, amount and text. Some amounts go beyond 32 bits
    // (4294967296 is 2^32) to show that they are not cut on the way, and the row with the extra
    // `true` arrives as a text of 512 letters.
    control.script = {
        {5, 0, 2, ""},
        {6, 0, 5'000'000'000, ""},
        {1, 0, 4'294'967'296, "sub/name with blank  "},
        {2, 0, 8192, ""},
        {4, 773, 0, "CRC-Fehler in sub/x.txt \r\n\t"},
        {4, 0, 0, "notice"},
        {4, 0, 0, "y", true},
        {42, 1, 1, "unknown action"},
        {3, 0, 0, ""},
    };
    archiver.RunExtraction();
    // Five callbacks turn into progress events and three into messages. Action 42 is not known and
    // raises neither, but it is still answered. The file name keeps its trailing blanks, while the
    // first message loses its blanks and line breaks at the end.
    const std::vector<ProgressEvent> expected = {
        {ProgressType::FileCountKnown, "", 2},
        {ProgressType::ByteTotalKnown, "", 5'000'000'000},
        {ProgressType::FileStarted, "sub/name with blank  ", 4'294'967'296},
        {ProgressType::BytesDone, "", 8192},
        {ProgressType::BatchFinished, "", 0},
    };
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(archiver.TotalBytesToProcess(), 5'000'000'000);
    EXPECT_EQ(messageCodes, (std::vector<int>{773, 0, 0}));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "CRC-Fehler in sub/x.txt");
    EXPECT_EQ(messages[1], "notice");
    EXPECT_EQ(messages[2], std::string(512, 'y'));
    // Engine messages keep the last non-zero code; code 0 changes only the text.
    EXPECT_EQ(archiver.LastErrorCode(), 5);
    EXPECT_EQ(archiver.LastFullErrorCode(), 773);
    EXPECT_EQ(archiver.LastMessage(), std::string(512, 'y'));
    EXPECT_EQ(MessageBoxes(), 0);
    // Each callback pumps the message queue once, the unknown action included.
    EXPECT_EQ(toolkit.pumps, static_cast<int>(control.script.size()));
    EXPECT_EQ(control.answers, std::vector<std::int32_t>(control.script.size(), 0));
}

TEST_F(ExtractTest, CancelFromThePumpIsAnsweredAtTheNextCallback) {
    control.script = {{1, 0, 1, "a"}, {2, 0, 1, ""}, {2, 0, 1, ""}};
    // The pump runs after the answer to the first callback is settled, so that one still returns
    // 0. The second finds the flag and returns -1, and the engine stops before the third.
    toolkit.onProcessMessages = [this] { archiver.SetCancelRequested(true); };
    archiver.RunExtraction();
    EXPECT_EQ(control.answers, (std::vector<std::int32_t>{0, -1}));
    // The flag is taken back at the end of the run; left standing, it would stop the next one at
    // its first callback.
    EXPECT_FALSE(archiver.CancelRequested());
    EXPECT_FALSE(archiver.ExtractBusy());
    EXPECT_TRUE(reported.empty());
}

TEST_F(ExtractTest, HandlerFaultStopsTheEngineAndIsReported) {
    control.script = {{1, 0, 1, "a"}, {2, 0, 1, ""}};
    // An exception must not travel through the engine's frames. The callback catches it and
    // answers -1, and the run reports 10501 once the engine is back.
    archiver.OnProgress = [](TZipArchiver&, ProgressType, const std::string&, std::int64_t) {
        throw std::runtime_error("handler failed");
    };
    archiver.RunExtraction();
    EXPECT_EQ(control.answers, std::vector<std::int32_t>{-1});
    EXPECT_EQ(reported, std::vector<int>{10501});
    EXPECT_FALSE(archiver.ExtractBusy());
}

TEST_F(ExtractTest, RunDuringARunReturnsAtOnce) {
    control.script = {{1, 0, 1, "a"}};
    // Starts at a value no run produces, so the 0 below proves that the handler was reached.
    int innerCount = -1;
    toolkit.onProcessMessages = [&] {
        // The inner call finds a run in progress and leaves without touching the engine. The count
        // reads 0 at that time and gets its real value when the outer run ends.
        archiver.RunExtraction();
        innerCount = archiver.ExtractedCount();
    };
    archiver.RunExtraction();
    EXPECT_EQ(control.calls, 1);
    EXPECT_EQ(innerCount, 0);
    EXPECT_EQ(archiver.ExtractedCount(), control.result);
}

TEST_F(ExtractTest, MissingArchiveIsReportedAndNothingElseHappens) {
    archiver.SetZipFilename("");
    archiver.SetFSpecArgs({"*.txt"});
    archiver.RunExtraction();
    EXPECT_EQ(reported, std::vector<int>{10102});
    EXPECT_EQ(archiver.LastMessage(), "Fehler - keine Archivdatei angegeben !");
    EXPECT_EQ(control.calls, 0);
    EXPECT_EQ(ZipEngineLink::EngineModule, nullptr);
    // The run ends before it takes the patterns over, so they stay for a later try. A run refused
    // because of too many patterns drops them.
    EXPECT_EQ(archiver.FSpecArgs(), std::vector<std::string>{"*.txt"});
}

TEST_F(ExtractTest, TargetFolderBecomesCurrentOnlyWhenItExists) {
    archiver.RunExtraction();
    // The system names the current folder with symbolic links resolved, so the expected path is
    // resolved as well.
    EXPECT_EQ(control.currentFolder, std::filesystem::canonical(target.path()).string());

    const std::string before = CurrentFolder();
    // A target that does not exist is not entered and not created here; the engine runs in
    // whatever folder was current before.
    archiver.SetExtrBaseDir(target / "missing");
    archiver.RunExtraction();
    EXPECT_EQ(control.currentFolder, before);
}

// A folder given by descriptor travels in the job to an engine that takes
// it, and the current folder stays; an older engine gets it made current.
// A descriptor that is no folder fails before the older engine runs.
TEST_F(ExtractTest, TargetFolderByDescriptorLeavesTheCurrentFolderToNewerEngines) {
    // Clears the path set by the fixture, so the descriptor is the only target given.
    archiver.SetExtrBaseDir("");
    const int folder = ::open(target.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    archiver.SetExtrBaseFolder(folder);
    const std::string before = CurrentFolder();
    control.version = UNPACKER_TARGET_FOLDER_VERSION;
    EXPECT_TRUE(archiver.EngineTakesTargetFolder());
    archiver.RunExtraction();
    // The descriptor is sent plus one: descriptor 5 would travel as 6. Descriptor 0 is valid too
    // and would otherwise look like an empty field.
    EXPECT_EQ(WordAt(offsetof(UnpackerJob, TargetFolder)), folder + 1);
    EXPECT_EQ(control.currentFolder, before);

    // One version lower the job cannot carry the folder, so the run makes it current, and it still
    // is when the run is over. The test therefore goes back by hand.
    control.version = UNPACKER_TARGET_FOLDER_VERSION - 1;
    EXPECT_FALSE(archiver.EngineTakesTargetFolder());
    archiver.RunExtraction();
    EXPECT_EQ(control.currentFolder, std::filesystem::canonical(target.path()).string());
    ASSERT_EQ(::chdir(before.c_str()), 0);

    const int file = ::open(target.file("plain.txt").c_str(), O_RDONLY | O_CLOEXEC);
    archiver.SetExtrBaseFolder(file);
    // Earlier runs in this test have counted already, so the check is that the number does not
    // grow.
    const int calls = control.calls;
    archiver.RunExtraction();
    EXPECT_EQ(control.calls, calls);
    EXPECT_EQ(archiver.LastErrorCode(), ZipMessage::TargetUnusable);
    ::close(file);
    ::close(folder);
}

TEST_F(ExtractTest, EngineLoadedByTheOwnerStaysLoaded) {
    // The caller loads the engine here, so the run finds it in place and must not release it. A
    // run that loads the engine itself also unloads it.
    archiver.LoadEngine();
    ASSERT_NE(ZipEngineLink::EngineModule, nullptr);
    control.version = 155;
    EXPECT_EQ(archiver.QueryEngineVersion(), 155);
    archiver.RunExtraction();
    EXPECT_NE(ZipEngineLink::EngineModule, nullptr);
    // A second load replaces the handle instead of piling up references.
    archiver.LoadEngine();
    // One unload is enough after two loads, which shows that the first handle was given back at
    // the second load.
    archiver.UnloadEngine();
    EXPECT_EQ(ZipEngineLink::EngineModule, nullptr);
    // Asked while nothing is loaded, the query loads and releases the engine.
    EXPECT_EQ(archiver.QueryEngineVersion(), 155);
    EXPECT_EQ(ZipEngineLink::EngineModule, nullptr);
}

// The reports of a plain load and of a whole run are kept apart, since a run may add its own error
// to that of the load.
struct LoadRow {
    const char* name;
    const char* variant;  // folder below the test engines; "none" holds no library
    std::vector<int> loadReports;
    std::vector<int> runReports;
    int engineCalls;
};

TEST_F(ExtractTest, LoadFailuresAreReported) {
    // Without UnpackerExec there is nothing to call, so the run adds 10501 to the load's report.
    // Without the version function the engine can still be called, with one report and one engine
    // run.
    const std::vector<LoadRow> rows = {
        {"no library anywhere", "none", {10704}, {10704}, 0},
        {"no UnpackerExec", "noexec", {10702}, {10702, 10501}, 0},
        {"no GetUnpackerVersion", "noversion", {10703}, {10703}, 1},
    };
    // The version entry's absence makes the run take the long layout.
    control.version = 0;
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        reported.clear();
        control.calls = 0;
        archiver.SetDLLDirectory(EngineDir(row.variant));
        archiver.LoadEngine();
        EXPECT_EQ(reported, row.loadReports);
        EXPECT_EQ(archiver.QueryEngineVersion(), 0);
        // Nothing may stay loaded here, so that the run below has to load the engine itself and
        // reports the failure again.
        archiver.UnloadEngine();

        reported.clear();
        archiver.RunExtraction();
        EXPECT_EQ(reported, row.runReports);
        EXPECT_EQ(control.calls, row.engineCalls);
        EXPECT_FALSE(archiver.ExtractBusy());
        EXPECT_EQ(ZipEngineLink::EngineModule, nullptr);
    }
    EXPECT_EQ(archiver.LastMessage(),
              "GetUnpackerVersion-Funktion in UNPACKER.DLL nicht gefunden !");
}

TEST_F(DriverFixture, MultiDiskSetGoesToTheEngineAsATemporaryArchive) {
    zipimage::Entry entry;
    entry.data = std::string(3000, 'd');
    // The length is passed along with the marker, so the string does not depend on where a
    // terminator stands. The 3000 data bytes are cut at 1000, which puts the break in the middle
    // of the entry's data.
    std::string body = std::string("PK\x07\x08", 4) + zipimage::LocalHeader(entry);
    const std::string first = body.substr(0, 1000);
    std::string second = body.substr(1000);
    const std::string central = zipimage::CentralHeader(entry, 4);
    zipimage::EndRecord end;
    // Both numbers are zero-based and name the second part, so the whole directory lies there and
    // the listing works without the first part.
    end.thisDisk = end.centralDirDisk = 1;
    end.entriesOnThisDisk = end.totalEntries = 1;
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    // Counted from the start of the second part: the directory follows the remaining data. The
    // value has to be taken before the directory is appended.
    end.centralDirStart = static_cast<std::uint32_t>(second.size());
    second += central + zipimage::EndOfCentralDir(end);
    volumes.AddFile("/data/set002.zip", second);
    archiver.SetZipFilename("/data/set002.zip");
    ASSERT_EQ(archiver.LastDisk(), 1) << archiver.LastMessage();
    // The copy's name is put together from this folder, so the missing separator has to be added
    // on the way; the check of the parent folder below would notice if it were not.
    archiver.SetTempDir(target.path());  // no trailing separator

    // The first part is missing: the rejoin fails and the run releases the engine.
    archiver.RunExtraction();
    EXPECT_EQ(archiver.LastErrorCode(), 11001);
    EXPECT_EQ(control.calls, 0);
    EXPECT_EQ(ZipEngineLink::EngineModule, nullptr);
    EXPECT_FALSE(archiver.ExtractBusy());

    volumes.AddFile("/data/set001.zip", first);
    // A run started from a handler during the engine run returns at once.
    control.script = {{1, 0, 1, "a"}};
    toolkit.onProcessMessages = [this] { archiver.RunExtraction(); };
    archiver.RunExtraction();
    ASSERT_EQ(control.calls, 1) << archiver.LastMessage();
    // Looked up by the engine while it ran. After the run the copy is gone, so both checks
    // together show how long it lives.
    EXPECT_TRUE(control.archiveExisted);
    EXPECT_EQ(std::filesystem::path(control.archiveName).parent_path(),
              std::filesystem::path(target.path()));
    EXPECT_FALSE(std::filesystem::exists(control.archiveName));
    EXPECT_FALSE(archiver.ExtractBusy());
}

// The temporary copy of a multi-disk set is removed however the run ends:
// a stop during the rejoin (the engine never runs) or during the engine run.
TEST_F(DriverFixture, StoppedMultiDiskRunLeavesNoTemporaryCopy) {
    zipimage::Entry entry;
    entry.data = std::string(30000, 'd');
    const std::string body = std::string("PK\x07\x08", 4) + zipimage::LocalHeader(entry);
    // The entry has 30000 data bytes, large enough for the copying to report progress several
    // times, so it can be stopped halfway.
    std::string second = body.substr(20000);
    const std::string central = zipimage::CentralHeader(entry, 4);
    zipimage::EndRecord end;
    end.thisDisk = end.centralDirDisk = 1;
    end.entriesOnThisDisk = end.totalEntries = 1;
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    end.centralDirStart = static_cast<std::uint32_t>(second.size());
    second += central + zipimage::EndOfCentralDir(end);
    volumes.AddFile("/data/set001.zip", body.substr(0, 20000));
    volumes.AddFile("/data/set002.zip", second);
    archiver.SetZipFilename("/data/set002.zip");
    ASSERT_EQ(archiver.LastDisk(), 1) << archiver.LastMessage();
    archiver.SetTempDir(target.path());

    // Stop clicked while the set is copied.
    int copied = 0;
    archiver.OnProgress = [&](TZipArchiver& sender, ProgressType kind, const std::string&,
                              std::int64_t) {
        // The third step is well inside the copying, when a part of the temporary file has been
        // written already.
        if (kind == ProgressType::BytesDone && ++copied == 3)
            sender.SetCancelRequested(true);
    };
    archiver.RunExtraction();
    // The same code as for a cancelled disk request; the engine has not been called yet.
    EXPECT_EQ(archiver.LastErrorCode(), 11007);
    EXPECT_EQ(control.calls, 0);
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    // With the flag still set, the second half of this test would stop before reaching the engine.
    EXPECT_FALSE(archiver.CancelRequested());
    EXPECT_FALSE(archiver.ExtractBusy());

    // Stop clicked while the engine unpacks the copy.
    archiver.OnProgress = nullptr;
    control.script = {{1, 0, 1, "a"}, {2, 0, 1, ""}, {2, 0, 1, ""}};
    // The disk layer pumps too; only the engine's first callback clicks stop.
    toolkit.onProcessMessages = [this] {
        if (control.calls > 0)
            archiver.SetCancelRequested(true);
    };
    archiver.RunExtraction();
    ASSERT_EQ(control.calls, 1) << archiver.LastMessage();
    // The first callback is answered before its pump sets the flag, the second carries the stop,
    // and the third never comes.
    EXPECT_EQ(control.answers, (std::vector<std::int32_t>{0, -1}));
    EXPECT_TRUE(control.archiveExisted);
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
}

// A full $TMPDIR during the rejoin of a run is named as such, with the
// folder, and the engine never runs.
std::ptrdiff_t NoSpaceLeft(int, const void*, std::size_t) {
    // Fails as write() does on a full disk: -1 with the reason in errno, from which the message
    // has to be made.
    errno = ENOSPC;
    return -1;
}

TEST_F(DriverFixture, FullTemporaryFolderIsNamedAsSuch) {
    zipimage::Entry entry;
    entry.data = std::string(3000, 'd');
    const std::string body = std::string("PK\x07\x08", 4) + zipimage::LocalHeader(entry);
    std::string second = body.substr(1000);
    const std::string central = zipimage::CentralHeader(entry, 4);
    zipimage::EndRecord end;
    end.thisDisk = end.centralDirDisk = 1;
    end.entriesOnThisDisk = end.totalEntries = 1;
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    end.centralDirStart = static_cast<std::uint32_t>(second.size());
    second += central + zipimage::EndOfCentralDir(end);
    volumes.AddFile("/data/set001.zip", body.substr(0, 1000));
    volumes.AddFile("/data/set002.zip", second);
    archiver.SetZipFilename("/data/set002.zip");
    ASSERT_EQ(archiver.LastDisk(), 1) << archiver.LastMessage();
    archiver.SetUnattended(true);
    // Replaces the writing of the output with the failing function, so no disk really has to be
    // filled.
    archiver.SetOutputWrite(&NoSpaceLeft);
    const char* saved = std::getenv("TMPDIR");
    // Copied because the text behind the pointer may change or vanish with the next setenv. Later
    // the pointer only tells whether the variable was set at all.
    const std::string savedTmp = saved ? saved : "";
    // No temporary folder is set on the archiver in this test, so the run takes it from the
    // environment.
    setenv("TMPDIR", target.path().c_str(), 1);
    archiver.RunExtraction();
    // An unset variable is removed again and not set to an empty text, because other tests in this
    // process may use it.
    if (saved)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(archiver.LastErrorCode(), 11032);
    // The folder is named with a closing slash even though the variable had none.
    EXPECT_NE(archiver.LastMessage().find(": " + target.path() + "/\n"), std::string::npos)
        << archiver.LastMessage();
    EXPECT_NE(archiver.LastMessage().find("TMPDIR"), std::string::npos);
    EXPECT_EQ(control.calls, 0);
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
}

TEST_F(DriverFixture, RelativeArchiveNameStillNamesTheArchiveAfterTheFolderChange) {
    // Relative names need real files and a real current folder, so this test uses its own archiver
    // on the Linux volumes in place of the scripted one.
    LinuxVolumes disk;
    TZipArchiver local(toolkit, disk);
    local.SetDLLDirectory(EngineDir("full"));
    WriteFile(target / "in/a.zip", zipimage::Archive({zipimage::Entry{}}));
    std::filesystem::create_directories(target / "out");
    // The archive name is only valid from this folder. The run then moves to `out`, where `a.zip`
    // does not exist, so the engine must receive an absolute name.
    ASSERT_EQ(chdir((target / "in").c_str()), 0);
    local.SetZipFilename("a.zip");
    local.SetExtrBaseDir(target / "out");
    local.RunExtraction();
    ASSERT_EQ(control.calls, 1) << local.LastMessage();
    EXPECT_TRUE(control.archiveExisted);
    EXPECT_EQ(control.archiveName, std::filesystem::canonical(target / "in").string() + "/a.zip");
}

// The real engine, found in its build folder, on an archive made by `zip`.
class RealEngineTest : public ::testing::Test {
  protected:
    // REAL_ENGINE_DIR comes from the build. Without it, or without zip, the tests are skipped. The
    // current folder is remembered because a run makes the target folder current.
    void SetUp() override {
#ifndef REAL_ENGINE_DIR
        GTEST_SKIP() << "the engine is not part of this build";
#else
        if (std::system("command -v zip >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "zip is not installed";
        archiver.SetDLLDirectory(REAL_ENGINE_DIR);
        archiver.SetUnattended(true);
        archiver.OnMessage = [this](TZipArchiver&, int, const std::string& text) {
            messages.push_back(text);
        };
        // With a null buffer getcwd allocates the result itself, so it has to be given back with
        // free().
        char* cwd = getcwd(nullptr, 0);
        savedFolder_ = cwd;
        std::free(cwd);
#endif
    }
    void TearDown() override {
        archiver.UnloadEngine();
        // TearDown also runs after a skipped SetUp. The saved name is empty then, and there is
        // nothing to go back to.
        if (!savedFolder_.empty() && chdir(savedFolder_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back";
    }

    // Makes `files` below source/ and packs them with zip `options` into `archive`.
    void Pack(const std::vector<std::pair<std::string, std::string>>& files,
              const std::string& options, const std::string& archive) {
        for (const auto& [name, content] : files)
            WriteFile(folder / ("source/" + name), content);
        // Packing `.` from inside source/ keeps that folder's name out of the entries. Because of
        // the folder change, `archive` has to be an absolute path.
        const std::string command = "cd '" + folder.path() + "/source' && zip -q -r " + options +
                                    " '" + archive + "' . >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Compares whole contents, so a cut or empty file fails just like a wrong one. The names are
    // expected with their folders below out/.
    void ExpectUnpacked(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, content] : files)
            EXPECT_EQ(ReadFile(folder / ("out/" + name)), content) << name;
    }

    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver{toolkit, volumes};
    TempFolder folder{"ravelbox-driver"};
    std::vector<std::string> messages;

  private:
    std::string savedFolder_;
};

// Gives the same bytes for the same seed, so a failure can be repeated. The bytes hardly compress,
// which makes the size of an archive, and with it the number of its parts, predictable.
std::string Noise(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        // Unsigned arithmetic wraps around, which the generator relies on. The byte is taken from
        // bit 16 upwards because the lowest bits of such a sequence repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// One short text with umlauts, one block that hardly compresses and spans several 64 KiB parts,
// and one that compresses very well.
const std::vector<std::pair<std::string, std::string>> SampleFiles = {
    {"readme.txt", "Grüße aus dem Archiv\n"},
    {"sub/noise.bin", Noise(200'000, 7)},
    {"sub/deeper/lines.txt", std::string(50'000, 'l')},
};

TEST_F(RealEngineTest, UnpacksASingleFileArchiveByteForByte) {
    const std::string archive = folder / "sample.zip";
    Pack(SampleFiles, "", archive);
    archiver.SetZipFilename(archive);
    // Three files and the folder entries `sub/` and `sub/deeper/`.
    ASSERT_EQ(archiver.Entries().size(), 5u) << archiver.LastMessage();
    std::filesystem::create_directories(folder / "out");
    archiver.SetExtrBaseDir(folder / "out");
    archiver.SetExtrOptions({ExtrOptsEnum::ExtrDirNames, ExtrOptsEnum::ExtrOverWrite});
    archiver.RunExtraction();
    ExpectUnpacked(SampleFiles);
    EXPECT_EQ(archiver.ExtractedCount(), 5) << archiver.LastMessage();
}

// Enough entries for the central directory to run over several parts of a
// set split at 64 KiB, plus data that runs over them too.
std::vector<std::pair<std::string, std::string>> ManyFiles() {
    std::vector<std::pair<std::string, std::string>> files = SampleFiles;
    // Each central header takes 46 bytes plus a name of at least 37, so 800 of them need at least
    // 66400 bytes, more than one part of 65536. The lengths run from 0 to 39, which brings in
    // empty files as well.
    for (int i = 0; i < 800; ++i)
        files.push_back({"folder" + std::to_string(i % 10) + "/a_rather_long_file_name_" +
                             std::to_string(i) + ".txt",
                         std::string(static_cast<std::size_t>(i % 40), 'x')});
    return files;
}

TEST_F(RealEngineTest, SplitSetMadeByZipIsRejoinedAndUnpacked) {
    const auto files = ManyFiles();
    Pack(files, "-s 64k", folder / "set.zip");
    // Makes sure that the set has at least four parts, the last being set.zip; otherwise the test
    // would pass without showing much.
    ASSERT_TRUE(std::filesystem::exists(folder / "set.z03"));
    archiver.SetZipFilename(folder / "set.zip");
    ASSERT_GT(archiver.LastDisk(), 2) << archiver.LastMessage();
    // The twelve folder entries are folder0 to folder9, `sub/` and `sub/deeper/`.
    EXPECT_EQ(archiver.Entries().size(), files.size() + 12);  // with the folder entries
    std::filesystem::create_directories(folder / "out");
    std::filesystem::create_directories(folder / "tmp");
    archiver.SetExtrBaseDir(folder / "out");
    archiver.SetTempDir(folder / "tmp");
    archiver.SetExtrOptions({ExtrOptsEnum::ExtrDirNames});
    archiver.RunExtraction();
    ExpectUnpacked(files);
    // The temporary archive is gone after the run.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp"));
}

// Split sets that zip writes from standard input (Zip64 extra fields and
// end records) and in its pause mode (data descriptors) are rejoined and
// unpacked; the rejoined copy passes the peers' tests, and what comes out
// equals what a peer unpacks from the set.
TEST_F(RealEngineTest, SetsZipWritesFromStandardInputAreRejoinedAndUnpacked) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unzip is not installed";
    struct Row {
        const char* name;
        const char* command;  // run in the folder; makes set.zip from noise.bin
        const char* entry;    // the name the data has in the set
    };
    // From standard input zip names the entry `-`. In pause mode it waits for Enter between the
    // parts, and the fifty empty lines from `yes` stand in for the user.
    const std::vector<Row> rows = {
        {"standard input", "zip -q -s 64k set.zip - < noise.bin", "-"},
        {"pause mode", "yes '' | head -50 | zip -q -sp -s 64k set.zip noise.bin >/dev/null 2>&1",
         "noise.bin"},
    };
    // 300000 bytes that hardly compress fill four parts of 65536 bytes and start a fifth, so
    // set.z04 must exist beside set.zip.
    const std::string data = Noise(300'000, 11);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the folder with everything in it, so no part or result of the first row can help
        // the second. The next line creates it again along with out/.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder / "out");
        std::filesystem::create_directories(folder / "tmp");
        WriteFile(folder / "noise.bin", data);
        const std::string make = "cd '" + folder.path() + "' && " + row.command;
        ASSERT_EQ(std::system(make.c_str()), 0);
        ASSERT_TRUE(std::filesystem::exists(folder / "set.z04"));

        archiver.SetZipFilename(folder / "set.zip");
        ASSERT_GT(archiver.LastDisk(), 3) << archiver.LastMessage();
        archiver.SetExtrBaseDir(folder / "out");
        archiver.SetTempDir(folder / "tmp");
        archiver.SetExtrOptions({ExtrOptsEnum::ExtrDirNames});
        archiver.RunExtraction();
        EXPECT_EQ(archiver.ExtractedCount(), 1) << archiver.LastMessage();
        EXPECT_EQ(ReadFile(folder / ("out/" + std::string(row.entry))), data);
        EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp"));

        // The rejoined copy, tested by the peers.
        std::string joined = folder / "joined.tmp";
        // Called directly, ReadSpan leaves the joined file in place for the other tools, while a
        // run would remove its copy. The name is passed in a variable because ReadSpan may change
        // it.
        ASSERT_EQ(archiver.ReadSpan(folder / "set.zip", joined), 0) << archiver.LastMessage();
        EXPECT_EQ(std::system(("unzip -tqq '" + joined + "'").c_str()), 0);
        if (std::system("command -v 7zz >/dev/null 2>&1") == 0) {
            EXPECT_EQ(std::system(("7zz t -bso0 -bsp0 '" + joined + "'").c_str()), 0);
        }
        // 7zz reads the split set itself and unpacks the same bytes. (zip's
        // own join, `zip -s 0`, of these sets is refused by unzip and 7zz.)
        if (std::system("command -v 7zz >/dev/null 2>&1") == 0) {
            const std::string peer =
                "cd '" + folder.path() + "' && 7zz x -bso0 -bsp0 -opeer set.zip >/dev/null";
            ASSERT_EQ(std::system(peer.c_str()), 0);
            EXPECT_EQ(ReadFile(folder / ("peer/" + std::string(row.entry))), data);
        }
    }
}

TEST_F(RealEngineTest, NumberedSetKeepsTheDateOfItsLastPart) {
    const auto files = ManyFiles();
    Pack(files, "-s 64k", folder / "set.zip");
    std::vector<std::string> parts;
    // Collects .z01, .z02 and so on up to the first gap. The name has room for one digit only,
    // which is why the number of parts is checked to be below ten.
    for (int disk = 1; std::filesystem::exists(folder / ("set.z0" + std::to_string(disk))); ++disk)
        parts.push_back(folder / ("set.z0" + std::to_string(disk)));
    parts.push_back(folder / "set.zip");
    ASSERT_LT(parts.size(), 10u);
    // The part at index 0 becomes backup001.zip, and set.zip, added last, gets the highest number.
    for (std::size_t i = 0; i < parts.size(); ++i)
        std::filesystem::rename(parts[i], folder / ("backup00" + std::to_string(i + 1) + ".zip"));
    const std::string last = folder / ("backup00" + std::to_string(parts.size()) + ".zip");
    // Sets the modification time alone and leaves the access time as it is. The 500 nanoseconds
    // show whether the fraction of a second is copied too.
    const timespec stamp[2] = {{0, UTIME_OMIT}, {981'173'106, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, last.c_str(), stamp, 0), 0);

    std::string output = folder / "joined.tmp";
    archiver.SetHowToDelete(DeleteOpts::htdFinal);
    ASSERT_EQ(archiver.ReadSpan(last, output), 0) << archiver.LastMessage();
    // ReadSpan hands the final name back through its argument: joined.tmp went in, joined.zip
    // comes out.
    EXPECT_EQ(output, folder / "joined.zip");
    struct stat info;
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 981'173'106);
    EXPECT_EQ(info.st_mtim.tv_nsec, 500);
    // Another tool reads the copy as a consistent single-disk archive.
    if (std::system("command -v 7zz >/dev/null 2>&1") == 0) {
        const std::string test = "7zz t -bso0 -bsp0 '" + output + "'";
        EXPECT_EQ(std::system(test.c_str()), 0);
    }

    // Only a folder is given as output this time. The call fails because it starts from the first
    // part, while the directory is found through the last one.
    output = folder.path() + "/";
    EXPECT_EQ(archiver.ReadSpan(folder / "backup001.zip", output), -7);
    EXPECT_EQ(archiver.LastErrorCode(), 11037);

    // After the refused call the same archiver lists and unpacks the set from its last part, so
    // the error leaves nothing behind that disturbs the next run.
    archiver.SetZipFilename(last);
    std::filesystem::create_directories(folder / "out");
    archiver.SetExtrBaseDir(folder / "out");
    archiver.SetExtrOptions({ExtrOptsEnum::ExtrDirNames});
    archiver.RunExtraction();
    ExpectUnpacked(files);
}

}  // namespace
