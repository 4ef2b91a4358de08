// The message table and its placeholder filling.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zip/ZipTexts.h"

// A new message changes the count here, and the bounds too if it becomes the first or last id.
TEST(ZipTexts, HoldsEveryIdWithText) {
    const std::vector<int> ids(MessageIdsBegin(), MessageIdsEnd());
    EXPECT_EQ(ids.size(), 85u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Sorting alone would let equal neighbours pass; the set drops duplicates, so equal sizes
    // prove that each id occurs once.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    // The ids come from the table's own range, so this ties the lookup to the list: an id that is
    // listed but not found fails with its number.
    for (int id : ids)
        EXPECT_NE(FindMessageText(id), nullptr) << id;
    EXPECT_EQ(ids.front(), 10101);
    EXPECT_EQ(ids.back(), 11046);
}

// The named ids stand for exactly the table's ids, each for its own one.
TEST(ZipTexts, NamedIdsMatchTheTable) {
    // The pairs must stay in ascending order, since the constants are later compared with the
    // table as a sequence. A new id belongs at its numeric place, not at the end. The literals are
    // written out so that a shifted constant shows up against a fixed number.
    const std::vector<std::pair<int, int>> named = {
        {ZipMessage::PackerFatal, 10101},
        {ZipMessage::NoArchiveGiven, 10102},
        {ZipMessage::OutOfMemory, 10103},
        {ZipMessage::WrongPasswordIgnored, 10104},
        {ZipMessage::CopyingFrom, 10105},
        {ZipMessage::SfxHeaderCopyError, 10140},
        {ZipMessage::SpannedRenameNotImplemented, 10141},
        {ZipMessage::Processing, 10142},
        {ZipMessage::RenamedTo, 10143},
        {ZipMessage::NoPasswordToAdd, 10150},
        {ZipMessage::NoPasswordToExtract, 10151},
        {ZipMessage::ArchiveSeekError, 10201},
        {ZipMessage::ListUnknownError, 10202},
        {ZipMessage::StructureWarning, 10203},
        {ZipMessage::UnknownTrailingData, 10204},
        {ZipMessage::EntryCountMismatch, 10206},
        {ZipMessage::NothingToAdd, 10301},
        {ZipMessage::AutoRunNeedsPassword, 10302},
        {ZipMessage::FreshenUpdateOnSpanned, 10303},
        {ZipMessage::AutoSfxError, 10304},
        {ZipMessage::NothingToDelete, 10401},
        {ZipMessage::UnpackerFatal, 10501},
        {ZipMessage::MaybeNotAllExtracted, 10502},
        {ZipMessage::UnpackerWithoutStreams, 10503},
        {ZipMessage::TargetUnusable, 10504},
        {ZipMessage::PackerLoaded, 10601},
        {ZipMessage::PackerExecMissing, 10602},
        {ZipMessage::PackerVersionMissing, 10603},
        {ZipMessage::PackerNotFound, 10604},
        {ZipMessage::UnpackerLoaded, 10701},
        {ZipMessage::UnpackerExecMissing, 10702},
        {ZipMessage::UnpackerVersionMissing, 10703},
        {ZipMessage::UnpackerNotFound, 10704},
        {ZipMessage::SfxTextsTooLong, 10801},
        {ZipMessage::SfxStubNotFound, 10802},
        {ZipMessage::SfxInputNotZip, 10803},
        {ZipMessage::NoExeGiven, 10901},
        {ZipMessage::InputNotExe, 10902},
        {ZipMessage::UnknownSfxFormat, 10903},
        {ZipMessage::FileNotFound, 11001},
        {ZipMessage::ArchiveOpenFailed, 11002},
        {ZipMessage::UnknownDrive, 11003},
        {ZipMessage::DriveNotAvailable, 11004},
        {ZipMessage::VolumeLabelNotChanged, 11005},
        {ZipMessage::NoMemoryForMessage, 11006},
        {ZipMessage::CancelledByUser, 11007},
        {ZipMessage::InputSeekError, 11008},
        {ZipMessage::OutputCreateFailed, 11009},
        {ZipMessage::OutputWriteError, 11010},
        {ZipMessage::EndRecordReadError, 11011},
        {ZipMessage::LocalHeaderReadError, 11012},
        {ZipMessage::CentralHeaderReadError, 11013},
        {ZipMessage::LocalHeaderSignature, 11014},
        {ZipMessage::CentralHeaderSignature, 11015},
        {ZipMessage::LocalNameReadError, 11016},
        {ZipMessage::CentralNameReadError, 11017},
        {ZipMessage::LocalExtraReadError, 11018},
        {ZipMessage::CentralExtraReadError, 11019},
        {ZipMessage::DataDescriptorError, 11020},
        {ZipMessage::PackedDataReadError, 11021},
        {ZipMessage::FileCommentReadError, 11022},
        {ZipMessage::ArchiveCommentReadError, 11023},
        {ZipMessage::SpanUnknownError, 11024},
        {ZipMessage::UnattendedSpanning, 11025},
        {ZipMessage::LocalHeaderNotInDirectory, 11026},
        {ZipMessage::TempFileCreateFailed, 11027},
        {ZipMessage::LocalHeaderWriteError, 11028},
        {ZipMessage::CentralHeaderWriteError, 11029},
        {ZipMessage::EndRecordWriteError, 11030},
        {ZipMessage::SpanMarkerReadError, 11031},
        {ZipMessage::DiskFull, 11032},
        {ZipMessage::InsertLastDisk, 11033},
        {ZipMessage::InsertDiskOf, 11034},
        {ZipMessage::InDrive, 11035},
        {ZipMessage::NotAZipArchive, 11036},
        {ZipMessage::FirstDiskGiven, 11037},
        {ZipMessage::MiddleDiskGiven, 11038},
        {ZipMessage::FileExistsOverwrite, 11039},
        {ZipMessage::DiskInUseOverwrite, 11040},
        {ZipMessage::SfxCannotSpan, 11041},
        {ZipMessage::CentralNameCopyError, 11042},
        {ZipMessage::EndRecordSkipError, 11043},
        {ZipMessage::ArchiveCommentCopyError, 11044},
        {ZipMessage::FirstFileGiven, 11045},
        {ZipMessage::InsertDiskVolume, 11046},
    };
    // Only the constants are collected, not the literals, so the final comparison sets the names
    // themselves against the table.
    std::vector<int> values;
    for (const auto& [constant, literal] : named) {
        EXPECT_EQ(constant, literal);
        values.push_back(constant);
    }
    // Comparing whole vectors catches both directions: an id in the table without a name here, and
    // a name whose id the table lacks. Either one changes the length or the sequence.
    EXPECT_EQ(values, std::vector<int>(MessageIdsBegin(), MessageIdsEnd()));
    EXPECT_EQ(ZipMessage::FirstMessageId, 10101);
    EXPECT_EQ(ZipMessage::LastMessageId, 11046);
}

// The comparison is byte for byte, so umlauts need the same encoding here as in the table.
// Placeholders, line breaks and the blank before an exclamation mark are part of the text. A
// lookup that returns null fails the check as well.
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

// The values lie on every side of the table: 10100 and 11047 just outside its ends, 10106 and
// 10205 in gaps between used ids, and 0, -1 and 99999 far away. A lookup that took the nearest id
// would fail on the gaps.
TEST(ZipTexts, UnknownIdsHaveNoText) {
    for (int id : {0, -1, 10100, 10106, 10205, 11047, 99999})
        EXPECT_EQ(FindMessageText(id), nullptr);
}

// The filling has to cope with patterns and arguments that do not fit together: a missing argument
// leaves nothing in its place, a surplus one is ignored, and an unknown directive or a lone
// percent sign at the end stays as it stands.
TEST(ZipTexts, FormatFillsPlaceholdersSafely) {
    struct Row {
        const char* name;
        std::string pattern;
        std::vector<MessageArg> args;
        std::string expected;
    };
    // Inserted text must not be scanned again: the argument "%s%d%n" comes out unchanged, although
    // it looks like directives. In "100%% %d" the doubled sign becomes one and uses up no
    // argument, so the 1 still reaches %d.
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
        // A braced list has its length fixed at compile time, so the row's vector cannot be handed
        // on as one and each count gets its own call.
        switch (row.args.size()) {
            case 0:
                out = FormatMessageText(row.pattern, {});
                break;
            case 1:
                out = FormatMessageText(row.pattern, {row.args[0]});
                break;
            // Takes exactly the first two arguments. A row with three would lose its last one
            // here, so it needs a case of its own.
            default:
                out = FormatMessageText(row.pattern, {row.args[0], row.args[1]});
                break;
        }
        // The row's name goes into the failure message, as the loop sets no trace that would tell
        // the rows apart.
        EXPECT_EQ(out, row.expected) << row.name;
    }
}
