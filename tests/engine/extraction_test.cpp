// The job's flags and what lands on disk: folder names, overwrite, freshen,
// update, test mode, patterns, times, modes, links, and archives made by
// real tools at test time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/entry_decoder.h"
#include "engine/messages.h"
#include "engine/unpacker.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::MessageCode;

// Runs whole jobs through the engine, mostly by way of JobRun, and checks the returned count, the
// callbacks and the contents, times and modes left on disk. Most tests build an archive in memory,
// save it one level above the current folder and extract into the current folder, so a check that
// the folder is empty sees only what the job wrote. The last tests let external tools write the
// archives, and one of them damages the bytes before extracting. Entry times derive from this
// constant, so a file can be made older or newer by a few seconds.
constexpr int32_t kEntryTime = 1700000000;  // 2023-11-14 22:13:20 UTC

// Uses lstat, so a symbolic link gives its own time and not that of its target. Fractions of a
// second are dropped, which lets the result be compared with whole-second entry times.
time_t mtimeOf(const fs::path& path) {
    struct stat info;
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mtime;
}

// Sets the access time and the modification time alike, with zero nanoseconds; utimensat takes
// them in that order.
void setMtime(const fs::path& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Two folders and two files, so a job that takes everything returns 4. The docs folder is dated
// 100 seconds before the file inside it, which lets a test tell the folder's stored time from the
// file's.
std::string sampleArchive() {
    ZipItem dir = entry("docs/", "", 0, 040750);
    dir.extra = extendedTimestamp(kEntryTime - 100);
    ZipItem empty = entry("docs/empty/", "", 0, 040755);
    ZipItem file = entry("docs/readme.txt", "hello\n", 8, 0100640);
    file.extra = extendedTimestamp(kEntryTime);
    ZipItem top = entry("top.txt", "top\n", 0, 0100755);
    top.extra = extendedTimestamp(kEntryTime);
    return buildZip({dir, empty, file, top});
}

TEST_F(EngineTest, KeepsFoldersTimesAndModes) {
    writeFile("../sample.zip", sampleArchive());
    // The umask belongs to the whole process, so the old value is put back right after the run,
    // before any check. 027 takes away group write and all rights of others.
    mode_t old = umask(027);
    JobRun job;
    job.archive = "../sample.zip";
    job.run();
    umask(old);
    EXPECT_EQ(job.result, 4) << job.messages();
    EXPECT_EQ(readFile("docs/readme.txt"), "hello\n");
    EXPECT_TRUE(fs::is_directory("docs/empty"));
    EXPECT_EQ(mtimeOf("docs/readme.txt"), kEntryTime);
    // Creating a file in a folder changes the folder's own time, so this holds only if the engine
    // sets folder times after the files inside are in place.
    EXPECT_EQ(mtimeOf("docs"), kEntryTime - 100);
    struct stat info;
    ASSERT_EQ(stat("docs/readme.txt", &info), 0);
    // 0640 has none of the bits that 027 clears, so the stored mode arrives unchanged.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_EQ(stat("top.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);  // 0755 reduced by the umask
    ASSERT_EQ(stat("docs", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(EngineTest, DosTimeIsLocalTime) {
    ZipItem item = entry("dos.txt", "x", 0, 0100644, 0);
    // The date packs the years since 1980, the month and the day: 40, 6 and 15 give 20687. The
    // time has room only for two-second steps, so 30 seconds are stored as 15.
    item.dosDate = static_cast<uint16_t>(((2020 - 1980) << 9) | (6 << 5) | 15);
    item.dosTime = static_cast<uint16_t>((13 << 11) | (45 << 5) | (30 / 2));
    writeFile("../dos.zip", buildZip({item}));
    JobRun job;
    job.archive = "../dos.zip";
    job.run();
    // struct tm counts years from 1900 and months from 0, so 120 and 5 mean June 2020. With
    // tm_isdst at -1, mktime itself works out whether summer time applies, and the test holds in
    // any time zone.
    struct tm expected {};
    expected.tm_year = 120, expected.tm_mon = 5, expected.tm_mday = 15;
    expected.tm_hour = 13, expected.tm_min = 45, expected.tm_sec = 30, expected.tm_isdst = -1;
    EXPECT_EQ(mtimeOf("dos.txt"), mktime(&expected));
}

// The two folder entries are neither created nor counted here, so both the result and the
// announced file count are 2 instead of 4.
TEST_F(EngineTest, WithoutFolderNamesEveryFileLandsHereByItsBareName) {
    writeFile("../sample.zip", sampleArchive());
    JobRun job;
    job.archive = "../sample.zip";
    job.dirNames = false;
    job.run();
    EXPECT_EQ(job.result, 2) << job.messages();
    EXPECT_EQ(readFile("readme.txt"), "hello\n");
    EXPECT_EQ(readFile("top.txt"), "top\n");
    EXPECT_FALSE(fs::exists("docs"));
    EXPECT_EQ(job.of(UNPACKER_ACTION_FILE_COUNT).at(0).amount, 2);
}

TEST_F(EngineTest, OverwriteOffKeepsTheFileAndSaysSo) {
    writeFile("../sample.zip", sampleArchive());
    writeFile("top.txt", "mine");
    JobRun job;
    job.archive = "../sample.zip";
    job.run();
    EXPECT_EQ(readFile("top.txt"), "mine");
    // Both folders and docs/readme.txt were written; only top.txt was held back.
    EXPECT_EQ(job.result, 3);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::FileExists))) << job.messages();

    // The second run meets everything the first one left behind. With overwrite on, the files are
    // replaced, and the folders that already exist still count, which gives 4.
    job.overwrite = true;
    job.run();
    EXPECT_EQ(readFile("top.txt"), "top\n");
    EXPECT_EQ(job.result, 4);
}

struct TimeFlagCase {
    const char* label;
    bool freshen;
    bool update;
    bool fileExists;
    // Used only when fileExists is true; the cases without a file pass 0.
    time_t fileTime;
    bool extracted;
};

class TimeFlagTest : public EngineTest, public ::testing::WithParamInterface<TimeFlagCase> {};

TEST_P(TimeFlagTest, ComparesTheEntryTimeWithTheFile) {
    const TimeFlagCase& c = GetParam();
    writeFile("../sample.zip", sampleArchive());
    if (c.fileExists) {
        writeFile("top.txt", "mine");
        setMtime("top.txt", c.fileTime);
    }
    JobRun job;
    job.archive = "../sample.zip";
    // The pattern leaves a single entry in play, so the result is 1 or 0 and shows directly
    // whether that entry was extracted.
    job.patterns = {"top.txt"};
    job.freshen = c.freshen;
    job.update = c.update;
    job.verbose = true;
    job.run();
    EXPECT_EQ(job.result, c.extracted ? 1 : 0) << job.messages();
    if (c.extracted) {
        EXPECT_EQ(readFile("top.txt"), "top\n");
    } else {
        // A skipped entry must leave things as they were: an existing file keeps its content, and
        // a missing one stays missing.
        EXPECT_EQ(fs::exists("top.txt"), c.fileExists);
        if (c.fileExists) {
            EXPECT_EQ(readFile("top.txt"), "mine");
        }
    }
}

// Both flags replace an older file and keep a newer one. They part ways when the file is missing:
// freshen skips the entry, update extracts it.
INSTANTIATE_TEST_SUITE_P(
    Flags, TimeFlagTest,
    ::testing::Values(TimeFlagCase{"FreshenOlderFile", true, false, true, kEntryTime - 10, true},
                      TimeFlagCase{"FreshenNewerFile", true, false, true, kEntryTime + 10, false},
                      TimeFlagCase{"FreshenMissingFile", true, false, false, 0, false},
                      TimeFlagCase{"UpdateOlderFile", false, true, true, kEntryTime - 10, true},
                      TimeFlagCase{"UpdateNewerFile", false, true, true, kEntryTime + 10, false},
                      TimeFlagCase{"UpdateMissingFile", false, true, false, 0, true}),
    [](const ::testing::TestParamInfo<TimeFlagCase>& info) { return info.param.label; });

// With no files present, freshen has nothing to renew. The folder entries must be skipped as well,
// or docs would be left behind and counted.
TEST_F(EngineTest, FreshenDoesNotCreateFolders) {
    writeFile("../sample.zip", sampleArchive());
    JobRun job;
    job.archive = "../sample.zip";
    job.freshen = true;
    job.run();
    EXPECT_EQ(job.result, 0) << job.messages();
    EXPECT_TRUE(fs::is_empty("."));
}

struct PatternCase {
    const char* label;
    std::vector<std::string> patterns;
    std::vector<std::string> expected;
};

class PatternTest : public EngineTest, public ::testing::WithParamInterface<PatternCase> {};

// Test mode lets the selection be read from the file-started callbacks without writing anything.
// The names are compared as a list, so they must also arrive in archive order.
TEST_P(PatternTest, SelectsByTheWholeStoredName) {
    writeFile("../names.zip", buildZip({entry("a.txt", "1"), entry("b.log", "2"),
                                        entry("sub/c.txt", "3"), entry("sub/d1.txt", "4")}));
    JobRun job;
    job.archive = "../names.zip";
    job.patterns = GetParam().patterns;
    job.test = true;
    job.run();
    std::vector<std::string> started;
    for (const Callback& c : job.of(UNPACKER_ACTION_FILE_STARTED)) {
        started.push_back(c.text);
    }
    EXPECT_EQ(started, GetParam().expected);
}

// Patterns are held against the full stored name, so c.txt does not find sub/c.txt, while a star
// also matches a slash. In QuestionMarkIsOneCharacter the patterns are given in the other order,
// yet b.log comes first because the archive decides the order.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(
        PatternCase{"None", {}, {"a.txt", "b.log", "sub/c.txt", "sub/d1.txt"}},
        PatternCase{"StarCrossesFolders", {"*.txt"}, {"a.txt", "sub/c.txt", "sub/d1.txt"}},
        PatternCase{"WholeNameOnly", {"c.txt"}, {}},
        PatternCase{"QuestionMarkIsOneCharacter", {"sub/d?.txt", "?.log"}, {"b.log", "sub/d1.txt"}},
        PatternCase{"FolderPrefix", {"sub/*"}, {"sub/c.txt", "sub/d1.txt"}},
        PatternCase{"CaseMatters", {"A.TXT"}, {}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.label; });

