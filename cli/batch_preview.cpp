// The preview of a batch run: see batch_preview.h.
#include "cli/batch_preview.h"

#include <nlohmann/json.hpp>

#include "batch/zip_batch_archiver.h"
#include "cli/cli_texts.h"
#include "cli/printable.h"
#include "platform/console/console_toolkit.h"
#include "platform/volumes/linux_volumes.h"

using nlohmann::json;

namespace {

// Shows what a batch run would do, from plans that planBatch makes without unpacking.
// runBatchPreview collects all plans first, then prints each as text or as a JSON line, and closes
// with a summary in the same form. A plan with a fault makes the exit status 1, while conflicts
// are only counted.
std::string counted(std::uint64_t n, const translation::Text& one, const translation::Text& many) {
    return translation::fill(n == 1 ? one : many, {std::to_string(n)});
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
    // A plan with a fault ends here, so its target, counts and conflicts are not shown.
    if (!plan.fault.empty())
        return translation::fill(clitext::kPlanFault, {text, printable(plan.fault, false)}) + "\n";
    text += " -> " + printable(plan.target, false) + " (" +
            counted(plan.entries, clitext::kEntryOne, clitext::kEntryMany) + ", " +
            counted(plan.bytes, clitext::kByteOne, clitext::kByteMany);
    if (plan.done)
        text += clitext::kPlanDone;
    text += ")\n";
    for (const std::string& conflict : plan.conflicts)
        text += translation::fill(clitext::kPlanConflict, {printable(conflict, false)}) + "\n";
    return text;
}

// The keys are the same for each plan, with "fault" as null when there is none. The strings go in
// without printable, since JSON escapes control characters itself.
std::string planJsonLine(const ArchivePlan& plan) {
    const json object = {{"type", "plan"},
                         {"name", plan.name},
                         {"target", plan.target},
                         {"entries", plan.entries},
                         {"bytes", plan.bytes},
                         {"conflicts", plan.conflicts},
                         {"fault", plan.fault.empty() ? json(nullptr) : json(plan.fault)},
                         {"done", plan.done}};
    // The indent of -1 keeps the object on one line. The replace handler substitutes invalid UTF-8
    // in names, where the default handler would throw.
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string planSummary(const std::vector<ArchivePlan>& plans) {
    std::size_t faults = 0;
    for (const ArchivePlan& plan : plans)
        faults += plan.fault.empty() ? 0 : 1;
    std::string text =
        clitext::kPreview + counted(plans.size(), clitext::kArchiveOne, clitext::kArchiveMany);
    // The fault part is left out at 0, but the conflict count is printed even then. Three plans,
    // one with a fault and two with one conflict each, give the counts 3, 1 and 2.
    if (faults > 0)
        text += translation::fill(clitext::kPlanFaults, {std::to_string(faults)});
    text += counted(conflictCount(plans), clitext::kExistingOne, clitext::kExistingMany) +
            clitext::kNothingWritten + "\n";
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
    // Quiet drops only the text summary: the lines per archive and the JSON summary are printed
    // regardless.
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
