// Splitting a text into fields at a delimiter character.
#pragma once

#include <string>

// The number of fields of `text` split at `delimiter`: one more than it holds
// delimiters, and 0 for the empty text.
unsigned tokencount(const std::string& text, char delimiter);

// Field `number` (counted from 1) of `text` split at `delimiter`; the empty
// text when there is no such field. Leading, trailing and adjacent
// delimiters make empty fields.
std::string gettoken(const std::string& text, char delimiter, unsigned number);
