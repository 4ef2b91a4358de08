// The wizard's whole batch, timed the way `ravelbox --batch` is: the window
// as the program builds it (Qt toolkit, batch core, real component and
// engine) on the offscreen platform, walked through its pages to the run.
// Usage: rbx_wizard_bench SOURCE TARGET   (sub-folders included)
// Prints the archives unpacked and failed; exit 1 when any failed.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/qt/wizard_window.h"
#include "batch/archive_set.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    // The wizard would stop at a box; say it here instead.
    if (listBatchItems(source, true).empty()) {
        std::fprintf(stderr, "%s: no *.zip in %s\n", argv[0], source.c_str());
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A settings store of its own, so the user's remembered options play no part.
    const std::string settings = target + ".ini";
    setenv("RAVELBOX_USER_SETTINGS", settings.c_str(), 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::unique_ptr<Tmainform> form = CreateWizardWindow();
    form->show();
    QApplication::processEvents();
    WizardModel& wizard = form->model();
    wizard.setSourceFolder(source);
    wizard.setIncludeSubfolders(true);
    wizard.weiterbtnClick();
    wizard.weiterbtnClick();
    wizard.setBaseFolder(target);
    wizard.weiterbtnClick();  // the whole run, with the window's redraws and pumps
    QApplication::processEvents();
    const BatchResult& result = wizard.lastResult();
    const int failed = static_cast<int>(result.archives.size()) - result.unpacked();
    std::printf("%d archives unpacked, %d failed\n", result.unpacked(), failed);
    std::remove(settings.c_str());
    return wizard.state().page == WizardModel::kDonePage && failed == 0 ? 0 : 1;
}
