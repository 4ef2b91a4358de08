// Replays the archive fuzzer's kept inputs through the path the fuzzer takes:
// crash-<fault>.bin files that once failed, seed-*.bin inputs it generated
// that reach deep into the reader and decoders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/extraction.h"

namespace {

void replay(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::string data = content.str();
    unpacker::JobSettings settings;
    settings.archiveName = path.filename().string();
    settings.test = true;
    settings.dirNames = true;
    settings.password = "password";
    unpacker::EventSink sink = [](const unpacker::Event&) { return true; };
    bool stopped = false;
    unpacker::runExtraction(reinterpret_cast<const uint8_t*>(data.data()), data.size(), settings,
                            nullptr, sink, stopped);
}

TEST(FuzzReplay, RegressionInputsRunCleanly) {
    std::filesystem::path folder = RAVELBOX_FUZZ_REGRESSIONS;
    if (!std::filesystem::exists(folder)) {
        GTEST_SKIP() << "no regression inputs";
    }
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(item.path().filename().string());
        replay(item.path());
    }
}

}  // namespace
