// Existing files under each conflict policy: a file already in the target,
// the same name several times in one archive, the numbering of renamed
// files, the old bytes kept by rename-existing, the time rule of "newer",
// and the caller's answers under "ask".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/conflict_policy.h"
#include "engine/messages.h"
#include "engine/unpacker.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::MessageCode;

// Builds small ZIP archives beside the current folder, extracts them over files placed there
// beforehand, and compares the whole resulting tree, the job's result and its warning codes. Two
// tables drive most of it: one lets an entry meet an older or newer file, the other lets three
// entries of one archive meet each other. Single tests cover numbering, folders, links and a
// refused rename, partly by calling the naming and placing functions directly. File contents such
// as "old" and "new" show which version ended up under which name.
constexpr int32_t kOld = 1600000000;
constexpr int32_t kNew = 1700000000;
// The time given to files already there, so that an entry with kOld is older and one with kNew is
// newer than the file.
constexpr int32_t kBetween = 1650000000;

constexpr int32_t kSkip = UNPACKER_CONFLICT_SKIP;
constexpr int32_t kOverwrite = UNPACKER_CONFLICT_OVERWRITE;
constexpr int32_t kRename = UNPACKER_CONFLICT_RENAME;
constexpr int32_t kRenameExisting = UNPACKER_CONFLICT_RENAME_EXISTING;
constexpr int32_t kNewer = UNPACKER_CONFLICT_NEWER;
constexpr int32_t kAsk = UNPACKER_CONFLICT_ASK;

constexpr int32_t code(MessageCode c) {
    return static_cast<int32_t>(c);
}

using Files = std::map<std::string, std::string>;

// Every regular file below the current folder, by relative path.
Files filesHere() {
    Files files;
    // The order of iteration is unspecified; the map sorts the paths, so results compare equal
    // whatever the file system returns. Folders themselves are left out, which means an unexpected
    // empty folder goes unnoticed.
    for (const auto& item : fs::recursive_directory_iterator(".")) {
        if (item.is_regular_file()) {
            files[fs::relative(item.path(), ".").string()] = readFile(item.path());
        }
    }
    return files;
}

ZipItem timedEntry(const std::string& name, const std::string& data, int32_t mtime) {
    ZipItem item = entry(name, data, 8);
    // Replaces whatever extra data the entry had; the time is in seconds since 1970, the same
    // scale placeOld uses.
    item.extra = extendedTimestamp(mtime);
    return item;
}

void placeOld(const std::string& name, int32_t mtime) {
    writeFile(name, "old");
    // Access and modification time, in that order. This has to follow the write, which would
    // otherwise set the modification time to now and make the file newer than every entry.
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, name.c_str(), times, 0);
}

std::vector<int32_t> warningCodes(const JobRun& job) {
    std::vector<int32_t> out;
    for (int32_t c : job.codes()) {
        // Drops callbacks without a code and the SamePath notice, so the tables list only what the
        // conflict itself reports. Order and repetitions are kept.
        if (c != 0 && c != code(MessageCode::SamePath)) {
            out.push_back(c);
        }
    }
    return out;
}

// One row is one entry, sub/a.txt, meeting a file of that name dated kBetween. The expected files
// are the complete tree, so a stray extra copy fails the row as well.
struct ExistingCase {
    const char* label;
    int32_t policy;
    bool overwriteFlag;
    int32_t entryTime;
    std::vector<int64_t> answers;  // ask: one per question; none: left as the engine set it
    Files expected;
    int32_t written;
    std::vector<int32_t> codes;
};

