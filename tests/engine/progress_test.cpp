// The callback protocol: counts and totals first, one start per entry, byte
// increments that add up to what was written, a stop answered promptly, and
// one final action whatever happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/unpacker.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

std::string manyEntries(int count, size_t size) {
    std::vector<ZipItem> items;
    for (int i = 0; i < count; ++i) {
        std::string data(size, static_cast<char>('a' + i % 26));
        items.push_back(entry("f" + std::to_string(i) + ".txt", data, 8));
    }
    return buildZip(items);
}

TEST_F(EngineTest, ReportsInProtocolOrder) {
    writeFile("../many.zip", manyEntries(40, 3000));
    JobRun job;
    job.archive = "../many.zip";
    job.run();
    ASSERT_GE(job.callbacks.size(), 3u);
    EXPECT_EQ(job.callbacks[0].action, UNPACKER_ACTION_FILE_COUNT);
    EXPECT_EQ(job.callbacks[0].amount, 40);
    EXPECT_EQ(job.callbacks[1].action, UNPACKER_ACTION_BYTE_TOTAL);
    EXPECT_EQ(job.callbacks[1].amount, 40 * 3000);
    EXPECT_EQ(job.callbacks.back().action, UNPACKER_ACTION_JOB_FINISHED);
    EXPECT_EQ(job.of(UNPACKER_ACTION_JOB_FINISHED).size(), 1u);
    auto started = job.of(UNPACKER_ACTION_FILE_STARTED);
    ASSERT_EQ(started.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(started[i].text, "f" + std::to_string(i) + ".txt");  // archive order
        EXPECT_EQ(started[i].amount, 3000);
    }
    EXPECT_EQ(job.bytesDone(), 40 * 3000);
    void* caller = job.callbacks[0].caller;
    for (const Callback& c : job.callbacks) {
        EXPECT_EQ(c.caller, caller);
    }
    EXPECT_EQ(job.result, 40);
}

// Byte reports come at most every MiB within an entry, so a big entry gives
// a few and the sum still matches.
TEST_F(EngineTest, ByteIncrementsAreCoalesced) {
    std::string big(5 << 20, 'q');
    writeFile("../big.zip", buildZip({entry("big.bin", big, 8)}));
    JobRun job;
    job.archive = "../big.zip";
    job.run();
    auto bytes = job.of(UNPACKER_ACTION_BYTES_DONE);
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_LE(bytes.size(), 6u);
    EXPECT_EQ(job.bytesDone(), static_cast<int64_t>(big.size()));
}

struct StopCase {
    const char* label;
    int stopAt;
};

class StopTest : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

// Whatever callback answers stop, the job ends with action 3 right after,
// and no temporary or half-written file remains.
TEST_P(StopTest, StopsAtOnceAndCleansUp) {
    writeFile("../many.zip", manyEntries(200, 20000));
    JobRun job;
    job.archive = "../many.zip";
    job.stopAtCallback = GetParam().stopAt;
    job.run();
    ASSERT_EQ(job.callbacks.size(), static_cast<size_t>(GetParam().stopAt) + 2);
    EXPECT_EQ(job.callbacks.back().action, UNPACKER_ACTION_JOB_FINISHED);
    EXPECT_LT(job.result, 200);
    for (const auto& item : fs::recursive_directory_iterator(".")) {
        std::string name = item.path().filename().string();
        EXPECT_EQ(name.rfind(".rvb-", 0), std::string::npos) << name;
        EXPECT_EQ(readFile(item.path()).size(), 20000u) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest,
                         ::testing::Values(StopCase{"AtCount", 0}, StopCase{"AtFirstEntry", 2},
                                           StopCase{"MidWay", 51}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return info.param.label;
                         });

TEST_F(EngineTest, NoticesOnlyWhenVerbose) {
    ZipOptions options;
    options.prefix = "stub";
    writeFile("../prefixed.zip", buildZip({entry("a", "a")}, options));
    JobRun quiet;
    quiet.archive = "../prefixed.zip";
    quiet.test = true;
    quiet.run();
    EXPECT_TRUE(quiet.of(UNPACKER_ACTION_MESSAGE).empty());
    JobRun verbose = quiet;
    verbose.verbose = true;
    verbose.run();
    ASSERT_EQ(verbose.of(UNPACKER_ACTION_MESSAGE).size(), 1u);
    EXPECT_EQ(verbose.of(UNPACKER_ACTION_MESSAGE)[0].code, 0);
}

}  // namespace
}  // namespace enginetest
