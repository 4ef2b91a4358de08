// The one entry of the about-box library, shared by the library and the
// program that loads it with dlopen.
#pragma once

extern "C" {
// Shows the about box and returns when it is closed. `application` is the
// caller's application object (may be null); the three numbers are reserved
// and passed as 0; the texts are UTF-8.
using ShowAboutDialogFn = void (*)(void* application, int reserved1, int reserved2,
                                   const char* rightsNotice, const char* creditLine, int reserved3);
}

// The entry's name, looked up with dlsym.
inline constexpr const char* kShowAboutDialogName = "showaboutdialog";
// The library's file name.
inline constexpr const char* kAboutLibraryName = "libabout.so";