TEST_F(EngineTest, TestModeChecksEveryCrcAndWritesNothing) {
    ZipItem bad = entry("bad.txt", "payload", 8);
    // Stores a checksum that does not fit the payload, so the data decodes but fails the
    // comparison. Only good.txt is then counted, which makes the result 1.
    bad.crcOverride = 1;
    writeFile("../test.zip", buildZip({entry("ok/good.txt", "fine"), bad}));
    JobRun job;
    job.archive = "../test.zip";
    job.test = true;
    job.run();
    EXPECT_EQ(job.result, 1);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::CrcError)));
    EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(EngineTest, ArchivesBehindOtherDataAndWithDescriptors) {
    ZipItem streamed = entry("streamed.txt", std::string(5000, 's'), 8);
    streamed.dataDescriptor = true;
    ZipItem bare = entry("bare.txt", "no signature");
    bare.dataDescriptor = true;
    // The signature in front of a data descriptor is optional in the ZIP format, so the reader has
    // to cope with both forms; streamed.txt covers the one with it.
    bare.descriptorSignature = false;
    ZipOptions options;
    options.prefix = std::string(3000, '#');
    options.comment = "hello\x01 there";
    writeFile("../prefixed.zip", buildZip({streamed, bare}, options));
    JobRun job;
    job.archive = "../prefixed.zip";
    job.run();
    EXPECT_EQ(job.result, 2) << job.messages();
    EXPECT_EQ(readFile("streamed.txt"), std::string(5000, 's'));
    EXPECT_EQ(readFile("bare.txt"), "no signature");
    ASSERT_FALSE(job.of(UNPACKER_ACTION_MESSAGE).empty());
    // The archive comment arrives as the first message, with its control character 0x01 replaced
    // by an underscore.
    EXPECT_EQ(job.of(UNPACKER_ACTION_MESSAGE).front().text, "hello_ there");
}

