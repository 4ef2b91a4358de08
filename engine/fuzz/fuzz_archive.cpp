// libFuzzer target: reads arbitrary bytes as an archive and tests every entry
// (directory reader, name handling, every decoder), writing nothing.
#include <cstddef>
#include <cstdint>

#include "engine/extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unpacker::JobSettings settings;
    settings.archiveName = "fuzz.zip";
    settings.test = true;
    settings.dirNames = true;
    settings.password = "password";
    unpacker::EventSink sink = [](const unpacker::Event&) { return true; };
    bool stopped = false;
    unpacker::runExtraction(data, size, settings, nullptr, sink, stopped);
    return 0;
}
