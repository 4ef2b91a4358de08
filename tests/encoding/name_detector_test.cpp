// The name detector over tables of real names, each turned into its code
// page at test time by iconv (UTF-8 to the page), then detected and decoded.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

#include "encoding/code_page_converter.h"
#include "encoding/name_decoder.h"
#include "encoding/name_detector.h"
#include "encoding/unicode_path_field.h"

using nameenc::chooseEncoding;
using nameenc::Confidence;
using nameenc::NameEncoding;
using nameenc::NameSample;

namespace {

// UTF-8 text in `page`, made with iconv the other way round.
std::string encodeIn(const char* page, const std::string& utf8) {
    // iconv_open takes the target page first and the source second, and reports failure as -1 cast
    // to the handle type, not as null.
    iconv_t handle = iconv_open(page, "UTF-8");
    EXPECT_NE(handle, reinterpret_cast<iconv_t>(-1)) << page;
    // Four bytes for each input byte plus 8 spare is ample for these pages, so the conversion does
    // not stop for lack of room.
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // iconv moves both pointers on and lowers both remaining counts. It returns -1 when it stops
    // on input it cannot convert, so a table name with a letter its page lacks fails here.
    std::size_t done = iconv(handle, &in, &inLeft, &to, &outLeft);
    iconv_close(handle);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << utf8 << " in " << page;
    // Cuts the buffer to what was written. "Пр" is 4 bytes of UTF-8, so the buffer has 24; in
    // IBM866 it takes 2, which leaves 22 unused and a result of 2 bytes.
    out.resize(out.size() - outLeft);
    return out;
}

// Names must be fully representable in the page, because the decoded text is compared with them
// exactly.
struct NameTable {
    const char* iconvPage;
    NameEncoding expected;
    std::vector<std::string> names;
};

// Names as people give them, a few per archive, mixed with ASCII ones.
const std::vector<NameTable> kTables = {
    {"IBM437", NameEncoding::Cp437, {"Grüße an Müller.txt", "Bücher/Übersicht.doc", "café.jpg"}},
    {"IBM850", NameEncoding::Cp850, {"Søren Kierkegaard.pdf", "Ålesund/kørsel.txt", "Øl.txt"}},
    {"IBM852", NameEncoding::Cp852, {"Příliš žluťoučký kůň.txt", "Łódź/zdjęcia.jpg", "Dvořák.mp3"}},
    {"IBM866", NameEncoding::Cp866, {"Отчёт за март.xls", "Документы/письмо.doc", "ПРИВЕТ.txt"}},
    {"CP1250",
     NameEncoding::Cp1250,
     {"Příliš žluťoučký kůň.txt", "Łódź/zdjęcia.jpg", "Dvořák.mp3"}},
    {"CP1251", NameEncoding::Cp1251, {"Отчёт за март.xls", "Документы/письмо.doc", "привет.txt"}},
    {"CP1252", NameEncoding::Cp1252, {"Grüße an Müller.txt", "Ça va, garçon?.doc", "Œuvres.txt"}},
    {"CP932", NameEncoding::Cp932, {"会議資料.docx", "表だよ/新しいフォルダ", "写真.jpg"}},
    {"CP936", NameEncoding::Cp936, {"中文文件.txt", "资料/会议记录.doc", "新建文件夹"}},
    {"CP949", NameEncoding::Cp949, {"한글 문서.hwp", "사진/여행.jpg", "프로젝트 계획.doc"}},
    {"CP950", NameEncoding::Cp950, {"繁體中文.txt", "資料/會議記錄.doc", "報告.doc"}},
};

// Keeps only names whose bytes leave the page open, so the result can be shorter than `raw`, or
// empty. The second member, the local header's name, stays empty.
std::vector<NameSample> samplesOf(const std::vector<std::string>& raw) {
    std::vector<NameSample> samples;
    for (const std::string& name : raw) {
        if (nameenc::needsGuess(name, false, false)) {
            samples.push_back({name, {}});
        }
    }
    return samples;
}

}  // namespace

TEST(NameDetector, FindsThePageOfRealNamesAndDecodesThemBack) {
    for (const NameTable& table : kTables) {
        std::vector<std::string> raw;
        for (const std::string& name : table.names) {
            raw.push_back(encodeIn(table.iconvPage, name));
        }
        auto choice = chooseEncoding(NameEncoding::Auto, samplesOf(raw));
        EXPECT_EQ(choice.encoding, table.expected) << table.iconvPage;
        nameenc::NameDecoder decoder(choice);
        // Walks `raw` and not the samples: samplesOf may drop names, and the index must stay in
        // step with table.names.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(decoder.decode(raw[i], false), table.names[i]) << table.iconvPage;
        }
    }
}

