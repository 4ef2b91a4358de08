// The language of Ravelbox's texts: German or English. It follows the
// locale's messages category (LC_ALL, then LC_MESSAGES, then LANG): German
// for de_*, C and POSIX (and when none is set), English for every other
// locale. RAVELBOX_LANG=de or en overrides the locale.
#pragma once

#include <functional>
#include <string>

enum class Language { German, English };

// `environment` answers a variable's value, or null when it is not set.
Language chooseLanguage(const std::function<const char*(const char*)>& environment);

// The language from the process's own environment.
Language chooseLanguage();

// "de" or "en".
std::string languageCode(Language language);
