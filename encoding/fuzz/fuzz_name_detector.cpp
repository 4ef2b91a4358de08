// libFuzzer target for the name detector and decoder: the input is split at
// zero bytes into names (every second one a local header name), detection
// runs over them and every name is decoded with the choice.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "encoding/name_decoder.h"
#include "encoding/name_detector.h"
#include "encoding/unicode_path_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= input.size() && parts.size() < 512) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        parts.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::vector<nameenc::NameSample> samples;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        std::string_view local = i + 1 < parts.size() ? parts[i + 1] : std::string_view();
        if (nameenc::needsGuess(parts[i], false, false)) {
            samples.push_back({parts[i], local});
        }
    }
    nameenc::EncodingChoice choice = nameenc::chooseEncoding(nameenc::NameEncoding::Auto, samples);
    nameenc::NameDecoder decoder(choice);
    for (std::string_view part : parts) {
        (void)decoder.decode(part, false, nameenc::unicodePathField(part, part));
    }
    return 0;
}
