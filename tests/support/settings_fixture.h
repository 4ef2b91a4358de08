// A fixture that moves both settings files into a temporary folder through
// their environment variables, and a window record for placement tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/windowplacement.h"
#include "tests/fakes/temp_folder.h"

// Gives settings tests a window that merely remembers what was set on it, and a fixture that
// points the settings code at files of the test's own. The window's -1 defaults mark fields nobody
// has set. The fixture swaps the two environment variables before a test body runs and puts the
// former values back afterwards, so a derived fixture that overrides SetUp or TearDown must call
// these versions too.
struct RecordedWindow : WindowPlacement {
    int x = -1, y = -1, w = -1, h = -1;
    WindowState s = WindowState::Normal;

    int left() const override { return x; }
    int top() const override { return y; }
    int width() const override { return w; }
    int height() const override { return h; }
    WindowState state() const override { return s; }
    void setLeft(int value) override { x = value; }
    void setTop(int value) override { y = value; }
    void setWidth(int value) override { w = value; }
    void setHeight(int value) override { h = value; }
    void setState(WindowState value) override { s = value; }

    bool operator==(const RecordedWindow& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h && s == other.s;
    }
};

// GoogleTest finds this operator when a comparison fails and prints, for example, {5,6 7x8 state
// ...} instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const RecordedWindow& window) {
    return out << "{" << window.x << "," << window.y << " " << window.w << "x" << window.h
               << " state " << static_cast<int>(window.s) << "}";
}

class SettingsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old values must be saved before setenv replaces them. The member temp is already
        // built at this point, so the file names can be formed.
        keep("RAVELBOX_USER_SETTINGS", savedUser);
        keep("RAVELBOX_MACHINE_SETTINGS", savedMachine);
        setenv("RAVELBOX_USER_SETTINGS", userFile().c_str(), 1);
        setenv("RAVELBOX_MACHINE_SETTINGS", machineFile().c_str(), 1);
    }
    void TearDown() override {
        restore("RAVELBOX_USER_SETTINGS", savedUser);
        restore("RAVELBOX_MACHINE_SETTINGS", savedMachine);
    }

    // Only names the file; nothing exists there until writeUser or the tested code creates it,
    // which lets tests cover a first start.
    std::string userFile() const { return temp / "user/registry.ini"; }
    std::string machineFile() const { return temp / "machine/registry.ini"; }
    void writeUser(const std::string& ini) const { temp.file("user/registry.ini", ini); }
    void writeMachine(const std::string& ini) const { temp.file("machine/registry.ini", ini); }

    TempFolder temp;

  private:
    static void keep(const char* name, std::optional<std::string>& saved) {
        const char* value = std::getenv(name);
        // A null pointer means the variable was not set. Leaving saved empty records that, so
        // restore removes the variable again, while one that was set to empty text comes back as
        // empty text.
        if (value != nullptr)
            saved = value;
    }
    static void restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> savedUser, savedMachine;
};
