// Replays the name detector fuzzer's kept inputs through the fuzz target
// itself: seed-*.bin inputs it generated or was started from, and
// crash-<fault>.bin inputs that once failed (none so far).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(NameDetectorFuzzReplay, KeptInputsRunCleanly) {
    std::filesystem::path folder = RAVELBOX_NAME_FUZZ_INPUTS;
    ASSERT_TRUE(std::filesystem::exists(folder));
    int replayed = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(item.path().filename().string());
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string data = content.str();
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
            0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
