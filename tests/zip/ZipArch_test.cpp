// Component state, property writes and the reporting of faults.
#include "tests/zip/archiver_fixture.h"

using ZipArch = ArchiverFixture;

// Drives one component object through its public interface and looks at what it stores, shows and
// passes on. The fixture supplies the component, a toolkit that records message boxes instead of
// opening them, and the lists of messages the component sent out. Those records grow with each
// report, so tests that loop clear the ones they count. The tests run from the untouched state
// through option sets and property writes to the reporting of messages and exceptions, where the
// unattended switch decides whether a box appears.
TEST_F(ZipArch, StartsWithTheInitialValues) {
    EXPECT_FALSE(archiver.Verbose());
    EXPECT_FALSE(archiver.Trace());
    EXPECT_EQ(archiver.AddCompLevel(), 9);
    EXPECT_TRUE(archiver.AddOptions().Empty());
    EXPECT_EQ(archiver.ExtrBaseDir(), "");
    EXPECT_TRUE(archiver.ExtrOptions().Empty());
    // 16 has a single bit set, so this set starts with one option on, unlike the add and extract
    // options above, which start empty.
    EXPECT_EQ(archiver.SFXOptions().ToBits(), 16);
    EXPECT_TRUE(archiver.FSpecArgs().empty());
    EXPECT_FALSE(archiver.Unattended());
    EXPECT_EQ(archiver.ZipFilename(), "");
    EXPECT_EQ(archiver.Password(), "");
    EXPECT_EQ(archiver.SFXPath(), "ArchSFX.bin");
    EXPECT_EQ(archiver.DLLDirectory(), "");
    EXPECT_EQ(archiver.SFXOverWriteMode(), OvrOpts::OvrConfirm);
    EXPECT_EQ(archiver.SFXCaption(), "Self-extracting Archive");
    EXPECT_EQ(archiver.SFXDefaultDir(), "");
    EXPECT_EQ(archiver.SFXCommandLine(), "");
    EXPECT_EQ(archiver.TempDir(), "");
    EXPECT_EQ(archiver.KeepFreeOnDisk1(), 0);
    EXPECT_EQ(archiver.MaxVolumeSize(), 0);
    EXPECT_EQ(archiver.MinFreeVolumeSize(), 65536);
    EXPECT_TRUE(archiver.ConfirmErase());
    EXPECT_EQ(archiver.CodePage(), CodePageOpts::cpAuto);
    EXPECT_EQ(archiver.HowToDelete(), DeleteOpts::htdAllowUndo);
    EXPECT_EQ(archiver.VersionInfo(), "1.52 K");
    EXPECT_EQ(archiver.LastErrorCode(), 0);
    EXPECT_EQ(archiver.LastFullErrorCode(), 0);
    EXPECT_EQ(archiver.LastMessage(), "");
    EXPECT_TRUE(archiver.Entries().empty());
    // -1 stands for no open file; 0 would be a valid handle.
    EXPECT_EQ(archiver.InputHandle(), -1);
    EXPECT_EQ(archiver.CurrentDisk(), 0);
    EXPECT_FALSE(archiver.ExtractBusy());
}

// The bit values are fixed by each option's position in its enum, so inserting or reordering
// options changes them: AddEncrypt has ordinal 8 and must give 1 << 8 = 256.
TEST_F(ZipArch, SetsUseTheOrdinalsAsBits) {
    EXPECT_EQ(AddOpts{AddOptsEnum::AddEncrypt}.ToBits(), 1 << 8);
    EXPECT_EQ(AddOpts{AddOptsEnum::AddDiskSpanErase}.ToBits(), 1 << 11);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ((ExtrOpts{ExtrOptsEnum::ExtrDirNames, ExtrOptsEnum::ExtrTest}.ToBits()), 0x11);
    ExtrOpts options{ExtrOptsEnum::ExtrOverWrite};
    options.Include(ExtrOptsEnum::ExtrUpdate);
    options.Exclude(ExtrOptsEnum::ExtrOverWrite);
    EXPECT_EQ(options, ExtrOpts{ExtrOptsEnum::ExtrUpdate});
    // 0x1F sets bits 0 to 4 and so covers both bits of the 0x11 above, ExtrTest among them.
    EXPECT_TRUE(ExtrOpts::FromBits(0x1F).Contains(ExtrOptsEnum::ExtrTest));
}

