// The terminal progress line: byte formatting, the text it shows, fitting to
// the width, redraw throttling and clearing; a steered clock, never a timer.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/progress_line.h"

namespace {

using namespace std::chrono_literals;

// Drives a ProgressLine that writes to a string stream and checks either text() or the raw output.
// Its clock reads a time held in the fixture, so rates and redraws depend only on how far a test
// moves that time. Tests that look at the output empty the stream first, so that it holds only
// what the step under test writes. Byte formatting has its own table.
struct BytesRow {
    std::int64_t bytes;
    const char* text;
};

class FormatBytesTable : public ::testing::TestWithParam<BytesRow> {};

TEST_P(FormatBytesTable, Text) {
    EXPECT_EQ(formatBytes(GetParam().bytes), GetParam().text);
}

// Fractions are cut, not rounded: 1048575 bytes is one short of 1 MiB and stays "1023,9 KiB",
// never "1024,0 KiB". The LL suffix keeps the GiB product out of int range trouble.
INSTANTIATE_TEST_SUITE_P(Cli, FormatBytesTable,
                         ::testing::Values(BytesRow{0, "0 B"}, BytesRow{1023, "1023 B"},
                                           BytesRow{1024, "1,0 KiB"}, BytesRow{1536, "1,5 KiB"},
                                           BytesRow{1048575, "1023,9 KiB"},
                                           BytesRow{5LL * 1024 * 1024 * 1024 / 2, "2,5 GiB"},
                                           BytesRow{INT64_MAX, "7,9 EiB"}));

class ProgressLineTest : public ::testing::Test {
  protected:
    std::ostringstream out;
    std::chrono::steady_clock::time_point now{};
    // The lambda reads `now` through `this` at each call, so a later `now +=` also moves the clock
    // of a line already built.
    ProgressLine::Clock clock() {
        return [this] { return now; };
    }
};

TEST_F(ProgressLineTest, ShowsCounterNameBytesAndRate) {
    ProgressLine line(out, true, 100, clock());
    line.startArchive(2, 5, "sub/b.zip");
    EXPECT_EQ(line.text(), "Zip-Datei 2 von 5: sub/b.zip");
    line.setTotal(4LL * 1024 * 1024 * 1024);  // over 2 GiB: 64-bit counts
    now += 2s;
    // 3 GiB over the 2 s since the start gives the expected 1,5 GiB/s.
    line.addBytes(3LL * 1024 * 1024 * 1024);
    EXPECT_EQ(line.text(), "Zip-Datei 2 von 5: sub/b.zip  3,0 GiB von 4,0 GiB  1,5 GiB/s");
}

TEST_F(ProgressLineTest, BytesAreHeldAtTheTotal) {
    ProgressLine line(out, true, 100, clock());
    line.startArchive(1, 1, "a.zip");
    line.setTotal(100);
    line.addBytes(80);
    // The sum is now 160, past the total of 100.
    line.addBytes(80);
    EXPECT_NE(line.text().find("100 B von 100 B"), std::string::npos) << line.text();
}

TEST_F(ProgressLineTest, LongNamesLoseTheirStartToFitTheWidth) {
    ProgressLine line(out, true, 40, clock());
    // The counter takes 19 columns and "..." takes 3, which leaves 17 for the end of the name.
    line.startArchive(1, 9, "very/long/folder/name/with/ümläüts/archive.zip");
    std::string text = line.text();
    EXPECT_EQ(text, "Zip-Datei 1 von 9: ...läüts/archive.zip");
    // 39 columns: one short of the width, so the terminal never wraps.
    EXPECT_EQ(std::count_if(text.begin(), text.end(),
                            [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }),
              39);
}

TEST_F(ProgressLineTest, RedrawsAtMostEveryTenthOfASecond) {
    ProgressLine line(out, true, 80, clock());
    line.startArchive(1, 1, "a.zip");
    line.setTotal(1000);
    out.str("");
    // The clock has not moved since the start, so both calls are counted but not drawn.
    line.addBytes(1);
    line.addBytes(1);
    EXPECT_EQ(out.str(), "");
    // Exactly 100 ms is enough, and the redraw includes the two bytes held back: 1 + 1 + 1.
    now += 100ms;
    line.addBytes(1);
    EXPECT_EQ(out.str().front(), '\r');
    EXPECT_NE(out.str().find("3 B von 1000 B"), std::string::npos);
}

TEST_F(ProgressLineTest, ClearBlanksTheDrawnLineOnce) {
    ProgressLine line(out, true, 80, clock());
    line.startArchive(1, 1, "a.zip");
    // Bytes equal columns here only because the text is plain ASCII.
    std::size_t width = line.text().size();
    out.str("");
    line.clear();
    EXPECT_EQ(out.str(), "\r" + std::string(width, ' ') + "\r");
    out.str("");
    line.clear();
    EXPECT_EQ(out.str(), "");
}

TEST_F(ProgressLineTest, DisabledLineWritesNothing) {
    ProgressLine line(out, false, 80, clock());
    line.startArchive(1, 2, "a.zip");
    line.setTotal(10);
    line.addBytes(5);
    line.clear();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
