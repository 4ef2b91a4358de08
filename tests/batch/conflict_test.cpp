// The conflict policy and the entry filters of a batch run on the scripted
// archiver: what reaches the component, the questions under "ask" with
// "alle"/"keine" standing for the rest of the run, and the counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "tests/batch/batch_folders.h"
#include "tests/batch/scripted_archiver.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"

namespace {

// Runs batches over a scripted archiver and checks what the conflict settings turn into on the
// way: the policy and patterns the component holds, the decisions it was given and the questions
// behind them. A test fills the settings, the archiver's script and the observer's answers first,
// then calls run(), which puts a new extractor on the same archiver and observer. Decisions and
// questions therefore pile up when a test runs twice. An answer is picked by the number of
// questions recorded so far, so clearing the questions also rewinds the answers.
class AnsweringObserver : public BatchObserver {
  public:
    std::vector<ConflictAnswer> answers;  // given in turn; the last one repeats
    std::vector<std::string> questions;   // "archive: path"

    ConflictAnswer conflictQuestion(const ArchiveResult& archive,
                                    const std::string& path) override {
        // Recorded before the index is worked out, so the first question already counts as one and
        // takes answer 0.
        questions.push_back(archive.name + ": " + path);
        // With two answers, the questions 1, 2 and 3 take the indexes 0, 1 and 1. At least one
        // answer must be set: with none the subtraction wraps around and at() throws.
        size_t at = std::min(questions.size(), answers.size()) - 1;
        return answers.at(at);
    }
};

class BatchConflictTest : public ::testing::Test, protected BatchFolders {
  protected:
    BatchConflictTest() : BatchFolders("ravelbox-conflict") {}

    BatchResult run(const std::vector<std::string>& names) {
        BatchExtractor extractor(archiver, observer);
        return extractor.run(settings, plainItems(names));
    }
    // Gives the full path, which is the key of the archiver's conflicts and scripts; a bare name
    // would not find them.
    std::string src(const std::string& name) const { return settings.sourceFolder + "/" + name; }

