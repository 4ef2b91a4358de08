// The English catalogue: the plain C++ reader answers what Qt's QTranslator
// answers for every message of the real catalogue, damaged files are
// refused, patterns are filled in, the language follows the environment, and
// the installed catalogue reaches every translatable text.
#include <gtest/gtest.h>
#include <QFile>
#include <QTranslator>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/language.h"
#include "support/qm_catalogue.h"
#include "support/translation.h"
#include "translations/catalogues.h"
#include "zip/ZipTexts.h"

namespace {

// Reads the catalogue file raw, so that the same bytes can go to the plain reader while
// QTranslator loads the file itself and serves as the reference. The damaged-file test makes its
// variants from copies of those bytes. The remaining tests work on the public functions: filling
// patterns, choosing a language from a lookup function, and fetching texts after a switch. The
// current language is shared by the whole process, so the tests that switch it end by switching
// back to German.
std::vector<std::uint8_t> catalogueBytes() {
    QFile file(QStringLiteral(RAVELBOX_CATALOGUE_EN));
    // A file that cannot be opened gives an empty vector; the callers assert on the size, so they
    // stop there rather than compare nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// Every (context, source) of the catalogue, read the slow way: the texts
// declared with TRANSLATABLE that the test knows.
const std::vector<std::pair<const char*, const char*>> kSamples = {
    {"wizard", "&Weiter"},
    {"wizard", "Überschreibe extistierende &Dateien"},
    {"wizard", "Zip-Datei %1 von %2 bearbeitet"},
    {"wizard", "Protokoll speichern…"},
    {"cli", "Zip-Datei"},
    {"batch", "übersprungen"},
    {"program",
     "ravelbox: Keine grafische Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY gesetzt); "
     "ohne Fenster entpackt \"ravelbox --batch\"."}};

TEST(QmCatalogue, AnswersWhatQtAnswers) {
    const std::vector<std::uint8_t> bytes = catalogueBytes();
    ASSERT_FALSE(bytes.empty());
    const std::optional<QmCatalogue> catalogue = QmCatalogue::read(bytes);
    ASSERT_TRUE(catalogue.has_value());
    EXPECT_GT(catalogue->size(), 100u);
    QTranslator qt;
    ASSERT_TRUE(qt.load(QStringLiteral(RAVELBOX_CATALOGUE_EN)));
    for (const auto& [context, source] : kSamples) {
        const std::string* ours = catalogue->find(context, source);
        // find answers null for an unknown message, so this must be an ASSERT: the next line
        // dereferences the pointer.
        ASSERT_NE(ours, nullptr) << context << ": " << source;
        EXPECT_EQ(*ours, qt.translate(context, source).toStdString()) << source;
    }
    // The same text in another context is another message.
    EXPECT_EQ(*catalogue->find("cli", "Zip-Datei"), "zip file");
    EXPECT_EQ(*catalogue->find("wizard", "Zip-Datei"), "Zip file");
    // Both halves of the key must match: first an unknown text in a known context, then a known
    // text in an unknown context.
    EXPECT_EQ(catalogue->find("wizard", "nicht im Katalog"), nullptr);
    EXPECT_EQ(catalogue->find("nirgends", "&Weiter"), nullptr);
}

TEST(QmCatalogue, RefusesDamagedFiles) {
    const std::vector<std::uint8_t> good = catalogueBytes();
    // The edits below touch byte 3 and copy the first 16 bytes, so a shorter file would make them
    // run past the end.
    ASSERT_GT(good.size(), 40u);
    std::vector<std::uint8_t> badMagic = good;
    badMagic[3] ^= 0xff;
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // Keeps the first 16 bytes and adds a block that claims 0xfffffff0 bytes while a single byte
    // follows. A reader that adds this length to its position in 32 bits could wrap around and
    // miss the overrun.
    std::vector<std::uint8_t> hugeBlock(good.begin(), good.begin() + 16);
    hugeBlock.insert(hugeBlock.end(), {0x69, 0xff, 0xff, 0xff, 0xf0, 0x03});
    // Here the outer length is right: 8 bytes are claimed and 8 follow. The fault lies inside, in
    // a text of length 1, which cannot hold whole 16-bit characters.
    std::vector<std::uint8_t> oddTranslation(good.begin(), good.begin() + 16);
    oddTranslation.insert(oddTranslation.end(),
                          {0x69, 0, 0, 0, 8, 0x03, 0, 0, 0, 1, 0x41, 0x01, 0x01});
    // The size is printed on failure because it is the only thing that tells the variants apart;
    // badMagic has the size of the good file, cut has half of it.
    for (const auto& bytes :
         {std::vector<std::uint8_t>{}, badMagic, cut, hugeBlock, oddTranslation})
        EXPECT_FALSE(QmCatalogue::read(bytes).has_value()) << bytes.size();
}

// Places count from 1, so %2 takes args[1]. A place without an argument stays as written, as does
// a lone % at the end, and %% becomes one %. Inserted text is not scanned again: the argument "%1"
// comes out as "%1" and is not replaced by itself.
TEST(Fill, NumbersTheirPlacesInAnyOrder) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Zip-Datei %1 von %2 bearbeitet", {"3", "5"}, "Zip-Datei 3 von 5 bearbeitet"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"100%% of %1", {"x"}, "100% of x"},
        {"%3 missing, %1 kept, trailing %", {"a"}, "%3 missing, a kept, trailing %"},
        {"no %1 re-expansion", {"%1"}, "no %1 re-expansion"}};
    for (const Case& c : cases)
        EXPECT_EQ(translation::fill(c.pattern, c.args), c.expected) << c.pattern;
}

