// The lines of the archive list made from the batch core's items: a set
// shown as one line with its part count, each line's size in its tooltip.
#pragma once

#include <set>
#include <string>

#include "app/wizard.h"

// The line for `item` of `sourceFolder`. With `preselected` empty it is
// ticked; otherwise only when one of its parts is named there (bare file
// names, as dropped).
ArchiveEntry archiveEntry(const std::string& sourceFolder, const BatchItem& item,
                          const std::set<std::string>& preselected);

// "backup (6 Teile)", "sub/backup (6 Teile)"; the name itself for one file.
std::string archiveLabel(const BatchItem& item);
