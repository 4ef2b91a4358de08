// Qt's own texts (the Yes/No buttons, the file dialog, the context menus of
// edits) in the language of ours: Qt speaks English by itself, and its German
// catalogue comes from the system's Qt translations.
#pragma once

#include "support/language.h"

// Installs Qt's catalogue for `language` into the running application; false
// when it is not installed on the system (Qt's texts then stay English).
// Needs the QApplication; called once before the window is made.
bool installQtCatalogue(Language language);

// Lets the tr() texts of our Qt classes follow the same catalogue as every
// other text of ours (support/translation.h), whichever language is in use
// when a text is asked for. Installed once per application; later calls do
// nothing.
void installOwnTexts();
