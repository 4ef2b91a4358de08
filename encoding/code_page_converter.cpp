// iconv-based conversion: see code_page_converter.h.
#include "encoding/code_page_converter.h"

#include <iconv.h>

#include <cerrno>

#include "encoding/utf8_text.h"

namespace nameenc {
namespace {

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

}  // namespace

CodePageConverter::CodePageConverter(NameEncoding encoding) : encoding_(encoding) {
    if (encoding != NameEncoding::Utf8 && encoding != NameEncoding::Auto) {
        iconv_t handle = iconv_open("UTF-8", iconvName(encoding));
        handle_ = handle == kNoHandle ? nullptr : handle;
    }
}

CodePageConverter::~CodePageConverter() {
    if (handle_ != nullptr) {
        iconv_close(static_cast<iconv_t>(handle_));
    }
}

std::optional<std::string> CodePageConverter::toUtf8(std::string_view bytes) {
    if (encoding_ == NameEncoding::Utf8) {
        return isValidUtf8(bytes) ? std::optional(std::string(bytes)) : std::nullopt;
    }
    if (handle_ == nullptr) {
        return std::nullopt;
    }
    auto handle = static_cast<iconv_t>(handle_);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state per name
    // No character of these pages takes more than 3 UTF-8 bytes per input
    // byte, plus room for the final flush.
    std::string out(bytes.size() * 3 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    if (iconv(handle, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(handle, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace nameenc