// Empty files stored as zero bytes under a compressing method still extract.
TEST_F(EngineTest, EmptyEntriesWithoutDataUnderAnyMethod) {
    std::vector<ZipItem> items;
    for (uint16_t method : {0, 8, 12, 14, 93, 95}) {
        ZipItem item = entry("empty" + std::to_string(method), "", method);
        // Leaves the entry with no data at all, not even the end marker that a deflate stream of
        // empty input has. A decoder started on it would find nothing to read, yet each of the six
        // must count as extracted.
        item.rawData = "";
        items.push_back(item);
    }
    writeFile("../empty.zip", buildZip(items));
    JobRun job;
    job.archive = "../empty.zip";
    job.run();
    EXPECT_EQ(job.result, 6) << job.messages();
    EXPECT_TRUE(fs::exists("empty93"));
}

TEST_F(EngineTest, UnicodePathFieldGivesTheName) {
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, \xE1e would be read as a single escape.
    ZipItem item = entry(
        "Gr\x81\xE1"
        "e.txt",
        "x", 0, 0100644, 0);
    // The field carries a checksum of the stored name it belongs to. Here it is made from this
    // entry's own name, so it matches and its Unicode name applies.
    item.extra = unicodePathField(item.name, "Grüße.txt");
    // In IBM437 the byte 0x84 is ä, so falling back to the stored name gives Käse.txt.
    ZipItem stale = entry(
        "K\x84"
        "se.txt",
        "y", 0, 0100644, 0);
    stale.extra = unicodePathField("other", "Wrong.txt");  // CRC does not match: IBM437
    writeFile("../unicode.zip", buildZip({item, stale}));
    JobRun job;
    job.archive = "../unicode.zip";
    job.run();
    EXPECT_TRUE(fs::exists("Grüße.txt"));
    EXPECT_TRUE(fs::exists("Käse.txt"));
}

