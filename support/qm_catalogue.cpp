// Reads the messages of a .qm file: see qm_catalogue.h.
#include "support/qm_catalogue.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 16> kMagic = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                                 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
constexpr std::uint8_t kMessagesBlock = 0x69;

// Field tags inside one message record.
enum Field : std::uint8_t {
    kEnd = 1,
    kTranslation = 3,
    kObsolete1 = 5,
    kSourceText = 6,
    kContext = 7,
    kComment = 8,
};

// A length field with this value marks a null string, as distinct from an empty one with length 0.
constexpr std::uint32_t kNullString = 0xffffffffu;

// A bounds-checked reader over the file's bytes, big-endian like the file.
class Reader {
  public:
    // The reader borrows the bytes, so they must outlive it and every span it hands out. `pos_`
    // never passes the end, which keeps the subtractions in the length checks below from wrapping.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ == bytes_.size(); }
    bool byte(std::uint8_t& out) {
        if (pos_ >= bytes_.size())
            return false;
        out = bytes_[pos_++];
        return true;
    }
    bool u32(std::uint32_t& out) {
        if (bytes_.size() - pos_ < 4)
            return false;
        // Each byte is widened before its shift, since a plain byte would be promoted to a signed
        // int. The bytes 00 00 01 02 give 258.
        out = std::uint32_t(bytes_[pos_]) << 24 | std::uint32_t(bytes_[pos_ + 1]) << 16 |
              std::uint32_t(bytes_[pos_ + 2]) << 8 | bytes_[pos_ + 3];
        pos_ += 4;
        return true;
    }
    bool take(std::size_t count, std::span<const std::uint8_t>& out) {
        // Comparing with what is left, rather than adding `count` to `pos_`, cannot overflow
        // however large a length the file claims.
        if (bytes_.size() - pos_ < count)
            return false;
        out = bytes_.subspan(pos_, count);
        pos_ += count;
        return true;
    }
    // A length-prefixed field; a null one reads as empty.
    bool field(std::span<const std::uint8_t>& out) {
        std::uint32_t length = 0;
        if (!u32(length))
            return false;
        // This test has to precede take, which would treat the marker as a huge length and fail.
        if (length == kNullString) {
            out = {};
            return true;
        }
        return take(length, out);
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Expects a code point up to 0x10ffff that is no surrogate; utf16ToUtf8 ensures both. For example
// 0xe4 becomes the two bytes 0xc3 0xa4.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Translations are UTF-16, big-endian; a lone surrogate becomes U+FFFD.
bool utf16ToUtf8(std::span<const std::uint8_t> bytes, std::string& out) {
    if (bytes.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t unit = std::uint32_t(bytes[i]) << 8 | bytes[i + 1];
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
            const std::uint32_t low = std::uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
            if (low >= 0xdc00 && low < 0xe000) {
                // The pair d83d de00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600.
                appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                // Together with the loop's own step this passes over both halves of the pair.
                i += 2;
                continue;
            }
        }
        // Reached by a low surrogate on its own and by a high one at the end or before an ordinary
        // unit; that next unit is then read normally.
        if (unit >= 0xd800 && unit < 0xe000)
            unit = 0xfffd;
        appendUtf8(out, unit);
    }
    return true;
}

std::string bytesText(std::span<const std::uint8_t> bytes) {
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty() && text.back() == '\0')  // older writers ended texts with a NUL
        text.pop_back();
    return text;
}

// The flag is separate from the text because a first translation may be empty and must still keep
// later plural forms from taking its place.
struct Message {
    std::string context, source, translation;
    bool hasTranslation = false;
};

// One record, up to its end tag. Plural forms follow the first translation:
// the first is kept.
bool readMessage(Reader& in, Message& message) {
    for (;;) {
        std::uint8_t tag = 0;
        // Running out of bytes before the end tag makes the record invalid.
        if (!in.byte(tag))
            return false;
        std::span<const std::uint8_t> value;
        switch (tag) {
            case kEnd:
                return true;
            case kTranslation:
                if (!in.field(value))
                    return false;
                // Later plural forms are still read, to move past them, but their text is not
                // converted or checked.
                if (!message.hasTranslation) {
                    if (!utf16ToUtf8(value, message.translation))
                        return false;
                    message.hasTranslation = true;
                }
                break;
            case kObsolete1:
                // This field has a fixed four bytes and no length prefix.
                if (!in.take(4, value))
                    return false;
                break;
            case kSourceText:
            case kContext:
            // The comment is read only to get past it, so messages that differ in nothing else
            // share one key.
            case kComment:
                if (!in.field(value))
                    return false;
                if (tag == kSourceText)
                    message.source = bytesText(value);
                else if (tag == kContext)
                    message.context = bytesText(value);
                break;
            default:
                return false;  // a field this reader does not know: not a file it can use
        }
    }
}

}  // namespace

// One malformed block or record discards everything read so far. A file holding just the magic
// bytes gives an empty catalogue.
std::optional<QmCatalogue> QmCatalogue::read(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    std::span<const std::uint8_t> magic;
    if (!in.take(kMagic.size(), magic) || !std::equal(magic.begin(), magic.end(), kMagic.begin()))
        return std::nullopt;
    QmCatalogue catalogue;
    while (!in.atEnd()) {
        std::uint8_t tag = 0;
        std::span<const std::uint8_t> block;
        if (!in.byte(tag) || !in.field(block))
            return std::nullopt;
        // The whole block has been consumed by now, so skipping it leaves the reader at the next
        // tag.
        if (tag != kMessagesBlock)
            continue;
        // A reader of its own confines the records to this block; a damaged length cannot reach
        // into the next one.
        Reader messages(block);
        while (!messages.atEnd()) {
            Message message;
            if (!readMessage(messages, message))
                return std::nullopt;
            // Empty translations are left out, so find answers null for them. When a key occurs
            // twice, the later message wins.
            if (message.hasTranslation && !message.translation.empty())
                catalogue.messages_.insert_or_assign(key(message.context, message.source),
                                                     std::move(message.translation));
        }
    }
    return catalogue;
}

std::string QmCatalogue::key(std::string_view context, std::string_view source) {
    std::string joined(context);
    // The NUL keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would share a
    // key.
    joined += '\0';
    joined += source;
    return joined;
}

// The pointer refers to the catalogue's own text, so it must not be used after the catalogue is
// gone.
const std::string* QmCatalogue::find(std::string_view context, std::string_view source) const {
    const auto it = messages_.find(key(context, source));
    return it == messages_.end() ? nullptr : &it->second;
}
