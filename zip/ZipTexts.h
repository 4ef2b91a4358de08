// The archive component's message table (German texts by message id) and the
// formatting that fills their placeholders without using them as a printf format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

#include "zip/ZipMessageIds.h"

// Shown, followed by the id, when the table has no text for an id.
inline constexpr const char* MissingTextPrefix =
    "ZipTextsXX.res is probably not bound to executable\nMissing String ID is: ";

// The version the component reports as `VersionInfo`.
inline constexpr const char* ComponentVersionText = "1.52 K";

// The table text of `id`, or null when the table has none (or an empty one).
const char* FindMessageText(int id);

// Every id the table holds, in ascending order (for tests and tools).
const int* MessageIdsBegin();
const int* MessageIdsEnd();

using MessageArg = std::variant<std::int64_t, std::string>;

// Fills `%s`, `%d` and `%.1d` in `pattern` from `args`, in order; `%%` gives
// one percent sign. Any other '%' sequence is copied as it stands and a
// missing argument fills nothing, so a table text can never misbehave.
std::string FormatMessageText(const std::string& pattern, std::initializer_list<MessageArg> args);
