// Field splitting: see cstring.h. Texts of any length are accepted.
#include "support/cstring.h"

#include <algorithm>

// Adjacent and trailing delimiters count too: "a,,b" has 3 fields and "," has 2.
unsigned tokencount(const std::string& text, char delimiter) {
    if (text.empty())
        return 0;
    return static_cast<unsigned>(std::count(text.begin(), text.end(), delimiter)) + 1;
}

std::string gettoken(const std::string& text, char delimiter, unsigned number) {
    if (number == 0 || text.empty())
        return std::string();
    std::string::size_type start = 0;
    // Each pass moves `start` just past one more delimiter: for field 3 of "a,b,c" it goes 0, 2,
    // 4.
    for (unsigned field = 1; field < number; ++field) {
        std::string::size_type found = text.find(delimiter, start);
        if (found == std::string::npos)
            return std::string();
        start = found + 1;
    }
    std::string::size_type end = text.find(delimiter, start);
    // After a trailing delimiter `start` equals the text's size, which substr accepts and answers
    // with an empty field.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