    FakeToolkit toolkit;
    // Built from the toolkit, so it has to stay declared after it.
    ScriptedArchiver archiver{toolkit};
    AnsweringObserver observer;
};

TEST_F(BatchConflictTest, PolicyAndFiltersReachTheComponentForEveryArchive) {
    settings.conflict = ConflictPolicy::RenameExisting;
    settings.skipJunk = true;
    settings.includePatterns = {"*.txt", "docs/*"};
    settings.excludePatterns = {"*/tmp/*"};
    run({"a.zip", "b.zip"});
    EXPECT_EQ(archiver.conflict, ConflictPolicy::RenameExisting);
    EXPECT_TRUE(archiver.skipJunk);
    EXPECT_EQ(archiver.excludes, settings.excludePatterns);
    // The component uses the include patterns up: each archive gets them anew.
    EXPECT_EQ(archiver.runPatterns, (std::vector<std::vector<std::string>>{
                                        settings.includePatterns, settings.includePatterns}));
}

struct AskRow {
    const char* label;
    std::vector<ConflictAnswer> answers;
    // Holds five decisions in each row, as the two archives script 3 + 2 conflicts; files covered
    // by an earlier answer for all are in it too.
    std::vector<ConflictPolicy> decisions;  // what the component was told, file by file
    size_t questions;
};

class AskTable : public BatchConflictTest, public ::testing::WithParamInterface<AskRow> {};

TEST_P(AskTable, AnswersForAllStandForTheRestOfTheRun) {
    const AskRow& row = GetParam();
    settings.conflict = ConflictPolicy::Ask;
    // The conflicts are spread over two archives so that an answer for all given in a.zip has to
    // reach b.zip as well.
    archiver.conflicts[src("a.zip")] = {"x.txt", "sub/y.txt", "z"};
    archiver.conflicts[src("b.zip")] = {"p", "q"};
    observer.answers = row.answers;
    run({"a.zip", "b.zip"});
    EXPECT_EQ(archiver.conflictAnswers, row.decisions);
    // Stops the test here on a wrong count, because front() and the index 3 below need those
    // elements to exist.
    ASSERT_EQ(observer.questions.size(), row.questions);
    EXPECT_EQ(observer.questions.front(), "a.zip: x.txt");
    // a.zip takes the first three questions, so the fourth is the first one of b.zip; rows that
    // settle everything earlier have none.
    if (row.questions > 3) {
        EXPECT_EQ(observer.questions[3], "b.zip: p");
    }
}

using A = ConflictAnswer;
using P = ConflictPolicy;

// In "AllFromTheSecond" x.txt is skipped, then OverwriteAll on sub/y.txt covers that file and the
// three after it: two questions, five decisions. In "NoneInTheSecondArchive" SkipAll comes as the
// fourth answer, on p, and also settles q.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskTable,
    ::testing::Values(
        AskRow{"OneByOne",
               {A::Overwrite, A::Skip, A::Rename, A::Skip, A::Overwrite},
               {P::Overwrite, P::Skip, P::Rename, P::Skip, P::Overwrite},
               5},
        AskRow{"AllFromTheSecond",
               {A::Skip, A::OverwriteAll},
               {P::Skip, P::Overwrite, P::Overwrite, P::Overwrite, P::Overwrite},
               2},
        AskRow{"NoneAtOnce", {A::SkipAll}, {P::Skip, P::Skip, P::Skip, P::Skip, P::Skip}, 1},
        AskRow{"NoneInTheSecondArchive",
               {A::Rename, A::Rename, A::Overwrite, A::SkipAll},
               {P::Rename, P::Rename, P::Overwrite, P::Skip, P::Skip},
               4}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchConflictTest, AnAnswerForAllEndsWithTheRun) {
    settings.conflict = ConflictPolicy::Ask;
    archiver.conflicts[src("a.zip")] = {"x", "y"};
    observer.answers = {A::OverwriteAll};
    run({"a.zip"});
    observer.answers = {A::Rename};
    // Sets the answer index back to 0 and leaves only the second run's questions for the count
    // below.
    observer.questions.clear();
    run({"a.zip"});
    EXPECT_EQ(observer.questions.size(), 2u);
    // The archiver's list still holds the two decisions of the first run in front. The second run
    // asks for both files again, and its plain Rename repeats as the last answer.
    EXPECT_EQ(archiver.conflictAnswers,
              (std::vector<P>{P::Overwrite, P::Overwrite, P::Rename, P::Rename}));
}

// Renamed files are written files and leave the archive clean; kept files
// are counted as kept and make it a warning.
TEST_F(BatchConflictTest, RenamedFilesCountAsWrittenKeptOnesAsKept) {
    ArchiveScript& renamed = archiver.scripts[src("r.zip")];
    renamed.written = 2;
    // Two different Info reports of a rename; neither may raise the kept or the failed count.
    renamed.onRun = {
        engineReport(ReportSeverity::Info, 46,
                     "a.txt: Datei existiert; umbenannt in \"a (2).txt\""),
        engineReport(ReportSeverity::Info, 47, "b: Vorhandene Datei umbenannt in \"b (2)\"")};
    ArchiveScript& kept = archiver.scripts[src("k.zip")];
    kept.written = 0;
    // This one warning has to give both the kept count of 1 and the state with warnings, since
    // nothing else is scripted for the archive's run.
    kept.onRun = {
        engineReport(ReportSeverity::Warning, 40,
                     "a.txt: Datei existiert und wurde behalten (Überschreiben ist aus)")};
    BatchResult result = run({"r.zip", "k.zip"});
    ASSERT_EQ(result.archives.size(), 2u);
    EXPECT_EQ(result.archives[0].state, ArchiveState::Unpacked);
    EXPECT_EQ(result.archives[0].written, 2);
    EXPECT_EQ(result.archives[0].kept, 0);
    EXPECT_EQ(result.archives[0].failedEntries, 0);
    EXPECT_EQ(result.archives[1].state, ArchiveState::UnpackedWithWarnings);
    EXPECT_EQ(result.archives[1].kept, 1);
}

}  // namespace
