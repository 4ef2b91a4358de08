// The job's NameEncoding word through the C entry: guessed, forced and
// unknown values on the corpus's CP866 archive, and the verbose notice that
// names the choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/engine/engine_harness.h"

namespace {

using namespace enginetest;
namespace fs = std::filesystem;

// Paths are relative to the working folder, and the set makes the comparison independent of the
// order in which the directory is read.
std::set<std::string> filesHere() {
    std::set<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator("."))
        if (item.is_regular_file())
            names.insert(fs::relative(item.path(), ".").string());
    return names;
}

class NameEncodingJob : public EngineTest {};

TEST_F(NameEncodingJob, WordChoosesHowNamesAreRead) {
    struct Row {
        int32_t word;
        std::set<std::string> files;
        std::string notice;
    };
    // All rows read the same name bytes: 0x8F is П in cp866, Џ in cp1251 and Å in cp437, so the
    // names on disk show which table was used.
    const std::vector<Row> rows = {
        {0, {"ПРИВЕТ", "привет"}, "Kodierung der Namen: cp866 (sicher)"},
        {1251, {"Џђ€‚…’", "ЇаЁўҐв"}, "Kodierung der Namen: cp1251 (vorgegeben)"},
        {437, {"ÅÉêéàÆ", "»α¿óÑΓ"}, "Kodierung der Namen: cp437 (vorgegeben)"},
        {12345, {"ПРИВЕТ", "привет"}, "Kodierung der Namen: cp866 (sicher)"},  // unknown: guess
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        // The rows share one folder; names left by the row before would spoil the comparison of
        // the sets.
        for (const auto& item : fs::directory_iterator("."))
            fs::remove_all(item.path());
        JobRun job;
        job.archive = corpusPath("name-cp866.zip").string();
        job.verbose = true;
        job.nameEncoding = row.word;
        EXPECT_EQ(job.run(), 2);
        EXPECT_EQ(filesHere(), row.files);
        // Searches, since a verbose run may report other notices too.
        EXPECT_NE(job.messages().find(row.notice), std::string::npos) << job.messages();
    }
}

TEST_F(NameEncodingJob, AsciiArchiveNeedsNoEncodingAndSaysNothing) {
    JobRun job;
    job.archive = corpusPath("stored-libzip.zip").string();
    // Verbose must be on here, or the missing notice would prove nothing.
    job.verbose = true;
    EXPECT_EQ(job.run(), 1);
    EXPECT_EQ(job.messages().find("Kodierung"), std::string::npos) << job.messages();
}

}  // namespace
