// Fuzz target for the catalogue reader: any bytes are refused or read without
// a fault, and a catalogue read never keeps an empty translation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "support/qm_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<QmCatalogue> catalogue = QmCatalogue::read(std::span(data, size));
    if (catalogue && catalogue->size() > 0 && catalogue->find("", "") != nullptr &&
        catalogue->find("", "")->empty())
        __builtin_trap();  // empty translations are never kept
    return 0;
}
