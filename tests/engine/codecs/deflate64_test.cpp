// Tests of the streaming Deflate64 / Deflate decoder: zlib cross-checks, 7-Zip
// Deflate64 fixtures, hand-made streams for the Deflate64-only codes, every
// split of small inputs, and damaged streams.
#include "engine/codecs/deflate64.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "tests/engine/codecs/codec_fixtures.h"
#include "tests/engine/codecs/stage_driver.h"

namespace unpacker {
namespace {

using test::Bytes;
using test::crcOf;
using test::readFixture;
using test::runStage;
using test::runStageSplit;
using test::StageResult;

// Strings together words from a nine-entry table, so the text is full of repeats for an LZ77
// encoder to match. The table index comes straight from mt19937, whose sequence the standard
// fixes, so a seed gives the same bytes on every platform.
Bytes textLike(size_t size, uint32_t seed) {
    static const char* const words[] = {"stream ",   "window ", "block ",   "code ", "length ",
                                        "distance ", "\n",      "literal ", "table "};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        const std::string word = words[rng() % std::size(words)];
        out.insert(out.end(), word.begin(), word.end());
    }
    // The loop appends whole words and may overshoot, so the last word is cut to reach the exact
    // size.
    out.resize(size);
    return out;
}

// Takes the low eight bits of each generator value, which leaves an encoder next to nothing to
// match or compress.
Bytes randomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& byte : out) {
        byte = static_cast<uint8_t>(rng());
    }
    return out;
}

// Encodes in a single call. The negative window bits ask zlib for a raw Deflate stream over a 32
// KiB window, without the zlib header and checksum, which is the bare form that the decoder is
// given here.
Bytes zlibDeflate(const Bytes& data, int level, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    // The bound depends on the level and strategy set by deflateInit2, so it is asked for
    // afterwards. With that much room one Z_FINISH call must reach Z_STREAM_END.
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Makes a new decoder for each call, so nothing carries over from one chunking or flavour to the
// next.
StageResult decode(DeflateFlavour flavour, const Bytes& input, size_t inChunk = 1 << 20,
                   size_t outChunk = 1 << 16) {
    Deflate64Decoder decoder(flavour);
    return runStage(decoder, input, inChunk, outChunk);
}

// Writes Deflate bit streams by hand, for codes no encoder at hand produces.
class BitWriter {
  public:
    // Sends the lowest bit first, as Deflate does for header fields, extra bits and stored
    // lengths: bits(6, 3) writes 0, 1, 1. Huffman codes have to go through code() instead.
    void bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            bit((value >> i) & 1);
        }
    }
    void code(uint32_t value, unsigned length) {  // Huffman codes go most significant bit first
        for (unsigned i = length; i-- > 0;) {
            bit((value >> i) & 1);
        }
    }
    // Maps a literal/length symbol to its code in the fixed Huffman table. For example 'a' (97)
    // becomes 0x30 + 97 = 0x91 in 8 bits, the end-of-block symbol 256 becomes seven zero bits, and
    // 285 becomes 0xc5 in 8 bits. Symbols 286 and 287 can be written too, which the damaged cases
    // use.
    void fixedLiteral(unsigned symbol) {
        if (symbol < 144) {
            code(0x30 + symbol, 8);
        } else if (symbol < 256) {
            code(0x190 + symbol - 144, 9);
        } else if (symbol < 280) {
            code(symbol - 256, 7);
        } else {
            code(0xc0 + symbol - 280, 8);
        }
    }
    // Fixed distance codes are the symbol number in five bits, high bit first, while the extra
    // bits that follow go low bit first through bits().
    void fixedDistance(unsigned symbol) { code(symbol, 5); }
    // Fills the current byte with zero bits, and adds nothing when the stream already ends on a
    // byte boundary.
    void align() {
        while (used_ != 0) {
            bit(0);
        }
    }
    // Writes the block header, padding, the length, its complement and then the raw bytes. The
    // length field has 16 bits, so data must not exceed 65535 bytes. Three bytes of data give 03
    // 00 fc ff ahead of them.
    void storedBlock(const Bytes& data, bool final) {
        bits(final, 1);
        bits(0, 2);
        align();
        bits(static_cast<uint32_t>(data.size()), 16);
        bits(static_cast<uint32_t>(~data.size()) & 0xffff, 16);
        // Appending whole bytes works because align() and the two 16-bit fields leave used_ at 0.
        // A later bit then starts a new byte after the data.
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    Bytes finish() {
        align();
        return bytes_;
    }

  private:
    // Fills each byte from its lowest bit up and opens a new byte when the last one is full. The
    // value must be 0 or 1, since it is shifted into place without a mask.
    void bit(uint32_t value) {
        if (used_ == 0) {
            bytes_.push_back(0);
        }
        bytes_.back() |= static_cast<uint8_t>(value << used_);
        used_ = (used_ + 1) % 8;
    }
    Bytes bytes_;
    // Number of bits taken in the last byte, 0 to 7. Zero means that the next bit needs a new
    // byte, which also covers the empty stream.
    unsigned used_ = 0;
};

