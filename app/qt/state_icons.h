// The small icon in front of each row of the result list, by the archive's state.
#pragma once

#include <QIcon>

#include "batch/batch_result.h"

// A green tick for unpacked and tested, a blue tick for unpacked already,
// an amber "!" for warnings, a red cross for failed, a gray dash for
// skipped and stopped.
QIcon stateIcon(ArchiveState state);
