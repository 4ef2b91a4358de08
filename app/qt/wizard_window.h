// The wizard window as the program runs it: the Qt toolkit, the disk
// volumes, the batch core over the real archive component and the about
// bridge, wired once here for the program and for the GUI tests alike.
#pragma once

#include <memory>

#include "app/qt/mainform.h"

// Builds the window with everything it needs; it owns them and releases
// them with itself. A QApplication must exist before it is called.
std::unique_ptr<Tmainform> CreateWizardWindow();
