// One input of the rejoin's fuzz target, shared by the target and the test
// that replays its seeds: byte 0 chooses the number of parts (1 to 4), the
// rest is cut into that many equal pieces, held as part files
// (backup001.zip ...) on a fixed drive in memory, and ReadSpan rejoins them,
// unattended, into a new file of `folder` (ending in '/'). Returns the
// rejoin's result; the copy of a successful one is removed again.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/silent_toolkit.h"
#include "tests/fakes/memory_volumes.h"
#include "zip/ZipArch.h"

inline std::int32_t FuzzSpan(const std::uint8_t* data, std::size_t size,
                             const std::string& folder) {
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
    std::string output = folder;
    const std::string last =
        TZipArchiver::PartFileName("/backup000.zip", static_cast<int>(parts - 1));
    const std::int32_t result = archiver.ReadSpan(last, output);
    if (result == 0)
        unlink(output.c_str());
    return result;
}