// The caller's record is only read: PatternCount and the addresses are read
// back afterwards to free them.
TEST_F(EngineTest, TheJobRecordIsLeftUnchanged) {
    writeFile("../sample.zip", sampleArchive());
    std::string name = "../sample.zip";
    std::string pattern = "*";
    UnpackerPatternRecord record{};
    record.Pattern = pattern.c_str();
    UnpackerJob job{};
    job.Head.CallerVersion = 152;
    job.Head.AlwaysSetFlag = -1;
    job.Head.DirNamesFlag = -1;
    job.Head.PatternCount = 1;
    // The record holds only the address of the text, so name and pattern must outlive the call.
    job.Head.ArchiveNameText = name.c_str();
    job.Head.PasswordText = "";
    job.PatternRecords = &record;
    job.EndMarker = UNPACKER_END_MARKER;
    // Taken after the last field is set, so the byte comparison below covers the addresses and
    // counts as the engine received them.
    UnpackerJob copy = job;
    EXPECT_EQ(UnpackerExec(&job), 4);
    EXPECT_EQ(std::memcmp(&job, &copy, sizeof job), 0);
    EXPECT_GE(GetUnpackerVersion(), UNPACKER_COMPACT_VERSION);
}

// The version output names every library the engine decodes with.
TEST(EngineLibraries, NamesEveryDecodingLibraryWithAVersion) {
    const std::string line = GetUnpackerLibraries();
    for (const char* library : {"ISA-L ", "bzip2 ", "liblzma ", "zstd ", "OpenSSL "}) {
        const std::size_t at = line.find(library);
        ASSERT_NE(at, std::string::npos) << library << " missing in: " << line;
        // The searched names end in a space, so this is the first character of the version. If the
        // line ended there, the string would yield a null character and the digit check would
        // fail.
        const char first = line[at + std::string(library).size()];
        EXPECT_TRUE(first >= '0' && first <= '9') << line;
    }
}