TEST(NameDetector, ForcedSettingIsTakenAsItIs) {
    const std::string cp866 = encodeIn("IBM866", "Отчёт.txt");
    // The sample is made in IBM866 on purpose, so the forced setting contradicts what the bytes
    // suggest.
    auto choice = chooseEncoding(NameEncoding::Cp1251, samplesOf({cp866}));
    EXPECT_EQ(choice.encoding, NameEncoding::Cp1251);
    EXPECT_EQ(choice.confidence, Confidence::Forced);
    // A forced page reads even names that happen to be valid UTF-8.
    nameenc::NameDecoder decoder(choice);
    // In CP1251, D0 is "Р" and B8 is "ё"; as UTF-8 the same pair is the single letter "и".
    EXPECT_EQ(decoder.decode("\xD0\xB8", false), "Рё");
    EXPECT_EQ(decoder.decode("\xD0\xB8", true), "и");  // the flag still wins
}

TEST(NameDetector, NothingToGuessForAsciiAndUtf8Names) {
    EXPECT_TRUE(samplesOf({"readme.txt", "Grüße.txt", "日本.txt"}).empty());
    // With no samples there is still a usable page, but the confidence is None, not Guessed.
    auto choice = chooseEncoding(NameEncoding::Auto, {});
    EXPECT_EQ(choice.confidence, Confidence::None);
    EXPECT_EQ(choice.encoding, NameEncoding::Cp437);
}

TEST(NameDetector, ImplausibleInEveryPageFallsBackToIbm437AsAGuess) {
    std::vector<std::string> raw;
    // Eight names of 16 bytes together hold each value from 0x80 to 0xFF once. The counters are
    // int because they must reach 0x100 to end the loops.
    for (int row = 0x80; row < 0x100; row += 16) {
        std::string name;
        for (int b = row; b < row + 16; ++b) {
            name += static_cast<char>(b);
        }
        raw.push_back(name);
    }
    auto choice = chooseEncoding(NameEncoding::Auto, samplesOf(raw));
    EXPECT_EQ(choice.encoding, NameEncoding::Cp437);
    EXPECT_EQ(choice.confidence, Confidence::Guessed);
}

TEST(NameDetector, OneAccentIsOnlyAGuessManyAreSure) {
    // The name has a single byte above 0x7F: the page is found, but the evidence is too thin for
    // Sure.
    auto one = chooseEncoding(NameEncoding::Auto, samplesOf({encodeIn("IBM437", "Müller.txt")}));
    EXPECT_EQ(one.encoding, NameEncoding::Cp437);
    EXPECT_EQ(one.confidence, Confidence::Guessed);
    // Here 9 + 11 = 20 Cyrillic letters speak for the page.
    auto many = chooseEncoding(
        NameEncoding::Auto,
        samplesOf({encodeIn("IBM866", "Документы"), encodeIn("IBM866", "Отчёт за март.xls")}));
    EXPECT_EQ(many.encoding, NameEncoding::Cp866);
    EXPECT_EQ(many.confidence, Confidence::Sure);
}

TEST(NameDetector, LocalNameInThePartnerPageDecidesBetweenLikeReadings) {
    // Two letters read as Latin in CP437 and as Cyrillic in CP866 equally
    // well; a local header holding the CP1251 form of the CP866 reading
    // settles it.
    const std::string central = encodeIn("IBM866", "Пр");
    // The same two letters are 8F E0 in CP866 and CF F0 in CP1251, so the names agree only once
    // each is read in its own page.
    const std::string local = encodeIn("CP1251", "Пр");
    std::vector<NameSample> samples = {{central, local}};
    auto choice = chooseEncoding(NameEncoding::Auto, samples);
    EXPECT_EQ(choice.encoding, NameEncoding::Cp866);
    // Two letters reach Sure here because of the local name, not because of their number.
    EXPECT_EQ(choice.confidence, Confidence::Sure);
}

TEST(NameDecoder, BytesThePageCannotReadFallBackToIbm437) {
    nameenc::NameDecoder decoder({NameEncoding::Cp1252, Confidence::Forced});
    // The whole name falls back, not just the bad byte: 0x84 is defined in CP1252 as a low
    // quotation mark, yet "ä" from IBM437 is expected.
    EXPECT_EQ(decoder.decode("\x81\x84", false), "üä");  // 0x81 is undefined in CP1252
    nameenc::NameDecoder cut({NameEncoding::Cp932, Confidence::Sure});
    // In IBM437 the lone 0x82 is "é".
    EXPECT_EQ(cut.decode("a\x82", false), "aé");  // a lead byte without its trail byte
}

