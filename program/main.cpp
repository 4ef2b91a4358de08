// The ravelbox program: the one place that knows both front-ends. With
// arguments it is the command line; without, the wizard window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/qt/wizard_window.h"
#include "cli/cli.h"

namespace {

const char kTitle[] = "Ravelbox";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt would abort with a platform-plugin error where there is no display.
bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

int runWizard(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    std::unique_ptr<Tmainform> mainform = CreateWizardWindow();
    mainform->show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Every start with arguments (--batch, --list, --help, --version, ...)
    // belongs to the command line; the wizard itself takes none.
    if (argc > 1)
        return runCommandLine(argc, argv);
    if (!displayAvailable()) {
        std::fputs(
            "ravelbox: Keine grafische Anzeige gefunden (weder DISPLAY noch "
            "WAYLAND_DISPLAY gesetzt); ohne Fenster entpackt \"ravelbox --batch\".\n",
            stderr);
        return 2;
    }
    return runWizard(argc, argv);
}
