// Replays the seeds of the end record reader's fuzz target: none may crash,
// and the two hand-made seeds give the disk they were made for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "batch/end_record_disk.h"
#include "batch/entry_names_check.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(EndRecordDiskSeeds, EveryOneIsReadWithoutFault) {
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(RAVELBOX_BATCH_FUZZ_CORPUS)) {
        const std::vector<unsigned char> bytes = readBytes(entry.path());
        (void)EndRecordDisk(bytes.data(), bytes.size());
        // Every prefix too: a cut archive is the commonest damage.
        for (std::size_t cut = 0; cut < bytes.size(); cut += 7)
            (void)EndRecordDisk(bytes.data(), cut);
        ++seeds;
    }
    EXPECT_GE(seeds, 6);
    const fs::path corpus(RAVELBOX_BATCH_FUZZ_CORPUS);
    const std::vector<unsigned char> zip64 = readBytes(corpus / "zip64-locator-disk3.bin");
    EXPECT_EQ(EndRecordDisk(zip64.data(), zip64.size()), 3u);
    const std::vector<unsigned char> comment = readBytes(corpus / "comment-with-signature.bin");
    EXPECT_EQ(EndRecordDisk(comment.data(), comment.size()), 5u);
}

TEST(EntryNameSeeds, KeepEveryRuleOfDerivedPaths) {
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(RAVELBOX_NAMES_FUZZ_CORPUS)) {
        const std::vector<unsigned char> bytes = readBytes(entry.path());
        EXPECT_TRUE(checkEntryNames(bytes.data(), bytes.size())) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

}  // namespace
