// The ravelbox program: the one place that knows both front-ends. With
// arguments it is the command line; without, the wizard window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/qt/qt_language.h"
#include "app/qt/wizard_window.h"
#include "cli/cli.h"
#include "program/display_check.h"
#include "support/translation.h"
#include "translations/catalogues.h"

namespace {

const char kTitle[] = "Ravelbox";

constexpr translation::Text kNoDisplay = TRANSLATABLE(
    "program",
    "ravelbox: Keine grafische Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY gesetzt); "
    "ohne Fenster entpackt \"ravelbox --batch\".");

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

constexpr translation::Text kDisplayGone =
    TRANSLATABLE("program",
                 "ravelbox: Die grafische Anzeige %1 antwortet nicht; ohne Fenster entpackt "
                 "\"ravelbox --batch\".");

// Qt would abort with a platform-plugin error where there is no display.
bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

// The X display Qt would connect to, when it is a local one that is gone
// (a stale DISPLAY in a terminal whose X server has ended); empty otherwise.
std::string unansweredDisplay() {
    if (isSet("QT_QPA_PLATFORM") || isSet("WAYLAND_DISPLAY") || !isSet("DISPLAY"))
        return {};
    const std::string display = std::getenv("DISPLAY");
    return localDisplayAnswers(display) ? std::string() : display;
}

int runWizard(int argc, char** argv, Language language) {
    QApplication app(argc, argv);
    installQtCatalogue(language);
    QApplication::setApplicationName(QString::fromLatin1(kTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    std::unique_ptr<Tmainform> mainform = CreateWizardWindow();
    // The folders or archives after "--gui", as the desktop entry passes
    // them (%F); QApplication has taken its own options out of argv by now.
    if (argc > 2)
        mainform->model().openPaths(std::vector<std::string>(argv + 2, argv + argc));
    mainform->show();
    return app.exec();
}

// "--gui" opens the wizard even with further arguments: the desktop entry
// starts "ravelbox --gui" with the folders or archives the user dropped.
bool wizardRequested(int argc, char** argv) {
    return argc == 1 || std::string(argv[1]) == "--gui";
}

}  // namespace

int main(int argc, char** argv) {
    const Language language = chooseLanguage();
    useLanguage(language);
    // Every other start with arguments (--batch, --list, --help, --version,
    // ...) belongs to the command line.
    if (!wizardRequested(argc, argv))
        return runCommandLine(argc, argv);
    if (!displayAvailable()) {
        std::fprintf(stderr, "%s\n", kNoDisplay.c_str());
        return 2;
    }
    if (const std::string gone = unansweredDisplay(); !gone.empty()) {
        std::fprintf(stderr, "%s\n", translation::fill(kDisplayGone, {gone}).c_str());
        return 2;
    }
    return runWizard(argc, argv, language);
}
