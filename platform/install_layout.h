// Where an installed Ravelbox keeps its private libraries (libunpacker.so,
// libabout.so): a folder given relative to the folder of its programs, so an
// installed tree works wherever it is put. CMake passes the folder of the
// configured layout; the default is the one of `cmake --install`.
#pragma once

#ifndef RAVELBOX_PRIVATE_LIBDIR_FROM_BINDIR
#define RAVELBOX_PRIVATE_LIBDIR_FROM_BINDIR "../lib/ravelbox"
#endif

inline constexpr const char* kPrivateLibraryFolderFromProgram = RAVELBOX_PRIVATE_LIBDIR_FROM_BINDIR;
