// The batch run of the wizard model: the archiver calls in order, target
// folders, option mapping, the stop, progress display and the closing texts.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/wizard_fakes.h"

namespace {

using Calls = std::vector<std::string>;

TEST_F(WizardFixture, RunCallsTheArchiverInOrderPerArchiveFolder) {
    walkToOptions({"a.zip", "b.zip"});
    // Neither out nor out/deep exists yet, so the run has to create the whole chain.
    model->setBaseFolder(path("out/deep"));
    model->weiterbtnClick();
    const std::string src = path("src") + "/";
    const std::string out = path("out/deep");
    // The engine is loaded, given its options and unloaded once for the whole batch. Only the
    // steps between repeat per archive. The base directory stays ".", so where files land depends
    // on the folder the extraction runs in. Here b.zip comes before a.zip.
    EXPECT_EQ(
        archiver.calls,
        (Calls{"LoadEngine", "ExtrOptions DirNames", "ZipFilename " + src + "b.zip",
               "ExtrBaseDir .", "RunExtraction in " + out + "/b", "ZipFilename " + src + "a.zip",
               "ExtrBaseDir .", "RunExtraction in " + out + "/a", "UnloadEngine"}));
    EXPECT_TRUE(std::filesystem::is_directory(root / "out/deep/a"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "out/deep/b"));
    // Position and maximum both count archives, so the bar is full exactly when the text says 2 of
    // 2.
    EXPECT_EQ(s().archiveCounter, "Zip-Datei 2 von 2 bearbeitet");
    EXPECT_EQ(s().archiveProgress.maximum, 2);
    EXPECT_EQ(s().archiveProgress.position, 2);
    EXPECT_EQ(s().zipcount, 2);
    EXPECT_EQ(s().pageCaptions[4], "Fertig");
    // The text names the common base folder with a closing slash, not the folders of the single
    // archives.
    EXPECT_EQ(s().closingText,
              "Die Dateien erfolgreich in das Verzeichnis \"" + out + "/\" entpackt.");
    ASSERT_EQ(s().results.size(), 2u);
    EXPECT_EQ(s().results[0].name, "b.zip");
    EXPECT_EQ(s().results[0].state, "entpackt");
    EXPECT_TRUE(s().saveReportButton.enabled);
}

TEST_F(WizardFixture, EmptyBaseFolderMeansTheSourceFolder) {
    walkToOptions({"a.zip"});
    // Reaching the options page filled this field from the source folder, so it has to be emptied
    // again to test the empty case.
    model->setBaseFolder("");
    model->setTargetLayout(0);
    model->weiterbtnClick();
    // Index 4 is the first extraction, after load, options, file name and base directory. Layout 0
    // adds no folder per archive, hence plain src.
    EXPECT_EQ(archiver.calls[4], "RunExtraction in " + path("src"));
    EXPECT_EQ(s().closingText,
              "Die Dateien erfolgreich in das Verzeichnis \"" + path("src") + "/\" entpackt.");
}

TEST_F(WizardFixture, SameFileNameInSubfoldersGetsFoldersOfTheirOwn) {
    walkToOptions({"x/a.zip", "y/a.zip", "skip/b.zip"}, true);
    // The third archive is listed but unticked. It must neither run nor count in the totals below.
    for (std::size_t i = 0; i < s().archives.size(); ++i)
        if (s().archives[i].text == "skip/b.zip")
            model->setTick(i, false);
    model->setBaseFolder(path("out"));
    model->weiterbtnClick();
    Calls targets;
    for (const std::string& c : archiver.calls)
        if (c.starts_with("RunExtraction in "))
            targets.push_back(c.substr(17));
    // Both archives would unpack into out/a and mix their files, so the second gets a numbered
    // folder.
    EXPECT_EQ(targets, (Calls{path("out") + "/a", path("out") + "/a (2)"}));
    EXPECT_EQ(archiver.runs, 2);
    EXPECT_EQ(s().archiveCounter, "Zip-Datei 2 von 2 bearbeitet");
    // Both archives are unpacked, but the one sent to "a (2)" carries a warning, so the user
    // learns that something was not plain.
    EXPECT_EQ(s().results[1].state, "entpackt mit Warnungen");
}

TEST_F(WizardFixture, UnusableTargetFolderIsNeverReplacedByTheCurrentFolder) {
    walkToOptions({"a.zip"});
    // With a file of that name in the way, no folder out/a can be made.
    touch("out");  // the base folder is a file
    model->setBaseFolder(path("out"));
    model->weiterbtnClick();
    // Extraction goes to ".", so running it without having entered the target would scatter files
    // into whatever folder is current. The archive has to fail before the archiver is started.
    EXPECT_EQ(archiver.runs, 0);
    ASSERT_EQ(s().results.size(), 1u);
    EXPECT_EQ(s().results[0].state, "fehlgeschlagen");
    EXPECT_NE(s().results[0].reason.find("kann nicht benutzt werden: ist kein Verzeichnis"),
              std::string::npos)
        << s().results[0].reason;
    EXPECT_EQ(s().closingText.find("erfolgreich"), std::string::npos);
    // The reason is found in the result row. A box would hold up a batch that nobody is watching.
    EXPECT_TRUE(toolkit.boxes.empty());
}

// One combination of the two boxes, with the exact call it should lead to. The name becomes the
// end of the test's name and has to be unique, made of letters and digits.
struct OptionRow {
    const char* name;
    bool dirNames, overWrite;
    const char* call;
};

class RunOptions : public WizardFixture, public ::testing::WithParamInterface<OptionRow> {};

TEST_P(RunOptions, CheckBoxesMapToExtrOptions) {
    walkToOptions({"a.zip"});
    // Both boxes are set in each case, because folder names are ticked from the start and the
    // "None" row would otherwise not be tested.
    model->setUseFolderNames(GetParam().dirNames);
    model->setOverwrite(GetParam().overWrite);
    model->weiterbtnClick();
    // Index 1 is the options call, right after LoadEngine and before any archive is named.
    EXPECT_EQ(archiver.calls[1], GetParam().call);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOptions,
    ::testing::Values(OptionRow{"None", false, false, "ExtrOptions"},
                      OptionRow{"DirNames", true, false, "ExtrOptions DirNames"},
                      OptionRow{"OverWrite", false, true, "ExtrOptions OverWrite"},
                      OptionRow{"Both", true, true, "ExtrOptions DirNames OverWrite"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardFixture, StopDuringTheFirstOfThreeSkipsTheOthers) {
    walkToOptions({"a.zip", "b.zip", "c.zip"});
    // Two files of 40 and 60 bytes. The stop falls between them, so whatever the second file would
    // show gives away progress handled too late.
    archiver.script = {{ProgressType::ByteTotalKnown, "", 100},
                       {ProgressType::FileStarted, "one.txt", 0},
                       {ProgressType::BytesDone, "", 40},
                       {ProgressType::FileStarted, "two.txt", 0},
                       {ProgressType::BytesDone, "", 60}};
    int pumps = 0;
    toolkit.onProcessMessages = [&] {
        // The third pump comes with the third event, the 40 bytes of one.txt. The counter is
        // therefore at 40 when the stop is confirmed.
        if (++pumps == 3)
            model->abbrechen();  // during the first archive
    };
    model->weiterbtnClick();
    // The archive being unpacked is played to its end, but the other two are not started.
    EXPECT_EQ(archiver.runs, 1);
    EXPECT_EQ(s().archiveCounter, "Zip-Datei 1 von 3 bearbeitet");
    // Progress after the stop is not shown.
    EXPECT_EQ(s().fileName, "one.txt");
    EXPECT_EQ(s().byteCounter, "40 von 100 Bytes entpackt");
    // Disabled once the stop is accepted, so the question cannot be asked a second time.
    EXPECT_FALSE(s().stopButton.enabled);
    EXPECT_TRUE(s().extractcancelled);
    EXPECT_EQ(s().page, 4);
    EXPECT_EQ(s().title, "Abbruch");
    EXPECT_EQ(s().closingText, "Sie haben den Entpackvorgang abgebrochen.");
    EXPECT_EQ(toolkit.texts(), Calls{"Wollen Sie den Entpackvorgang wirklich abbrechen?"});
    // A stopped run still has to release the engine.
    EXPECT_EQ(archiver.calls.back(), "UnloadEngine");
}

TEST_F(WizardFixture, AnsweringNoToTheStopChangesNothing) {
    walkToOptions({"a.zip", "b.zip"});
    // The user is asked but declines. The run must go on exactly as if the button had not been
    // pressed.
    toolkit.answers = {BoxAnswer::No};
    archiver.onRun = [&](int archive) {
        if (archive == 0)
            model->abbrechen();
    };
    model->weiterbtnClick();
    EXPECT_EQ(archiver.runs, 2);
    EXPECT_TRUE(s().stopButton.enabled);
    EXPECT_FALSE(s().extractcancelled);
    EXPECT_EQ(s().title, "Fertig");
}

TEST_F(WizardFixture, NextRunClearsTheStop) {
    walkToOptions({"a.zip"});
    // The number passed in goes on counting over both runs, so only the first one is stopped. If
    // the second were stopped as well, the title below could not be "Fertig".
    archiver.onRun = [&](int archive) {
        if (archive == 0)
            model->abbrechen();
    };
    model->weiterbtnClick();
    ASSERT_EQ(s().title, "Abbruch");
    // The restart empties the source folder, so the pages have to be walked through again before
    // another run.
    model->zurueckbtnClick();
    walkToOptions({"a.zip"});
    model->weiterbtnClick();
    EXPECT_EQ(s().title, "Fertig");
    EXPECT_TRUE(s().stopButton.enabled);
}

TEST_F(WizardFixture, ByteCounterIsHeldAtItsMaximum) {
    // Progress events are fed in directly, without a run. A total of zero is legal, as for an
    // archive of empty files, and must give a sensible text.
    model->Archiver1Progress(ProgressType::ByteTotalKnown, "", 0);
    EXPECT_EQ(s().byteCounter, "0 von 0 Bytes entpackt");
    model->Archiver1Progress(ProgressType::ByteTotalKnown, "", 100);
    model->Archiver1Progress(ProgressType::BytesDone, "", 70);
    // 70 and 70 would make 140 of 100, so the position is held at the total.
    model->Archiver1Progress(ProgressType::BytesDone, "", 70);
    EXPECT_EQ(s().byteProgress.position, 100);
    EXPECT_EQ(s().byteCounter, "100 von 100 Bytes entpackt");
    // Adding the largest 64-bit number to 100 would overflow if it were done before the comparison
    // with the maximum.
    model->Archiver1Progress(ProgressType::BytesDone, "", INT64_MAX);
    EXPECT_EQ(s().byteProgress.position, 100);

    // Totals beyond 32 bits are counted in full.
    const std::int64_t big = 5'000'000'000;
    // A new total also starts the count afresh: the next text says 3,000,000,000 and not 100 more.
    // Both numbers are beyond what a signed 32-bit integer can hold.
    model->Archiver1Progress(ProgressType::ByteTotalKnown, "", big);
    model->Archiver1Progress(ProgressType::BytesDone, "", 3'000'000'000);
    EXPECT_EQ(s().byteCounter, "3000000000 von 5000000000 Bytes entpackt");
    // Event kinds that carry no bytes leave the counter alone, even when they bring a number
    // along.
    model->Archiver1Progress(ProgressType::FileCountKnown, "", 7);
    model->Archiver1Progress(ProgressType::BatchFinished, "", 0);
    EXPECT_EQ(s().byteCounter, "3000000000 von 5000000000 Bytes entpackt");
}

TEST_F(WizardFixture, LongArchiveNameIsShortenedForZipnamelabel) {
    // 345 pixels at 10 per character: 34 characters fit.
    walkToOptions({"aaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/c.zip"}, true);
    model->weiterbtnClick();
    // Whole folders are dropped from the front. Leaving out only the first would keep the long
    // second one, still more than 34 characters, so both go and ".../" marks the gap.
    EXPECT_EQ(s().archiveName, ".../c.zip");
}

TEST_F(WizardFixture, FailedArchivesAreNotReportedAsSuccess) {
    walkToOptions({"a.zip", "b.zip", "c.zip"});
    // In the middle it is second whichever way the batch runs, so index 1 below is right in both
    // directions.
    archiver.failingArchives = {path("src") + "/b.zip"};  // in the middle of three
    model->setBaseFolder(path("out"));
    model->weiterbtnClick();
    // One failure does not end the batch: the third archive is still unpacked.
    EXPECT_EQ(archiver.runs, 3);
    EXPECT_EQ(s().title, "Fertig");
    // One failure among three is enough to replace the success text, and the text gives both
    // numbers.
    EXPECT_EQ(s().closingText,
              "Beim Entpacken sind Fehler aufgetreten: 1 von 3 Zip-Dateien konnten "
              "nicht in das Verzeichnis \"" +
                  path("out") + "/\" entpackt werden.");
    ASSERT_EQ(s().results.size(), 3u);
    EXPECT_EQ(s().results[1].name, "b.zip");
    EXPECT_EQ(s().results[1].state, "fehlgeschlagen");
    // The row shows the short reason, while the details keep the full message with its origin,
    // number and severity.
    EXPECT_EQ(s().results[1].reason, "x: CRC-Fehler");
    EXPECT_NE(s().results[1].details.find("[Engine 25, Fehler] x: CRC-Fehler"), std::string::npos);
    EXPECT_EQ(s().results[2].state, "entpackt");
    // No box during the run: the fault is in the result.
    EXPECT_TRUE(toolkit.boxes.empty());

    const std::string report = path("protokoll.txt");
    // The report is written from the results of the finished run, so it is asked for on the last
    // page.
    EXPECT_TRUE(model->saveReport(report));
    std::ifstream in(report);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("2 von 3 Zip-Dateien entpackt, 1 mit Fehlern\n"), std::string::npos)
        << text;
    // A report that cannot be written returns false and shows one message. The run showed none, so
    // the total is exactly one.
    EXPECT_FALSE(model->saveReport(path("no/such/folder/p.txt")));
    EXPECT_EQ(toolkit.texts().size(), 1u);
}

TEST_F(WizardFixture, AnEscapedErrorEndsTheRunOnTheLastPageAndIsShown) {
    walkToOptions({"a.zip", "b.zip"});
    // Unlike a failing archive, this one throws out of the extraction, which ends the whole batch.
    archiver.throwingArchive = path("src") + "/b.zip";  // b.zip comes first
    model->weiterbtnClick();
    // The call that threw is the one counted. a.zip, next in line, is not tried.
    EXPECT_EQ(archiver.runs, 1);
    EXPECT_EQ(s().page, 4);
    // The engine is released on this way out too, otherwise it would stay loaded after the
    // failure.
    EXPECT_EQ(archiver.calls.back(), "UnloadEngine");
    // The wizard must not stay locked in its running state. The user has to be able to close it.
    EXPECT_TRUE(s().nextButton.enabled);
    EXPECT_EQ(s().closingText, "Der Entpackvorgang wurde wegen eines Fehlers vorzeitig beendet.");
    // The error's own text goes into a box, because no result row would carry it.
    EXPECT_EQ(toolkit.texts(), Calls{"Engine kaputt"});
}

TEST_F(WizardFixture, ASecondRunInsideTheFirstIsRefused) {
    walkToOptions({"a.zip"});
    // Message handling lets clicks through while a run is going on. This one asks for a new run
    // from inside the archiver.
    archiver.onRun = [&](int) { model->Button2Click(); };
    model->weiterbtnClick();
    // Had the inner request been accepted, the archiver would have been entered again and this
    // count would be above one.
    EXPECT_EQ(archiver.runs, 1);
    EXPECT_EQ(std::count(archiver.calls.begin(), archiver.calls.end(), "LoadEngine"), 1);
    EXPECT_EQ(s().page, 4);
}

TEST_F(WizardFixture, WithoutAnEngineEveryArchiveFailsWithTheReasonAndNoBox) {
    // The report comes up while the engine is loading, before any archive has been named.
    archiver.onLoad = {ZipReport{ReportOrigin::Component, 10704, ReportSeverity::Error,
                                 "UNPACKER.DLL nicht gefunden !"}};
    walkToOptions({"a.zip", "b.zip"});
    model->weiterbtnClick();
    EXPECT_EQ(s().page, 4);
    // Without an engine no extraction is attempted, yet the wizard goes on to its last page and
    // lists the archives.
    EXPECT_EQ(archiver.runs, 0);
    EXPECT_EQ(s().closingText.find("erfolgreich"), std::string::npos);
    // A single load error has to be copied to both archives, so that each row explains itself.
    for (const ResultRow& row : s().results)
        EXPECT_EQ(row.reason, "UNPACKER.DLL nicht gefunden !");
    EXPECT_TRUE(toolkit.boxes.empty());
}

}  // namespace
