// The wizard over the batch core, the real archive component and the unzip
// engine: fixed settings reach the component, archives are unpacked into
// their folders, and a damaged archive is reported in the result list, not
// in a box, and not counted as a success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "batch/zip_batch_archiver.h"
#include "platform/volumes/linux_volumes.h"
#include "tests/app/wizard_fakes.h"

namespace {

namespace fs = std::filesystem;

class ZipArchiverTest : public WizardFixture {
  protected:
    // A deflated archive with one file in a folder, written by Python's zipfile.
    void makeArchive(const std::string& relative, const std::string& member) {
        fs::create_directories((root / relative).parent_path());
        const std::string command =
            "python3 -c \"import sys, zipfile\n"
            "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr(sys.argv[2], 'Hallo Welt\\n' * 500)\" '" +
            (root / relative).string() + "' '" + member + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The engine is found through the program's run path, which a sanitizer's
    // dlopen interceptor hides; such a build cannot unpack at all.
    bool engineLoads() {
        FakeToolkit quiet;
        TZipArchiver probe(quiet, volumes);
        return probe.QueryEngineVersion() != 0;
    }

    LinuxVolumes volumes;
    ZipBatchArchiver real{toolkit, volumes};
};

TEST_F(ZipArchiverTest, FixedSettingsReachTheComponent) {
    EXPECT_FALSE(real.component().Unattended());  // disk requests still ask
    EXPECT_FALSE(real.component().Verbose());
    EXPECT_EQ(real.component().AddCompLevel(), 9);
    EXPECT_EQ(real.component().SFXPath(), "ArchSFX.bin");
    EXPECT_EQ(real.component().SFXCaption(), "Self-extracting Archive");
    EXPECT_EQ(real.component().SFXOverWriteMode(), OvrOpts::OvrConfirm);
    EXPECT_TRUE(real.component().ExtrOptions().Empty());
}

TEST_F(ZipArchiverTest, AMissingArchiveIsAReportNotABox) {
    std::vector<ZipReport> reports;
    real.SetOnReport([&](const ZipReport& r) { reports.push_back(r); });
    real.SetZipFilename(path("nothere.zip"));
    real.RunExtraction();
    EXPECT_TRUE(toolkit.boxes.empty());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().id, 10102);
    EXPECT_EQ(reports.back().severity, ReportSeverity::Error);
}

TEST_F(ZipArchiverTest, WizardUnpacksEachArchiveIntoItsFolder) {
    if (!engineLoads())
        GTEST_SKIP() << "libunpacker.so cannot be loaded in this build";
    makeArchive("src/a.zip", "docs/a.txt");
    makeArchive("src/sub/b.zip", "b.txt");
    const fs::path startedIn = fs::current_path();
    WizardModel wizard(toolkit, real, about, measure);
    wizard.FormCreate();
    wizard.setSourceFolder(path("src"));
    wizard.setIncludeSubfolders(true);
    wizard.weiterbtnClick();
    wizard.weiterbtnClick();
    wizard.setBaseFolder(path("out"));
    wizard.weiterbtnClick();

    EXPECT_EQ(toolkit.texts(), std::vector<std::string>{});
    EXPECT_EQ(fs::current_path(), startedIn);
    EXPECT_TRUE(fs::is_regular_file(root / "out/a/docs/a.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "out/b/b.txt"));
    EXPECT_EQ(fs::file_size(root / "out/b/b.txt"), 11u * 500);
    EXPECT_EQ(wizard.state().archiveCounter, "Zip-Datei 2 von 2 bearbeitet");
    EXPECT_EQ(wizard.state().byteCounter, "5500 von 5500 Bytes entpackt");
    EXPECT_EQ(wizard.state().closingText,
              "Die Dateien erfolgreich in das Verzeichnis \"" + path("out") + "/\" entpackt.");
}

TEST_F(ZipArchiverTest, ADamagedArchiveIsReportedAndNotCalledASuccess) {
    if (!engineLoads())
        GTEST_SKIP() << "libunpacker.so cannot be loaded in this build";
    makeArchive("src/good.zip", "good.txt");
    std::ofstream(root / "src/bad.zip") << "this is not a zip archive at all";
    WizardModel wizard(toolkit, real, about, measure);
    wizard.FormCreate();
    wizard.setSourceFolder(path("src"));
    wizard.weiterbtnClick();
    wizard.weiterbtnClick();
    wizard.setBaseFolder(path("out"));
    wizard.weiterbtnClick();

    EXPECT_TRUE(toolkit.boxes.empty());
    EXPECT_TRUE(fs::is_regular_file(root / "out/good/good.txt"));
    ASSERT_EQ(wizard.state().results.size(), 2u);
    EXPECT_EQ(wizard.state().page, 4);
    EXPECT_EQ(wizard.state().closingText.find("erfolgreich"), std::string::npos);
    EXPECT_NE(wizard.state().closingText.find("1 von 2"), std::string::npos);
}

// OnReport weighs by origin and id: an archive comment arrives as an engine
// notice even when an older component fault's id is still stored.
TEST(ZipArchiverReports, CarryOriginIdAndWeight) {
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    std::vector<ZipReport> reports;
    archiver.OnReport = [&](TZipArchiver&, const ZipReport& r) { reports.push_back(r); };
    archiver.ReportMessage(11036);
    archiver.ReportMessage(10204);
    UnpackerCallbackRecord comment{};
    comment.CallerObject = &archiver;
    comment.Action = UNPACKER_ACTION_MESSAGE;
    std::string("Dies ist der Archivkommentar.").copy(comment.MessageText, 64);
    TZipArchiver::EngineCallback(&comment);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].origin, ReportOrigin::Component);
    EXPECT_EQ(reports[0].severity, ReportSeverity::Error);
    EXPECT_EQ(reports[1].id, 10204);
    EXPECT_EQ(reports[1].severity, ReportSeverity::Warning);
    EXPECT_EQ(reports[2].origin, ReportOrigin::Engine);
    EXPECT_EQ(reports[2].severity, ReportSeverity::Info);
    EXPECT_EQ(reports[2].text, "Dies ist der Archivkommentar.");
}

}  // namespace
