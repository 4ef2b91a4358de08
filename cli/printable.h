// Names and texts from archives are outside input: before they reach a
// terminal, control characters (escape sequences included) are replaced so
// an archive cannot rewrite the screen or fake a line.
#pragma once

#include <string>

// `text` with every control character except the line feed (and, unless
// `keepLineFeeds`, that too) replaced by "?".
std::string printable(const std::string& text, bool keepLineFeeds = true);
