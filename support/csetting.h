// Window placement per user and the maker's machine-wide keys, on the
// settings store.
#pragma once

#include <string>

#include "support/settingsstore.h"
#include "support/windowplacement.h"

// How much of a window's placement is kept: its position only, or position,
// size and state.
enum class PlacementMode { PositionOnly, Full };

// Opens the maker's machine-wide key "/Software/Quillmere Software/<name>"
// (and "/<sub>" when `sub` is not empty) in `store`; true when it is open.
bool openmakerkey(SettingsStore& store, const std::string& name, const std::string& sub,
                  KeyMode mode);

// Writes the placement of `window` to the per-user key of `program`. Does
// nothing when that key cannot be opened or created; throws
// SettingsWriteError when a value cannot be written.
void saveplacement(SettingsStore& store, const WindowPlacement& window, const std::string& program,
                   PlacementMode mode);

// Applies the placement stored for `program` to `window`; does nothing when
// none is stored. Throws SettingsReadError when a value is missing or not an
// integer, keeping what it set before.
void loadplacement(SettingsStore& store, WindowPlacement& window, const std::string& program,
                   PlacementMode mode);
