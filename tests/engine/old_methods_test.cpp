// Archives of the old DOS methods (Shrink, Reduce, Implode), made at test time
// by the test-only compressors: the engine extracts them byte for byte, also
// behind traditional encryption; every peer at hand that decodes a method
// gives the same bytes; damaged data is an error that leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "tests/engine/codecs/implode_encoder.h"
#include "tests/engine/codecs/reduce_encoder.h"
#include "tests/engine/codecs/sample_data.h"
#include "tests/engine/codecs/shrink_encoder.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"
#include "tests/engine/zipcrypto_writer.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::MessageCode;
using unpacker::test::Bytes;

// Used for writing the archives, for the engine's jobs and for the peers' command lines. It goes
// into those unquoted, so it must hold no spaces or shell characters.
constexpr const char* kPassword = "alt-und-geheim";

// One way to compress, with the method number and flags that the entry header must carry for it.
// The label becomes the test name, so it has to be unique and alphanumeric, and it is also the key
// that Peer::variants is searched for.
struct Variant {
    std::string label;
    uint16_t method;
    uint16_t flags;
    std::function<Bytes(const Bytes&)> compress;
};

// Reduce with factors 1 to 4 has the ZIP methods 2 to 5, hence 1 + factor: factor 3 gives method 4
// and the label Reduce3. The lambda keeps its own copy of the factor because it is called after
// this function has returned.
Variant reduceVariant(unsigned factor) {
    return {"Reduce" + std::to_string(factor), static_cast<uint16_t>(1 + factor), 0,
            [factor](const Bytes& data) {
                unpacker::test::ReduceOptions options;
                options.factor = factor;
                return unpacker::test::reduce(data, options);
            }};
}

// The label names the window and the number of trees, so (true, false) gives Implode8K2. Both
// choices also go into the header through options.flags(), since an Implode decoder learns them
// only from there and would misread the stream with other values.
Variant implodeVariant(bool bigWindow, bool literalTree) {
    unpacker::test::ImplodeOptions options;
    options.bigWindow = bigWindow;
    options.literalTree = literalTree;
    return {std::string("Implode") + (bigWindow ? "8K" : "4K") + (literalTree ? "3" : "2"), 6,
            options.flags(),
            [options](const Bytes& data) { return unpacker::test::implode(data, options); }};
}

std::vector<Variant> variants() {
    return {{"Shrink", 1, 0, [](const Bytes& data) { return unpacker::test::shrink(data); }},
            reduceVariant(1),
            reduceVariant(2),
            reduceVariant(3),
            reduceVariant(4),
            implodeVariant(true, true),
            implodeVariant(true, false),
            implodeVariant(false, true),
            implodeVariant(false, false)};
}

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The samples as entries of one archive, optionally encrypted.
std::string archiveOf(const Variant& variant, bool encrypted,
                      const std::function<void(std::string&)>& damage = {}) {
    std::vector<ZipItem> items;
    for (const auto& sample : unpacker::test::samples()) {
        ZipItem item = entry(std::string(sample.name) + ".dat", text(sample.bytes), variant.method);
        item.flags = variant.flags;
        std::string stored = text(variant.compress(sample.bytes));
        // The damage comes before the encryption, so decryption still succeeds and it is the
        // decompressor that meets the broken bytes. The empty sample is left alone, which gives
        // the damage test one entry that must still come out.
        if (damage && !sample.bytes.empty()) {
            damage(stored);
        }
        if (encrypted) {
            // Added with OR, because an Implode variant already has its window and tree bits in
            // the flags.
            item.flags |= 0x0001;
            // A new writer for each entry, since traditional encryption starts its keys afresh
            // from the password every time. The CRC is that of the plain data, also when the
            // compressed data has been damaged.
            stored = ZipCryptoWriter(kPassword).encrypt(stored, crcOf(item.data));
        }
        item.rawData = stored;
        items.push_back(item);
    }
    return buildZip(items);
}

void expectSamplesIn(const fs::path& folder) {
    for (const auto& sample : unpacker::test::samples()) {
        const fs::path file = folder / (std::string(sample.name) + ".dat");
        // ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(fs::exists(file)) << file;
        // Compared inside EXPECT_TRUE, so a failure prints the path and not the contents of both
        // files.
        EXPECT_TRUE(readFile(file) == text(sample.bytes)) << file;
    }
}

