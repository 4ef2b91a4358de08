// Path helpers: the trailing separator, creation of every missing folder
// level, cutting an extension, the recursive file search, and the maker's
// shared folder. Paths use "/" as separator.
#pragma once

#include <deque>
#include <string>

// `path` with exactly its one final "/" added (`wanted`) or removed (not
// `wanted`); only that last character is considered. The empty path stays
// empty either way.
std::string trailingbackslash(const std::string& path, bool wanted);

// Creates every missing level of the folder `path`, from the outermost in.
// Levels that exist already or cannot be made are passed over silently.
void forcedirs(const std::string& path);

// `name` (without folder part) without its last extension and the dot before
// it; a name without a dot is returned as it is.
std::string stripext(const std::string& name);

// Inserts at the front of `list` the files of `folder` that match `pattern`
// and, with `recurse`, those of every sub-folder below it. `pattern` may begin
// with a sub-path ("sub/*.zip"). Names are relative to `folder` (`relative`)
// or full. Sub-folders are searched before a folder's own files, so the list
// reads: the folder's own matches in reverse order, then the matches under its
// last sub-folder, and so on back to the first. Folders whose names begin with
// "." are not entered, and a folder reached again through a link is skipped.
void findfiles(const std::string& folder, const std::string& pattern, std::deque<std::string>& list,
               bool relative, bool recurse);

// The two functions below read the machine-wide settings store; they are in
// the library ravelbox_support, the others in ravelbox_support_core.

// The common-files folder: the maker's, else the system's, from the
// machine-wide settings; "/usr/local/lib" when neither names an absolute
// folder. Throws SettingsReadError when one of them holds a non-text value.
std::string commonfilesdir();

// The maker's shared folder "QMS Shared" in the common-files folder, without
// a trailing "/".
std::string shareddir();
