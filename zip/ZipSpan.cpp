// Rejoining a multi-disk set into one temporary single-disk archive.
#include "zip/ZipArch.h"

std::int32_t TZipArchiver::ReadSpan(const std::string&, std::string& output) {
    output.clear();
    ReportMessage(11024);
    return -9;
}
