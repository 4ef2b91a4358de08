// Which disk of a multi-disk set an archive file is, read from its end of
// central directory record: the last part of a set says so there, a
// single-file archive says disk 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The number of the disk (0-based) that the end record in the tail `bytes`
// of an archive names as its own; nullopt when the tail holds no end record.
// A ZIP64 end record's disk is taken from its locator.
std::optional<std::uint32_t> EndRecordDisk(const unsigned char* bytes, std::size_t size);

// The same for the file at `path`, reading at most its last 64 KiB and the
// end record; nullopt when the file cannot be read or holds no end record.
std::optional<std::uint32_t> EndRecordDiskOfFile(const std::string& path);