// Jobs given a folder write there and nowhere else, also two at once on two
// threads of one process; the current folder stays untouched. A descriptor
// that is no folder is reported and nothing is written.
TEST_F(EngineTest, WritesIntoTheFolderTheJobNames) {
    writeFile("../sample.zip", sampleArchive());
    fs::create_directories("../one");
    fs::create_directories("../two");
    const int one = open("../one", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int two = open("../two", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    JobRun first;
    JobRun second;
    for (JobRun* job : {&first, &second})
        job->archive = fs::absolute("../sample.zip").string();
    // The field takes the descriptor plus one, which keeps descriptor 0 apart from a field left at
    // zero.
    first.targetFolder = one + 1;
    second.targetFolder = two + 1;
    std::thread other([&] { second.run(); });
    first.run();
    // The results of the second job may be read only after this, since until then the other thread
    // is still writing them.
    other.join();
    EXPECT_EQ(first.result, 4) << first.messages();
    EXPECT_EQ(second.result, 4) << second.messages();
    for (const char* folder : {"../one", "../two"}) {
        EXPECT_EQ(readFile(fs::path(folder) / "docs/readme.txt"), "hello\n");
        EXPECT_EQ(readFile(fs::path(folder) / "top.txt"), "top\n");
    }
    EXPECT_TRUE(fs::is_empty("."));

    // Opening a regular file succeeds, so the job gets a valid descriptor and can refuse it only
    // because it is no folder.
    const int file = open("../sample.zip", O_RDONLY | O_CLOEXEC);
    JobRun refused;
    refused.archive = "../sample.zip";
    refused.targetFolder = file + 1;
    refused.run();
    EXPECT_EQ(refused.result, 0);
    EXPECT_TRUE(refused.hasCode(static_cast<int32_t>(MessageCode::TargetUnavailable)))
        << refused.messages();
    EXPECT_TRUE(fs::is_empty("."));
    for (int fd : {one, two, file})
        close(fd);
    EXPECT_GE(GetUnpackerVersion(), UNPACKER_TARGET_FOLDER_VERSION);
}

// Threads of the process while a job runs, at its busiest.
int busiestThreadCount(JobRun& job) {
    int most = 0;
    job.onCallback = [&](const Callback&) {
        int threads = 0;
        for (const auto& item : fs::directory_iterator("/proc/self/task")) {
            (void)item;
            ++threads;
        }
        most = std::max(most, threads);
    };
    job.run();
    return most;
}

// A job of a few small entries runs on one worker; a larger one on as many
// as there are cores (two at most here, so the test holds on any machine
// with two or more).
TEST_F(EngineTest, FewSmallEntriesRunOnOneWorker) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every job has one worker";
    std::vector<ZipItem> few;
    std::vector<ZipItem> many;
    for (int i = 0; i < 40; ++i) {
        ZipItem item = entry("f" + std::to_string(i) + ".txt", std::string(100, 'a' + i % 26), 8);
        (i < 3 ? few : many).push_back(item);
    }
    writeFile("../few.zip", buildZip(few));
    writeFile("../many.zip", buildZip(many));
    // The baseline has to be taken before either job starts. Workers come on top of the calling
    // thread, so one worker shows as before + 1 and two as before + 2.
    int before = 0;
    for (const auto& item : fs::directory_iterator("/proc/self/task")) {
        (void)item;
        ++before;
    }
    JobRun small;
    small.archive = "../few.zip";
    EXPECT_EQ(busiestThreadCount(small), before + 1);
    EXPECT_EQ(small.result, 3);
    JobRun large;
    large.archive = "../many.zip";
    EXPECT_EQ(busiestThreadCount(large), before + 2);
    EXPECT_EQ(large.result, 37);
}

TEST_F(EngineTest, AcceptsTheLongLayoutToo) {
    writeFile("../sample.zip", sampleArchive());
    std::string name = "../sample.zip";
    auto job = std::make_unique<UnpackerJobLong>();
    *job = UnpackerJobLong{};
    job->Head.DirNamesFlag = -1;
    job->Head.ArchiveNameText = name.c_str();
    // In this layout the pattern addresses stand inside the record itself, not behind a separate
    // pointer; a count of 1 covers only the first slot.
    job->Head.PatternCount = 1;
    job->PatternTexts[0] = "top.txt";
    job->EndMarker = UNPACKER_END_MARKER;
    EXPECT_EQ(UnpackerExec(job.get()), 1);
    EXPECT_TRUE(fs::exists("top.txt"));
}

TEST_F(EngineTest, AMissingArchiveIsReported) {
    JobRun job;
    job.archive = "no-such.zip";
    job.run();
    EXPECT_EQ(job.result, 0);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::ArchiveUnreadable)));
    // The finishing callback comes even when the archive cannot be opened, so a caller can rely on
    // it as the last one.
    EXPECT_EQ(job.callbacks.back().action, UNPACKER_ACTION_JOB_FINISHED);
}

