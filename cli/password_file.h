// --password-file: one password per line, read into memory only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest password file read: a bigger one is a mistake (a device or a
// wrong file named), not a list of passwords.
inline constexpr std::size_t kPasswordFileLimit = 1024 * 1024;

struct PasswordFile {
    bool read = false;                   // false: the file could not be read
    bool tooLarge = false;               // more than kPasswordFileLimit bytes
    bool othersCanRead = false;          // group or others may read it
    std::vector<std::string> passwords;  // in file order; empty lines left out
};

// Reads `path`: lines end at LF, a CR before it is dropped, and a last line
// without a line end counts. The bytes read are wiped once split.
PasswordFile readPasswordFile(const std::string& path);

// Splits the text of a password file into its passwords.
std::vector<std::string> passwordLines(const std::string& text);