class ExistingFileTest : public EngineTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingFileTest, PolicyDecidesAboutTheFileThere) {
    const ExistingCase& c = GetParam();
    // The archive goes into the parent folder, out of sight of filesHere(), which would otherwise
    // list it.
    writeFile("../one.zip", buildZip({timedEntry("sub/a.txt", "new", c.entryTime)}));
    fs::create_directory("sub");
    placeOld("sub/a.txt", kBetween);
    JobRun job;
    job.archive = "../one.zip";
    job.conflictPolicy = c.policy;
    job.overwrite = c.overwriteFlag;
    size_t asked = 0;
    std::vector<std::string> questions;
    if (!c.answers.empty()) {
        job.onConflict = [&](const std::string& path) {
            questions.push_back(path);
            // A question too many gets the last answer again instead of reading past the list; the
            // count of callbacks below then reports it. The subtraction cannot wrap, since this
            // callback is only set when there are answers.
            return c.answers[std::min(asked++, c.answers.size() - 1)];
        };
    }
    job.run();
    EXPECT_EQ(filesHere(), c.expected) << job.messages();
    // The result counts entries written, so it is 0 when the old file is kept and 1 when the new
    // one lands under either name.
    EXPECT_EQ(job.result, c.written) << job.messages();
    EXPECT_EQ(warningCodes(job), c.codes) << job.messages();
    // Only "ask" asks, once, with the entry's path and skip filled in.
    std::vector<Callback> asks = job.of(UNPACKER_ACTION_CONFLICT);
    ASSERT_EQ(asks.size(), c.policy == kAsk ? 1u : 0u);
    if (!asks.empty()) {
        EXPECT_EQ(asks[0].text, "sub/a.txt");
        // The callback arrives with skip already filled in, so a caller that does not answer keeps
        // its file.
        EXPECT_EQ(asks[0].amount, kSkip);
    }
}

// The three warnings tell what happened to the names: the old file stayed and the entry was
// dropped, the entry got a new name, or the old file did. Plain overwriting reports none of them.
const int32_t kKept = code(MessageCode::FileExists);
const int32_t kRenamed = code(MessageCode::Renamed);
const int32_t kMovedAside = code(MessageCode::ExistingRenamed);

