// The smart layout: an archive whose entries all lie in one top-level folder,
// or that holds one single file, is unpacked straight into the base folder
// (that folder or file is the result); any other archive gets a folder of its
// own, named after it. A result never merges into something that exists: a
// taken name becomes "name (2)", "(3)", ...
//
// The run unpacks into a fresh hidden staging folder inside the base folder
// and then moves the result to the first free name with a rename that
// refuses to replace, so a name that appears meanwhile is not merged into.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "batch/target_folder.h"
#include "zip/ZipRecords.h"

// What the smart layout makes of an archive's directory.
struct SmartShape {
    bool single = false;  // one top-level folder, or one single file
    bool isFile = false;  // that one item is a file
    std::string top;      // its name
};
SmartShape smartShape(const std::vector<ZipDirEntry>& entries, bool folderNames);

// The first of `wanted`, "wanted (2)", "wanted (3)", ... that names nothing
// in the folder `dirFd` and is not in `taken`.
std::string freeName(int dirFd, const std::string& wanted, bool isFile,
                     const std::set<std::string>& taken = {});

// Where a finished smart archive landed.
struct SmartResult {
    std::string target;        // absolute: the result folder (with "/") or file
    std::string wanted;        // the name it was meant to have
    std::string name;          // the name it got in the base folder
    bool wholeFolder = false;  // the staging folder itself became the result
    bool empty = false;        // nothing was written: nothing was moved
    std::string reason;        // why it could not be moved; empty when it was
};

class SmartStaging {
  public:
    // Creates a fresh hidden folder ".ravelbox-XXXXXXXX" in `base` and opens
    // it with the checks of every target folder.
    static SmartStaging create(const TargetFolder& base);

    const TargetFolder& folder() const { return folder_; }
    const std::string& name() const { return name_; }

    // Moves what the run wrote to its final free name in `base`: the one top
    // item when the archive has that shape and the staging folder holds just
    // it, else the staging folder itself under the free form of `stem`. An
    // empty staging folder is removed and nothing is named. Also for a
    // failed or stopped archive: nothing stays hidden.
    SmartResult finish(const TargetFolder& base, const SmartShape& shape, const std::string& stem);

  private:
    TargetFolder folder_;
    std::string name_;
};
