// Where each ticked archive would be unpacked, without writing anything.
#pragma once

#include <vector>

#include "app/wizard_dialogs.h"
#include "batch/archive_set.h"
#include "batch/batch_archiver.h"
#include "batch/batch_settings.h"

// The preview's rows for `items` under `settings`, from the batch core's
// dry run; nothing is written.
std::vector<PreviewRow> planPreview(BatchArchiver& archiver, const BatchSettings& settings,
                                    const std::vector<BatchItem>& items);
