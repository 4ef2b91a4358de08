// Window placement and the maker's keys: see csetting.h.
#include "support/csetting.h"

namespace {

// The closing "/" is needed because a name is appended directly to this prefix.
const char* const kMakerKey = "/Software/Quillmere Software/";

// The stored encoding of the window state.
constexpr int kStoredMaximised = 0;
constexpr int kStoredMinimised = 1;
constexpr int kStoredNormal = 2;

// Saving and loading both build the key here, so they meet at the same place: program "Demo" gives
// "/Software/Quillmere Software/Demo/FormSettings".
std::string placementkey(const std::string& program) {
    return kMakerKey + program + "/FormSettings";
}

// Each write throws on failure, so an error midway leaves the values written before it in the
// store.
void savefullplacement(SettingsStore& store, const WindowPlacement& window) {
    switch (window.state()) {
        case WindowState::Normal:
            store.writeInteger("Windowstate", kStoredNormal);
            store.writeInteger("Width", window.width());
            store.writeInteger("Height", window.height());
            store.writeInteger("Left", window.left());
            store.writeInteger("Top", window.top());
            break;
        // A minimised or maximised window keeps the size and position stored
        // while it was last normal, so restoring it brings back that frame.
        case WindowState::Minimised:
            store.writeInteger("Windowstate", kStoredMinimised);
            break;
        case WindowState::Maximised:
            store.writeInteger("Windowstate", kStoredMaximised);
            break;
    }
}

// A missing state, or a number outside 0 to 2 such as 7, leaves the window's state as it is; a
// value that is no integer still throws from readInteger.
void loadwindowstate(const SettingsStore& store, WindowPlacement& window) {
    if (!store.valueExists("Windowstate"))
        return;
    switch (store.readInteger("Windowstate")) {
        case kStoredMaximised:
            window.setState(WindowState::Maximised);
            break;
        case kStoredMinimised:
            window.setState(WindowState::Minimised);
            break;
        case kStoredNormal:
            window.setState(WindowState::Normal);
            break;
        default:
            break;
    }
}

}  // namespace

bool openmakerkey(SettingsStore& store, const std::string& name, const std::string& sub,
                  KeyMode mode) {
    // setRoot closes whatever key was open, so it has to come before openKey. The store stays on
    // the machine-wide root afterwards, even when opening fails.
    store.setRoot(SettingsRoot::MachineWide);
    std::string path = kMakerKey + name;
    if (!sub.empty())
        path += "/" + sub;
    return store.openKey(path, mode);
}

void saveplacement(SettingsStore& store, const WindowPlacement& window, const std::string& program,
                   PlacementMode mode) {
    store.setRoot(SettingsRoot::PerUser);
    if (!store.openKey(placementkey(program), KeyMode::CreateIfMissing))
        return;
    if (mode == PlacementMode::Full) {
        savefullplacement(store, window);
        return;
    }
    // Size and state stored by an earlier full save stay untouched. A key that has only ever
    // received positions has no Height, so a later Full load sets left and top and then throws.
    store.writeInteger("Left", window.left());
    store.writeInteger("Top", window.top());
}

void loadplacement(SettingsStore& store, WindowPlacement& window, const std::string& program,
                   PlacementMode mode) {
    store.setRoot(SettingsRoot::PerUser);
    if (!store.openKey(placementkey(program), KeyMode::OpenExisting))
        return;
    window.setLeft(store.readInteger("Left"));
    window.setTop(store.readInteger("Top"));
    if (mode == PlacementMode::PositionOnly)
        return;
    window.setHeight(store.readInteger("Height"));
    window.setWidth(store.readInteger("Width"));
    // The state comes last, once position and size have been set.
    loadwindowstate(store, window);
}
