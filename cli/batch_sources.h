// The sources of "--batch A B ...": folders (their *.zip, with -r those
// below) and archive files, gathered into one list of batch items in the
// order given, all named relative to one common folder.
#pragma once

#include <string>
#include <vector>

#include "batch/archive_set.h"

struct BatchSources {
    // The deepest folder holding every source, absolute, without a trailing
    // "/" (except "/" itself); item names are relative to it.
    std::string root;
    std::vector<BatchItem> items;
    // A usage error (German, with the source named); empty when all is well.
    std::string error;
};

// A folder or file made absolute against the current folder and normalised.
std::string absoluteSourcePath(const std::string& path);

// Collects the items of every source. A folder that does not exist gives
// "Ordner nicht gefunden!" (with its name when there are several sources),
// a missing archive file "Zip-Datei nicht gefunden"; an archive reached
// twice is listed once, where it first came.
BatchSources collectBatchSources(const std::vector<std::string>& sources, bool recurse);
