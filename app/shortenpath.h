// Fits a path into a pixel width by replacing its leading folders with "...".
// The width of a text comes from the caller, so the rule has no toolkit in it.
#pragma once

#include <string>

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The width, in pixels, of the text in the font being measured for.
    virtual int textWidth(const std::string& text) const = 0;
};

// Returns `path` when it fits `width`; otherwise replaces the leading folders,
// one at a time from the left, by ".../" until it fits; when no folder is left
// the bare file name is returned, even if it is still too wide.
std::string shortenpath(const std::string& path, const TextMeasure& measure, int width);
