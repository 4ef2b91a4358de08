// Tests of the Shrink decoder: round trips through the test compressor (which
// fills the dictionary and clears it partly) in every kind of chunking,
// hand-made streams for the corner cases, and damaged streams.
#include "engine/codecs/shrink.h"

#include <gtest/gtest.h>

#include "tests/engine/codecs/lsb_bit_writer.h"
#include "tests/engine/codecs/sample_data.h"
#include "tests/engine/codecs/shrink_encoder.h"
#include "tests/engine/codecs/stage_driver.h"

namespace unpacker {
namespace {

using test::Bytes;
using test::LsbBitWriter;
using test::runStage;
using test::StageResult;

// Feeds the Shrink decoder streams from two sources, the test compressor and hand-written code
// lists packed by codes(), and compares status and output with what the codes must give. decode()
// builds a fresh decoder for each stream, tells it the output size up front and lets runStage push
// the bytes through in pieces. The damaged streams check for a data error with a message, and the
// last test checks that the declared size alone ends the output.
StageResult decode(const Bytes& stream, size_t size, size_t inChunk = 1 << 20,
                   size_t outChunk = 1 << 16) {
    ShrinkDecoder decoder(size);
    return runStage(decoder, stream, inChunk, outChunk);
}

struct Chunking {
    size_t in;
    size_t out;
};

TEST(Shrink, RoundTripsInAnyChunking) {
    for (const auto& sample : test::samples()) {
        // A new encoder per sample: encode() appends to its member writer and never resets the
        // dictionary, so a second call would mix two streams.
        test::ShrinkEncoder encoder;
        const Bytes stream = encoder.encode(sample.bytes);
        // Codes 257 to 8191 hold 7935 entries; only a sample that needs one more makes the encoder
        // clear, and without that the round trip would not cover partial clearing.
        if (std::string(sample.name) == "text") {
            EXPECT_GT(encoder.clears(), 0u) << "the text should fill the dictionary";
        }
        EXPECT_EQ(encoder.selfReferences(), 0u) << sample.name;
        // One byte each way splits every 9-bit code across calls; 3 in with 8191 out starves the
        // input, 4096 in with 7 out starves the output.
        for (Chunking chunking :
             {Chunking{1 << 20, 1 << 16}, Chunking{1, 1}, Chunking{3, 8191}, Chunking{4096, 7}}) {
            SCOPED_TRACE(std::string(sample.name) + " in " + std::to_string(chunking.in) + " out " +
                         std::to_string(chunking.out));
            const StageResult result =
                decode(stream, sample.bytes.size(), chunking.in, chunking.out);
            ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
            EXPECT_FALSE(result.stalled);
            EXPECT_TRUE(result.output == sample.bytes);
        }
    }
}

// The width is given per code because nothing here tracks it: after the pair 256, 1 the list
// itself must go on with wider codes.
Bytes codes(const std::vector<std::pair<unsigned, unsigned>>& list) {
    LsbBitWriter writer;
    for (const auto& [code, width] : list) {
        writer.bits(code, width);
    }
    return writer.finish();
}

TEST(Shrink, CodeDefinedByItsOwnUseRepeatsThePreviousString) {
    // 'a', then 257 before it exists: "a" + "a" + first byte "a".
    const StageResult result = decode(codes({{'a', 9}, {257, 9}, {258, 9}}), 6);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    // 257 becomes "aa" and 258, again used before it exists, becomes "aaa": 1 + 2 + 3 bytes fill
    // the declared 6.
    EXPECT_EQ(std::string(result.output.begin(), result.output.end()), "aaaaaa");
}

TEST(Shrink, PartialClearFreesLeavesForReuse) {
    // "ab" defines 257="ab"; "c" defines 258="bc"; clear frees both leaves;
    // 'd' after 'c' makes 257="cd", which the next code uses.
    const Bytes stream =
        codes({{'a', 9}, {'b', 9}, {'c', 9}, {256, 9}, {2, 9}, {'d', 9}, {257, 9}});
    // The previous string "c" has to outlive the clear, since 'd' builds the new 257 from it.
    const StageResult result = decode(stream, 6);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_EQ(std::string(result.output.begin(), result.output.end()), "abcdcd");
}

TEST(Shrink, WiderCodesAfterTheSignal) {
    // The signal itself still has 9 bits. 'y' then defines 257 as "xy", so the output is 1 + 1 + 2
    // bytes.
    const Bytes stream = codes({{'x', 9}, {256, 9}, {1, 9}, {'y', 10}, {257, 10}});
    const StageResult result = decode(stream, 4);
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_EQ(std::string(result.output.begin(), result.output.end()), "xyxy");
}

TEST(Shrink, DamagedStreamsAreErrors) {
    struct Case {
        const char* label;
        Bytes stream;
        size_t size;
    };
    // After 'a' only 257 may be used early, so 258 is an error. The fifth widening signal would
    // lead from 13 to 14 bits.
    std::vector<Case> cases = {
        {"undefined code first", codes({{300, 9}}), 4},
        {"code beyond the next free one", codes({{'a', 9}, {258, 9}}), 4},
        {"unknown control subcode", codes({{'a', 9}, {256, 9}, {3, 9}}), 4},
        {"wider than 13 bits",
         codes({{256, 9},
                {1, 9},
                {256, 10},
                {1, 10},
                {256, 11},
                {1, 11},
                {256, 12},
                {1, 12},
                {256, 13},
                {1, 13}}),
         4},
        {"stream ends early", codes({{'a', 9}, {'b', 9}}), 5},
        {"empty stream for data", {}, 1},
    };
    const Bytes text = test::shrink(test::wordText(20000, 5));
    cases.push_back({"cut in half", Bytes(text.begin(), text.begin() + text.size() / 2), 20000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (size_t chunk : {size_t{1}, size_t{1} << 20}) {
            const StageResult result = decode(c.stream, c.size, chunk, 64);
            EXPECT_EQ(result.status, StageStatus::DataError);
            EXPECT_FALSE(result.message.empty());
            EXPECT_FALSE(result.stalled);
        }
    }
}

TEST(Shrink, DeclaredSizeEndsTheStream) {
    const Bytes data = test::wordText(5000, 9);
    Bytes stream = test::shrink(data);
    stream.push_back(0xFF);  // padding after the last code is never read as data
    // Only 4000 of the 5000 encoded bytes are declared, so the decoder must stop with codes still
    // unread.
    const StageResult result = decode(stream, 4000);
    ASSERT_EQ(result.status, StageStatus::StreamEnd);
    EXPECT_TRUE(result.output == Bytes(data.begin(), data.begin() + 4000));
}

}  // namespace
}  // namespace unpacker
