// Replacing control characters before output: see printable.h.
#include "cli/printable.h"

// Works byte by byte: bytes from 0x80 up pass unchanged, so UTF-8 names stay whole and the length
// is kept.
std::string printable(const std::string& text, bool keepLineFeeds) {
    std::string out = text;
    for (char& c : out) {
        auto byte = static_cast<unsigned char>(c);
        bool control = byte < 0x20 || byte == 0x7f;
        if (control && !(keepLineFeeds && c == '\n'))
            c = '?';
    }
    return out;
}
