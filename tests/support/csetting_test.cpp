// Tests of window placement and the maker's keys (support/csetting) and of
// the shared folder built on them (support/cfile), on temporary INI files.
#include "support/csetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cfile.h"
#include "tests/support/settings_fixture.h"

namespace {

// Drives window placement and the shared folder lookup through INI files on disk: a test writes a
// settings file or saves a window, calls the code with a fresh store, and compares what comes
// back. Windows are RecordedWindow objects whose -1 fields show which setters were not used. User
// settings feed the placement tests, machine-wide settings the maker key and shared folder tests.
// The tables add section headers to bare value lines, so a row shows only what matters to it.
const std::string kSection = "[Software/Quillmere Software/Ravelbox/FormSettings]\n";

// RecordedWindow has virtual functions and so is no aggregate; this helper stands in for the brace
// initialisation it cannot have.
RecordedWindow window(int x, int y, int w, int h, WindowState s) {
    RecordedWindow made;
    made.x = x;
    made.y = y;
    made.w = w;
    made.h = h;
    made.s = s;
    return made;
}

// Equal to a default RecordedWindow, so comparing with it shows that loading changed nothing.
const RecordedWindow kUntouched = window(-1, -1, -1, -1, WindowState::Normal);

class Placement : public SettingsFiles {
  protected:
    // Begins with an untouched window and a new store on each call. Since save does the same, no
    // store object links the two, and a test sees what really reached the file.
    RecordedWindow load(PlacementMode mode) {
        RecordedWindow restored;
        SettingsStore store;
        loadplacement(store, restored, "Ravelbox", mode);
        return restored;
    }
    void save(const RecordedWindow& shown, PlacementMode mode) {
        SettingsStore store;
        saveplacement(store, shown, "Ravelbox", mode);
    }
    // The names of the values stored in the placement key.
    std::vector<std::string> storedValues() {
        SettingsStore store;
        std::vector<std::string> found;
        // A key that was never written cannot be opened in this mode, which gives an empty list
        // instead of creating the key.
        if (!store.openKey("/Software/Quillmere Software/Ravelbox/FormSettings",
                           KeyMode::OpenExisting)) {
            return found;
        }
        // The result follows this order, not the order in the file, so expected lists must be
        // written the same way.
        for (const char* name : {"Left", "Top", "Width", "Height", "Windowstate"}) {
            if (store.valueExists(name))
                found.push_back(name);
        }
        return found;
    }
};

TEST_F(Placement, FirstStartChangesNothingAndClosingStoresPosition) {
    EXPECT_EQ(load(PlacementMode::PositionOnly), kUntouched);
    // Loading must not create the settings file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(userFile()));

    save(window(120, -30, 500, 400, WindowState::Normal), PlacementMode::PositionOnly);
    EXPECT_EQ(storedValues(), (std::vector<std::string>{"Left", "Top"}));
    // Width and height stay at -1 because this mode neither stored nor restored them; the negative
    // top of -30 survives the round trip.
    EXPECT_EQ(load(PlacementMode::PositionOnly), window(120, -30, -1, -1, WindowState::Normal));
}

TEST_F(Placement, PositionOnlyIgnoresStoredSizeAndState) {
    writeUser(kSection + "Left=1\nTop=2\nWidth=3\nHeight=4\nWindowstate=0\n");
    EXPECT_EQ(load(PlacementMode::PositionOnly), window(1, 2, -1, -1, WindowState::Normal));
}

struct SaveCase {
    const char* label;
    WindowState state;
    std::vector<std::string> written;
    RecordedWindow restored;  // after a normal close stored 10,20 300x200 earlier
};

// Placement already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second copy of that base.
class FullSave : public Placement, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FullSave, WritesByStateAndRestoresEarlierFrame) {
    const SaveCase& c = GetParam();
    // Saving into empty settings shows exactly which values a state writes: a minimised or
    // maximised window stores Windowstate alone.
    save(window(5, 6, 7, 8, c.state), PlacementMode::Full);
    EXPECT_EQ(storedValues(), c.written);

    // Now an ordinary frame is stored first. Saving 5,6 7x8 as maximised must leave that frame in
    // place, so loading gives 10,20 300x200 with state Maximised; a normal window overwrites it
    // and comes back as 5,6 7x8.
    save(window(10, 20, 300, 200, WindowState::Normal), PlacementMode::Full);
    save(window(5, 6, 7, 8, c.state), PlacementMode::Full);
    EXPECT_EQ(load(PlacementMode::Full), c.restored);
}

