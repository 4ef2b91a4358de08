// The Unicode path extra field (id 0x7075): a UTF-8 name stored beside a
// name in some code page, valid while its CRC-32 matches the stored name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nameenc {

// The UTF-8 name of the first Unicode path field in `extra` (a whole extra
// field block) whose version is 1 and whose CRC-32 matches `rawName`;
// nothing when there is none, it is cut short, or it is stale.
std::optional<std::string> unicodePathField(std::string_view extra, std::string_view rawName);

}  // namespace nameenc
