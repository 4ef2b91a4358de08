// The preview of a batch run: where each archive would land after the
// layout, smart and "(2)" rules, how much it holds, which existing files it
// would meet and whether it is unpacked already. The command line's
// --dry-run and the wizard's preview share it; it reads each directory
// through the archiver and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/archive_set.h"
#include "batch/batch_archiver.h"
#include "batch/batch_settings.h"

struct ArchivePlan {
    std::string name;    // relative to the source folder
    std::string target;  // final folder or smart result, absolute
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;             // uncompressed
    std::vector<std::string> conflicts;  // existing files it would meet, as the entries name them
    std::string fault;                   // why it cannot be unpacked (empty when it can)
    bool done = false;                   // the target holds every entry already (skip-done)
};

std::vector<ArchivePlan> planBatch(BatchArchiver& archiver, const BatchSettings& settings,
                                   const std::vector<BatchItem>& items);
