// Entry names: decoding the stored bytes to UTF-8, turning a name into a safe
// relative path below the current folder, and matching selection patterns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "encoding/name_decoder.h"
#include "engine/zip_directory.h"

namespace unpacker {

// IBM437 bytes to UTF-8; bytes below 0x80 stay as they are.
std::string cp437ToUtf8(std::string_view bytes);

bool isValidUtf8(std::string_view text);

// The entry's name as UTF-8: the UTF-8 flag, then a matching Unicode path
// field, then bytes that already form valid UTF-8, else IBM437.
std::string decodeEntryName(const ZipEntry& entry);

// Archive comments follow the same rule as names without the UTF-8 flag.
std::string decodeComment(std::string_view raw);

// The archive's name encoding under the job's setting: forced, or guessed
// from the names that need a guess (none for ASCII and UTF-8 archives, which
// then cost one pass over their names).
nameenc::EncodingChoice chooseNameEncoding(const ZipDirectory& directory,
                                           nameenc::NameEncoding setting);

// The entry's name as UTF-8 with the archive's chosen encoding: the UTF-8
// flag, a matching Unicode path field, valid UTF-8, then the chosen page.
std::string decodeEntryName(const ZipEntry& entry, nameenc::NameDecoder& decoder);

// The verbose notice naming the encoding: "Kodierung der Namen: cp866 (sicher)".
std::string nameEncodingNote(const nameenc::EncodingChoice& choice);

// Whether a backslash in this entry's name separates folders: only in pure
// ASCII names without '/' from MS-DOS, OS/2 and Windows hosts.
bool backslashSeparates(const ZipEntry& entry);

struct SafeName {
    std::vector<std::string> parts;  // path components, none empty, "." or ".."
    std::string problem;             // why the name is refused; empty when usable
    bool changed = false;            // control characters were replaced
};

// Turns a decoded name into path components that stay below the current
// folder, or says why it cannot.
SafeName makeSafeName(std::string_view utf8Name, bool backslashIsSeparator);

// Link targets stay inside the extraction folder: relative, with '..' only as
// leading components and never more of them than the link's own depth.
bool linkTargetStaysInside(std::string_view target, size_t linkDepth);

// '*' matches any run of characters ('/' included), '?' exactly one
// character; everything else matches itself. The whole name must match.
bool matchPattern(std::string_view pattern, std::string_view name);

// Replaces control characters, for names and comments shown in messages.
std::string printable(std::string_view text, bool keepLineBreaks = false);

}  // namespace unpacker