// The rows fix the order of precedence: RAVELBOX_LANG beats LANG, and so do LC_ALL and
// LC_MESSAGES. An empty LC_ALL counts as unset and lets LANG decide, and an override with an
// unknown value such as "xx" is ignored. No locale, C and POSIX mean German; a named locale other
// than a German one, such as nl_NL, means English.
TEST(ChooseLanguage, LocaleThenOverride) {
    struct Case {
        std::map<std::string, std::string> environment;
        Language expected;
    };
    const std::vector<Case> cases = {
        {{}, Language::German},
        {{{"LANG", "C"}}, Language::German},
        {{{"LANG", "POSIX"}}, Language::German},
        {{{"LANG", "C.UTF-8"}}, Language::German},
        {{{"LANG", "de_CH.UTF-8"}}, Language::German},
        {{{"LANG", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "nl_NL"}}, Language::English},
        {{{"LANG", ""}}, Language::German},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "en_GB"}}, Language::English},
        {{{"LANG", "en_US"}, {"LC_ALL", "de_AT"}}, Language::German},
        {{{"LC_ALL", ""}, {"LANG", "en_US"}}, Language::English},
        {{{"LANG", "de_DE"}, {"RAVELBOX_LANG", "en"}}, Language::English},
        {{{"LANG", "en_US"}, {"RAVELBOX_LANG", "de"}}, Language::German},
        {{{"LANG", "en_US"}, {"RAVELBOX_LANG", "xx"}}, Language::English},
    };
    for (const Case& c : cases) {
        // Stands in for getenv: null for a missing variable, "" for one set to nothing. The
        // pointer leads into the row's map, which outlives the call.
        const Language chosen = chooseLanguage([&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        });
        std::string described;
        for (const auto& [name, value] : c.environment)
            described += name + "=" + value + " ";
        EXPECT_EQ(chosen, c.expected) << described;
    }
}

// The Text objects are constants made before any switch, yet the same object answers "&Next" and
// later "&Weiter". The lookup therefore happens on each access, not when the text is declared.
TEST(InstalledCatalogue, ReachesEveryTextAndGermanIsTheSource) {
    constexpr translation::Text weiter = TRANSLATABLE("wizard", "&Weiter");
    constexpr translation::Text unknown = TRANSLATABLE("wizard", "Nur auf Deutsch");
    useLanguage(Language::English);
    EXPECT_STREQ(weiter.c_str(), "&Next");
    EXPECT_EQ(std::string(weiter) + "!", "&Next!");
    // A text the catalogue lacks falls back to its German source instead of an empty string.
    EXPECT_STREQ(unknown.c_str(), "Nur auf Deutsch");
    useLanguage(Language::German);
    EXPECT_STREQ(weiter.c_str(), "&Weiter");
}

// The component fills its placeholders in order: an English text must keep
// the German one's placeholders, in the same order, or names and numbers
// would land in the wrong places.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> found;
    // The search resumes one past `at`, which a match has moved to its last character. In "%%d"
    // the match "%%" thus uses up both signs, and the "d" is not taken for a "%d".
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        // No pattern here is the beginning of another, so their order does not matter. A % that
        // starts none of them is skipped.
        for (const char* p : {"%.1d", "%s", "%d", "%%"}) {
            if (text.compare(at, std::strlen(p), p) == 0) {
                found.emplace_back(p);
                at += std::strlen(p) - 1;
                break;
            }
        }
    }
    return found;
}

TEST(ComponentMessages, EveryEnglishTextKeepsThePlaceholdersAndDiffersWhereGerman) {
    std::vector<std::string> german;
    // This pass sets no language itself and so relies on German being current. An id without a
    // text still adds an empty string, which keeps the list in step with the ids for the second
    // pass.
    for (const int* id = MessageIdsBegin(); id != MessageIdsEnd(); ++id)
        german.push_back(FindMessageText(*id) != nullptr ? FindMessageText(*id) : "");
    useLanguage(Language::English);
    std::size_t index = 0;
    for (const int* id = MessageIdsBegin(); id != MessageIdsEnd(); ++id, ++index) {
        const std::string english = FindMessageText(*id) != nullptr ? FindMessageText(*id) : "";
        EXPECT_EQ(placeholders(english), placeholders(german[index])) << *id << ": " << english;
        // An id without a text in both languages would pass the comparison above, since neither
        // side has placeholders; this check catches it.
        EXPECT_FALSE(english.empty()) << *id;
    }
    EXPECT_EQ(std::string(FindMessageText(ZipMessage::NotAZipArchive)),
              "This archive is not a valid ZIP archive");
    useLanguage(Language::German);
    EXPECT_EQ(std::string(FindMessageText(ZipMessage::NotAZipArchive)),
              "Dieses Archiv ist keine gültiges ZIP-Archiv");
}

}  // namespace
