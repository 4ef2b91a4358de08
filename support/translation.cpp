// The installed catalogue and the lookups through it: see translation.h.
#include "support/translation.h"

#include <utility>

namespace translation {

namespace {

// The one catalogue of the program, installed at start (none: German).
std::unique_ptr<const Catalogue>& installed() {
    // A static inside the function is built at the first call, so it exists even for a caller that
    // runs during static initialisation.
    static std::unique_ptr<const Catalogue> catalogue;
    return catalogue;
}

}  // namespace

void install(std::unique_ptr<const Catalogue> catalogue) {
    // The replaced catalogue is destroyed here, and with it any string whose pointer tr() gave
    // out.
    installed() = std::move(catalogue);
}

const char* tr(const char* context, const char* source) {
    const std::unique_ptr<const Catalogue>& catalogue = installed();
    // A null source comes back as null.
    if (catalogue == nullptr || source == nullptr || context == nullptr)
        return source;
    const std::string* found = catalogue->find(context, source);
    // An empty translation counts as none.
    return found != nullptr && !found->empty() ? found->c_str() : source;
}

const char* Text::c_str() const {
    return tr(context, source);
}

std::string fill(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A "%" at the very end is copied as it is.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char next = pattern[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < args.size()) {
            // Arguments are not scanned again: "%2 von %1" with {"3", "1"} gives "1 von 3", and a
            // "%" inside an argument stays.
            out += args[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            // A number without an argument stays readable: "%3" with two arguments comes out as
            // "%3".
            out += c;
        }
    }
    return out;
}

}  // namespace translation