INSTANTIATE_TEST_SUITE_P(
    States, FullSave,
    ::testing::Values(SaveCase{"Normal",
                               WindowState::Normal,
                               {"Left", "Top", "Width", "Height", "Windowstate"},
                               window(5, 6, 7, 8, WindowState::Normal)},
                      SaveCase{"Minimised",
                               WindowState::Minimised,
                               {"Windowstate"},
                               window(10, 20, 300, 200, WindowState::Minimised)},
                      SaveCase{"Maximised",
                               WindowState::Maximised,
                               {"Windowstate"},
                               window(10, 20, 300, 200, WindowState::Maximised)}),
    [](const auto& info) { return std::string(info.param.label); });

struct LoadCase {
    const char* label;
    std::string values;  // lines of the placement key
    PlacementMode mode;
    bool fails;               // with SettingsReadError
    RecordedWindow restored;  // what was set, also when it failed part-way
};

class LoadPlacement : public Placement, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadPlacement, AppliesStoredValuesInOrder) {
    const LoadCase& c = GetParam();
    writeUser(kSection + c.values);
    // Declared outside the throwing call so that the values set before a failure can still be
    // compared.
    RecordedWindow restored;
    SettingsStore store;
    if (c.fails) {
        EXPECT_THROW(loadplacement(store, restored, "Ravelbox", c.mode), SettingsReadError);
    } else {
        EXPECT_NO_THROW(loadplacement(store, restored, "Ravelbox", c.mode));
    }
    EXPECT_EQ(restored, c.restored);
}

constexpr auto kFull = PlacementMode::Full;
constexpr auto kPosition = PlacementMode::PositionOnly;

