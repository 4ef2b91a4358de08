// "ravelbox --batch SOURCE": the wizard's folder checks, the absolute
// folders, the archive list, then the batch run with the console toolkit.
#pragma once

#include "cli/cli.h"
#include "cli/cli_options.h"

// Returns the exit status (see runCommandLine).
int runBatchMode(const CliOptions& options, const CliStreams& streams);
