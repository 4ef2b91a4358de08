// The preview of a batch run: see batch_preview.h.
#include "cli/batch_preview.h"

#include <nlohmann/json.hpp>

#include "batch/zip_batch_archiver.h"
#include "cli/printable.h"
#include "platform/console/console_toolkit.h"
#include "platform/volumes/linux_volumes.h"

using nlohmann::json;

namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::size_t conflictCount(const std::vector<ArchivePlan>& plans) {
    std::size_t count = 0;
    for (const ArchivePlan& plan : plans)
        count += plan.conflicts.size();
    return count;
}

}  // namespace

std::string planText(const ArchivePlan& plan) {
    std::string text = printable(plan.name, false);
    if (!plan.fault.empty())
        return text + ": nicht entpackbar: " + printable(plan.fault, false) + "\n";
    text += " -> " + printable(plan.target, false) + " (" +
            counted(plan.entries, "Eintrag", "Einträge") + ", " +
            counted(plan.bytes, "Byte", "Bytes");
    if (plan.done)
        text += ", bereits entpackt";
    text += ")\n";
    for (const std::string& conflict : plan.conflicts)
        text += "  vorhanden: " + printable(conflict, false) + "\n";
    return text;
}

std::string planJsonLine(const ArchivePlan& plan) {
    const json object = {{"type", "plan"},
                         {"name", plan.name},
                         {"target", plan.target},
                         {"entries", plan.entries},
                         {"bytes", plan.bytes},
                         {"conflicts", plan.conflicts},
                         {"fault", plan.fault.empty() ? json(nullptr) : json(plan.fault)},
                         {"done", plan.done}};
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string planSummary(const std::vector<ArchivePlan>& plans) {
    std::size_t faults = 0;
    for (const ArchivePlan& plan : plans)
        faults += plan.fault.empty() ? 0 : 1;
    std::string text = "Vorschau: " + counted(plans.size(), "Zip-Datei", "Zip-Dateien");
    if (faults > 0)
        text += ", " + std::to_string(faults) + " nicht entpackbar";
    text += ", " + counted(conflictCount(plans), "vorhandene Datei", "vorhandene Dateien") +
            "; nichts geschrieben.\n";
    return text;
}

int runBatchPreview(const CliOptions& options, const BatchSettings& settings,
                    const std::vector<BatchItem>& items, const CliStreams& streams) {
    ConsoleToolkit toolkit(streams.terminalIn, streams.err);
    LinuxVolumes volumes;
    ZipBatchArchiver archiver(toolkit, volumes);
    const std::vector<ArchivePlan> plans = planBatch(archiver, settings, items);
    bool faults = false;
    for (const ArchivePlan& plan : plans) {
        faults = faults || !plan.fault.empty();
        streams.out << (options.json ? planJsonLine(plan) : planText(plan));
    }
    const int exitCode = faults ? 1 : 0;
    if (options.json) {
        const json summary = {{"type", "plan_summary"},
                              {"archives", plans.size()},
                              {"conflicts", conflictCount(plans)},
                              {"exit_status", exitCode}};
        streams.out << summary.dump() << "\n";
    } else if (!options.quiet) {
        streams.out << planSummary(plans);
    }
    streams.out << std::flush;
    return exitCode;
}
