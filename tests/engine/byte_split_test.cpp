// Byte-split archives (name.zip.001, name.zip.002, ...): the engine reads the
// pieces as one file, reads crossing piece boundaries, and a piece that
// shrinks under it gives a read error naming the piece.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/archive_source.h"
#include "engine/extraction.h"
#include "engine/messages.h"
#include "engine/target_folder.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"
#include "zipformat/ByteSplitNames.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data) {
        c = static_cast<char>(random());
    }
    return data;
}

// Writes `image` as pieces of `pieceSize` bytes named first, first with
// .002, ...; returns how many.
int writePieces(const fs::path& first, const std::string& image, size_t pieceSize) {
    int number = 0;
    for (size_t at = 0; at < image.size(); at += pieceSize) {
        writeFile(zipformat::byteSplitPartName(first.string(), ++number),
                  image.substr(at, pieceSize));
    }
    return number;
}

TEST(ByteSplitNames, FirstPieceAndItsFollowers) {
    struct Row {
        const char* name;
        bool first;
    };
    for (const Row& row : std::vector<Row>{{"x.zip.001", true},
                                           {"dir/name.001", true},
                                           {"a.001", true},
                                           {".001", false},
                                           {"dir/.001", false},
                                           {"x.zip.002", false},
                                           {"x.zip", false},
                                           {"x001", false}}) {
        EXPECT_EQ(zipformat::isFirstByteSplitPart(row.name), row.first) << row.name;
    }
    EXPECT_EQ(zipformat::byteSplitPartName("d/x.zip.001", 12), "d/x.zip.012");
}

// Every read of every length at every place gives the bytes of the whole,
// whether it stays in one piece or crosses several.
TEST_F(EngineTest, PiecesReadAsOneFile) {
    const std::string image = randomBytes(1000, 7);
    for (size_t pieceSize : {2u, 7u, 333u, 999u, 1000u}) {
        SCOPED_TRACE(pieceSize);
        const fs::path first = root_ / ("p" + std::to_string(pieceSize)) / "x.zip.001";
        fs::create_directories(first.parent_path());
        writePieces(first, image, pieceSize);
        std::string error;
        auto source = unpacker::FileSource::open(first.string(), error);
        ASSERT_TRUE(source) << error;
        ASSERT_EQ(source->size(), image.size());
        std::vector<uint8_t> out(image.size());
        for (size_t at : {0u, 1u, 6u, 332u, 333u, 500u, 998u}) {
            const size_t n = image.size() - at;
            ASSERT_TRUE(source->readAt(at, out.data(), n)) << at;
            EXPECT_EQ(std::string(out.begin(), out.begin() + n), image.substr(at)) << at;
        }
        EXPECT_FALSE(source->readAt(999, out.data(), 2));
    }
}

TEST_F(EngineTest, ByteSplitArchiveUnpacksLikeTheWhole) {
    std::vector<ZipItem> items;
    for (int i = 0; i < 6; ++i) {
        items.push_back(
            entry("d/f" + std::to_string(i), randomBytes(70 * 1024, 20 + i), i % 2 ? 8 : 0));
    }
    const fs::path first = root_ / "set.zip.001";
    ASSERT_GT(writePieces(first, buildZip(items), 100 * 1024), 3);
    JobRun job;
    job.archive = first.string();
    EXPECT_EQ(job.run(), 6) << job.messages();
    for (const ZipItem& item : items) {
        EXPECT_EQ(readFile(item.name), item.data) << item.name;
    }
}

// The second piece shrinks after the archive was opened: reading across it
// fails with the piece named and the change noticed, without a fault.
TEST_F(EngineTest, PieceTruncatedAfterOpeningGivesAReadError) {
    std::vector<ZipItem> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(entry("g" + std::to_string(i), randomBytes(90 * 1024, 40 + i)));
    }
    const fs::path first = root_ / "cut.zip.001";
    writePieces(first, buildZip(items), 100 * 1024);
    std::string error;
    auto source = unpacker::FileSource::open(first.string(), error);
    ASSERT_TRUE(source) << error;
    ASSERT_EQ(truncate((root_ / "cut.zip.002").c_str(), 10), 0);
    EXPECT_TRUE(source->changed());

    unpacker::JobSettings settings;
    settings.archiveName = first.string();
    unpacker::TargetFolder target;
    std::vector<std::string> errors;
    unpacker::EventSink sink = [&](const unpacker::Event& e) {
        if (e.action == 4 && e.code != 0) {
            errors.push_back(e.text);
        }
        return true;
    };
    bool stopped = false;
    EXPECT_LT(unpacker::runExtraction(*source, settings, &target, sink, stopped), 4);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Teil cut.zip.002 ist kürzer geworden"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("Größe oder Änderungszeit"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace enginetest
