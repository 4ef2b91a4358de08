// The wizard over the real archive component and unzip engine: settings and
// options reach the component, archives are unpacked into their folders, and
// a damaged or missing archive is reported and not counted as a success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/zip_archiver_adapter.h"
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
    ZipArchiverAdapter real{toolkit, volumes};
};

TEST_F(ZipArchiverTest, SettingsAndOptionsReachTheComponent) {
    ArchiverFixedSettings settings;
    settings.AddCompLevel = 9;
    real.ApplySettings(settings);
    EXPECT_FALSE(real.component().Unattended());
    EXPECT_FALSE(real.component().Verbose());
    EXPECT_EQ(real.component().AddCompLevel(), 9);
    EXPECT_EQ(real.component().SFXPath(), "ArchSFX.bin");
    EXPECT_EQ(real.component().SFXCaption(), "Self-extracting Archive");
    EXPECT_EQ(real.component().SFXOverWriteMode(), OvrOpts::OvrConfirm);
    EXPECT_TRUE(real.component().ExtrOptions().Empty());

    ExtrOptionSet options;
    options.add(ExtrOption::ExtrOverWrite);
    real.SetExtrOptions(options);
    EXPECT_EQ(real.component().ExtrOptions(), ExtrOpts{ExtrOptsEnum::ExtrOverWrite});
}

TEST_F(ZipArchiverTest, AMissingArchiveIsAFault) {
    real.SetZipFilename(path("nothere.zip"));
    EXPECT_FALSE(real.RunExtraction());
    EXPECT_FALSE(toolkit.boxes.empty());
}

TEST_F(ZipArchiverTest, WizardUnpacksEachArchiveIntoItsFolder) {
    if (!engineLoads())
        GTEST_SKIP() << "libunpacker.so cannot be loaded in this build";
    makeArchive("src/a.zip", "docs/a.txt");
    makeArchive("src/sub/b.zip", "b.txt");
    const fs::path startedIn = fs::current_path();
    WizardModel wizard(toolkit, real, about, measure);
    wizard.FormCreate();
    wizard.setEdbordner(path("src"));
    wizard.setCheckBox1(true);
    wizard.weiterbtnClick();
    wizard.weiterbtnClick();
    wizard.setEbedir(path("out"));
    wizard.weiterbtnClick();

    EXPECT_EQ(toolkit.texts(), std::vector<std::string>{});
    EXPECT_EQ(fs::current_path(), startedIn);
    EXPECT_TRUE(fs::is_regular_file(root / "out/a/docs/a.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "out/b/b.txt"));
    EXPECT_EQ(fs::file_size(root / "out/b/b.txt"), 11u * 500);
    EXPECT_EQ(wizard.state().Label3, "Zip-Datei 2 von 2 bearbeitet");
    EXPECT_EQ(wizard.state().Label7, "5500 von 5500 Bytes entpackt");
    EXPECT_EQ(wizard.state().textlabel5,
              "Die Dateien erfolgreich in das Verzeichnis \"" + path("out") + "/\" entpackt.");
}

TEST_F(ZipArchiverTest, ADamagedArchiveIsReportedAndNotCalledASuccess) {
    if (!engineLoads())
        GTEST_SKIP() << "libunpacker.so cannot be loaded in this build";
    makeArchive("src/good.zip", "good.txt");
    std::ofstream(root / "src/bad.zip") << "this is not a zip archive at all";
    WizardModel wizard(toolkit, real, about, measure);
    wizard.FormCreate();
    wizard.setEdbordner(path("src"));
    wizard.weiterbtnClick();
    wizard.weiterbtnClick();
    wizard.setEbedir(path("out"));
    wizard.weiterbtnClick();

    EXPECT_FALSE(toolkit.boxes.empty());
    EXPECT_TRUE(fs::is_regular_file(root / "out/good/good.txt"));
    EXPECT_EQ(wizard.state().page, 4);
    EXPECT_EQ(wizard.state().textlabel5.find("erfolgreich"), std::string::npos);
    EXPECT_NE(wizard.state().textlabel5.find("1 von 2"), std::string::npos);
}

// The wizard counts an archive as failed only for reports weighed as errors.
// An archive comment arrives as an engine notice that keeps the id of an
// older component report, here the fault of an earlier archive: it must not
// spoil the archive it belongs to.
TEST(ZipArchiverFault, OnlyErrorsSpoilAnArchive) {
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    std::vector<bool> faults;
    archiver.OnMessage = [&](TZipArchiver& sender, int errCode, const std::string& text) {
        faults.push_back(ZipArchiverAdapter::IsFault(sender, errCode, text));
    };
    archiver.ReportMessage(11036);
    archiver.ReportMessage(10204);
    archiver.ReportMessage(11036);
    UnpackerCallbackRecord comment{};
    comment.CallerObject = &archiver;
    comment.Action = UNPACKER_ACTION_MESSAGE;
    std::string("Dies ist der Archivkommentar.").copy(comment.MessageText, 64);
    TZipArchiver::EngineCallback(&comment);
    EXPECT_EQ(faults, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
