// Tests of the Reduce decoder: round trips through the test compressor for
// every factor and follower set size in every kind of chunking, hand-made
// streams for the escape and for distances before the start, damaged streams.
#include "engine/codecs/reduce.h"

#include <gtest/gtest.h>

#include "tests/engine/codecs/lsb_bit_writer.h"
#include "tests/engine/codecs/reduce_encoder.h"
#include "tests/engine/codecs/sample_data.h"
#include "tests/engine/codecs/stage_driver.h"

namespace unpacker {
namespace {

using test::Bytes;
using test::LsbBitWriter;
using test::runStage;
using test::StageResult;

StageResult decode(unsigned factor, const Bytes& stream, size_t size, size_t inChunk = 1 << 20,
                   size_t outChunk = 1 << 16) {
    ReduceDecoder decoder(factor, size);
    return runStage(decoder, stream, inChunk, outChunk);
}

class ReduceFactor : public ::testing::TestWithParam<unsigned> {};

TEST_P(ReduceFactor, RoundTripsInAnyChunking) {
    for (const auto& sample : test::samples()) {
        for (unsigned maxSet : {32u, 5u, 1u, 0u}) {
            test::ReduceOptions options;
            options.factor = GetParam();
            options.maxSet = maxSet;
            const Bytes stream = test::reduce(sample.bytes, options);
            for (auto [in, out] : {std::pair<size_t, size_t>{1 << 20, 1 << 16}, {1, 1}, {5, 977}}) {
                SCOPED_TRACE(std::string(sample.name) + " set " + std::to_string(maxSet) + " in " +
                             std::to_string(in) + " out " + std::to_string(out));
                const StageResult result = decode(GetParam(), stream, sample.bytes.size(), in, out);
                ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
                EXPECT_FALSE(result.stalled);
                EXPECT_TRUE(result.output == sample.bytes);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ReduceFactor, ::testing::Values(1u, 2u, 3u, 4u));

// A stream with empty follower sets: the bytes follow as plain 8-bit values.
Bytes plainStream(const Bytes& escaped) {
    LsbBitWriter writer;
    for (int set = 0; set < 256; ++set) {
        writer.bits(0, 6);
    }
    for (uint8_t byte : escaped) {
        writer.bits(byte, 8);
    }
    return writer.finish();
}

TEST(Reduce, EscapeAndMatchesBeforeTheStart) {
    // "AB", escaped 0x90, then a match of 4 at distance 5 (reaching 2 bytes
    // before the start, which read as zeros), then a match of 4 at distance 1.
    const Bytes escaped = {'A', 'B', 0x90, 0x00, 0x90, 0x01, 0x04, 0x90, 0x01, 0x00};
    const StageResult result = decode(4, plainStream(escaped), 11);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    const Bytes expected = {'A', 'B', 0x90, 0, 0, 'A', 'B', 'B', 'B', 'B', 'B'};
    EXPECT_TRUE(result.output == expected);
}

TEST(Reduce, LongMatchTakesAnExtraLengthByte) {
    // Factor 4: length field 15 means 15 + next byte + 3.
    const Bytes escaped = {'z', 0x90, 0x0F, 0x02, 0x00};
    const StageResult result = decode(4, plainStream(escaped), 21);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_TRUE(result.output == Bytes(21, 'z'));
}

TEST(Reduce, DamagedStreamsAreErrors) {
    struct Case {
        const char* label;
        Bytes stream;
        size_t size;
    };
    LsbBitWriter badIndex;  // byte 0's set has 3 members; index 3 is out of range
    for (int set = 255; set >= 0; --set) {
        badIndex.bits(set == 0 ? 3 : 0, 6);
        if (set == 0) {
            badIndex.bits('a', 8);
            badIndex.bits('b', 8);
            badIndex.bits('c', 8);
        }
    }
    badIndex.bit(0);
    badIndex.bits(3, 2);
    test::ReduceOptions options;
    const Bytes text = test::reduce(test::wordText(20000, 4), options);
    const std::vector<Case> cases = {
        {"index past the set", badIndex.finish(), 4},
        {"follower sets cut", Bytes(50, 0xFF), 4},
        {"stream ends early", plainStream({'a', 'b'}), 3},
        {"cut in half", Bytes(text.begin(), text.begin() + text.size() / 2), 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (size_t chunk : {size_t{1}, size_t{1} << 20}) {
            const StageResult result = decode(4, c.stream, c.size, chunk, 64);
            EXPECT_EQ(result.status, StageStatus::DataError);
            EXPECT_FALSE(result.message.empty());
            EXPECT_FALSE(result.stalled);
        }
    }
}

}  // namespace
}  // namespace unpacker
