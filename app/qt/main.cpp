// The ravelbox program: the wizard window, or the command line when the
// program is started with arguments.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/about_bridge.h"
#include "app/no_engine_archiver.h"
#include "app/qt/mainform.h"
#include "app/qt/qt_toolkit.h"
#include "support/cfile.h"

#ifdef RAVELBOX_WITH_ZIP_ADAPTER
#include "app/zip_archiver_adapter.h"
#include "platform/volumes/linux_volumes.h"
#endif

// The command line is linked when its layer is part of the build (CMake
// defines RAVELBOX_WITH_CLI then) and its header is there.
#if __has_include("cli/cli.h") && defined(RAVELBOX_WITH_CLI)
#include "cli/cli.h"
#define RAVELBOX_HAS_CLI 1
#endif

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

// ---- Command-line dispatch point ----
// Every start with arguments (--batch, --list, --help, --version, ...) belongs
// to the command-line layer; the wizard itself takes none.
int dispatchCommandLine(int argc, char** argv) {
#ifdef RAVELBOX_HAS_CLI
    return runCommandLine(argc, argv);
#else
    (void)argc;
    (void)argv;
    std::fputs(
        "ravelbox: Der Stapelbetrieb (--batch, --list, --help, --version) ist in diesem "
        "Build noch nicht enthalten.\n",
        stderr);
    return 2;
#endif
}

std::string sharedFolder() {
    try {
        return shareddir();
    } catch (const std::exception&) {
        return {};  // a damaged machine-wide setting only costs the about box
    }
}

int runWizard(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    QtToolkit toolkit(kTitle);
#ifdef RAVELBOX_WITH_ZIP_ADAPTER
    LinuxVolumes volumes;
    ZipArchiverAdapter archiver(toolkit, volumes);
#else
    // A build without the component's extraction driver says so at every run.
    NoEngineArchiver archiver(toolkit);
#endif
    AboutBridge about(sharedFolder(), QCoreApplication::applicationDirPath().toStdString(), &app);
    Tmainform mainform(toolkit, archiver, about);
    toolkit.setParentWindow(&mainform);
    mainform.show();
    return app.exec();
}

// "--gui" opens the wizard even with further arguments: the desktop entry
// starts "ravelbox --gui" with the folders or archives the user dropped.
bool wizardRequested(int argc, char** argv) {
    return argc == 1 || std::string(argv[1]) == "--gui";
}

}  // namespace

int main(int argc, char** argv) {
    if (!wizardRequested(argc, argv))
        return dispatchCommandLine(argc, argv);
    if (!displayAvailable()) {
        std::fputs(
            "ravelbox: Keine grafische Anzeige gefunden (weder DISPLAY noch "
            "WAYLAND_DISPLAY gesetzt); ohne Fenster entpackt \"ravelbox --batch\".\n",
            stderr);
        return 2;
    }
    return runWizard(argc, argv);
}
