// Runs an archive's entry names, as outside bytes, through everything the
// batch core derives from them (path components, the smart shape, placed
// paths, numbered names) and checks what must always hold: no component is
// empty, ".", ".." or holds a separator, and a smart result is one such
// component. Shared by the fuzz target and the replay of its seeds.
#pragma once

#include <cstddef>
#include <cstdint>

// `data`: names separated by '\n'; the first byte of each line, when it is
// '/', marks a Unix host and the next one '!' a link. False when a rule broke.
bool checkEntryNames(const std::uint8_t* data, std::size_t size);
