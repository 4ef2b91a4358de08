// Sizes and counts as the wizard shows them: German decimal comma, units of
// 1000 ("1,4 GB"), and the line under the archive list.
#pragma once

#include <cstdint>
#include <string>

// "0 Bytes", "1 Byte", "950 Bytes", "12,3 KB", "1,4 GB": three significant digits at
// most, one decimal below 100 of a unit.
std::string sizeText(std::uint64_t bytes);

// "12 von 500 markiert, 1,4 GB".
std::string selectedText(int ticked, int total, std::uint64_t tickedBytes);

// A number with one decimal and a German comma: 12.34 -> "12,3".
std::string decimalText(double value);
