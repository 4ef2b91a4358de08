// The names and versions of the libraries the engine decodes with, for the
// programs' version output.
#pragma once

namespace unpacker {

// One line, "ISA-L 2.30.0, bzip2 1.0.8, ...": the run-time versions where a
// library tells them, else the version it was built against. The text lives
// as long as the process.
const char* libraryVersions();

}  // namespace unpacker
