// How plausible one name reads in one code page. The detector adds these
// up over a whole archive; nothing here knows about archives.
#pragma once

#include <string_view>

#include "encoding/name_encoding.h"

namespace nameenc {

struct NameScore {
    double score = 0;    // letters and common characters add, odd ones subtract
    int oddities = 0;    // box drawing, controls, odd symbols, case flips, mixed scripts
    int characters = 0;  // characters that came from bytes of 0x80 and up
};

// Scores `utf8`, the reading of `raw` in `page`. Single-byte pages are
// judged by the characters they give: letters of one script in a sensible
// case pattern count for the page, box drawing, controls, rare symbols,
// lower-to-upper flips inside a word and words mixing scripts count against
// it. East Asian pages are judged by where each double-byte character lies
// in its standard, whose tables put the frequent characters first (JIS
// level 1 and kana, GB2312 level 1, Big5's frequent block, the KS X 1001
// Hangul block), with a small bonus for very common characters.
NameScore scoreName(NameEncoding page, std::string_view raw, std::string_view utf8);

}  // namespace nameenc
