// Scoring one reading of a name: see name_scorer.h.
#include "encoding/name_scorer.h"

#include <cstdint>
#include <string>

#include "encoding/utf8_text.h"

namespace nameenc {
namespace {

// Weights. A letter of a single-byte page is worth 1 per byte; a frequent
// double-byte character a little more per byte, so a real East Asian name
// beats the letters a Cyrillic page makes of the same bytes.
constexpr double kLetter = 1.0;
constexpr double kRareLetter = 0.3;
constexpr double kPlainSymbol = -0.3;
constexpr double kOddSymbol = -1.5;
constexpr double kBoxDrawing = -3.0;
constexpr double kControl = -4.0;
constexpr double kCaseFlip = -2.0;
constexpr double kMixedScripts = -2.0;
constexpr double kAccentRun = -1.0;
constexpr double kFrequentPair = 2.4;
constexpr double kSymbolPair = 0.8;
constexpr double kLessFrequentPair = 0.3;
constexpr double kUnusualPair = -1.0;
constexpr double kUserDefinedPair = -3.0;
constexpr double kCommonCharacter = 1.0;

// A few hundred of the most frequent characters of names in each script,
// used only to tell readings apart whose bytes fall in equally frequent
// blocks (Korean read as GB2312 level 1, Big5 read as GBK).
constexpr std::u32string_view kCommonHangul =
    U"이다의는에하고가을지기사리서대로자인도한어나시아수정구일게해보전여부라상주스으들제그만니소"
    U"성우조면동요원신위것무경국비장학생내마연적과문미관실년공방세유화중데개러진간물드선회안히저말"
    U"계식업합용거더모출분번치까람터파설명트날때후현되오같않행없록결획료폴음악영새프젝디발표초최종"
    U"본"
    U"월예산견약양목첨백임바탕운테글민울교육팀술통금융은행카메번족친랑감축혼졸입험";
constexpr std::u32string_view kCommonSimplified =
    U"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对"
    U"可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公"
    U"同"
    U"三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名"
    U"定"
    U"女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加"
    U"化"
    U"由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白"
    U"应"
    U"路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它"
    U"许"
    U"资料档案图片视频音乐照备份项目报告文件夹设计划总结合同会议录稿版测试说明书";
constexpr std::u32string_view kCommonTraditional =
    U"們這個說對時來為國學還後過發開關與經動點從當應現實體區長問題機電話書寫讀錄圖片視頻網頁業務財"
    U"產計畫劃總結專項設備測試版本舊檔夾資料報告會議紀錄稿說明單據價東車門見聽聲讓認識語氣議論處無"
    U"愛"
    U"樂歌晝廣場傳統術聯絡員師範們隊條務雙親兒媽爸幫辦樣嗎麼頭臉貓馬魚鳥龍風雲電腦軟硬體網路線";

bool contains(std::u32string_view list, char32_t c) {
    return list.find(c) != std::u32string_view::npos;
}

enum class Script { None, Latin, Cyrillic, Greek };
enum class Case { None, Upper, Lower };

struct Character {
    Script script = Script::None;
    Case letterCase = Case::None;
    double weight = 0;  // what the character itself is worth
    bool odd = false;
};

Case latinExtendedCase(char32_t c) {
    bool evenUpper = (c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
    if (c == 0x0138 || c == 0x017F) {
        return Case::Lower;
    }
    if (c == 0x0178) {
        return Case::Upper;
    }
    bool even = c % 2 == 0;
    return even == evenUpper ? Case::Upper : Case::Lower;
}

bool isPlainSymbol(char32_t c) {
    switch (c) {
        case 0x00A0:  // no-break space
        case 0x00A9:  // ©
        case 0x00AB:  // «
        case 0x00AE:  // ®
        case 0x00B0:  // °
        case 0x00BB:  // »
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x2018:
        case 0x2019:
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x2022:  // •
        case 0x2026:  // …
        case 0x20AC:  // €
        case 0x2116:  // №
        case 0x2122:  // ™
            return true;
        default:
            return false;
    }
}

// Classifies a character that came from a byte of 0x80 or above.
Character classify(char32_t c) {
    Character ch;
    if (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) {
        ch.script = Script::Latin;
        if (c <= 0x00FF) {
            ch.letterCase = c <= 0x00DE ? Case::Upper : Case::Lower;
        } else if (c <= 0x017F) {
            ch.letterCase = latinExtendedCase(c);
        }
        ch.weight = c <= 0x017F && c != 0x0192 ? kLetter : kOddSymbol;
        ch.odd = ch.weight < 0;
    } else if (c >= 0x0400 && c <= 0x04FF) {
        ch.script = Script::Cyrillic;
        bool basic = (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
        ch.weight = basic ? kLetter : kRareLetter;
        if (c < 0x0430) {
            ch.letterCase = Case::Upper;
        } else if (c < 0x0460) {
            ch.letterCase = Case::Lower;
        } else {
            ch.letterCase = c % 2 == 0 ? Case::Upper : Case::Lower;
        }
    } else if (c >= 0x0391 && c <= 0x03C9) {
        // No candidate page is a Greek one: these come from the maths
        // symbols of the DOS pages.
        ch.script = Script::Greek;
        ch.letterCase = c <= 0x03A9 ? Case::Upper : Case::Lower;
        ch.weight = kOddSymbol;
        ch.odd = true;
    } else if (c < 0x00A0 || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD) {
        ch.weight = kControl;
        ch.odd = true;
    } else if (c >= 0x2500 && c <= 0x25FF) {
        ch.weight = kBoxDrawing;
        ch.odd = true;
    } else if (isPlainSymbol(c)) {
        ch.weight = kPlainSymbol;
    } else {
        ch.weight = kOddSymbol;
        ch.odd = true;
    }
    return ch;
}

// Adds what the order of letters says: a lower-case letter followed by an
// upper-case one inside a word, a word of two scripts, and long runs of
// accented Latin letters (Latin languages put accents among plain letters).
class WordShape {
  public:
    explicit WordShape(NameScore& score) : score_(score) {}

    void letter(Script script, Case letterCase, bool fromHighByte) {
        if (previous_ != Script::None) {
            bool involvesHigh = fromHighByte || previousHigh_;
            if (involvesHigh && previousCase_ == Case::Lower && letterCase == Case::Upper) {
                penalise(kCaseFlip);
            }
            if (involvesHigh && script != previous_) {
                penalise(kMixedScripts);
            }
        }
        accentRun_ = (script == Script::Latin && fromHighByte) ? accentRun_ + 1 : 0;
        if (accentRun_ > 2) {
            penalise(kAccentRun);
        }
        previous_ = script;
        previousCase_ = letterCase;
        previousHigh_ = fromHighByte;
    }

    void gap() {
        previous_ = Script::None;
        accentRun_ = 0;
    }

  private:
    void penalise(double weight) {
        score_.score += weight;
        ++score_.oddities;
    }

    NameScore& score_;
    Script previous_ = Script::None;
    Case previousCase_ = Case::None;
    bool previousHigh_ = false;
    int accentRun_ = 0;
};

Case asciiCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        return Case::Upper;
    }
    if (c >= 'a' && c <= 'z') {
        return Case::Lower;
    }
    return Case::None;
}

NameScore scoreSingleByte(std::string_view utf8) {
    NameScore score;
    WordShape shape(score);
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        char32_t c = codePointAt(utf8, i, length);
        i += length;
        if (c < 0x80) {
            Case letterCase = asciiCase(c);
            if (letterCase == Case::None) {
                shape.gap();
            } else {
                shape.letter(Script::Latin, letterCase, false);
            }
            continue;
        }
        ++score.characters;
        Character ch = classify(c);
        score.score += ch.weight;
        score.oddities += ch.odd ? 1 : 0;
        if (ch.script == Script::None) {
            shape.gap();
        } else {
            shape.letter(ch.script, ch.letterCase, true);
        }
    }
    return score;
}

// Where a double-byte character lies in its standard.
double pairWeight(NameEncoding page, std::uint8_t lead, std::uint8_t trail) {
    const bool euc = trail >= 0xA1 && trail <= 0xFE;
    switch (page) {
        case NameEncoding::Cp932:
            if (lead == 0x81) {
                return kSymbolPair;
            }
            if (lead == 0x82) {
                return trail >= 0x9F ? kFrequentPair : kSymbolPair;  // kana, full-width
            }
            if (lead == 0x83) {
                return trail <= 0x96 ? kFrequentPair : kUnusualPair;  // katakana, Greek
            }
            if ((lead > 0x88 && lead < 0x98) || (lead == 0x88 && trail >= 0x9F) ||
                (lead == 0x98 && trail <= 0x72)) {
                return kFrequentPair;  // JIS level 1
            }
            if (lead >= 0x98 && lead <= 0xEA) {
                return kLessFrequentPair;  // JIS level 2
            }
            return lead >= 0xF0 && lead <= 0xF9 ? kUserDefinedPair : kUnusualPair;
        case NameEncoding::Cp936:
            if (euc && lead >= 0xB0 && lead <= 0xD7) {
                return kFrequentPair;  // GB2312 level 1
            }
            if (euc && lead >= 0xD8 && lead <= 0xF7) {
                return kLessFrequentPair;  // GB2312 level 2
            }
            if (euc && (lead == 0xA1 || lead == 0xA3)) {
                return kSymbolPair;  // punctuation, full-width forms
            }
            return kUnusualPair;  // kana, Greek, box drawing, GBK extensions
        case NameEncoding::Cp949:
            if (euc && lead >= 0xB0 && lead <= 0xC8) {
                return kFrequentPair;  // KS X 1001 Hangul
            }
            if (euc && lead >= 0xCA && lead <= 0xFD) {
                return kLessFrequentPair;  // Hanja
            }
            if (euc && (lead == 0xA1 || lead == 0xA3)) {
                return kSymbolPair;
            }
            return kUnusualPair;  // extended Hangul, jamo, kana, box drawing
        case NameEncoding::Cp950:
            if ((lead >= 0xA4 && lead < 0xC6) || (lead == 0xC6 && trail <= 0x7E)) {
                return kFrequentPair;  // Big5 frequent block
            }
            if (lead >= 0xC9 && lead <= 0xF9) {
                return kLessFrequentPair;
            }
            if (lead == 0xA1) {
                return kSymbolPair;
            }
            return kUnusualPair;
        default:
            return 0;
    }
}

bool isLeadByte(NameEncoding page, std::uint8_t byte) {
    if (page == NameEncoding::Cp932) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    return byte >= 0x81 && byte <= 0xFE;
}

double commonCharacterBonus(NameEncoding page, std::string_view utf8) {
    std::u32string_view list;
    switch (page) {
        case NameEncoding::Cp936:
            list = kCommonSimplified;
            break;
        case NameEncoding::Cp949:
            list = kCommonHangul;
            break;
        case NameEncoding::Cp950:
            list = kCommonTraditional;
            break;
        default:
            return 0;
    }
    double bonus = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        char32_t c = codePointAt(utf8, i, length);
        i += length;
        if (c >= 0x80 && contains(list, c)) {
            bonus += kCommonCharacter;
        }
    }
    return bonus;
}

NameScore scoreMultiByte(NameEncoding page, std::string_view raw, std::string_view utf8) {
    NameScore score;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(raw[i]);
        if (byte < 0x80) {
            continue;
        }
        ++score.characters;
        if (isLeadByte(page, byte) && i + 1 < raw.size()) {
            double weight = pairWeight(page, byte, static_cast<std::uint8_t>(raw[i + 1]));
            score.score += weight;
            score.oddities += weight < 0 ? 1 : 0;
            ++i;
        } else {
            // Half-width katakana of CP932, the euro sign of CP936: real,
            // but rare in names.
            score.score += kPlainSymbol;
        }
    }
    score.score += commonCharacterBonus(page, utf8);
    return score;
}

}  // namespace

NameScore scoreName(NameEncoding page, std::string_view raw, std::string_view utf8) {
    return isMultiByte(page) ? scoreMultiByte(page, raw, utf8) : scoreSingleByte(utf8);
}

}  // namespace nameenc