// ---------------------------------------------------------------------------
// Plain Deflate against zlib

struct ZlibCase {
    const char* name;
    int level;
    int strategy;
};

class DeflateAgainstZlib : public ::testing::TestWithParam<ZlibCase> {};

TEST_P(DeflateAgainstZlib, DecodesWhatZlibEncodedInAnyChunking) {
    // The data has three parts that push an encoder in different directions: text with many
    // matches, noise that hardly compresses, and a long run of one byte that suits overlapping
    // matches at distance 1. At 190000 bytes it is also far longer than the 32 KiB window.
    Bytes data = textLike(100000, 1);
    const Bytes noise = randomBytes(20000, 2);
    data.insert(data.end(), noise.begin(), noise.end());
    data.insert(data.end(), 70000, 'z');
    const Bytes packed = zlibDeflate(data, GetParam().level, GetParam().strategy);

    // Chunk sizes as input/output pairs. The first is larger than all the data, the size of 1 on
    // either side makes the decoder stop and resume at every byte, and the odd sizes keep the cuts
    // from falling on round offsets.
    const struct {
        size_t inChunk, outChunk;
    } chunkings[] = {{1 << 20, 1 << 20}, {1, 1 << 16}, {1 << 20, 1}, {13, 7}, {4096, 65536 + 3}};
    for (const auto& chunking : chunkings) {
        SCOPED_TRACE(testing::Message() << chunking.inChunk << "/" << chunking.outChunk);
        const StageResult result =
            decode(DeflateFlavour::Deflate, packed, chunking.inChunk, chunking.outChunk);
        ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
        EXPECT_FALSE(result.stalled);
        EXPECT_EQ(result.consumed, packed.size());
        EXPECT_TRUE(result.output == data);
    }
}

