// The preview's rows: the batch core's dry run (planBatch), which applies
// the layout, smart and "(2)" rules exactly as the run will.
#include "app/wizard_preview.h"

#include "batch/batch_plan.h"

std::vector<PreviewRow> planPreview(BatchArchiver& archiver, const BatchSettings& settings,
                                    const std::vector<BatchItem>& items) {
    std::vector<PreviewRow> rows;
    for (ArchivePlan& plan : planBatch(archiver, settings, items))
        rows.push_back(PreviewRow{std::move(plan.name), std::move(plan.target), plan.entries,
                                  plan.bytes, std::move(plan.conflicts), std::move(plan.fault),
                                  plan.done});
    return rows;
}
