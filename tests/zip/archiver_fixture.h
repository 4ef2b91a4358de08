// The fixture the archive component tests share: a component on a scripted
// toolkit and a scripted volume layer, with every report and event recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_toolkit.h"
#include "tests/zip/fake_volumes.h"
#include "zip/ZipArch.h"

class ArchiverFixture : public ::testing::Test {
  protected:
    ArchiverFixture() {
        volumes.AddDrive("/data/", DriveKind::Fixed);
        archiver.OnMessage = [this](TZipArchiver& sender, int errCode, const std::string& text) {
            reported.push_back(sender.LastErrorCode());
            messageCodes.push_back(errCode);
            messages.push_back(text);
        };
        archiver.OnDirUpdate = [this](TZipArchiver&) { ++dirUpdates; };
    }

    // Puts `content` on the fixed drive as `path` and lists it.
    void ListArchive(const std::string& content, const std::string& path = "/data/a.zip") {
        volumes.AddFile(path, content);
        archiver.SetZipFilename(path);
    }

    int MessageBoxes() const {
        int n = 0;
        for (const auto& box : toolkit.boxes)
            n += box.kind == FakeToolkit::BoxKind::Message;
        return n;
    }

    FakeToolkit toolkit;
    FakeVolumes volumes;
    TZipArchiver archiver{toolkit, volumes};
    std::vector<int> reported;      // LastErrorCode at each OnMessage
    std::vector<int> messageCodes;  // ErrCode passed to OnMessage
    std::vector<std::string> messages;
    int dirUpdates = 0;
};
