// A translation catalogue read from a compiled Qt Linguist file (.qm), in
// plain C++, so the command line without Qt reads the same catalogue as the
// wizard. Only what lrelease writes by default is used: the messages block
// with context, source text and translation of every message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/translation.h"

class QmCatalogue : public translation::Catalogue {
  public:
    // The catalogue in `bytes`; nothing when they are not a readable .qm file
    // (a damaged catalogue leaves the program in German rather than half
    // translated).
    static std::optional<QmCatalogue> read(std::span<const std::uint8_t> bytes);

    const std::string* find(std::string_view context, std::string_view source) const override;
    std::size_t size() const { return messages_.size(); }

  private:
    static std::string key(std::string_view context, std::string_view source);

    // Context, a NUL and the source, all UTF-8, to the translation in UTF-8.
    std::map<std::string, std::string> messages_;
};