// Level 0 gives stored blocks, Z_FIXED avoids dynamic trees, Z_HUFFMAN_ONLY emits no matches and
// Z_RLE allows only distance 1. Together with the default strategy these reach all three block
// types.
INSTANTIATE_TEST_SUITE_P(Strategies, DeflateAgainstZlib,
                         ::testing::Values(ZlibCase{"stored", 0, Z_DEFAULT_STRATEGY},
                                           ZlibCase{"fastest", 1, Z_DEFAULT_STRATEGY},
                                           ZlibCase{"best", 9, Z_DEFAULT_STRATEGY},
                                           ZlibCase{"fixed", 6, Z_FIXED},
                                           ZlibCase{"huffmanOnly", 6, Z_HUFFMAN_ONLY},
                                           ZlibCase{"rle", 6, Z_RLE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Deflate64Decoder, DecodesEmptyStream) {
    // Empty data still encodes to a final block with just an end-of-block code, so the decoder has
    // real input to read before it may report StreamEnd. The noInput case below covers input with
    // no bytes at all.
    const Bytes packed = zlibDeflate({}, 6, Z_DEFAULT_STRATEGY);
    for (auto flavour : {DeflateFlavour::Deflate, DeflateFlavour::Deflate64}) {
        const StageResult result = decode(flavour, packed);
        EXPECT_EQ(result.status, StageStatus::StreamEnd);
        EXPECT_TRUE(result.output.empty());
    }
}

TEST(Deflate64Decoder, LeavesBytesAfterTheStreamUnconsumed) {
    const Bytes data = textLike(20000, 3);
    Bytes input = zlibDeflate(data, 6, Z_DEFAULT_STRATEGY);
    const size_t streamSize = input.size();
    // The extra bytes follow directly on the last byte of the stream. A decoder that has read
    // ahead into them must not count them in consumed, because a caller needs that number to find
    // what comes next.
    input.insert(input.end(), {0xab, 0xcd, 0xef, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
    for (size_t inChunk : {size_t{1}, size_t{3}, size_t{17}, size_t{1} << 20}) {
        SCOPED_TRACE(inChunk);
        const StageResult result = decode(DeflateFlavour::Deflate, input, inChunk, 1000);
        ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
        EXPECT_EQ(result.consumed, streamSize);
        EXPECT_TRUE(result.output == data);
    }
}

TEST(Deflate64Decoder, EverySplitOfASmallStreamGivesTheSameBytes) {
    const Bytes zlibData = textLike(700, 4);
    const struct {
        const char* name;
        DeflateFlavour flavour;
        Bytes packed;
        Bytes expected;
    } streams[] = {
        {"zlib", DeflateFlavour::Deflate, zlibDeflate(zlibData, 9, Z_DEFAULT_STRATEGY), zlibData},
        {"7zz", DeflateFlavour::Deflate64, readFixture("small-text.deflate64"), {}},
    };
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.name);
        ASSERT_FALSE(stream.packed.empty());
        Deflate64Decoder whole(stream.flavour);
        // The 7-Zip stream comes without its original bytes, so its decode in one large chunk
        // serves as the reference. For that stream the loop shows that splits agree with one
        // another, not that the text is right.
        const Bytes expected = stream.expected.empty()
                                   ? runStage(whole, stream.packed, 1 << 20, 1 << 20).output
                                   : stream.expected;
        // Both ends are included, so the first piece is empty at split 0 and the second is empty
        // at the last split.
        for (size_t split = 0; split <= stream.packed.size(); ++split) {
            Deflate64Decoder decoder(stream.flavour);
            const StageResult result = runStageSplit(decoder, stream.packed, split, 1 << 16);
            ASSERT_EQ(result.status, StageStatus::StreamEnd) << "split " << split;
            ASSERT_TRUE(result.output == expected) << "split " << split;
        }
        // One byte in and one byte out at a time, so that input and output run short together,
        // which a single split does not bring about.
        Deflate64Decoder tiny(stream.flavour);
        const StageResult result = runStage(tiny, stream.packed, 1, 1);
        EXPECT_EQ(result.status, StageStatus::StreamEnd);
        EXPECT_FALSE(result.stalled);
        EXPECT_TRUE(result.output == expected);
    }
}

// ---------------------------------------------------------------------------
// Deflate64 streams written by 7-Zip

struct Fixture {
    std::string name;
    size_t size;
    uint32_t crc;
};

// Reads name, decimal size and hexadecimal CRC, separated by white space. Reading stops at the
// first entry that does not parse, and a file that cannot be opened gives an empty list.
std::vector<Fixture> readFixtureList() {
    const Bytes text = readFixture("fixtures.txt");
    std::istringstream list(std::string(text.begin(), text.end()));
    std::vector<Fixture> fixtures;
    Fixture fixture;
    std::string crcText;
    while (list >> fixture.name >> fixture.size >> crcText) {
        fixture.crc = static_cast<uint32_t>(std::stoul(crcText, nullptr, 16));
        fixtures.push_back(fixture);
    }
    return fixtures;
}

TEST(Deflate64Decoder, DecodesSevenZipFixtures) {
    const auto fixtures = readFixtureList();
    // Pins the length of the list, since a missing or cut fixtures.txt would otherwise leave the
    // loop with little or nothing to check.
    ASSERT_EQ(fixtures.size(), 4u);
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const Bytes packed = readFixture(fixture.name + ".deflate64");
        for (size_t inChunk : {size_t{1} << 20, size_t{1}, size_t{777}}) {
            const StageResult result = decode(DeflateFlavour::Deflate64, packed, inChunk, 5000);
            ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
            EXPECT_EQ(result.consumed, packed.size());
            EXPECT_EQ(result.output.size(), fixture.size);
            EXPECT_EQ(crcOf(result.output), fixture.crc);
        }
    }
}

// In Deflate64 symbol 285 means base length 3 plus 16 extra bits, where plain Deflate gives it the
// fixed length 258. The largest match is therefore 3 + 65535 = 65538 bytes, and with the literal
// before it the output has 65539.
TEST(Deflate64Decoder, LongMatchUsesSixteenExtraBits) {
    BitWriter writer;
    writer.bits(1, 1);  // final, fixed codes
    writer.bits(1, 2);
    writer.fixedLiteral('a');
    writer.fixedLiteral(285);
    writer.bits(65535, 16);  // length 3 + 65535
    // Distance symbol 0 is distance 1, so the match keeps copying the byte it has just written and
    // the single 'a' fills the whole output.
    writer.fixedDistance(0);
    writer.fixedLiteral(256);
    const Bytes packed = writer.finish();

    // The small output chunks force the decoder to pause inside the match and carry its remaining
    // length over many calls.
    for (size_t outChunk : {size_t{1} << 20, size_t{1}, size_t{4099}}) {
        const StageResult result = decode(DeflateFlavour::Deflate64, packed, 1, outChunk);
        ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
        EXPECT_TRUE(result.output == Bytes(65539, 'a'));
    }
}

// Symbols 30 and 31 start at distances 32769 and 49153 and take 14 extra bits each. Distance 65000
// is sent as 65000 - 49153 = 15847, which fits below 16384.
TEST(Deflate64Decoder, DistanceCodesThirtyAndThirtyOneReachSixtyFourKiB) {
    const Bytes history = randomBytes(65000, 5);
    BitWriter writer;
    // This block is not final and ends on a byte boundary, so the fixed block's header bits start
    // in a fresh byte. Its 65000 bytes fit the 16-bit stored length and give the matches enough
    // history.
    writer.storedBlock(history, false);
    writer.bits(1, 1);
    writer.bits(1, 2);
    writer.fixedLiteral(264);  // length 10
    writer.fixedDistance(31);
    writer.bits(65000 - 49153, 14);
    writer.fixedLiteral(257);  // length 3
    writer.fixedDistance(30);
    writer.bits(40000 - 32769, 14);
    writer.fixedLiteral(256);
    const Bytes packed = writer.finish();

    Bytes expected = history;
    // Copies byte by byte as the decoder must. The first match starts at 65000 - 65000 = 0, the
    // very first history byte, and the second at 65010 - 40000 = 25010.
    for (int i = 0; i < 10; ++i) {
        expected.push_back(expected[expected.size() - 65000]);
    }
    for (int i = 0; i < 3; ++i) {
        expected.push_back(expected[expected.size() - 40000]);
    }
    const StageResult wide = decode(DeflateFlavour::Deflate64, packed, 100, 333);
    ASSERT_EQ(wide.status, StageStatus::StreamEnd) << wide.message;
    EXPECT_TRUE(wide.output == expected);

    // The same bits are valid Deflate up to distance symbol 31, which that flavour reserves, so it
    // must reject the first match and not read it as a distance.
    const StageResult plain = decode(DeflateFlavour::Deflate, packed);
    EXPECT_EQ(plain.status, StageStatus::DataError);
    EXPECT_EQ(plain.message, "ungültiger Distanzcode");
}

// ---------------------------------------------------------------------------
// Damaged streams

// Starts a dynamic block whose code-length code gives one-bit codes to the
// code-length symbols listed (in the order the format sends them).
void dynamicHeader(BitWriter& writer, unsigned literals, unsigned distances,
                   const std::vector<uint8_t>& codeLengthLengthsInOrder) {
    writer.bits(1, 1);
    writer.bits(2, 2);
    // The three counts are stored less their minimum: 257 literal codes are sent as 0, one
    // distance code as 0 and 18 code-length entries as 14. The vector must therefore hold 4 to 19
    // entries.
    writer.bits(literals - 257, 5);
    writer.bits(distances - 1, 5);
    writer.bits(static_cast<uint32_t>(codeLengthLengthsInOrder.size() - 4), 4);
    for (uint8_t length : codeLengthLengthsInOrder) {
        writer.bits(length, 3);
    }
}

// Code-length code {0: "0", 1: "1"}: symbol 0 is sent 4th and symbol 1 18th.
std::vector<uint8_t> zeroAndOneCode() {
    std::vector<uint8_t> order(18, 0);
    order[3] = 1;
    order[17] = 1;
    return order;
}

// Builds a dynamic header in which each listed symbol gets code length 1 and the others 0. Literal
// and distance lengths form one sequence, so with 257 literal codes the number 257 stands for
// distance symbol 0. No block data follows, because the decoder should fail on the lengths
// themselves.
Bytes dynamicWithLengths(const std::vector<unsigned>& oneBitSymbols, unsigned distances = 1) {
    BitWriter writer;
    dynamicHeader(writer, 257, distances, zeroAndOneCode());
    for (unsigned symbol = 0; symbol < 257 + distances; ++symbol) {
        const bool one =
            std::find(oneBitSymbols.begin(), oneBitSymbols.end(), symbol) != oneBitSymbols.end();
        writer.code(one ? 1 : 0, 1);
    }
    return writer.finish();
}

// One broken stream with the exact error text it must produce. The name also becomes the test's
// suffix, so it has to be a valid identifier part and unique.
struct DamagedCase {
    const char* name;
    DeflateFlavour flavour;
    Bytes input;
    const char* message;
};

std::vector<DamagedCase> damagedCases() {
    std::vector<DamagedCase> cases;
    const auto add = [&](const char* name, DeflateFlavour flavour, Bytes input,
                         const char* message) {
        cases.push_back({name, flavour, std::move(input), message});
    };
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(3, 2);
        add("reservedBlockType", DeflateFlavour::Deflate64, w.finish(), "ungültiger Blocktyp");
    }
    {
        Bytes stored = BitWriter().finish();
        BitWriter w;
        w.storedBlock({1, 2, 3}, true);
        stored = w.finish();
        // Byte 0 is the block header, bytes 1 and 2 the length and bytes 3 and 4 the complement,
        // so this turns 0xfc into 0xfd.
        stored[3] ^= 0x01;  // complement of the length no longer matches
        add("storedLengthComplement", DeflateFlavour::Deflate, stored,
            "Länge des unkomprimierten Blocks ist beschädigt");
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixedLiteral('x');
        w.fixedLiteral(257);
        w.fixedDistance(1);  // distance 2 with one byte of history
        w.fixedLiteral(256);
        add("distanceBeforeStart", DeflateFlavour::Deflate64, w.finish(),
            "Distanz reicht vor den Anfang der Daten zurück");
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        // The fixed table has a code for 286 but neither flavour gives it a meaning, so the error
        // can only appear when the symbol is decoded.
        w.fixedLiteral(286);
        add("literalCode286", DeflateFlavour::Deflate64, w.finish(),
            "ungültiger Literal-/Längencode");
    }
    {
        Bytes packed = zlibDeflate(textLike(5000, 6), 6, Z_DEFAULT_STRATEGY);
        // What is left is intact up to the cut, so only the end of the input reveals the damage.
        packed.resize(packed.size() / 2);
        add("truncated", DeflateFlavour::Deflate, packed, "komprimierte Daten enden zu früh");
    }
    add("noInput", DeflateFlavour::Deflate64, {}, "komprimierte Daten enden zu früh");
    {
        BitWriter w;
        // 288 - 257 = 31 still fits the five-bit field, but Deflate allows at most 286
        // literal/length codes.
        dynamicHeader(w, 288, 1, zeroAndOneCode());
        add("tooManyLiteralCodes", DeflateFlavour::Deflate, w.finish(),
            "zu viele Längen- oder Distanzcodes");
    }
    {
        BitWriter w;
        // With all 19 lengths zero no code-length symbol has a code, so the lengths that should
        // follow cannot be read.
        dynamicHeader(w, 257, 1, std::vector<uint8_t>(19, 0));
        add("emptyCodeLengthCode", DeflateFlavour::Deflate64, w.finish(),
            "ungültiger Code der Codelängen");
    }
    {
        BitWriter w;
        dynamicHeader(w, 257, 1, {1, 0, 0, 1});  // symbols 16 and 0
        // Of the two one-bit codes symbol 0 gets "0" and symbol 16 gets "1", as codes of equal
        // length are given out in symbol order.
        w.code(1, 1);                            // 16 first: nothing to repeat
        w.bits(0, 2);
        add("repeatWithoutPrevious", DeflateFlavour::Deflate64, w.finish(),
            "Codelänge wiederholt ohne vorherige");
    }
    // 'a' and 'b' fill the one-bit code space and 257 supplies a distance code, so the missing
    // length for symbol 256 is the only thing wrong.
    add("missingEndOfBlock", DeflateFlavour::Deflate64, dynamicWithLengths({'a', 'b', 257}),
        "Blockende-Code fehlt");
    // Three literal symbols ask for one-bit codes, of which there are just two.
    add("overSubscribedLiterals", DeflateFlavour::Deflate64,
        dynamicWithLengths({'a', 'b', 256, 257}), "ungültige Codelängen für Literale/Längen");
    return cases;
}

