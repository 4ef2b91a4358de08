// libFuzzer target for the central directory reader: the input is the whole
// archive file, held in memory on a fixed drive, read by List unattended.
#include <string>

#include "platform/silent_toolkit.h"
#include "tests/fakes/memory_volumes.h"
#include "zip/ZipArch.h"

namespace {

constexpr const char* ArchiveName = "/archive.zip";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilentToolkit toolkit;
    MemoryVolumes volumes;
    volumes.files[ArchiveName] = std::string(reinterpret_cast<const char*>(data), size);
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    archiver.SetZipFilename(ArchiveName);
    return 0;
}
