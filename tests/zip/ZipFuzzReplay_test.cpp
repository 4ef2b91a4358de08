// Replays the directory reader's fuzz seeds and every input the fuzzer once
// crashed on: each must end in a report or a clean read, never a crash.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fakes/temp_folder.h"
#include "tests/zip/archiver_fixture.h"
#include "zip/fuzz/SpanFuzzInput.h"
#include "zip/fuzz/SpanRecordsFuzzInput.h"

namespace fs = std::filesystem;

using ZipFuzzReplay = ArchiverFixture;

TEST_F(ZipFuzzReplay, EveryKeptInputEndsCleanly) {
    archiver.SetUnattended(true);
    int replayed = 0;
    for (const char* folder : {RAVELBOX_ZIP_FUZZ_CORPUS, RAVELBOX_ZIP_FUZZ_REGRESSIONS}) {
        if (!fs::is_directory(folder))
            continue;
        for (const auto& item : fs::directory_iterator(folder)) {
            if (!item.is_regular_file())
                continue;
            SCOPED_TRACE(item.path().string());
            std::ifstream in(item.path(), std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(in), {}};
            reported.clear();
            ListArchive(content);
            EXPECT_EQ(archiver.InputHandle(), -1);
            // A read that kept the name reported warnings at most; a failed one ended in an error.
            const bool failed = archiver.ZipFilename().empty();
            const std::size_t warnings = failed ? reported.size() - 1 : reported.size();
            for (std::size_t k = 0; k < warnings && k < reported.size(); ++k) {
                EXPECT_TRUE(reported[k] == 10203 || reported[k] == 10204 || reported[k] == 10206)
                    << reported[k];
            }
            if (failed) {
                ASSERT_FALSE(reported.empty());
                EXPECT_NE(reported.back(), 10203);
                EXPECT_NE(reported.back(), 10204);
            }
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

// The span-records target's seeds: every descriptor is measured as one of
// its four lengths and every rewritten header reads back its new offset.
TEST(ZipSpanRecordsFuzzReplay, EveryKeptInputKeepsThePromises) {
    int replayed = 0;
    for (const auto& item : fs::directory_iterator(RAVELBOX_ZIP_SPAN_RECORDS_CORPUS)) {
        SCOPED_TRACE(item.path().string());
        std::ifstream in(item.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(
            FuzzSpanRecords(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

// The rejoin target's seeds (Zip64 records, descriptors of other lengths):
// each is rejoined or refused, and nothing is left in the output folder.
TEST(ZipSpanFuzzReplay, EveryKeptInputEndsCleanly) {
    TempFolder folder("ravelbox-span-replay");
    int rejoined = 0;
    for (const auto& item : fs::directory_iterator(RAVELBOX_ZIP_SPAN_CORPUS)) {
        SCOPED_TRACE(item.path().string());
        std::ifstream in(item.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        const std::int32_t result = FuzzSpan(reinterpret_cast<const std::uint8_t*>(content.data()),
                                             content.size(), folder.path() + "/");
        EXPECT_TRUE(result == 0 || result == -7) << result;
        rejoined += result == 0;
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
    // The kept seeds are whole sets: each of them rejoins.
    EXPECT_EQ(rejoined, 2);
}
