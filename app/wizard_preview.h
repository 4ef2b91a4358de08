// Where each ticked archive would be unpacked, without writing anything.
#pragma once

#include <vector>

#include "app/wizard_dialogs.h"
#include "batch/archive_set.h"
#include "batch/batch_archiver.h"
#include "batch/batch_settings.h"

// The preview's rows for `items` under `settings`. This is the one place
// that asks the batch core for its dry run.
std::vector<PreviewRow> planPreview(BatchArchiver& archiver, const BatchSettings& settings,
                                    const std::vector<BatchItem>& items);
