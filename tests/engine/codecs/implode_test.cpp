// Tests of the Implode decoder: round trips through the test compressor for
// both windows, with and without the literal tree, flat and varied code
// lengths, in every kind of chunking; hand-made trees; damaged streams.
#include "engine/codecs/implode.h"

#include <gtest/gtest.h>

#include "tests/engine/codecs/implode_encoder.h"
#include "tests/engine/codecs/lsb_bit_writer.h"
#include "tests/engine/codecs/sample_data.h"
#include "tests/engine/codecs/stage_driver.h"

namespace unpacker {
namespace {

using test::Bytes;
using test::ImplodeOptions;
using test::LsbBitWriter;
using test::runStage;
using test::StageResult;

StageResult decode(uint16_t flags, const Bytes& stream, size_t size, size_t inChunk = 1 << 20,
                   size_t outChunk = 1 << 16) {
    ImplodeDecoder decoder(flags, size);
    return runStage(decoder, stream, inChunk, outChunk);
}

class ImplodeVariant : public ::testing::TestWithParam<ImplodeOptions> {};

TEST_P(ImplodeVariant, RoundTripsInAnyChunking) {
    for (const auto& sample : test::samples()) {
        const Bytes stream = test::implode(sample.bytes, GetParam());
        for (auto [in, out] : {std::pair<size_t, size_t>{1 << 20, 1 << 16}, {1, 1}, {7, 1000}}) {
            SCOPED_TRACE(std::string(sample.name) + " in " + std::to_string(in) + " out " +
                         std::to_string(out));
            const StageResult result =
                decode(GetParam().flags(), stream, sample.bytes.size(), in, out);
            ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
            EXPECT_FALSE(result.stalled);
            EXPECT_TRUE(result.output == sample.bytes);
        }
    }
}

ImplodeOptions variant(bool bigWindow, bool literalTree, bool flatTrees) {
    ImplodeOptions options;
    options.bigWindow = bigWindow;
    options.literalTree = literalTree;
    options.flatTrees = flatTrees;
    return options;
}

INSTANTIATE_TEST_SUITE_P(Variants, ImplodeVariant,
                         ::testing::Values(variant(true, true, false), variant(true, false, false),
                                           variant(false, true, false),
                                           variant(false, false, false), variant(true, true, true),
                                           variant(false, false, true)),
                         [](const auto& info) {
                             return std::string(info.param.bigWindow ? "Window8K" : "Window4K") +
                                    (info.param.literalTree ? "ThreeTrees" : "TwoTrees") +
                                    (info.param.flatTrees ? "Flat" : "Varied");
                         });

// Two flat trees (lengths and distances, 64 codes of 6 bits), as stored.
void flatTrees(Bytes& out) {
    for (int tree = 0; tree < 2; ++tree) {
        out.push_back(3);  // four bytes follow
        for (int group = 0; group < 4; ++group) {
            out.push_back(0xF5);  // 16 values of length 6
        }
    }
}

TEST(Implode, MatchesReachingBeforeTheStartReadZeros) {
    Bytes stream;
    flatTrees(stream);
    LsbBitWriter bits;
    bits.bit(1);
    bits.bits('Q', 8);
    bits.bit(0);       // match
    bits.bits(2, 6);   // distance 3 (low bits 2, high 0): two bytes before the start
    bits.code(63, 6);  // distance code 0 is the last in the sort, so all ones
    bits.code(62, 6);  // length code 1: 1 + 2 = 3 bytes
    const Bytes data = bits.finish();
    stream.insert(stream.end(), data.begin(), data.end());
    const StageResult result = decode(0, stream, 4);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_TRUE(result.output == (Bytes{'Q', 0, 0, 'Q'}));
}

TEST(Implode, DamagedStreamsAreErrors) {
    struct Case {
        const char* label;
        Bytes stream;
        uint16_t flags;
        size_t size;
    };
    Bytes tooMany = {4, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5};   // 80 lengths for 64 values
    Bytes tooFew = {2, 0xF5, 0xF5, 0xF5};                // 48 lengths
    Bytes oversubscribed = {3, 0xF0, 0xF0, 0xF0, 0xF0};  // 64 codes of 1 bit
    Bytes halfEmpty;  // distance tree of 64 codes of 7 bits: codes starting with 1 are unused
    halfEmpty.insert(halfEmpty.end(), {3, 0xF5, 0xF5, 0xF5, 0xF5, 3, 0xF6, 0xF6, 0xF6, 0xF6});
    halfEmpty.push_back(0x80);  // match flag, low bits 0, then a distance code starting with 1
    halfEmpty.push_back(0xFF);
    const Bytes text = test::implode(test::wordText(20000, 3), ImplodeOptions{});
    const std::vector<Case> cases = {
        {"too many code lengths", tooMany, 0, 4},
        {"too few code lengths", tooFew, 0, 4},
        {"oversubscribed tree", oversubscribed, 0, 4},
        {"unused code", halfEmpty, 0, 4},
        {"trees cut", Bytes(text.begin(), text.begin() + 40), ImplodeOptions{}.flags(), 20000},
        {"cut in half", Bytes(text.begin(), text.begin() + text.size() / 2),
         ImplodeOptions{}.flags(), 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (size_t chunk : {size_t{1}, size_t{1} << 20}) {
            const StageResult result = decode(c.flags, c.stream, c.size, chunk, 64);
            EXPECT_EQ(result.status, StageStatus::DataError);
            EXPECT_FALSE(result.message.empty());
            EXPECT_FALSE(result.stalled);
        }
    }
}

}  // namespace
}  // namespace unpacker
