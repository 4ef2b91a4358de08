// The archives of a batch: every "*.zip" below the source folder, with each
// multi-part set (numbered parts backup001.zip ... backup006.zip, split parts
// name.z01 ... name.zip) gathered into one item that names all its parts.
// Byte-split sets (name.zip.001, name.zip.002, ..., or name.001 ... when the
// first piece begins like a ZIP archive) are one item too, named by the
// first piece; the archive component and the engine read the pieces as one.
#pragma once

#include <string>
#include <vector>

struct BatchItem {
    // The file the archive component opens, relative to the source folder:
    // the archive itself, the last part of a set, or the first piece of a
    // byte-split set.
    std::string name;
    // Every part in disk order, relative to the source folder; one entry
    // (the name itself) for a single-file archive.
    std::vector<std::string> parts;
    // The first part of the set that is not there; empty when none is missing.
    std::string missingPart;
    // The name the per-archive folder is made from: the file name without
    // its extension, for a numbered set without the part number.
    std::string folderStem;
};

// The archives of `sourceFolder` (and, with `recurse`, of its sub-folders)
// in the order the folder search delivers them: names ending in ".zip" in any
// letter case, the parts of a set folded into the item of its last part,
// then the byte-split sets, each under its first piece ("*.001").
std::vector<BatchItem> listBatchItems(const std::string& sourceFolder, bool recurse);

// The item of one archive named relative to `sourceFolder`, its set's parts
// found beside it.
BatchItem batchItemFor(const std::string& sourceFolder, const std::string& name);
