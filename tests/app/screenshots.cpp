// Writes PNG pictures of the wizard for the documentation:
//   app_screenshots --screenshot-pages DIR [--lang de|en]
// Used by docs/screenshots/make.sh, which runs it once per language.
//
// German pictures keep their names (page0-zip-ordner.png ...); English ones
// get "-en" before ".png". Every picture is taken when its window exists:
//   page0 ... page4    the five pages over a demo batch with one failed archive
//   about              the about box (libabout.so beside this program)
//   advanced-options   "Erweitert…" on page 2 (advancedbtn / advanceddialog)
//   password-dialog    a real run over a fine, an encrypted and a broken
//   result-failed      archive: the password question (passworddialog) and
//                      the result page with the failed archive
// A window that this build does not have is skipped with a note.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/about_bridge.h"
#include "app/qt/mainform.h"
#include "app/qt/qt_language.h"
#include "app/qt/wizard_window.h"
#include "tests/app/wizard_fakes.h"
#include "translations/catalogues.h"

namespace {

namespace fs = std::filesystem;

const char* const kPageFiles[] = {"page0-zip-ordner", "page1-zip-dateien", "page2-entpack-optionen",
                                  "page3-entpack-status", "page4-fertig"};

class Shooter {
  public:
    Shooter(QString dir, Language language) : dir_(std::move(dir)), language_(language) {}

    bool save(QWidget& widget, const char* name) {
        QApplication::processEvents();
        const QString suffix =
            language_ == Language::English ? QStringLiteral("-en.png") : QStringLiteral(".png");
        const QString file = QDir(dir_).filePath(QString::fromLatin1(name) + suffix);
        if (widget.grab().save(file, "PNG")) {
            std::printf("%s\n", file.toLocal8Bit().constData());
            return true;
        }
        std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
        ok_ = false;
        return false;
    }
    void skip(const char* name, const char* why) {
        std::fprintf(stderr, "skipped %s: %s\n", name, why);
    }
    bool ok() const { return ok_; }

  private:
    QString dir_;
    Language language_;
    bool ok_ = true;
};

// Runs `inspect` on the modal window named `name` once it opens; false when
// none opened within the action.
bool whenModalOpens(const char* name, const std::function<void()>& action,
                    const std::function<void(QWidget*)>& inspect) {
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (seen || modal == nullptr || modal->objectName() != QLatin1String(name))
            return;
        seen = true;
        inspect(modal);
    });
    watch.start(20);
    action();
    watch.stop();
    return seen;
}

void makeDemoFolder(const fs::path& source) {
    for (const char* name : {"berichte-2025.zip", "handbuch.zip", "fotos/urlaub-2024.zip",
                             "projekte/website.zip", "projekte/alt/sicherung.zip"}) {
        fs::create_directories((source / name).parent_path());
        std::ofstream(source / name) << "demo";
    }
}

// The five pages over the scripted archiver, one archive failing.
void shootPages(Shooter& shooter, const fs::path& demo) {
    makeDemoFolder(demo / "Archive");
    FakeToolkit toolkit;
    FakeArchiver archiver(toolkit);
    FakeAbout about;
    Tmainform form(toolkit, archiver, about);
    form.show();
    WizardModel& m = form.model();
    auto save = [&](int page) {
        form.refresh();
        shooter.save(form, kPageFiles[page]);
    };

    m.setSourceFolder((demo / "Archive").string());
    m.setIncludeSubfolders(true);
    m.FormShow();
    save(0);
    m.weiterbtnClick();
    m.setTick(1, false);
    m.markallbtnclick();
    m.setTick(3, false);
    save(1);
    m.weiterbtnClick();
    m.setBaseFolder((demo / "Entpackt").string());
    save(2);

    if (auto* advanced = form.findChild<QPushButton*>(QStringLiteral("advancedbtn"))) {
        const bool seen = whenModalOpens(
            "advanceddialog", [&] { advanced->click(); },
            [&](QWidget* dialog) {
                shooter.save(*dialog, "advanced-options");
                if (auto* d = qobject_cast<QDialog*>(dialog))
                    d->reject();
                else
                    dialog->close();
            });
        if (!seen)
            shooter.skip("advanced-options", "advancedbtn opened no advanceddialog");
    } else {
        shooter.skip("advanced-options", "this build has no advancedbtn");
    }

    archiver.script = {{ProgressType::ByteTotalKnown, "", 1'482'752},
                       {ProgressType::FileStarted, "bilder/strand/sonnenuntergang.jpg", 0},
                       {ProgressType::BytesDone, "", 911'360}};
    archiver.onRun = [&](int archive) {
        if (archive != 1)
            return;
        for (const auto& e : archiver.script)
            m.Archiver1Progress(e.kind, e.name, e.size);
        save(3);
    };
    // One archive fails, so page 4 shows a failed row and its reports.
    archiver.failingArchives = {(demo / "Archive/fotos/urlaub-2024.zip").string()};
    m.weiterbtnClick();
    if (auto* list = form.findChild<QTreeWidget*>(QStringLiteral("resultlist"))) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).endsWith(QStringLiteral("urlaub-2024.zip")))
                list->setCurrentItem(list->topLevelItem(i));
    }
    save(4);
}

