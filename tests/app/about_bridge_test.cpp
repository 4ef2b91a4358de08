// The about bridge: where it looks for the library, and its silent failures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/about_bridge.h"
#include "tests/fakes/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a new temporary folder with "shared" and "program" side by side, and place() puts
// a built library under the name the bridge looks for into one of them.
class AboutBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "shared");
        fs::create_directories(root / "program");
    }

    void place(const char* library, const char* folder) {
        fs::copy_file(library, root / folder / "libabout.so");
    }
    std::string dir(const char* folder) const { return (root / folder).string(); }
    // True while the file is still mapped into the process.
    static bool stillLoaded(const std::string& path) {
        // With RTLD_NOLOAD dlopen gives a handle just when the library is already loaded. That
        // handle counts as one more reference, so it has to be closed again.
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h != nullptr)
            dlclose(h);
        return h != nullptr;
    }

    // Must stand before root, which is initialised from it.
    TempFolder folder{"ravelbox-about"};
    fs::path root = folder.path();
};

TEST_F(AboutBridgeTest, SharedFolderWinsOverProgramFolder) {
    place(ABOUT_WITH_ENTRY, "shared");
    place(ABOUT_WITH_ENTRY, "program");
    AboutBridge bridge(dir("shared"), dir("program"), nullptr);
    ASSERT_TRUE(bridge.loadaboutlib());
    EXPECT_EQ(bridge.loadedPath(), dir("shared") + "/libabout.so");

    bridge.infobtnClick();
    // A second handle on the copy the bridge loaded, so the symbols read below are the ones the
    // click has changed.
    void* h = dlopen(bridge.loadedPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(*static_cast<int*>(dlsym(h, "about_test_calls")), 1);
    EXPECT_STREQ(static_cast<char*>(dlsym(h, "about_test_rights")),
                 AboutBridge::kRightsNotice.c_str());
    // Gives the extra reference back. Otherwise the library would stay mapped after freeaboutlib()
    // and the last check would fail.
    dlclose(h);

    // Copied first, so the check does not depend on what the bridge reports after the release.
    const std::string loaded = bridge.loadedPath();
    bridge.freeaboutlib();
    EXPECT_FALSE(stillLoaded(loaded));
}

TEST_F(AboutBridgeTest, ProgramFolderIsTheSecondPlace) {
    place(ABOUT_WITH_ENTRY, "program");
    AboutBridge bridge(dir("shared"), dir("program"), nullptr);
    ASSERT_TRUE(bridge.loadaboutlib());
    EXPECT_EQ(bridge.loadedPath(), dir("program") + "/libabout.so");
}

// An installed program lies in bin/ and its libraries in lib/ravelbox/.
TEST_F(AboutBridgeTest, InstalledLibraryFolderIsTheThirdPlace) {
    // The third place is found from the program folder: "lib/ravelbox" lies beside it, under the
    // same parent.
    fs::create_directories(root / "lib" / "ravelbox");
    place(ABOUT_WITH_ENTRY, "lib/ravelbox");
    AboutBridge bridge(dir("shared"), dir("program"), nullptr);
    ASSERT_TRUE(bridge.loadaboutlib());
    EXPECT_EQ(bridge.loadedPath(), dir("lib/ravelbox") + "/libabout.so");
}

TEST_F(AboutBridgeTest, ProgramFolderWinsOverInstalledLibraryFolder) {
    fs::create_directories(root / "lib" / "ravelbox");
    place(ABOUT_WITH_ENTRY, "lib/ravelbox");
    place(ABOUT_WITH_ENTRY, "program");
    AboutBridge bridge(dir("shared"), dir("program"), nullptr);
    ASSERT_TRUE(bridge.loadaboutlib());
    EXPECT_EQ(bridge.loadedPath(), dir("program") + "/libabout.so");
}

TEST_F(AboutBridgeTest, NoLibraryLoadsNothing) {
    AboutBridge bridge(dir("shared"), dir("program"), nullptr);
    EXPECT_FALSE(bridge.loadaboutlib());
    EXPECT_EQ(bridge.loadedPath(), "");
    bridge.infobtnClick();  // harmless when nothing is loaded
}

TEST_F(AboutBridgeTest, LibraryWithoutTheEntryIsReleasedAtOnce) {
    place(ABOUT_WITHOUT_ENTRY, "shared");
    place(ABOUT_WITH_ENTRY, "program");
    AboutBridge bridge(dir("shared"), dir("program"), nullptr);
    // The first file found decides. The usable library in the program folder is not tried after
    // the one without the entry.
    EXPECT_FALSE(bridge.loadaboutlib());
    EXPECT_FALSE(stillLoaded(dir("shared") + "/libabout.so"));
}

TEST_F(AboutBridgeTest, ARelativeSharedFolderIsNotSearched) {
    place(ABOUT_WITH_ENTRY, "shared");
    const fs::path before = fs::current_path();
    // From here the relative "shared" does lead to a loadable library, so a failure can come only
    // from the bridge refusing the path.
    fs::current_path(root);
    AboutBridge bridge("shared", "", nullptr);
    const bool loaded = bridge.loadaboutlib();
    // Restored before the check, so the process does not stay in a folder that is about to be
    // removed.
    fs::current_path(before);
    EXPECT_FALSE(loaded);
}

TEST_F(AboutBridgeTest, AFileThatIsNoLibraryFailsSilently) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // bridge tries to load it.
    std::ofstream(root / "shared" / "libabout.so") << "not a library";
    AboutBridge bridge(dir("shared"), "", nullptr);
    EXPECT_FALSE(bridge.loadaboutlib());
}

}  // namespace
