// German size texts for the archive list and the progress line.
#include "app/size_text.h"

#include <array>
#include <cmath>
#include <cstdio>

// snprintf follows the C locale, which may already write a comma; only a point is replaced, so
// both cases end up with a comma.
std::string decimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string result = text;
    for (char& c : result)
        if (c == '.')
            c = ',';
    return result;
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes == 1)
        return "1 Byte";
    if (bytes < 1000)
        return std::to_string(bytes) + " Bytes";
    static constexpr std::array<const char*, 5> kUnits = {"KB", "MB", "GB", "TB", "PB"};
    // The first division is done here, so unit 0 is already KB. The loop stops at PB, and larger
    // values just grow in number.
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // Rounded first, so 999.96 KB is shown as "1,0 MB" rather than "1000,0 KB".
    while (unit + 1 < kUnits.size() && std::round(value * 10.0) >= 10000.0) {
        value /= 1000.0;
        ++unit;
    }
    // The limit is 99.95 because one decimal would round anything from there up to "100,0". 12345
    // bytes give "12,3 KB", 250000 give "250 KB".
    const std::string number = value < 99.95
                                   ? decimalText(value)
                                   : std::to_string(static_cast<long long>(std::llround(value)));
    return number + " " + kUnits[unit];
}

std::string selectedText(int ticked, int total, std::uint64_t tickedBytes) {
    return std::to_string(ticked) + " von " + std::to_string(total) + " markiert, " +
           sizeText(tickedBytes);
}
