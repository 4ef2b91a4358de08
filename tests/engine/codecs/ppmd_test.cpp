// Tests of the method-98 (PPMd variant I) decoder against streams that 7zz
// writes at test time: orders 2 to 16, several model sizes, both ways of
// rebuilding a full model, text, binary and random data; every output is
// compared byte for byte with the original and with 7zz's own extraction.
// Then damaged and refused streams.
#include "engine/codecs/ppmd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/engine/codecs/codec_fixtures.h"
#include "tests/engine/codecs/stage_driver.h"
#include "tests/fakes/temp_folder.h"
#include "zipformat/ZipFormat.h"

namespace unpacker {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::runStage;
using test::runStageSplit;
using test::StageResult;

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform; the
// plain modulo keeps it that way, where a standard distribution could differ between libraries.
Bytes textLike(size_t size, uint32_t seed) {
    static const char* const words[] = {
        "model ",  "context ", "order ", "escape ", "symbol ",    "frequency ", "\n",
        "memory ", "range ",   "coder ", "suffix ", "successor ", "Ravelbox ",  ". "};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        std::string word = words[rng() % std::size(words)];
        if (rng() % 7 == 0) {
            word += std::to_string(rng() % 1000) + " ";
        }
        out.insert(out.end(), word.begin(), word.end());
    }
    // The last word usually runs past the size, so the tail is cut to give exactly the number of
    // bytes asked for.
    out.resize(size);
    return out;
}

// Little-endian records with slowly changing fields, like a table in a binary file.
Bytes binaryLike(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    uint32_t counter = 0;
    while (out.size() < size) {
        // Steps of 1 to 3 change mostly the low byte of the counter, so the high bytes repeat from
        // record to record.
        counter += 1 + rng() % 3;
        const uint32_t fields[] = {counter, counter * 16,
                                   static_cast<uint32_t>(0x00400000u + (rng() % 64) * 8), 0};
        for (uint32_t field : fields) {
            for (int i = 0; i < 4; ++i) {
                // Shifting puts the low byte first whatever the byte order of the host; four
                // fields make a record of 16 bytes.
                out.push_back(static_cast<uint8_t>(field >> (8 * i)));
            }
        }
    }
    out.resize(size);
    return out;
}

