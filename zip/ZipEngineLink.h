// The process-wide link to the unzip engine library libunpacker.so: its handle
// and its two entries, shared by every TZipArchiver of the process.
#pragma once

#include <string>

#include "engine/unpacker.h"

namespace ZipEngineLink {

// The file name of the engine library, looked up in DLLDirectory first and
// then beside the program, then in the installed program's private library
// folder (platform/install_layout.h), then through the usual library search.
inline constexpr const char* EngineLibraryName = "libunpacker.so";

// Null while no engine is loaded; the entries are meaningful only while it is not.
extern void* EngineModule;
extern UnpackerExecFn EngineExecEntry;
extern GetUnpackerVersionFn EngineVersionEntry;

// The folder of the running program, without a trailing separator; empty
// when it cannot be told. The engine installed beside the program is looked
// for there explicitly: a loader wrapped by a sanitizer or another
// interposer no longer applies the program's own run path.
std::string ProgramFolder();

// Opens the library at `path` (a bare name goes through the library search);
// null when it cannot be loaded.
void* OpenEngineLibrary(const std::string& path);
void CloseEngineLibrary(void* module);
// The address of the entry `name` in `module`, or null.
void* FindEngineEntry(void* module, const char* name);

}  // namespace ZipEngineLink