// Archives made by the real tools at test time, covering writers and methods
// the corpus has only once.
class ToolArchiveTest : public EngineTest {};

TEST_F(ToolArchiveTest, ExtractsWhatTheToolsWrite) {
    std::string script = std::string(RAVELBOX_ENGINE_TEST_DIR) + "/make_fixtures.py";
    std::string command =
        std::string(RAVELBOX_PYTHON) + " " + script + " " + (root_ / "fx").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const auto& item : fs::directory_iterator(root_ / "fx")) {
        // Also passes over the tree folder, which lies beside the archives and serves as the
        // reference below.
        if (item.path().extension() != ".zip") {
            continue;
        }
        SCOPED_TRACE(item.path().filename().string());
        std::string stem = item.path().stem().string();
        // Encryption is told from the file name alone, so the names the script gives its archives
        // must contain crypt or aes where a password is needed.
        bool encrypted =
            stem.find("crypt") != std::string::npos || stem.find("aes") != std::string::npos;
        if (encrypted && !unpacker::decryptionAvailable()) {
            continue;
        }
        fs::path out = root_ / ("out-" + stem);
        fs::create_directory(out);
        // Each archive gets a fresh folder, so output of an earlier one cannot satisfy the checks.
        // The relative paths below are resolved against it.
        fs::current_path(out);
        JobRun job;
        job.archive = item.path().string();
        job.password = "secret";
        job.run();
        EXPECT_EQ(job.codes(), std::vector<int32_t>{}) << job.messages();
        // The tree beside the archive is what the tool was given.
        fs::path source = root_ / "fx" / "tree";
        for (const auto& expected : fs::recursive_directory_iterator(source)) {
            // Works on the text of the paths only. fs::relative would resolve symbolic links and
            // give the path of the target instead of the link.
            fs::path relative = expected.path().lexically_relative(source);
            // Must be asked first: is_regular_file follows links, so a link to a file would
            // otherwise be compared as a plain file.
            if (expected.is_symlink()) {
                ASSERT_TRUE(fs::is_symlink(relative)) << relative;
                EXPECT_EQ(fs::read_symlink(relative), fs::read_symlink(expected.path()));
            } else if (expected.is_regular_file()) {
                EXPECT_EQ(readFile(relative), readFile(expected.path())) << relative;
                EXPECT_EQ(mtimeOf(relative), mtimeOf(expected.path())) << relative;
            } else {
                EXPECT_TRUE(fs::is_directory(relative)) << relative;
            }
        }
    }
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// A PPMd entry whose data is damaged or cut: an error names it and nothing is
// written under its name; the intact entry beside it still lands.
struct PpmdDamage {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool truncate;  // cut the entry's data short (local size kept) instead of flipping bytes
};