class OldMethodTest : public EngineTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(OldMethodTest, ExtractsPlainAndEncrypted) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        const fs::path target = root_ / (encrypted ? "encrypted" : "plain");
        fs::create_directory(target);
        // The job extracts into the working folder. A fresh one for each round keeps files of the
        // plain round from standing in for those of the encrypted round, and the archive stays
        // outside it.
        fs::current_path(target);
        writeFile(root_ / "old.zip", archiveOf(GetParam(), encrypted));
        JobRun job;
        job.archive = (root_ / "old.zip").string();
        // Also given for the plain archive, where it must make no difference.
        job.password = kPassword;
        job.run();
        EXPECT_EQ(job.codes(), std::vector<int32_t>{}) << job.messages();
        // Counts the empty sample too, so an entry without data is a success like the others.
        EXPECT_EQ(job.result, static_cast<int32_t>(unpacker::test::samples().size()));
        expectSamplesIn(target);
    }
}

// Damage every entry: cut its data in half, or overwrite bytes in its middle.
TEST_P(OldMethodTest, DamagedDataIsAnErrorAndWritesNothing) {
    // With 100 bytes of data the first way keeps bytes 0 to 49 and the second changes bytes 50 to
    // 89; with 30 bytes the second stops at byte 29. XOR with a value other than zero changes
    // every byte it touches.
    const std::vector<std::function<void(std::string&)>> damages = {
        [](std::string& data) { data.resize(data.size() / 2); },
        [](std::string& data) {
            for (size_t i = data.size() / 2; i < data.size() && i < data.size() / 2 + 40; ++i) {
                data[i] = static_cast<char>(data[i] ^ 0xA5);
            }
        },
    };
    for (size_t d = 0; d < damages.size(); ++d) {
        for (bool encrypted : {false, true}) {
            SCOPED_TRACE("damage " + std::to_string(d) + (encrypted ? " encrypted" : " plain"));
            const fs::path target =
                root_ / ("damaged" + std::to_string(d) + (encrypted ? "e" : "p"));
            fs::create_directory(target);
            fs::current_path(target);
            writeFile(root_ / "bad.zip", archiveOf(GetParam(), encrypted, damages[d]));
            JobRun job;
            job.archive = (root_ / "bad.zip").string();
            job.password = kPassword;
            job.run();
            // Only the empty entry survives: it has no data to damage.
            EXPECT_EQ(job.result, 1) << job.messages();
            // Where the damage shows depends on the method and the data: the decoder may reject
            // the stream, or may decode it to the wrong length or the wrong bytes. Any of the
            // three codes will do, but no other.
            for (int32_t code : job.codes()) {
                EXPECT_TRUE(code == static_cast<int32_t>(MessageCode::DataError) ||
                            code == static_cast<int32_t>(MessageCode::CrcError) ||
                            code == static_cast<int32_t>(MessageCode::SizeMismatch))
                    << job.messages();
            }
            // Lists the whole folder instead of looking for the sample names, so a temporary file
            // left behind fails the test as well.
            std::vector<std::string> left;
            for (const auto& item : fs::directory_iterator(target)) {
                left.push_back(item.path().filename().string());
            }
            EXPECT_EQ(left, std::vector<std::string>{"empty.dat"});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, OldMethodTest, ::testing::ValuesIn(variants()),
                         [](const auto& info) { return info.param.label; });

// Methods the engine still refuses are refused by name, and nothing is written.
TEST_F(EngineTest, RefusedMethodsAreNamed) {
    // Method 11 stands for numbers without a name, which are reported as "unbekannt".
    const std::vector<std::pair<uint16_t, std::string>> refused = {
        {7, "Tokenizing"},      {10, "PKWARE DCL Implode"},
        {16, "IBM z/OS CMPSC"}, {18, "IBM TERSE"},
        {19, "IBM LZ77 z"},     {94, "MP3"},
        {96, "JPEG"},           {97, "WavPack"},
        {11, "unbekannt"}};
    for (const auto& [method, name] : refused) {
        SCOPED_TRACE(name);
        ZipItem item = entry("m.bin", "data", method);
        item.rawData = "data";
        writeFile(root_ / "refused.zip", buildZip({item}));
        JobRun job;
        job.archive = (root_ / "refused.zip").string();
        job.run();
        // Exactly one code: the refusal must not be followed by a second error about the same
        // entry.
        EXPECT_EQ(job.codes(),
                  std::vector<int32_t>{static_cast<int32_t>(MessageCode::UnsupportedMethod)});
        EXPECT_NE(job.messages().find("Kompressionsmethode " + std::to_string(method) + " (" +
                                      name + ")"),
                  std::string::npos)
            << job.messages();
        EXPECT_TRUE(fs::is_empty("."));
    }
}

// Another extractor and the variants it decodes as we do. 7-Zip and Info-ZIP
// unzip agree with each other and with us on Shrink and Implode. Debian 12's
// unar 1.10.1 refuses Reduce, starts afresh after Shrink's partial clearing
// (where the other two keep the previous code) and stumbles over two-tree
// Implode with matches of two bytes, so it checks three-tree Implode only.
// No installed tool decodes Reduce.
struct Peer {
    std::string program;
    std::string command;  // {archive}, {folder} and {password} are replaced
    // Spelled exactly like Variant::label. A label that matches nothing raises no error; the peer
    // is just passed over for that variant.
    std::vector<std::string> variants;
};

std::vector<Peer> peers() {
    const std::vector<std::string> shrinkAndImplode = {"Shrink", "Implode8K3", "Implode8K2",
                                                       "Implode4K3", "Implode4K2"};
    return {
        {"7zz", "7zz x -y -bso0 -bse0 -bsp0 -p{password} -o{folder} {archive}", shrinkAndImplode},
        {"unzip", "unzip -qq -o -P {password} {archive} -d {folder}", shrinkAndImplode},
        {"unar", "unar -q -f -D -p {password} -o {folder} {archive}", {"Implode8K3", "Implode4K3"}},
    };
}

// The shell's command -v ends with status 0 only if it finds the program, and nothing is run.
bool programExists(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Replaces every occurrence and searches from the start each time, so the value must not contain
// the key, or the loop would never end.
std::string fill(std::string command, const std::string& key, const std::string& value) {
    for (size_t at = command.find(key); at != std::string::npos; at = command.find(key)) {
        command.replace(at, key.size(), value);
    }
    return command;
}

class PeerCrossCheck : public EngineTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(PeerCrossCheck, EveryPeerAtHandGivesTheSameBytes) {
    const Variant& variant = GetParam();
    std::vector<std::string> checked;
    std::vector<std::string> missing;
    for (const Peer& peer : peers()) {
        const auto& list = peer.variants;
        // Comes before the check for the program, so that `missing` names only peers that could
        // have decoded this variant.
        if (std::find(list.begin(), list.end(), variant.label) == list.end()) {
            continue;
        }
        if (!programExists(peer.program)) {
            missing.push_back(peer.program);
            continue;
        }
        checked.push_back(peer.program);
        for (bool encrypted : {false, true}) {
            SCOPED_TRACE(peer.program + (encrypted ? " encrypted" : " plain"));
            const std::string name = peer.program + (encrypted ? "-e" : "-p");
            const fs::path archive = root_ / (name + ".zip");
            // Peer and round are both part of the name, as in peer-7zz-e, so no peer can pass on
            // files that another one wrote.
            const fs::path folder = root_ / ("peer-" + name);
            fs::create_directory(folder);
            writeFile(archive, archiveOf(variant, encrypted));
            std::string command = fill(peer.command, "{archive}", archive.string());
            command = fill(command, "{folder}", folder.string());
            command = fill(command, "{password}", kPassword);
            // An EXPECT, so the files are still compared after a bad exit status and the report
            // shows both.
            EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
            expectSamplesIn(folder);
        }
    }
    // Skips only if no peer ran at all; one that did is enough for a result, and absent ones then
    // go unmentioned. For Reduce no peer is listed, so the reason stops after "no installed tool
    // decodes Reduce1" and asks for no installation.
    if (checked.empty()) {
        std::string why = "no installed tool decodes " + variant.label;
        for (const std::string& program : missing) {
            why += "; " + program + " is missing (scripts/setup-deps.sh installs it)";
        }
        GTEST_SKIP() << why;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, PeerCrossCheck, ::testing::ValuesIn(variants()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace enginetest
