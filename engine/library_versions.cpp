// The library versions line: see library_versions.h.
#include "engine/library_versions.h"

#include <bzlib.h>
#include <isa-l.h>
#include <lzma.h>
#include <openssl/crypto.h>
#include <zstd.h>

#include <string>

namespace unpacker {
namespace {

// ISA-L has no run-time query: the version of its header.
std::string isalVersion() {
    return std::to_string(ISAL_MAJOR_VERSION) + "." + std::to_string(ISAL_MINOR_VERSION) + "." +
           std::to_string(ISAL_PATCH_VERSION);
}

// bzip2 answers "1.0.8, 13-Jul-2019": the version is the part before the comma.
std::string bzip2Version() {
    const std::string full = BZ2_bzlibVersion();
    return full.substr(0, full.find(','));
}

std::string describeLibraries() {
    return "ISA-L " + isalVersion() + ", bzip2 " + bzip2Version() + ", liblzma " +
           lzma_version_string() + ", zstd " + ZSTD_versionString() + ", OpenSSL " +
           OpenSSL_version(OPENSSL_VERSION_STRING);
}

}  // namespace

const char* libraryVersions() {
    static const std::string line = describeLibraries();
    return line.c_str();
}

}  // namespace unpacker