TEST(EncodingNames, SpellingsAndNumbers) {
    struct Row {
        const char* text;
        std::optional<NameEncoding> expected;
    };
    const std::vector<Row> rows = {
        {"auto", NameEncoding::Auto},
        {"UTF-8", NameEncoding::Utf8},
        {"utf8", NameEncoding::Utf8},
        {"cp866", NameEncoding::Cp866},
        {"IBM437", NameEncoding::Cp437},
        {"windows-1251", NameEncoding::Cp1251},
        {"CP932", NameEncoding::Cp932},
        {"latin1", std::nullopt},
        {"cp", std::nullopt},
        {"", std::nullopt},
    };
    // Case does not matter and several prefixes are accepted, but a prefix without a number is
    // refused, as is an alias such as "latin1".
    for (const Row& row : rows) {
        EXPECT_EQ(nameenc::parseEncodingName(row.text), row.expected) << row.text;
    }
    // Both the name and the enumerator's numeric value must lead back to the same page, so a new
    // candidate page has to be known to both lookups and to the converter.
    for (NameEncoding page : nameenc::candidateCodePages()) {
        EXPECT_EQ(nameenc::parseEncodingName(nameenc::encodingName(page)), page);
        EXPECT_EQ(nameenc::encodingFromNumber(static_cast<int32_t>(page)), page);
        EXPECT_TRUE(nameenc::CodePageConverter(page).toUtf8("abc").has_value());
    }
    EXPECT_EQ(nameenc::encodingFromNumber(1), std::nullopt);
}

TEST(UnicodePathField, ValidFieldOnlyWhenItsCrcMatches) {
    // Builds one extra field: the id bytes 75 70, a two-byte length with the low byte first, then
    // version, CRC (low byte first) and name. The high length byte is fixed at 0, so the body must
    // stay under 256 bytes.
    auto field = [](std::string name, uint32_t crc, uint8_t version = 1) {
        std::string body(1, static_cast<char>(version));
        for (int k = 0; k < 4; ++k) {
            body += static_cast<char>((crc >> (8 * k)) & 0xFF);
        }
        body += name;
        std::string head = {'\x75', '\x70', static_cast<char>(body.size()), '\0'};
        return head + body;
    };
    const uint32_t crcOfRaw = 0x1AB3DB55;  // CRC-32 of "raw"
    // A field with another id and 2 data bytes, which the search must step over to reach the one
    // behind it. The explicit length 4 is needed because the literal contains zero bytes.
    const std::string other = std::string("\x01\x00\x02\x00", 4) + "xy";
    EXPECT_EQ(nameenc::unicodePathField(other + field("Grüße", crcOfRaw), "raw"), "Grüße");
    // The CRC ties the field to the raw name, so being off by one is enough to reject it.
    EXPECT_EQ(nameenc::unicodePathField(field("Grüße", crcOfRaw + 1), "raw"), std::nullopt);
    EXPECT_EQ(nameenc::unicodePathField(field("Grüße", crcOfRaw, 2), "raw"), std::nullopt);
    std::string cut = field("Grüße", crcOfRaw);
    cut.pop_back();
    // The full field is 16 bytes and 15 remain after the cut. The length now says 15, but only 11
    // bytes follow the 4-byte head.
    cut[2] = static_cast<char>(cut.size());  // claims more than is there
    EXPECT_EQ(nameenc::unicodePathField(cut, "raw"), std::nullopt);
    EXPECT_EQ(nameenc::unicodePathField("", "raw"), std::nullopt);
}

TEST(NameDetector, HugeDirectoriesAreSampledAndStillRight) {
    // 65,535 names of 1,000 bytes each: far more than the detector scores.
    const std::string name =
        encodeIn("IBM866", std::string("Документы ") + "отчёт") + std::string(1000 - 25, 'x');
    // Only the start of each name is Cyrillic and the rest is ASCII padding, so a sample taken
    // from the tails alone would say nothing about the page.
    std::vector<NameSample> samples(65535, NameSample{name, {}});
    auto choice = chooseEncoding(NameEncoding::Auto, samples);
    EXPECT_EQ(choice.encoding, NameEncoding::Cp866);
    EXPECT_EQ(choice.confidence, Confidence::Sure);
}
