// The question the command line asks on the terminal under --conflict ask.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"

// Asks on `err` about the existing file `path` of `archive` and reads the
// answer from `in`: [j]a, [n]ein, [a]lle, [k]eine, [u]mbenennen (upper case
// too). Asks again after an answer it does not know; when the input ends,
// no answer can come any more and the rest is kept ("keine").
ConflictAnswer askConflict(std::istream& in, std::ostream& err, const std::string& archive,
                           const std::string& path);
