// "ravelbox --batch ... --dry-run": per archive the folder (or smart result)
// it would land in, its entries and bytes, and the existing files it would
// meet; as text, or with --json as one JSON line per archive and a summary
// line. Nothing is written, not even the base folder.
#pragma once

#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "cli/cli.h"
#include "cli/cli_options.h"

// The text of one archive's plan (lines ending in "\n").
std::string planText(const ArchivePlan& plan);
// One archive's plan as one JSON line.
std::string planJsonLine(const ArchivePlan& plan);
// The closing line: "Vorschau: 3 Zip-Dateien, 1 nicht entpackbar, 2 Konflikte; nichts geschrieben."
std::string planSummary(const std::vector<ArchivePlan>& plans);

// Plans the run and prints it; 0 when every archive could be unpacked, 1
// when one cannot.
int runBatchPreview(const CliOptions& options, const BatchSettings& settings,
                    const std::vector<BatchItem>& items, const CliStreams& streams);
