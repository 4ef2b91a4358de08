// Replays the kept fuzz inputs (crash regressions and a small seed sample)
// through the codec fuzz targets' entry points; a fault aborts the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/codecs/fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* folder;
    // Takes the bytes of one input and their count, and has to return 0.
    int (*entry)(const uint8_t*, size_t);
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, KeptInputsRunCleanly) {
    const fs::path folder = fs::path(CODEC_FUZZ_INPUTS) / GetParam().folder;
    std::vector<fs::path> inputs;
    for (const auto& item : fs::directory_iterator(folder)) {
        inputs.push_back(item.path());
    }
    // Directory iteration has no defined order, so sorting makes every run replay the inputs in
    // the same sequence.
    std::sort(inputs.begin(), inputs.end());
    // Without this check an empty folder would pass, since the loop below would have nothing to
    // run.
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream file(input, std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().entry(data.data(), data.size()), 0);
    }
}

// The folder name doubles as the test name suffix, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzReplay,
    ::testing::Values(Target{"deflate64", fuzzDeflate64}, Target{"winzip_aes", fuzzWinZipAes},
                      Target{"shrink", fuzzShrink}, Target{"reduce", fuzzReduce},
                      Target{"implode", fuzzImplode}, Target{"ppmd", fuzzPpmd}),
    [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
