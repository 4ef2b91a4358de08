// Tests of the console toolkit: message lines, answers from a stream, and the
// No/Cancel answers when nobody can reply.
#include "platform/console/console_toolkit.h"

#include <gtest/gtest.h>

#include <sstream>

#include "translations/catalogues.h"

// Drives the console toolkit through string streams: one captures what is printed, the other plays
// the person answering. A null input stream means nobody can reply, and questions then get the
// refusing answer. The reply table puts the same input to both kinds of question, and the last
// test compares the printed hints in two languages.
TEST(ConsoleToolkit, PrefixesEveryLineOfAMessage) {
    std::ostringstream err;
    ConsoleToolkit toolkit(nullptr, err);
    toolkit.setMessagePrefix("sub/a.zip: ");
    toolkit.showMessage("Bitte legen Sie Diskette 2 von 5 ein\nin Laufwerk: /media/x/");
    EXPECT_EQ(err.str(),
              "sub/a.zip: Bitte legen Sie Diskette 2 von 5 ein\n"
              "sub/a.zip: in Laufwerk: /media/x/\n");
}

TEST(ConsoleToolkit, WithoutATerminalQuestionsAreAnsweredNoAndCancel) {
    std::ostringstream err;
    ConsoleToolkit toolkit(nullptr, err);
    EXPECT_FALSE(toolkit.askYesNo("Wirklich?"));
    EXPECT_EQ(toolkit.requestOkCancel("Diskette?", BoxIcon::Stop), BoxAnswer::Cancel);
    // Starts non-empty, so the check below proves that the call cleared it.
    std::string chosen = "x";
    EXPECT_FALSE(toolkit.chooseFolder("Select Dir", "Desktop", chosen));
    EXPECT_TRUE(chosen.empty());
}

// One input with two expected results, because a reply can mean different things: "n" refuses a
// yes/no question but still counts as Ok for a request.
struct ReplyCase {
    const char* name;
    const char* input;
    bool yes;
    BoxAnswer request;
};

class ConsoleReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ConsoleReplies, AreReadFromTheAnswerStream) {
    const ReplyCase& c = GetParam();
    std::ostringstream err;
    std::istringstream yesNoInput(c.input);
    ConsoleToolkit asker(&yesNoInput, err);
    EXPECT_EQ(asker.askYesNo("Frage"), c.yes);
    // A fresh stream, since the first question has already consumed its lines.
    std::istringstream requestInput(c.input);
    ConsoleToolkit requester(&requestInput, err);
    EXPECT_EQ(requester.requestOkCancel("Diskette", BoxIcon::None), c.request);
}

// In "vielleicht\nJA\n" the yes/no question must pass over the unknown word and read the next
// line, whatever its letter case. Empty input is the end of the stream, not an empty line, and
// refuses both questions.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleReplies,
    ::testing::Values(ReplyCase{"ja", "j\n", true, BoxAnswer::Ok},
                      ReplyCase{"nein", "n\n", false, BoxAnswer::Ok},
                      ReplyCase{"unclear_then_yes", "vielleicht\nJA\n", true, BoxAnswer::Ok},
                      ReplyCase{"cancel", "a\n", false, BoxAnswer::Cancel},
                      ReplyCase{"end_of_input", "", false, BoxAnswer::Cancel}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(ConsoleToolkit, PumpRunsTheInstalledHandler) {
    std::ostringstream err;
    ConsoleToolkit toolkit(nullptr, err);
    int calls = 0;
    // The counter travels through the void pointer, so the lambda needs no capture.
    toolkit.setPumpHandler([](void* c) { ++*static_cast<int*>(c); }, &calls);
    toolkit.processMessages();
    toolkit.processMessages();
    EXPECT_EQ(calls, 2);
}

// The answer hints in each language; the English ones name letters the
// replies accept, so the English question can be answered as it says.
TEST(ConsoleToolkit, HintsFollowTheLanguage) {
    // noInput is the whole output when nobody can reply, hints the whole output when answers
    // supplies the replies.
    struct Row {
        Language language;
        const char* noInput;
        const char* hints;
        const char* answers;
    };
    for (const Row& row :
         {Row{Language::German,
              "Frage\n(nein: keine Eingabe möglich)\nDiskette\n(abgebrochen: keine Eingabe "
              "möglich)\n",
              "Frage\n[j/n] Diskette\n[Eingabe = OK, a = Abbrechen] ", "j\na\n"},
          Row{Language::English,
              "Frage\n(no: no input possible)\nDiskette\n(cancelled: no input possible)\n",
              "Frage\n[y/n] Diskette\n[Enter = OK, c = Cancel] ", "y\nc\n"}}) {
        useLanguage(row.language);
        std::ostringstream none;
        ConsoleToolkit unanswered(nullptr, none);
        EXPECT_FALSE(unanswered.askYesNo("Frage"));
        EXPECT_EQ(unanswered.requestOkCancel("Diskette", BoxIcon::None), BoxAnswer::Cancel);
        EXPECT_EQ(none.str(), row.noInput);
        std::ostringstream asked;
        std::istringstream answers(row.answers);
        ConsoleToolkit toolkit(&answers, asked);
        EXPECT_TRUE(toolkit.askYesNo("Frage"));
        EXPECT_EQ(toolkit.requestOkCancel("Diskette", BoxIcon::None), BoxAnswer::Cancel);
        // No line break follows a hint: at a terminal the typed Enter supplies it, but a string
        // stream echoes nothing, so the next question continues on the same line.
        EXPECT_EQ(asked.str(), row.hints);
    }
    // Puts German back for tests that run later in the same process. A failed EXPECT does not
    // leave the test, so this line is still reached.
    useLanguage(Language::German);
}