class PpmdDamageTest : public EngineTest, public ::testing::WithParamInterface<PpmdDamage> {};

TEST_P(PpmdDamageTest, ReportsTheEntryAndWritesNothing) {
    if (std::system("command -v 7zz > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "7zz is needed to write the PPMd archive";
    }
    std::string text;
    for (int i = 0; text.size() < 60000; ++i) {
        // The numbers run 0, 919, 838, 757 and so on: varied enough to leave a good amount of
        // compressed data, yet the same on every run.
        text += "line " + std::to_string(i * 7919 % 1000) + " of the PPMd sample\n";
    }
    fs::create_directory(root_ / "src");
    writeFile(root_ / "src" / "a-damaged.txt", text);
    writeFile(root_ / "src" / "b-intact.txt", text.substr(0, 5000));
    const fs::path archive = root_ / "ppmd.zip";
    const std::string command = "cd '" + (root_ / "src").string() +
                                "' && 7zz a -tzip -bd -mm=PPMd:o=6:mem=1m '" + archive.string() +
                                "' a-damaged.txt b-intact.txt > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string zip = readFile(archive);
    // The damage below relies on the first local header, whose method field lies at offset 8,
    // belonging to a-damaged.txt.
    ASSERT_EQ(static_cast<uint8_t>(zip[8]), 98);  // the first entry is PPMd
    // Reads a little-endian number by starting at its highest byte: the bytes 0D 00 give 13, the
    // length of the name a-damaged.txt.
    auto le = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<uint8_t>(zip[at + i]);
        }
        return value;
    };
    // The local header has 30 fixed bytes, followed by the name and the extra field, whose lengths
    // stand at offsets 26 and 28. The compressed size at 18 bounds the damage, so the second entry
    // stays whole.
    const size_t start = 30 + le(26, 2) + le(28, 2);
    const size_t size = le(18, 4);
    if (GetParam().truncate) {
        // Zeros over the second half: the range decoder runs out of real data.
        std::fill(zip.begin() + static_cast<ptrdiff_t>(start + size / 2),
                  zip.begin() + static_cast<ptrdiff_t>(start + size), '\0');
    } else {
        // Leaves the first 40 bytes of the data alone and then changes one byte in every 997. An
        // XOR with a nonzero value is sure to alter the byte.
        for (size_t at = start + 40; at < start + size; at += 997) {
            zip[at] = static_cast<char>(zip[at] ^ 0x21);
        }
    }
    writeFile(archive, zip);

    JobRun job;
    job.archive = archive.string();
    job.run();
    EXPECT_EQ(job.result, 1) << job.messages();
    // Which error appears depends on where the damage shows: the decoder may reject the data, or
    // produce output of the wrong length or checksum. Any of the three will do.
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::DataError)) ||
                job.hasCode(static_cast<int32_t>(MessageCode::CrcError)) ||
                job.hasCode(static_cast<int32_t>(MessageCode::SizeMismatch)))
        << job.messages();
    EXPECT_NE(job.messages().find("a-damaged.txt"), std::string::npos) << job.messages();
    EXPECT_FALSE(fs::exists("a-damaged.txt"));
    EXPECT_EQ(readFile("b-intact.txt"), text.substr(0, 5000));
}

INSTANTIATE_TEST_SUITE_P(Damage, PpmdDamageTest,
                         ::testing::Values(PpmdDamage{"flipped", false},
                                           PpmdDamage{"zeroed_tail", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
