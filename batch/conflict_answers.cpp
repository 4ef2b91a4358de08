// Answers under ConflictPolicy::Ask: see conflict_answers.h.
#include "batch/conflict_answers.h"

#include "batch/batch_run.h"

// Maps the observer's answer about one existing file to a policy. Only the two answers for all are
// kept in forAll_, and a kept one returns before the observer is asked, until reset() clears it.
ConflictPolicy ConflictAnswers::answer(BatchObserver& observer, const ArchiveResult& archive,
                                       const std::string& path) {
    if (forAll_)
        return *forAll_;
    switch (observer.conflictQuestion(archive, path)) {
        case ConflictAnswer::Overwrite:
            return ConflictPolicy::Overwrite;
        case ConflictAnswer::OverwriteAll:
            forAll_ = ConflictPolicy::Overwrite;
            return ConflictPolicy::Overwrite;
        case ConflictAnswer::SkipAll:
            forAll_ = ConflictPolicy::Skip;
            return ConflictPolicy::Skip;
        case ConflictAnswer::Rename:
            return ConflictPolicy::Rename;
        // Shares the final return, so a value outside the listed cases also leaves the existing
        // file alone.
        case ConflictAnswer::Skip:
            break;
    }
    return ConflictPolicy::Skip;
}
