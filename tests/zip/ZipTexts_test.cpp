// The message table and its placeholder filling.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zip/ZipTexts.h"

TEST(ZipTexts, HoldsEveryIdWithText) {
    const std::vector<int> ids(MessageIdsBegin(), MessageIdsEnd());
    EXPECT_EQ(ids.size(), 84u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    for (int id : ids)
        EXPECT_NE(FindMessageText(id), nullptr) << id;
    EXPECT_EQ(ids.front(), 10101);
    EXPECT_EQ(ids.back(), 11046);
}

TEST(ZipTexts, TextsStandAsWritten) {
    EXPECT_STREQ(FindMessageText(10102), "Fehler - keine Archivdatei angegeben !");
    EXPECT_STREQ(FindMessageText(10150), "Fehler - kein Passwort zum Hinzufügen angegeben");
    EXPECT_STREQ(FindMessageText(11004), "Laufwerk %s ist nicht verfügbar");
    EXPECT_STREQ(FindMessageText(11035), "\nin Laufwerk: %s");
    EXPECT_STREQ(
        FindMessageText(11045),
        "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des "
        "Satzes");
    EXPECT_STREQ(FindMessageText(10801),
                 "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !");
}

TEST(ZipTexts, UnknownIdsHaveNoText) {
    for (int id : {0, -1, 10100, 10106, 10205, 11047, 99999})
        EXPECT_EQ(FindMessageText(id), nullptr);
}

TEST(ZipTexts, FormatFillsPlaceholdersSafely) {
    struct Row {
        const char* name;
        std::string pattern;
        std::vector<MessageArg> args;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"text", "Laufwerk %s ist", {std::string("/media/")}, "Laufwerk /media/ ist"},
        {"number", "Nr. %d des", {std::int64_t{3}}, "Nr. 3 des"},
        {"two numbers",
         "Diskette %.1d von %.1d ein",
         {std::int64_t{2}, std::int64_t{5}},
         "Diskette 2 von 5 ein"},
        {"zero with one digit", "%.1d", {std::int64_t{0}}, "0"},
        {"negative", "%d", {std::int64_t{-4}}, "-4"},
        {"percent sign", "100%% %d", {std::int64_t{1}}, "100% 1"},
        {"argument not reread", "%s", {std::string("%s%d%n")}, "%s%d%n"},
        {"unknown directive kept", "%x %n %", {}, "%x %n %"},
        {"missing argument", "a%sb%dc", {}, "abc"},
        {"surplus argument", "plain", {std::int64_t{1}}, "plain"},
    };
    for (const Row& row : rows) {
        std::string out;
        switch (row.args.size()) {
            case 0:
                out = FormatMessageText(row.pattern, {});
                break;
            case 1:
                out = FormatMessageText(row.pattern, {row.args[0]});
                break;
            default:
                out = FormatMessageText(row.pattern, {row.args[0], row.args[1]});
                break;
        }
        EXPECT_EQ(out, row.expected) << row.name;
    }
}
