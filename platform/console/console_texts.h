// The console toolkit's own German texts, translatable: the answer hints of
// its questions and what it says when no answer can be read. The English
// hints name letters the replies accept as well (y, yes; c, cancel).
#pragma once

#include "support/translation.h"

namespace consoletext {

using translation::Text;

inline constexpr Text kNoInputNo = TRANSLATABLE("console", "(nein: keine Eingabe möglich)");
inline constexpr Text kYesNoHint = TRANSLATABLE("console", "[j/n] ");
inline constexpr Text kNoInputCancelled =
    TRANSLATABLE("console", "(abgebrochen: keine Eingabe möglich)");
inline constexpr Text kOkCancelHint = TRANSLATABLE("console", "[Eingabe = OK, a = Abbrechen] ");

}  // namespace consoletext
