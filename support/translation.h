// Our own texts are written in German. A text that may be shown in another
// language is declared with TRANSLATABLE and looked up in the catalogue the
// program installs at start; without a catalogue every text is its German
// source. Plain C++: the batch core and the command line use it as well as
// the wizard.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace translation {

// A German source text and the part of the program it belongs to. It turns
// into the text of the installed catalogue's language wherever a string is
// taken from it.
struct Text {
    const char* context;
    const char* source;

    // The translated text; the pointer stays valid for the program's life.
    const char* c_str() const;
    std::string str() const { return c_str(); }
    operator std::string() const { return c_str(); }
};

inline std::string operator+(const Text& text, const std::string& rest) {
    return text.str() + rest;
}
inline std::string operator+(const std::string& first, const Text& text) {
    return first + text.c_str();
}
inline std::ostream& operator<<(std::ostream& out, const Text& text) {
    return out << text.c_str();
}

// The translations of one language, by context and German source.
class Catalogue {
  public:
    virtual ~Catalogue() = default;
    // The translation, or null when the catalogue has none for the text.
    virtual const std::string* find(std::string_view context, std::string_view source) const = 0;
};

// Makes `catalogue` the language of every text from now on; null goes back
// to German. Called once at program start, before any text is shown.
void install(std::unique_ptr<const Catalogue> catalogue);

// The translation of `source` in `context`, or `source` itself.
const char* tr(const char* context, const char* source);

// `pattern` with %1 ... %9 replaced by `args` in order; "%%" stands for "%".
// The translated pattern may put the numbers in another order.
std::string fill(std::string_view pattern, const std::vector<std::string>& args);
// The translated `pattern`, filled in.
inline std::string fill(const Text& pattern, const std::vector<std::string>& args) {
    return fill(std::string_view(pattern.c_str()), args);
}

}  // namespace translation

// Declares a translatable German text: TRANSLATABLE("wizard", "Fertig").
// `make translations-update` collects every text declared so into the
// catalogue's source (translations/ravelbox_en.ts).
#define TRANSLATABLE(context, text) (::translation::Text{context, text})
