// The languages Ravelbox ships: German, the language its texts are written
// in, and English from the compiled-in catalogue.
#pragma once

#include "support/language.h"

// Makes `language` the language of every text of ours; German needs no
// catalogue. Called by the programs at start, before any text is shown.
void useLanguage(Language language);