TEST_F(ZipArch, PropertyWritesWithAnEffect) {
    archiver.SetDLLDirectory("/opt/engine/");
    EXPECT_EQ(archiver.DLLDirectory(), "/opt/engine");
    // One write removes one slash at most, so "//" leaves "/". The stored text now ends in a
    // slash, which the next write needs to show that an equal value is left as it is and not
    // stripped.
    archiver.SetDLLDirectory("/opt/engine//");
    EXPECT_EQ(archiver.DLLDirectory(), "/opt/engine/");
    archiver.SetDLLDirectory("/opt/engine/");  // equal to the stored text: nothing happens
    EXPECT_EQ(archiver.DLLDirectory(), "/opt/engine/");

    // The version can be written without an error, but the write has no effect.
    archiver.SetVersionInfo("9.99");
    EXPECT_EQ(archiver.VersionInfo(), "1.52 K");

    std::vector<std::string> patterns = {"*.txt", "docs/*"};
    archiver.SetFSpecArgs(patterns);
    // Clearing the caller's list shows that the component holds its own copy.
    patterns.clear();
    EXPECT_EQ(archiver.FSpecArgs(), (std::vector<std::string>{"*.txt", "docs/*"}));

    archiver.SetPassword(std::string(300, 'p'));
    EXPECT_EQ(archiver.Password().size(), 255u);
    // The "ä" takes two bytes in UTF-8, so the text has 256. Cutting at 255 would leave half of
    // it, and the whole character goes, leaving 254.
    archiver.SetPassword(std::string(254, 'p') + "ä");  // never splits a character
    EXPECT_EQ(archiver.Password(), std::string(254, 'p'));
}

TEST_F(ZipArch, ReportMessageStoresShowsAndNotifies) {
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended);
        // The records must be emptied for each pass, or the second pass would count the box and
        // the message of the first.
        toolkit.boxes.clear();
        messages.clear();
        archiver.SetUnattended(unattended);
        archiver.ReportMessage(10102);
        EXPECT_EQ(archiver.LastMessage(), "Fehler - keine Archivdatei angegeben !");
        EXPECT_EQ(archiver.LastErrorCode(), 10102);
        EXPECT_EQ(MessageBoxes(), unattended ? 0 : 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], archiver.LastMessage());
        // The code sent along with the message is 0; the message's number is found only in
        // LastErrorCode.
        EXPECT_EQ(messageCodes.back(), 0);
    }
    EXPECT_EQ(archiver.LastFullErrorCode(), 0);
}

// An id without a text still produces a message that names it, and the id is still stored as the
// error code. LoadMessageText uses the caller's fallback only when the table has no text: 12345
// gives "fallback", 11033 gives its own text.
TEST_F(ZipArch, MissingTextsFallBackToThePrefixAndId) {
    archiver.SetUnattended(true);
    archiver.ReportMessage(12345);
    EXPECT_EQ(archiver.LastMessage(),
              "ZipTextsXX.res is probably not bound to executable\nMissing String ID is: 12345");
    EXPECT_EQ(archiver.LastErrorCode(), 12345);
    EXPECT_EQ(archiver.LoadMessageText(12345, "fallback"), "fallback");
    EXPECT_EQ(archiver.LoadMessageText(11033, "fallback"),
              "Bitte legen Sie die letzte Diskette ein");
}

// Each constructor looks its text up by id and puts its argument into the placeholder, here the 3
// as the disk number. The show flag is carried along without changing the text.
TEST_F(ZipArch, ExceptionConstructorsFillTheirTexts) {
    const auto number = EZipArchiver::ForMessageNumber(11038, 3);
    EXPECT_EQ(number.Message(),
              "Dies ist Diskette Nr. 3 des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des "
              "Satzes ein");
    EXPECT_TRUE(number.ShowToUser());
    EXPECT_EQ(number.MessageId(), 11038);

    const auto text = EZipArchiver::ForMessageText(11004, "/media/usb/");
    EXPECT_EQ(text.Message(), "Laufwerk /media/usb/ ist nicht verfügbar");

    const auto hidden = EZipArchiver::ForMessage(11007, false);
    EXPECT_EQ(hidden.Message(), "Abbruch der Operation durch den Benutzer");
    EXPECT_FALSE(hidden.ShowToUser());

    // Without a table text the argument is dropped and the fallback stays unformatted.
    EXPECT_EQ(EZipArchiver::ForMessageText(11999, "%s").Message(),
              std::string(MissingTextPrefix) + "11999");
}

// A box needs both: an exception that asks to be shown and a component that is not unattended.
// Storing the code and text and sending the message happen in each of the rows, even when nothing
// is shown.
TEST_F(ZipArch, ReportExceptionShowsOnlyWhatAsksToBeShown) {
    struct Row {
        bool show;
        bool unattended;
        int boxes;
    };
    for (const Row row : {Row{true, false, 1}, Row{true, true, 0}, Row{false, false, 0}}) {
        toolkit.boxes.clear();
        archiver.SetUnattended(row.unattended);
        archiver.ReportException(EZipArchiver::ForMessage(11007, row.show));
        EXPECT_EQ(MessageBoxes(), row.boxes);
        EXPECT_EQ(archiver.LastErrorCode(), 11007);
        EXPECT_EQ(archiver.LastMessage(), "Abbruch der Operation durch den Benutzer");
        // messages is not cleared between the rows, so only its last element belongs to this
        // report.
        EXPECT_EQ(messages.back(), archiver.LastMessage());
    }
}
