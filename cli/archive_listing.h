// "ravelbox --list ARCHIVE": what the component's directory reader found in
// one archive, entry by entry, with the comment, the start offset and every
// report it made, so users can look into an archive and tests can see the reader.
#pragma once

#include <ostream>
#include <string>

#include "encoding/name_encoding.h"
#include "platform/toolkit.h"
#include "platform/volumes/volumes.h"
#include "zip/ZipRecords.h"

// One listing line: size, compressed size, method, CRC-32, date and time, name.
std::string listingLine(const ZipDirEntry& entry);

// "Deflate", "Stored", "Shrink", ... for every method number the ZIP format
// assigns, else "Methode N"; "*" marks an encrypted entry, "*stark" one under
// PKWARE strong encryption.
std::string methodName(std::uint16_t method, std::uint16_t flags);

// "TT.MM.JJJJ hh:mm:ss" from an MS-DOS date and time.
std::string dosDateTime(std::uint16_t date, std::uint16_t time);

// Reads `path` with the archive component and prints the listing to `out`.
// Disk requests go to `questions`; faults go to `err` under the archive's
// name. Names without the UTF-8 flag are read in `encoding` (Auto guesses;
// the listing then names the code page and how sure the guess is). Returns
// 0, or 1 when the directory could not be read.
int listArchive(const std::string& path, Toolkit& questions, VolumeSystem& volumes,
                std::ostream& out, std::ostream& err,
                nameenc::NameEncoding encoding = nameenc::NameEncoding::Auto);