// Random bytes between text, so 7zz still finds PPMd worth keeping; the
// random part fills the order-1 contexts with all 256 symbols.
Bytes randomInText(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out = textLike(size / 2, seed);
    // The random stretch runs from one half to three quarters of the size: for 120000 bytes that
    // is 60000 of text, 30000 random and 30000 of text again.
    for (size_t i = out.size(); i < size * 3 / 4; ++i) {
        out.push_back(static_cast<uint8_t>(rng()));
    }
    // The next seed keeps the tail from repeating the opening text word for word.
    const Bytes tail = textLike(size - out.size(), seed + 1);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The shell's exit status is 0 only if it finds 7zz on the path; the tests that need it skip
// otherwise.
bool sevenZipAvailable() {
    return std::system("command -v 7zz > /dev/null 2>&1") == 0;
}

// A file that cannot be opened reads as empty, so callers notice a failure by size or content.
Bytes readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t le32(const Bytes& b, size_t at) {
    // Bytes promote to int, so the top one is widened to uint32_t first: a value of 0x80 or more
    // shifted by 24 would not fit a signed int. The caller makes sure that four bytes are there.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
unsigned le16(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// What 7zz made of one file: the entry's raw data (header included) and
// what 7zz itself extracts from the archive.
struct SevenZipEntry {
    // Stays 0 when packing fails or the archive has no readable local header, so a comparison with
    // 98 catches that too.
    unsigned method = 0;
    Bytes packed;
    // Stays empty when 7zz cannot extract its own archive.
    Bytes extracted;
};

// Packs the data into a one-entry ZIP, cuts the raw entry out by its local header and has 7zz
// extract the same archive. Any failure returns early with what has been filled in so far, so
// callers must check the fields before using them.
SevenZipEntry packWith7zz(const Bytes& data, const std::string& methodOptions,
                          const std::string& switches) {
    TempFolder folder("ppmd-test");
    const fs::path base = folder.path();
    const fs::path input = base / "data.bin";
    const fs::path archive = base / "data.zip";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before 7zz opens it.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    const std::string pack = "7zz a -tzip -bd -mm=" + methodOptions + " " + switches + " '" +
                             archive.string() + "' '" + input.string() + "' > /dev/null";
    SevenZipEntry entry;
    if (std::system(pack.c_str()) != 0) {
        return entry;
    }
    const Bytes zip = readAll(archive);
    namespace zf = zipformat;
    // The size is tested first, so the signature and the header fields below are read only from a
    // full header.
    if (zip.size() < zf::kLocalHeaderSize || le32(zip, 0) != zf::kLocalHeaderSignature) {
        return entry;
    }
    entry.method = le16(zip, zf::local::kMethod);
    // Name and extra field vary in length, so the data starts after the fixed header plus both.
    const size_t start = zf::kLocalHeaderSize + le16(zip, zf::local::kNameLength) +
                         le16(zip, zf::local::kExtraLength);
    // This relies on 7zz storing the size in the local header; a 0 there would leave the packed
    // data empty.
    const size_t size = le32(zip, zf::local::kCompressedSize);
    // Keeps the iterators below inside the archive. The method is already set at this point, but
    // both byte vectors are still empty.
    if (start + size > zip.size()) {
        return entry;
    }
    entry.packed.assign(zip.begin() + static_cast<ptrdiff_t>(start),
                        zip.begin() + static_cast<ptrdiff_t>(start + size));
    const fs::path out = base / "out.bin";
    const std::string unpack =
        "7zz x -so '" + archive.string() + "' > '" + out.string() + "' 2> /dev/null";
    if (std::system(unpack.c_str()) == 0) {
        entry.extracted = readAll(out);
    }
    return entry;
}

struct CrossCheck {
    // Becomes the last part of the test name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Generator called with the size and a seed.
    Bytes (*make)(size_t, uint32_t);
    size_t size;
    unsigned order;
    unsigned memoryMiB;
    bool cutOff;  // 7zz's -mx=9 asks for the cut-off rebuild, other levels restart
    // True demands at least one model rebuild; false demands nothing either way.
    bool fillsMemory;
};

class PpmdCrossCheck : public ::testing::TestWithParam<CrossCheck> {};

TEST_P(PpmdCrossCheck, DecodesWhat7zzWroteAsItExtractsIt) {
    if (!sevenZipAvailable()) {
        GTEST_SKIP() << "7zz is needed to write the PPMd streams";
    }
    const CrossCheck& c = GetParam();
    // The seed follows from order and memory, so a case always gets the same data. The two order
    // 16 cases of 600000 bytes both get 16 * 131 + 1 = 2097, which runs restart and cut-off on
    // identical input.
    const Bytes data = c.make(c.size, c.order * 131 + c.memoryMiB);
    // Order 6 with 8 MiB gives "PPMd:o=6:mem=8m".
    const std::string options =
        "PPMd:o=" + std::to_string(c.order) + ":mem=" + std::to_string(c.memoryMiB) + "m";
    const SevenZipEntry entry = packWith7zz(data, options, c.cutOff ? "-mx=9" : "-mx=5");
    // 7zz may store an entry with another method, and then there would be no PPMd stream to test.
    ASSERT_EQ(entry.method, 98u) << "7zz did not keep PPMd for " << c.name;
    // Also guards the reads of packed[0] and packed[1] below: when the entry could not be cut out,
    // the extracted data is empty as well and the test stops here.
    ASSERT_EQ(entry.extracted, data) << "7zz's own extraction differs";
    // The first two bytes of the entry are the PPMd header; the decoder gets them again as part of
    // the stream.
    const PpmdHeader header = PpmdHeader::parse(entry.packed[0], entry.packed[1]);
    EXPECT_EQ(header.order, c.order);
    EXPECT_EQ(header.restore, c.cutOff ? 1u : 0u);

    // Odd piece sizes on both sides: symbols straddle every kind of boundary.
    PpmdDecoder decoder(data.size());
    const StageResult result = runStage(decoder, entry.packed, 4093, 1021);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_FALSE(result.stalled);
    ASSERT_EQ(result.output.size(), data.size());
    EXPECT_TRUE(result.output == entry.extracted) << "output differs from 7zz's extraction";
    // Without this check a case meant to exercise the rebuild could pass without ever reaching it.
    if (c.fillsMemory) {
        EXPECT_GT(decoder.modelRebuilds(), 0u) << "the model never ran full";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PpmdCrossCheck,
    ::testing::Values(CrossCheck{"text_o2", textLike, 200000, 2, 1, false, false},
                      CrossCheck{"text_o4_cutoff", textLike, 150000, 4, 2, true, false},
                      CrossCheck{"text_o6", textLike, 200000, 6, 8, false, false},
                      CrossCheck{"text_o8", textLike, 200000, 8, 16, false, false},
                      CrossCheck{"binary_o3", binaryLike, 200000, 3, 1, false, false},
                      CrossCheck{"binary_o8_cutoff", binaryLike, 200000, 8, 4, true, false},
                      CrossCheck{"random_o2", randomInText, 120000, 2, 1, false, false},
                      CrossCheck{"random_o6_cutoff", randomInText, 120000, 6, 1, true, false},
                      CrossCheck{"random_o16", randomInText, 120000, 16, 2, false, false},
                      // Order 16 in one MiB runs the model full many times over.
                      CrossCheck{"full_restart_o16", randomInText, 600000, 16, 1, false, true},
                      CrossCheck{"full_cutoff_o16", randomInText, 600000, 16, 1, true, true},
                      CrossCheck{"full_restart_o8", binaryLike, 900000, 8, 1, false, true},
                      CrossCheck{"full_cutoff_o12", textLike, 900000, 12, 1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A short stream made once per run for the split and damage tests.
const SevenZipEntry& smallStream() {
    // A local static is built on the first call, so 7zz runs once for all tests of this fixture.
    // SetUp checks that 7zz exists before it makes that call.
    static const SevenZipEntry entry = packWith7zz(textLike(3000, 7), "PPMd:o=6:mem=1m", "");
    return entry;
}

class PpmdSmallStream : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!sevenZipAvailable()) {
            GTEST_SKIP() << "7zz is needed to write the PPMd streams";
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests can take the
        // stream for granted.
        ASSERT_EQ(smallStream().method, 98u);
    }
    const Bytes& packed() const { return smallStream().packed; }
    const Bytes& expected() const { return smallStream().extracted; }
};

TEST_F(PpmdSmallStream, EverySplitOfTheInputDecodesTheSame) {
    // Both ends are included, so the input is also given with nothing before the split and with
    // nothing after it; split 1 separates the two header bytes. The decoder carries state, so each
    // split gets a new one.
    for (size_t split = 0; split <= packed().size(); ++split) {
        PpmdDecoder decoder(expected().size());
        const StageResult result = runStageSplit(decoder, packed(), split, 100);
        ASSERT_EQ(result.status, StageStatus::StreamEnd) << "split " << split;
        ASSERT_TRUE(result.output == expected()) << "split " << split;
    }
}

TEST_F(PpmdSmallStream, ByteByByteInputAndOutput) {
    PpmdDecoder decoder(expected().size());
    // One byte in and one byte out at a time forces the decoder to stop and resume at every point
    // where it can.
    const StageResult result = runStage(decoder, packed(), 1, 1);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_FALSE(result.stalled);
    EXPECT_TRUE(result.output == expected());
}

TEST_F(PpmdSmallStream, CutShortIsAnErrorWherever) {
    // Lengths 0 and 1 end inside the two-byte header, 2 leaves the header alone and 4 adds just
    // two bytes of coded data; the others end in the middle and shortly before the end.
    for (size_t keep :
         {size_t{0}, size_t{1}, size_t{2}, size_t{4}, packed().size() / 2, packed().size() - 8}) {
        const Bytes cut(packed().begin(), packed().begin() + static_cast<ptrdiff_t>(keep));
        PpmdDecoder decoder(expected().size());
        const StageResult result = runStage(decoder, cut, 1 << 16, 1 << 16);
        EXPECT_EQ(result.status, StageStatus::DataError) << "kept " << keep;
        EXPECT_FALSE(result.message.empty());
        // Output decoded before the cut may still be handed out, but it must not be complete.
        EXPECT_LT(result.output.size(), expected().size());
    }
}

TEST_F(PpmdSmallStream, ALargerDeclaredSizeMeetsTheEndMark) {
    // The stream ends its data 100 bytes before the declared size, and the decoder must report
    // that instead of finishing with short output.
    PpmdDecoder decoder(expected().size() + 100);
    const StageResult result = runStage(decoder, packed(), 1 << 16, 1 << 16);
    ASSERT_EQ(result.status, StageStatus::DataError);
    EXPECT_NE(result.message.find("vor der angegebenen Größe"), std::string::npos)
        << result.message;
}

TEST_F(PpmdSmallStream, FlippedBytesNeverGiveTheOriginalBack) {
    // Starts behind the header, so that only coded data is damaged, and samples about nine places
    // spread over the stream.
    for (size_t at = 2; at < packed().size(); at += packed().size() / 9) {
        Bytes damaged = packed();
        // XOR with a non-zero value changes the byte whatever it was.
        damaged[at] ^= 0x5A;
        PpmdDecoder decoder(expected().size());
        const StageResult result = runStage(decoder, damaged, 1 << 16, 1 << 16);
        // Range-coded data has no redundancy: damage shows as an error or as
        // different bytes, which the entry's CRC then catches.
        EXPECT_TRUE(result.status == StageStatus::DataError || result.output != expected())
            << "byte " << at;
    }
}

struct RefusedHeader {
    const char* name;
    uint8_t low;
    uint8_t high;
    // Largest model memory in bytes that the decoder may accept.
    uint64_t limit;
    // Part of the message that must appear, so that a refusal for another reason does not pass.
    const char* text;
};

class PpmdRefusedHeader : public ::testing::TestWithParam<RefusedHeader> {};

TEST_P(PpmdRefusedHeader, IsRefusedWithAReason) {
    const RefusedHeader& h = GetParam();
    // The six bytes behind the header matter only in the last case, whose header is valid; the
    // other three are refused for the header itself.
    const Bytes input = {h.low, h.high, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    PpmdDecoder decoder(10, h.limit);
    const StageResult result = runStage(decoder, input, 1 << 16, 1 << 16);
    ASSERT_EQ(result.status, StageStatus::DataError);
    EXPECT_NE(result.message.find(h.text), std::string::npos) << result.message;
    EXPECT_TRUE(result.output.empty());
}

// The header bytes form a little-endian number: 0xF7, 0x0F is 0x0FF7, which is order 7 + 1 = 8,
// memory 0xFF + 1 = 256 MiB and restore method 0.
INSTANTIATE_TEST_SUITE_P(
    Headers, PpmdRefusedHeader,
    ::testing::Values(
        // order 1 (low nibble 0)
        RefusedHeader{"order_one", 0x00, 0x00, PpmdDecoder::kLargestModel, "Modellordnung 1"},
        // restore method 2 (freezing the model)
        RefusedHeader{"freeze", 0x05, 0x20, PpmdDecoder::kLargestModel,
                      "Wiederherstellungsmethode 2"},
        // 256 MiB asked, 64 MiB allowed
        RefusedHeader{"memory", 0xF7, 0x0F, uint64_t{64} << 20,
                      "PPMd-Modell von 256 MiB überschreitet die Grenze von 64 MiB"},
        // the first code bytes all 0xFF cannot start a stream
        RefusedHeader{"code", 0x05, 0x00, PpmdDecoder::kLargestModel, "beschädigte PPMd-Daten"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PpmdHeader, FieldsAndTheMemoryTheyAskFor) {
    // Low nibble 5 is order 6, the next eight bits 0x07 are 8 MiB and the top nibble 1 is the
    // cut-off rebuild. Order and memory are stored less one, the restore method as it is.
    const PpmdHeader h = PpmdHeader::parse(0x75, 0x10);  // 0x1075
    EXPECT_EQ(h.order, 6u);
    EXPECT_EQ(h.memoryMiB, 8u);
    EXPECT_EQ(h.restore, 1u);
    EXPECT_EQ(h.memoryBytes(), uint64_t{8} << 20);
    // All eight memory bits set give 256 MiB, the most the field can express.
    EXPECT_EQ(PpmdHeader::parse(0xFF, 0x0F).memoryBytes(), uint64_t{256} << 20);
}

TEST(PpmdEmpty, AnEmptyEntryNeedsOnlyItsHeader) {
    // No coded bytes follow the header, so with a declared size of 0 the decoder must finish
    // without asking for any.
    const Bytes input = {0x05, 0x00};
    PpmdDecoder decoder(0);
    const StageResult result = runStage(decoder, input, 1 << 16, 1 << 16);
    EXPECT_EQ(result.status, StageStatus::StreamEnd);
    EXPECT_TRUE(result.output.empty());
}

}  // namespace
}  // namespace unpacker
