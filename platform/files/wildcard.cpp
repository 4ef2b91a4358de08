// Wildcard matching: see wildcard.h.
#include "platform/files/wildcard.h"

#include <cstddef>

namespace {

char upperascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool iscontinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length in bytes of the character that starts at `at`: a lead byte and the
// continuation bytes after it (at most three), so broken UTF-8 still advances.
std::size_t characterlength(const std::string& text, std::size_t at) {
    std::size_t length = 1;
    while (length < 4 && at + length < text.size() && iscontinuation(text[at + length]))
        ++length;
    return length;
}

}  // namespace

// Greedy matching with one back-track point, the last "*" seen: on a mismatch
// that "*" swallows one more character and matching resumes after it. This
// keeps the work at pattern length times name length, whatever the pattern.
bool matcheswildcard(const std::string& pattern, const std::string& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterlength(name, n);
        } else if (p < pattern.size() && upperascii(pattern[p]) == upperascii(name[n])) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            p = star + 1;
            resume += characterlength(name, resume);
            n = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
