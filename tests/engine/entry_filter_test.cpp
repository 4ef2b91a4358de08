// Which entries a job takes: include and exclude patterns and the junk rule,
// on an archive holding what other systems add, and the junk rule by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/entry_filter.h"
#include "engine/unpacker.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// Runs real unpack jobs over one mixed archive and compares the files left on disk with the set
// each case expects, then checks the junk rule alone on plain path strings. Each parameterized
// case writes the archive one level above the current folder, so the walk of the current folder
// finds what the job extracted and not the archive itself. The walk keeps regular files only,
// named relative to the current folder, as the expected sets are.
std::set<std::string> regularFilesHere() {
    std::set<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(".")) {
        if (item.is_regular_file()) {
            files.insert(fs::relative(item.path(), ".").string());
        }
    }
    return files;
}

// The last two entries are near misses of the junk rule: x._y has the ._ in the middle of its
// name, and ._ has nothing after it.
std::string mixedArchive() {
    return buildZip(
        {entry("__MACOSX/", "", 0, 040755), entry("__MACOSX/._a.txt", "rsrc"),
         entry("__MACOSX/sub/._b.txt", "rsrc"), entry("a.txt", "a"), entry("sub/.DS_Store", "ds"),
         entry("sub/Thumbs.db", "th"), entry("sub/DESKTOP.INI", "di"), entry("sub/b.txt", "b"),
         entry("sub/._b.txt", "rsrc"), entry("docs/x.md", "x"), entry("docs/y.txt", "y"),
         entry("x._y", "not junk"), entry("._", "not junk either")});
}

struct FilterCase {
    const char* label;
    bool skipJunk;
    std::vector<std::string> includes;
    std::vector<std::string> excludes;
    std::set<std::string> expected;
};

class EntryFilterTest : public EngineTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(EntryFilterTest, OnlyTheSelectedEntriesAreTouched) {
    const FilterCase& c = GetParam();
    writeFile("../mixed.zip", mixedArchive());
    JobRun job;
    job.archive = "../mixed.zip";
    job.filterFlags = c.skipJunk ? UNPACKER_FILTER_SKIP_JUNK : 0;
    job.patterns = c.includes;
    job.excludes = c.excludes;
    job.run();
    EXPECT_EQ(regularFilesHere(), c.expected) << job.messages();
    // Left-out entries are neither counted nor failed: every selected one is written.
    ASSERT_EQ(job.of(UNPACKER_ACTION_FILE_COUNT).size(), 1u);
    EXPECT_EQ(job.result, job.of(UNPACKER_ACTION_FILE_COUNT)[0].amount) << job.messages();
    EXPECT_TRUE(job.codes().empty()) << job.messages();
}

// Twelve names for thirteen archive entries: the folder entry __MACOSX/ is absent because
// regularFilesHere() passes over folders.
const std::set<std::string> kEverything = {
    "__MACOSX/._a.txt", "__MACOSX/sub/._b.txt", "a.txt",     "sub/.DS_Store",
    "sub/Thumbs.db",    "sub/DESKTOP.INI",      "sub/b.txt", "sub/._b.txt",
    "docs/x.md",        "docs/y.txt",           "x._y",      "._"};

INSTANTIATE_TEST_SUITE_P(
    Filters, EntryFilterTest,
    ::testing::Values(
        FilterCase{"Nothing", false, {}, {}, kEverything},
        FilterCase{
            "Junk", true, {}, {}, {"a.txt", "sub/b.txt", "docs/x.md", "docs/y.txt", "x._y", "._"}},
        FilterCase{
            "ExcludeTxt",
            false,
            {},
            {"*.txt"},
            {"sub/.DS_Store", "sub/Thumbs.db", "sub/DESKTOP.INI", "docs/x.md", "x._y", "._"}},
        FilterCase{"IncludeFolderExcludeKind", false, {"docs/*"}, {"*.md"}, {"docs/y.txt"}},
        FilterCase{"IncludeWithJunk", true, {"*.txt"}, {}, {"a.txt", "sub/b.txt", "docs/y.txt"}},
        FilterCase{"SeveralExcludes",
                   false,
                   {},
                   {"sub/*", "__MACOSX*", "?._?"},
                   {"a.txt", "docs/x.md", "docs/y.txt", "._"}},
        FilterCase{"ExcludeBeatsInclude", false, {"a.txt"}, {"a.*"}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// __MACOSX counts as a whole folder name, also below another folder. ._ counts only at the start
// of the last path part and with something after it, so ._dir/file.txt is kept. The fixed file
// names must equal the last part entirely; for Thumbs.db and desktop.ini case does not matter.
TEST(JunkPath, NamesOtherSystemsAdd) {
    struct Case {
        const char* path;
        bool junk;
    };
    const Case cases[] = {
        {"__MACOSX/", true},
        {"__MACOSX/a/b.txt", true},
        {"x/__MACOSX/y", true},
        {"._a.txt", true},
        {"deep/er/._a", true},
        {".DS_Store", true},
        {"a/.DS_Store", true},
        {"Thumbs.db", true},
        {"a/thumbs.DB", true},
        {"desktop.ini", true},
        {"a/Desktop.ini", true},
        {"a.txt", false},
        {"._", false},
        {"x._y", false},
        {".DS_Store.bak", false},
        {"__MACOSX.txt", false},
        {"my__MACOSX/a", false},
        {"._dir/file.txt", false},
        {"ds_store", false},
        {"a/b/Thumbs.db.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unpacker::isJunkPath(c.path), c.junk) << c.path;
    }
}

}  // namespace
}  // namespace enginetest
