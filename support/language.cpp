// Choosing German or English from the environment: see language.h.
#include "support/language.h"

#include <cstdlib>
#include <string_view>

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A locale name such as "de_AT.UTF-8", "en_GB", "C.UTF-8" or "POSIX".
Language localeLanguage(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || startsWith(locale, "C.") ||
        startsWith(locale, "de_") || locale == "de" || startsWith(locale, "de.") ||
        startsWith(locale, "de@"))
        return Language::German;
    return Language::English;
}

}  // namespace

Language chooseLanguage(const std::function<const char*(const char*)>& environment) {
    auto value = [&](const char* name) -> std::string_view {
        const char* v = environment(name);
        return v != nullptr ? std::string_view(v) : std::string_view();
    };
    const std::string_view forced = value("RAVELBOX_LANG");
    if (forced == "de" || startsWith(forced, "de_"))
        return Language::German;
    if (forced == "en" || startsWith(forced, "en_"))
        return Language::English;
    // The first of these that is set and not empty names the messages locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view locale = value(name);
        if (!locale.empty())
            return localeLanguage(locale);
    }
    return Language::German;
}

Language chooseLanguage() {
    return chooseLanguage([](const char* name) { return std::getenv(name); });
}

std::string languageCode(Language language) {
    return language == Language::English ? "en" : "de";
}
