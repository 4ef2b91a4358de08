// Converts names from one code page to UTF-8 with glibc's iconv. One
// converter serves one code page and may be used for many names; it is not
// shared between threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/name_encoding.h"

namespace nameenc {

class CodePageConverter {
  public:
    explicit CodePageConverter(NameEncoding encoding);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    NameEncoding encoding() const { return encoding_; }

    // The bytes as UTF-8, or nothing when they are no valid text of this code
    // page (a byte the page leaves undefined, a cut double-byte character).
    // Bytes below 0x80 of the single-byte pages always stay as they are.
    std::optional<std::string> toUtf8(std::string_view bytes);

  private:
    NameEncoding encoding_;
    void* handle_ = nullptr;  // iconv_t
};

}  // namespace nameenc