class DamagedStream : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStream, IsRejectedWithItsReason) {
    // The status and message must not depend on how the input is cut, so each case runs whole and
    // byte by byte.
    for (size_t inChunk : {size_t{1} << 20, size_t{1}}) {
        const StageResult result = decode(GetParam().flavour, GetParam().input, inChunk, 64);
        EXPECT_EQ(result.status, StageStatus::DataError);
        EXPECT_EQ(result.message, GetParam().message);
        EXPECT_FALSE(result.stalled);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStream, ::testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Deflate64Decoder, StaysFailedAfterAnError) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(3, 2);
    const Bytes bad = w.finish();
    Deflate64Decoder decoder;
    uint8_t out[16];
    size_t consumed = 0;
    size_t produced = 0;
    EXPECT_EQ(decoder.run(bad.data(), bad.size(), consumed, out, sizeof out, produced, true),
              StageStatus::DataError);
    // The second input is valid and its ten bytes would fit into out, so a decoder that forgot its
    // error would show it by producing data.
    const Bytes good = zlibDeflate(textLike(10, 7), 6, Z_DEFAULT_STRATEGY);
    EXPECT_EQ(decoder.run(good.data(), good.size(), consumed, out, sizeof out, produced, true),
              StageStatus::DataError);
    EXPECT_EQ(produced, 0u);
}

}  // namespace
}  // namespace unpacker
