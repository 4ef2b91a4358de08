// Wiring of the wizard window: see wizard_window.h.
#include "app/qt/wizard_window.h"

#include <QApplication>
#include <exception>
#include <string>

#include "app/about_bridge.h"
#include "app/qt/qt_toolkit.h"
#include "batch/zip_batch_archiver.h"
#include "platform/volumes/linux_volumes.h"
#include "support/cfile.h"

namespace {

const char kTitle[] = "Ravelbox";

std::string sharedFolder() {
    try {
        return shareddir();
    } catch (const std::exception&) {
        return {};  // a damaged machine-wide setting only costs the about box
    }
}

// What the window uses and must outlive it: made before the window (as its
// first base), released after it.
struct WizardParts {
    WizardParts()
        : toolkit(kTitle),
          archiver(toolkit, volumes),
          about(sharedFolder(), QCoreApplication::applicationDirPath().toStdString(), qApp) {}
    QtToolkit toolkit;
    LinuxVolumes volumes;
    ZipBatchArchiver archiver;
    AboutBridge about;
};

class WizardWindow : private WizardParts, public Tmainform {
  public:
    WizardWindow() : WizardParts(), Tmainform(toolkit, archiver, about) {
        toolkit.setParentWindow(this);
    }
};

}  // namespace

std::unique_ptr<Tmainform> CreateWizardWindow() {
    return std::make_unique<WizardWindow>();
}