void shootAbout(Shooter& shooter) {
    AboutBridge bridge("", QCoreApplication::applicationDirPath().toStdString(), qApp);
    if (!bridge.loadaboutlib()) {
        shooter.skip("about", "no libabout.so beside this program");
        return;
    }
    whenModalOpens(
        "aboutbox", [&] { bridge.infobtnClick(); },
        [&](QWidget* box) {
            shooter.save(*box, "about");
            box->close();
        });
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The real window over real archives: a fine one, one encrypted with the
// password "secret" and a broken one.
void shootRealRun(Shooter& shooter, const fs::path& demo) {
    const fs::path source = demo / "Echt";
    fs::create_directories(demo / "inhalt");
    std::ofstream(demo / "inhalt/liesmich.txt") << "Hallo\n";
    fs::create_directories(source);
    const std::string in = "cd '" + (demo / "inhalt").string() + "' && zip -q ";
    if (!run(in + "'" + (source / "bilder.zip").string() + "' liesmich.txt") ||
        !run(in + "-P secret '" + (source / "geheim.zip").string() + "' liesmich.txt")) {
        shooter.skip("password-dialog", "zip is not installed");
        return;
    }
    std::ofstream(source / "kaputt.zip") << "PK\x03\x04 kaputt";

    std::unique_ptr<Tmainform> form = CreateWizardWindow();
    form->show();
    form->findChild<QLineEdit*>(QStringLiteral("edbordner"))
        ->setText(QString::fromStdString(source.string()));
    auto* weiter = form->findChild<QPushButton*>(QStringLiteral("weiterbtn"));
    weiter->click();
    weiter->click();
    form->findChild<QLineEdit*>(QStringLiteral("ebedir"))
        ->setText(QString::fromStdString((demo / "Ziel").string()));
    const bool asked = whenModalOpens(
        "passworddialog", [&] { weiter->click(); },
        [&](QWidget* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("passwordedit")))
                edit->setText(QStringLiteral("secret"));
            shooter.save(*dialog, "password-dialog");
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->accept();
        });
    if (!asked)
        shooter.skip("password-dialog", "this build asks no password (passworddialog)");
    if (auto* list = form->findChild<QTreeWidget*>(QStringLiteral("resultlist"))) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QStringLiteral("kaputt.zip"))
                list->setCurrentItem(list->topLevelItem(i));
    }
    form->refresh();
    shooter.save(*form, "result-failed");
    form->hide();
}

int shootAll(const QString& dir, Language language) {
    const fs::path demo = fs::temp_directory_path() / "ravelbox-demo";
    fs::remove_all(demo);
    fs::create_directories(demo);
    setenv("RAVELBOX_USER_SETTINGS", (demo / "user.ini").c_str(), 1);
    Shooter shooter(dir, language);
    shootPages(shooter, demo);
    shootAbout(shooter);
    shootRealRun(shooter, demo);
    fs::remove_all(demo);
    return shooter.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool english =
        argc == 5 && std::strcmp(argv[3], "--lang") == 0 && std::strcmp(argv[4], "en") == 0;
    const bool german = argc == 3 || (argc == 5 && std::strcmp(argv[3], "--lang") == 0 &&
                                      std::strcmp(argv[4], "de") == 0);
    if (std::strcmp(argc > 1 ? argv[1] : "", "--screenshot-pages") != 0 || (!english && !german)) {
        std::fprintf(stderr, "usage: %s --screenshot-pages DIR [--lang de|en]\n", argv[0]);
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const Language language = english ? Language::English : Language::German;
    // The about library reads the language from the environment as well.
    setenv("RAVELBOX_LANG", english ? "en" : "de", 1);
    useLanguage(language);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    installQtCatalogue(language);
    return shootAll(QString::fromLocal8Bit(argv[2]), language);
}