// The part-way results pin down the order Left, Top, Height, Width, Windowstate, each value being
// applied before the next is read. With Height missing, Width=3 is never reached and both stay -1;
// with a list as Width, Height=4 is already set. A missing or non-numeric value throws, and so
// does 4294967296, which is 2 to the power of 32 and too big for a 32-bit int. Windowstate is more
// lenient: it may be absent, and an unknown number such as 7 is ignored, but text still throws.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadPlacement,
    ::testing::Values(
        LoadCase{"OnlyWindowstate", "Windowstate=0\n", kFull, true, kUntouched},
        LoadCase{"UnknownWindowstateIgnored", "Left=1\nTop=2\nWidth=3\nHeight=4\nWindowstate=7\n",
                 kFull, false, window(1, 2, 3, 4, WindowState::Normal)},
        LoadCase{"NoWindowstate", "Left=1\nTop=2\nWidth=3\nHeight=4\n", kFull, false,
                 window(1, 2, 3, 4, WindowState::Normal)},
        LoadCase{"Minimised", "Left=1\nTop=2\nWidth=3\nHeight=4\nWindowstate=1\n", kFull, false,
                 window(1, 2, 3, 4, WindowState::Minimised)},
        LoadCase{"TopMissing", "Left=1\n", kPosition, true,
                 window(1, -1, -1, -1, WindowState::Normal)},
        LoadCase{"LeftNotANumber", "Left=links\nTop=2\n", kPosition, true, kUntouched},
        LoadCase{"TopBeyond32Bit", "Left=1\nTop=4294967296\n", kPosition, true,
                 window(1, -1, -1, -1, WindowState::Normal)},
        LoadCase{"Extremes32Bit", "Left=-2147483648\nTop=2147483647\n", kPosition, false,
                 window(-2147483648, 2147483647, -1, -1, WindowState::Normal)},
        LoadCase{"HeightMissingAfterPosition", "Left=1\nTop=2\nWidth=3\n", kFull, true,
                 window(1, 2, -1, -1, WindowState::Normal)},
        LoadCase{"WidthIsAList", "Left=1\nTop=2\nHeight=4\nWidth=3, 5\n", kFull, true,
                 window(1, 2, -1, 4, WindowState::Normal)},
        LoadCase{"WindowstateNotANumber", "Left=1\nTop=2\nWidth=3\nHeight=4\nWindowstate=max\n",
                 kFull, true, window(1, 2, 3, 4, WindowState::Normal)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Placement, GarbageFileCountsAsNoStoredPlacement) {
    writeUser("\x01\x02[[[=\n\xFF\xFE");
    EXPECT_EQ(load(PlacementMode::Full), kUntouched);
}

TEST_F(Placement, UnwritableLocationMakesSaveDoNothing) {
    temp.file("user");  // a file where the settings folder should be
    // The settings file would lie below "user", which is now a plain file, so it can be neither
    // created nor read. Saving must swallow that, and loading must treat it as nothing stored.
    EXPECT_NO_THROW(save(window(1, 2, 3, 4, WindowState::Normal), PlacementMode::Full));
    EXPECT_EQ(load(PlacementMode::Full), kUntouched);
}

class MakerKeys : public SettingsFiles {};

TEST_F(MakerKeys, OpenMakerKeyReadsMachineWideOnly) {
    writeMachine("[Software/Quillmere Software/Paths/Sub]\nName=x\n");
    writeUser("[Software/Quillmere Software/Mine]\nName=y\n");
    SettingsStore store;
    EXPECT_TRUE(openmakerkey(store, "Paths", "Sub", KeyMode::OpenExisting));
    EXPECT_EQ(store.root(), SettingsRoot::MachineWide);
    EXPECT_EQ(store.readText("Name"), "x");
    EXPECT_EQ(store.readText("Missing"), "");
    // An empty sub-key opens Paths itself. The file has no section of that name, only Paths/Sub,
    // so a parent of an existing section counts as existing.
    EXPECT_TRUE(openmakerkey(store, "Paths", "", KeyMode::OpenExisting));
    // Mine is present only in the user file, so a machine-wide lookup must miss it. The failed
    // call also leaves no key open, not even the one opened just before.
    EXPECT_FALSE(openmakerkey(store, "Mine", "", KeyMode::OpenExisting));
    EXPECT_FALSE(store.hasOpenKey());
}

struct SharedCase {
    const char* label;
    std::string machine;  // machine-wide file; empty: no file at all
    std::string expected;
};

class SharedDir : public SettingsFiles, public ::testing::WithParamInterface<SharedCase> {};

TEST_P(SharedDir, FindsMakerThenSystemCommonFiles) {
    const SharedCase& c = GetParam();
    if (!c.machine.empty())
        writeMachine(c.machine);
    EXPECT_EQ(shareddir(), c.expected);
    // Looking up the folder must not leave a new machine-wide file behind.
    if (c.machine.empty()) {
        EXPECT_FALSE(std::filesystem::exists(machineFile()));
    }
}

const std::string kPaths = "[Software/Quillmere Software/Paths]\n";
const std::string kSystem = "[Software/Microsoft/Windows/CurrentVersion]\n";

// QMCommonFiles is tried first, then CommonFilesDir, then the fixed /usr/local/lib, and "QMS
// Shared" is appended to the winner. An empty or relative value is passed over like a missing one:
// "opt" and "common" together end at /usr/local/lib. A final separator is not doubled, so /opt/qm/
// and /opt/qm give the same result.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedDir,
    ::testing::Values(
        SharedCase{"NoMachineFile", "", "/usr/local/lib/QMS Shared"},
        SharedCase{"MakerFolder",
                   kPaths + "QMCommonFiles=/opt/qm\n" + kSystem + "CommonFilesDir=/srv/common\n",
                   "/opt/qm/QMS Shared"},
        SharedCase{"MakerFolderWithSeparator", kPaths + "QMCommonFiles=/opt/qm/\n",
                   "/opt/qm/QMS Shared"},
        SharedCase{"QuotedComma", kPaths + "QMCommonFiles=\"/opt/q, m\"\n", "/opt/q, m/QMS Shared"},
        SharedCase{"SystemFolder", kPaths + "Other=1\n" + kSystem + "CommonFilesDir=/srv/common\n",
                   "/srv/common/QMS Shared"},
        SharedCase{"EmptyMakerFallsBack",
                   kPaths + "QMCommonFiles=\n" + kSystem + "CommonFilesDir=/srv/common\n",
                   "/srv/common/QMS Shared"},
        SharedCase{"RelativeFoldersIgnored",
                   kPaths + "QMCommonFiles=opt\n" + kSystem + "CommonFilesDir=common\n",
                   "/usr/local/lib/QMS Shared"},
        SharedCase{"Umlauts", kPaths + "QMCommonFiles=/opt/Müller\n", "/opt/Müller/QMS Shared"}),
    [](const auto& info) { return std::string(info.param.label); });

// Shares the fixture but not the table: it runs once and must not call GetParam, which has no
// value in a TEST_F.
TEST_F(SharedDir, NonTextMakerValueFailsWithReadError) {
    // Without quotes the comma turns the value into a list. That is an error, not a reason to fall
    // back to the next folder; the quoted form in the table is read as plain text.
    writeMachine(kPaths + "QMCommonFiles=/opt/a, b\n");
    EXPECT_THROW(commonfilesdir(), SettingsReadError);
}

}  // namespace
