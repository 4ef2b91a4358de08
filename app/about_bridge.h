// Finds, loads and calls the optional about-box library: first in the maker's
// shared folder, then beside the program, then in the installed program's
// private library folder. Every failure just leaves it unloaded.
#pragma once

#include <string>

#include "app/about/about_entry.h"
#include "app/about_port.h"
#include "support/translation.h"

class AboutBridge : public AboutPort {
  public:
    // `application` is handed to the library's entry unchanged.
    AboutBridge(std::string sharedDir, std::string programDir, void* application);
    ~AboutBridge() override;
    AboutBridge(const AboutBridge&) = delete;
    AboutBridge& operator=(const AboutBridge&) = delete;

    bool loadaboutlib() override;
    void infobtnClick() override;
    void freeaboutlib() override;

    // The file that was loaded, empty when none is.
    const std::string& loadedPath() const { return loadedPath_; }

    // The two texts handed to the library, in the program's language. The
    // program is free software: the notice names its licence, not a reservation.
    static constexpr translation::Text kRightsNotice = TRANSLATABLE(
        "about", "Ravelbox, Copyright © Quillmere Software. Freie Software unter der MIT-Lizenz.");
    static constexpr translation::Text kCreditLine = TRANSLATABLE(
        "about",
        "Die Entpack-Algorithmen beruhen auf der offenen ZIP-Formatbeschreibung von PKWARE "
        "(APPNOTE) und auf RFC 1951 (Deflate).");

  private:
    std::string chooseLibrary() const;

    std::string sharedDir_;
    std::string programDir_;
    void* application_;
    void* handle_ = nullptr;
    ShowAboutDialogFn entry_ = nullptr;
    std::string loadedPath_;
};