// Policy 0 falls back to the overwrite flag, whereas skip and the unknown value 42 keep the file
// even with the flag set. The overwrite rows use an older entry, so a time comparison slipping in
// would fail them. Under "ask" the answer kNewer applies the time rule, while kAsk and -5 count as
// skip.
INSTANTIATE_TEST_SUITE_P(
    Policies, ExistingFileTest,
    ::testing::Values(
        ExistingCase{"Skip", kSkip, false, kNew, {}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{
            "SkipWinsOverTheFlag", kSkip, true, kNew, {}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{"Overwrite", kOverwrite, false, kOld, {}, {{"sub/a.txt", "new"}}, 1, {}},
        ExistingCase{"FlagsAsBefore", 0, true, kOld, {}, {{"sub/a.txt", "new"}}, 1, {}},
        ExistingCase{"UnknownWordKeeps", 42, true, kNew, {}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{"Rename",
                     kRename,
                     false,
                     kNew,
                     {},
                     {{"sub/a.txt", "old"}, {"sub/a (2).txt", "new"}},
                     1,
                     {kRenamed}},
        ExistingCase{"RenameExisting",
                     kRenameExisting,
                     false,
                     kOld,
                     {},
                     {{"sub/a.txt", "new"}, {"sub/a (2).txt", "old"}},
                     1,
                     {kMovedAside}},
        ExistingCase{"NewerReplacesOlder", kNewer, false, kNew, {}, {{"sub/a.txt", "new"}}, 1, {}},
        ExistingCase{
            "NewerKeepsNewer", kNewer, false, kOld, {}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{"AskUnanswered", kAsk, false, kNew, {}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{"AskSkip", kAsk, false, kNew, {kSkip}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{
            "AskOverwrite", kAsk, false, kOld, {kOverwrite}, {{"sub/a.txt", "new"}}, 1, {}},
        ExistingCase{"AskRename",
                     kAsk,
                     false,
                     kNew,
                     {kRename},
                     {{"sub/a.txt", "old"}, {"sub/a (2).txt", "new"}},
                     1,
                     {kRenamed}},
        ExistingCase{"AskRenameExisting",
                     kAsk,
                     false,
                     kNew,
                     {kRenameExisting},
                     {{"sub/a.txt", "new"}, {"sub/a (2).txt", "old"}},
                     1,
                     {kMovedAside}},
        ExistingCase{
            "AskNewerWhenOlder", kAsk, false, kOld, {kNewer}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{
            "AskAskCountsAsSkip", kAsk, false, kNew, {kAsk}, {{"sub/a.txt", "old"}}, 0, {kKept}},
        ExistingCase{"AskNonsenseCountsAsSkip",
                     kAsk,
                     false,
                     kNew,
                     {-5},
                     {{"sub/a.txt", "old"}},
                     0,
                     {kKept}}),
    [](const auto& info) { return std::string(info.param.label); });

// The list must hold exactly one answer per question the job asks, and stay empty for policies
// that never ask.
struct DuplicateCase {
    const char* label;
    int32_t policy;
    std::vector<int64_t> answers;
    Files expected;
    int32_t written;
};

class DuplicateNameTest : public EngineTest, public ::testing::WithParamInterface<DuplicateCase> {};

// The same name three times in one archive: each later entry meets the file
// the one before it wrote.
TEST_P(DuplicateNameTest, LaterEntriesMeetTheEarlierFile) {
    const DuplicateCase& c = GetParam();
    // The "newer" row also relies on extracted files getting their entry's time: if "one" kept the
    // moment of writing, "two" with kNew would look older and be dropped.
    writeFile("../dup.zip",
              buildZip({timedEntry("d.txt", "one", kOld), timedEntry("d.txt", "two", kNew),
                        timedEntry("d.txt", "three", kBetween)}));
    JobRun job;
    job.archive = "../dup.zip";
    job.conflictPolicy = c.policy;
    size_t asked = 0;
    // at() throws on a question beyond the list, so a policy other than "ask" cannot ask
    // unnoticed. The comparison of counts below catches too few questions.
    job.onConflict = [&](const std::string&) { return c.answers.at(asked++); };
    job.run();
    EXPECT_EQ(filesHere(), c.expected) << job.messages();
    // Counts writes, not files left over: overwriting gives 3 although a single d.txt remains.
    EXPECT_EQ(job.result, c.written) << job.messages();
    EXPECT_EQ(asked, c.answers.size());
}

// With rename-existing, "two" pushes "one" to number 2, then "three" pushes "two" to number 3.
// Under "ask" the first entry meets nothing, so two answers serve three entries: "two" is renamed,
// then "three" overwrites "one".
INSTANTIATE_TEST_SUITE_P(
    Policies, DuplicateNameTest,
    ::testing::Values(
        DuplicateCase{"Skip", kSkip, {}, {{"d.txt", "one"}}, 1},
        DuplicateCase{"Overwrite", kOverwrite, {}, {{"d.txt", "three"}}, 3},
        DuplicateCase{"Rename",
                      kRename,
                      {},
                      {{"d.txt", "one"}, {"d (2).txt", "two"}, {"d (3).txt", "three"}},
                      3},
        DuplicateCase{"RenameExisting",
                      kRenameExisting,
                      {},
                      {{"d.txt", "three"}, {"d (2).txt", "one"}, {"d (3).txt", "two"}},
                      3},
        // "two" is newer than "one"; "three" is older than "two".
        DuplicateCase{"Newer", kNewer, {}, {{"d.txt", "two"}}, 2},
        DuplicateCase{
            "Ask", kAsk, {kRename, kOverwrite}, {{"d.txt", "three"}, {"d (2).txt", "two"}}, 3}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EngineTest, RenameTakesTheFirstFreeNumber) {
    writeFile("../n.zip",
              buildZip({entry("a.txt", "new"), entry("README", "new"), entry(".profile", "new")}));
    // Numbers start at 2. With 2 and 4 taken, the entry must get the gap at 3 and not the number
    // after the highest.
    for (const char* taken : {"a.txt", "a (2).txt", "a (4).txt", "README", ".profile"}) {
        writeFile(taken, "old");
    }
    JobRun job;
    job.archive = "../n.zip";
    job.conflictPolicy = kRename;
    job.run();
    EXPECT_EQ(job.result, 3) << job.messages();
    EXPECT_EQ(readFile("a (3).txt"), "new");
    EXPECT_EQ(readFile("README (2)"), "new");
    // A leading dot does not start an extension, so the number goes to the end and not in front of
    // the dot.
    EXPECT_EQ(readFile(".profile (2)"), "new");
    EXPECT_EQ(readFile("a (4).txt"), "old");
    EXPECT_NE(job.messages().find("a.txt: Datei existiert; umbenannt in \"a (3).txt\""),
              std::string::npos)
        << job.messages();
}

TEST_F(EngineTest, RenameGetsPastAFolderOnlyRenameExistingLeavesItAlone) {
    writeFile("../f.zip", buildZip({entry("x.txt", "new")}));
    // A folder that is not empty stands where the entry's file should go; the inner folder shows
    // later whether it was moved or removed.
    fs::create_directories("x.txt/inner");
    // Both policies run in the same folder, so the second job also finds the "x (2).txt" that the
    // first one wrote.
    for (int32_t policy : {kRename, kRenameExisting}) {
        JobRun job;
        job.archive = "../f.zip";
        job.conflictPolicy = policy;
        job.run();
        EXPECT_TRUE(fs::is_directory("x.txt/inner"));
        if (policy == kRename) {
            EXPECT_EQ(readFile("x (2).txt"), "new");
        } else {
            // Only files are moved aside. With the folder left in place there is no room for the
            // entry, and the job reports a write error.
            EXPECT_TRUE(job.hasCode(code(MessageCode::WriteError))) << job.messages();
        }
    }
}

TEST_F(EngineTest, RenamedLinkGetsTheNewName) {
    // The octal mode marks a symbolic link (0120000) with permissions 0777; the entry's data is
    // the link target.
    ZipItem link = entry("l", "target.txt", 0, 0120777);
    writeFile("../l.zip", buildZip({link}));
    writeFile("l", "old");
    JobRun job;
    job.archive = "../l.zip";
    job.conflictPolicy = kRename;
    job.run();
    EXPECT_EQ(job.result, 1) << job.messages();
    EXPECT_EQ(readFile("l"), "old");
    // Reads the link itself without following it, which matters because target.txt does not exist.
    EXPECT_EQ(fs::read_symlink("l (2)"), "target.txt");
}

struct NumberedCase {
    std::string name;
    unsigned number;
    std::string expected;
};

TEST(NumberedName, NumberGoesBeforeTheLastExtension) {
    const std::string longStem(300, 'x');
    // The number goes before the last dot, unless that dot is the first character; "a." has an
    // empty extension and keeps its dot at the end. In the long case " (12).txt" takes 9 bytes,
    // which leaves 246 of the 255 for the stem.
    std::vector<NumberedCase> cases = {
        {"a.txt", 2, "a (2).txt"},
        {"archive.tar.gz", 3, "archive.tar (3).gz"},
        {"README", 2, "README (2)"},
        {".profile", 2, ".profile (2)"},
        {"a.", 2, "a (2)."},
        {longStem + ".txt", 12, std::string(255 - 9, 'x') + " (12).txt"},
    };
    for (const NumberedCase& c : cases) {
        std::string got = unpacker::numberedName(c.name, c.number);
        EXPECT_EQ(got, c.expected) << c.name.substr(0, 40);
        EXPECT_LE(got.size(), 255u);
    }
    // A cut never splits a character.
    std::string wide;
    // 130 characters of two bytes make 260 bytes. The ending " (2).txt" takes 8, and the 247 left
    // over are odd, so a cut by bytes alone would halve a character; the stem has to shrink to
    // 246.
    for (int i = 0; i < 130; ++i) {
        wide += "\xc3\xa4";  // ä
    }
    std::string cut = unpacker::numberedName(wide + ".txt", 2);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.substr(cut.size() - 8), " (2).txt");
    std::string stem = cut.substr(0, cut.size() - 8);
    // An even length means that only whole two-byte characters are left.
    EXPECT_EQ(stem.size() % 2, 0u);
}

// Imitates a failing system call: errno holds the reason and -1 reports the failure.
int failWith(int error) {
    errno = error;
    return -1;
}

// A file system that refuses to move the existing file: the new file is not
// written and the old one stays, untouched.
TEST_F(EngineTest, RenameExistingNeverLosesTheOldFile) {
    writeFile("keep.txt", "old");
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    // Every one of the three calls is refused, so falling back from one way of renaming to another
    // cannot succeed either.
    unpacker::RenameCalls refusing{[](int, const char*, const char*) { return failWith(EACCES); },
                                   [](int, const char*, const char*) { return failWith(EACCES); },
                                   [](int, const char*, const char*) { return failWith(EACCES); }};
    bool placed = false;
    // The callback stands for writing the new file. It would report success, so a call made
    // despite the failed rename shows up in `placed`.
    unpacker::Placement result = unpacker::placeEntry(
        folder, "keep.txt", unpacker::Decision::MoveExistingAside,
        [&](const std::string&, bool, bool&, std::string&) { return placed = true; }, refusing);
    close(folder);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(placed);
    EXPECT_NE(result.error.find("Die vorhandene Datei kann nicht umbenannt werden"),
              std::string::npos);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(filesHere(), (Files{{"keep.txt", "old"}}));
}

}  // namespace
}  // namespace enginetest
