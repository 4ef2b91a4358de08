// "ravelbox --list ARCHIVE": what the component's directory reader found in
// one archive, entry by entry, with the comment, the start offset and every
// report it made, so users can look into an archive and tests can see the reader.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "encoding/name_detector.h"
#include "encoding/name_encoding.h"
#include "platform/toolkit.h"
#include "platform/volumes/volumes.h"
#include "zip/ZipRecords.h"
#include "zip/ZipReport.h"

// One listing line: size, compressed size, method, CRC-32, date and time, name.
std::string listingLine(const ZipDirEntry& entry);

// "Deflate", "Stored", "Shrink", ... for every method number the ZIP format
// assigns, else "Methode N"; "*" marks an encrypted entry, "*stark" one under
// PKWARE strong encryption.
std::string methodName(std::uint16_t method, std::uint16_t flags);

// "TT.MM.JJJJ hh:mm:ss" from an MS-DOS date and time.
std::string dosDateTime(std::uint16_t date, std::uint16_t time);

// What the component's directory reader found in one archive.
struct ListedReport {
    int id;
    ReportSeverity severity;
    std::string text;
};

struct ArchiveListing {
    bool read = false;  // false: the directory could not be read
    std::vector<ZipDirEntry> entries;
    std::string comment;
    std::int64_t startOffset = 0;
    nameenc::EncodingChoice encoding;
    std::vector<ListedReport> reports;  // every report, in order
};

// Reads the directory of `path`; disk requests go to `questions`.
ArchiveListing readArchiveListing(const std::string& path, Toolkit& questions,
                                  VolumeSystem& volumes, nameenc::NameEncoding encoding);

// Prints the reports that belong on the error stream: errors, and every
// report when the directory could not be read.
void printListingFaults(const std::string& path, const ArchiveListing& listing, std::ostream& err);

// Reads `path` with the archive component and prints the listing to `out`.
// Disk requests go to `questions`; faults go to `err` under the archive's
// name. Names without the UTF-8 flag are read in `encoding` (Auto guesses;
// the listing then names the code page and how sure the guess is). Returns
// 0, or 1 when the directory could not be read.
int listArchive(const std::string& path, Toolkit& questions, VolumeSystem& volumes,
                std::ostream& out, std::ostream& err,
                nameenc::NameEncoding encoding = nameenc::NameEncoding::Auto);
