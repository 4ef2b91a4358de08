// libFuzzer target for the rejoin of multi-disk sets: the input is cut into
// up to four part files (backup001.zip ...) on a fixed drive held in memory,
// and ReadSpan rejoins them, unattended, into a file of the temporary folder.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/fakes/memory_volumes.h"
#include "zip/ZipArch.h"
#include "zip/fuzz/SilentToolkit.h"

// Byte 0 chooses the number of parts (1 to 4); the rest is cut into that
// many equal pieces.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t parts = data[0] % 4 + 1;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    MemoryVolumes volumes;
    const std::size_t piece = body.size() / parts;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t from = i * piece;
        const std::size_t length = i + 1 == parts ? std::string::npos : piece;
        volumes.files[TZipArchiver::PartFileName("/backup000.zip", static_cast<int>(i))] =
            body.substr(from, length);
    }
    SilentToolkit toolkit;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    const char* tmp = std::getenv("TMPDIR");
    std::string output = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
    const std::string last =
        TZipArchiver::PartFileName("/backup000.zip", static_cast<int>(parts - 1));
    if (archiver.ReadSpan(last, output) == 0)
        unlink(output.c_str());
    return 0;
}
