// The answers to the question about existing files under ConflictPolicy::Ask:
// each question goes to the observer until it answers "alle" (overwrite all)
// or "keine" (skip all), which then stands for the rest of the run.
#pragma once

#include <optional>
#include <string>

#include "batch/batch_settings.h"

class BatchObserver;
struct ArchiveResult;

class ConflictAnswers {
  public:
    // Forgets an answer for all (a new run).
    void reset() { forAll_.reset(); }

    // The decision for the existing file `path` of `archive`: Skip,
    // Overwrite or Rename.
    ConflictPolicy answer(BatchObserver& observer, const ArchiveResult& archive,
                          const std::string& path);

  private:
    std::optional<ConflictPolicy> forAll_;
};
