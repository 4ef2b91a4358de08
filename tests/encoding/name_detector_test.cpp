// The name detector over tables of real names, each turned into its code
// page at test time by iconv (UTF-8 to the page), then detected and decoded.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "encoding/name_decoder.h"
#include "encoding/name_detector.h"

using nameenc::chooseEncoding;
using nameenc::Confidence;
using nameenc::NameEncoding;
using nameenc::NameSample;

namespace {

// UTF-8 text in `page`, made with iconv the other way round.
std::string encodeIn(const char* page, const std::string& utf8) {
    iconv_t handle = iconv_open(page, "UTF-8");
    EXPECT_NE(handle, reinterpret_cast<iconv_t>(-1)) << page;
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    std::size_t done = iconv(handle, &in, &inLeft, &to, &outLeft);
    iconv_close(handle);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << utf8 << " in " << page;
    out.resize(out.size() - outLeft);
    return out;
}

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
        for (std::size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(decoder.decode(raw[i], false), table.names[i]) << table.iconvPage;
        }
    }
}
