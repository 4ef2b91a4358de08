// The passwords of a batch run on the command line: "-p PW" (or the one
// "-p -" read), then each line of --password-file, and whether the run may
// ask per archive on the terminal (--ask-password, or "-p -" typed there).
#pragma once

#include <string>

#include "batch/batch_settings.h"
#include "cli/cli.h"
#include "cli/cli_options.h"

// Fills `settings.passwords` and `settings.askPassword` (set for
// --ask-password even without a terminal: nothing is asked then, and an
// archive no password opens fails instead of being half unpacked). Returns the text of
// a usage error (an unreadable password file, no input for "-p -"), or an
// empty text; warnings go to the error stream.
std::string collectBatchPasswords(const CliOptions& options, const CliStreams& streams,
                                  BatchSettings& settings);

// Overwrites every password the settings hold.
void wipeBatchPasswords(BatchSettings& settings);
