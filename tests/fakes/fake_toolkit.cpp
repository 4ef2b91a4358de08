// Scripted toolkit: see fake_toolkit.h.
#include "tests/fakes/fake_toolkit.h"

// Keeps each box in boxes before it is answered, so a callback in onBox can still queue the reply
// for that very box. Yes/no questions and requests then draw on answers through nextAnswer, while
// the folder chooser has its own queue and leaves answers untouched.
void FakeToolkit::record(BoxKind kind, const std::string& text, BoxIcon icon) {
    boxes.push_back(Box{kind, text, icon});
    if (onBox)
        onBox(boxes.back());
}

BoxAnswer FakeToolkit::nextAnswer(BoxAnswer fallback) {
    if (answers.empty())
        return fallback;
    BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeToolkit::showMessage(const std::string& text) {
    record(BoxKind::Message, text, BoxIcon::None);
}

bool FakeToolkit::askYesNo(const std::string& text) {
    record(BoxKind::YesNo, text, BoxIcon::Question);
    return nextAnswer(BoxAnswer::Yes) == BoxAnswer::Yes;
}

BoxAnswer FakeToolkit::requestOkCancel(const std::string& text, BoxIcon icon) {
    record(BoxKind::OkCancel, text, icon);
    return nextAnswer(BoxAnswer::Ok);
}

bool FakeToolkit::chooseFolder(const std::string& chooserTitle, const std::string&,
                               std::string& chosen) {
    record(BoxKind::FolderChooser, chooserTitle, BoxIcon::None);
    // Cleared before the queue is checked, so a cancelled chooser does not leave the caller's old
    // value behind.
    chosen.clear();
    if (chosenFolders.empty())
        return false;
    chosen = chosenFolders.front();
    chosenFolders.pop_front();
    return true;
}

void FakeToolkit::processMessages() {
    // Counted before the callback, which therefore sees 1 on the first pump.
    ++pumps;
    if (onProcessMessages)
        onProcessMessages();
}

std::vector<std::string> FakeToolkit::texts() const {
    std::vector<std::string> out;
    for (const Box& box : boxes)
        out.push_back(box.text);
    return out;
}
