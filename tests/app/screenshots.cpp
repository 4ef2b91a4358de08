// Writes a PNG of each of the wizard's five pages, filled with a small demo
// batch, and of its dialogs (password, advanced options, preview):
// app_screenshots --screenshot-pages DIR. Used by docs/screenshots/make.sh.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/qt/mainform.h"
#include "tests/app/wizard_fakes.h"
#include "tests/zipformat/record_writer.h"

namespace {

namespace fs = std::filesystem;

// Indexed by page number in save, so the order must follow the wizard's pages and the index must
// stay within 0 to 4.
const char* const kPageFiles[] = {"page0-zip-ordner.png", "page1-zip-dateien.png",
                                  "page2-entpack-optionen.png", "page3-entpack-status.png",
                                  "page4-fertig.png"};

void makeDemoFolder(const fs::path& source) {
    for (const char* name : {"berichte-2025.zip", "handbuch.zip", "fotos/urlaub-2024.zip",
                             "projekte/website.zip", "projekte/alt/sicherung.zip"}) {
        fs::create_directories((source / name).parent_path());
        // Filler instead of real zip data is enough, because the fake archiver never opens the
        // files. Only names and sizes reach the pictures.
        std::ofstream(source / name) << std::string(180'000, 'd');
    }
    // A set of three numbered parts, listed as one line.
    for (int part = 1; part <= 3; ++part) {
        std::ofstream file(source / ("sicherung-2023-00" + std::to_string(part) + ".zip"),
                           std::ios::binary);
        file << std::string(2'000'000, 'p');
        if (part == 3) {
            // Only the last part of a split set carries the end record. Disk numbers in it count
            // from 0, so the third part is disk 2.
            recordwriter::EndFields end;
            end.thisDisk = 2;
            end.centralDirDisk = 2;
            file << recordwriter::EndRecord(end);
        }
    }
}

// Each dialog the window opens is drawn once into DIR under the next name.
bool saveDialog(QDialog& dialog, const QString& dir, const char* file) {
    // Shown without exec, so the call does not block. The events are processed before the grab so
    // that layout and painting are done.
    dialog.show();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QString::fromLatin1(file));
    const bool ok = dialog.grab().save(path, "PNG");
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    dialog.hide();
    return ok;
}

bool save(Tmainform& form, const QString& dir, int page) {
    // Brings the widgets up to date with the model first, since shootPages changes the model
    // directly and not through the controls.
    form.refresh();
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(QString::fromLatin1(kPageFiles[page]));
    if (form.grab().save(file, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
    return false;
}

int shootPages(const QString& dir) {
    const fs::path demo = fs::temp_directory_path() / "ravelbox-demo";
    // Clears what an interrupted earlier run may have left under this fixed name.
    fs::remove_all(demo);
    makeDemoFolder(demo / "Archive");
    // Must come before the settings are saved and the window is created, so that both use the demo
    // file.
    setenv("RAVELBOX_USER_SETTINGS", (demo / "user.ini").c_str(), 1);
    // Folders used before, so the history buttons show.
    RememberedChoices used;
    used.sourceFolders = {(demo / "Archive").string(), (demo / "Downloads").string()};
    used.baseFolders = {(demo / "Entpackt").string()};
    // Saved before the window exists, so the folders are already there when it reads its settings.
    SettingsMemory("Ravelbox").save(used);

    FakeToolkit toolkit;
    FakeArchiver archiver(toolkit);
    FakeAbout about;
    Tmainform form(toolkit, archiver, about);
    form.show();
    WizardModel& m = form.model();
    bool ok = true;

    m.setSourceFolder((demo / "Archive").string());
    m.setIncludeSubfolders(true);
    m.FormShow();
    ok &= save(form, dir, 0);
    m.weiterbtnClick();
    m.setTick(1, false);
    m.markallbtnclick();
    m.setTick(3, false);
    ok &= save(form, dir, 1);
    m.weiterbtnClick();
    m.setBaseFolder((demo / "Entpackt").string());
    ok &= save(form, dir, 2);

    QtWizardDialogs& dialogs = form.extras().dialogs();
    // Takes the place of running the dialog: it is drawn and then answered as cancelled, so
    // nothing waits for input. The function is replaced before each dialog because each picture
    // has its own file name.
    dialogs.runDialog = [&](QDialog& dialog) {
        ok &= saveDialog(dialog, dir, "dialog-erweitert.png");
        return int(QDialog::Rejected);
    };
    if (auto* advanced = form.findChild<QPushButton*>(QStringLiteral("advancedbtn")))
        advanced->click();
    dialogs.runDialog = [&](QDialog& dialog) {
        ok &= saveDialog(dialog, dir, "dialog-vorschau.png");
        return int(QDialog::Rejected);
    };
    m.previewbtnClick();
    dialogs.runDialog = [&](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("passwordedit")))
            edit->setText(QStringLiteral("geheim"));
        ok &= saveDialog(dialog, dir, "dialog-passwort.png");
        return int(QDialog::Rejected);
    };
    ArchiveResult encrypted;
    encrypted.name = "projekte/website.zip";
    m.passwordRequested(encrypted, 2);
    dialogs.runDialog = nullptr;

    // 911360 of 1482752 bytes is about 61 percent, which gives a bar that is clearly under way.
    archiver.script = {{ProgressType::ByteTotalKnown, "", 1'482'752},
                       {ProgressType::FileStarted, "bilder/strand/sonnenuntergang.jpg", 0},
                       {ProgressType::BytesDone, "", 911'360}};
    // A clock that moves a second per look, so the progress line shows a speed.
    std::int64_t clock = 0;
    // Returns 1000, 2000, 3000 and so on, so any two looks differ and the time between them is
    // never zero.
    m.setClock([&clock] { return clock += 1000; });
    // The picture has to be taken during the run, while the status page is showing. For the second
    // archive, index 1, the events are fed to the model by hand first, because the fake plays its
    // script only after this function returns.
    archiver.onRun = [&](int archive) {
        if (archive != 1)
            return;
        for (const auto& e : archiver.script)
            m.Archiver1Progress(e.kind, e.name, e.size);
        ok &= save(form, dir, 3);
    };
    // One archive fails, so page 4 shows a failed row and its reports.
    archiver.failingArchives = {(demo / "Archive/fotos/urlaub-2024.zip").string()};
    m.weiterbtnClick();
    if (auto* list = form.findChild<QTreeWidget*>(QStringLiteral("resultlist"))) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).endsWith(QStringLiteral("urlaub-2024.zip")))
                list->setCurrentItem(list->topLevelItem(i));
    }
    ok &= save(form, dir, 4);
    fs::remove_all(demo);
    // `&=` still calls the save on its right after an earlier failure, so the remaining pictures
    // are attempted and one failure is enough for exit code 1.
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--screenshot-pages") != 0) {
        std::fprintf(stderr, "usage: %s --screenshot-pages DIR\n", argv[0]);
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt gets only the program name and does not see the tool's own arguments. QApplication keeps
    // a reference to this count, so it must be a variable that lives as long as app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return shootPages(QString::fromLocal8Bit(argv[2]));
}
