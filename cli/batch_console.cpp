// The batch run's console toolkit: see batch_console.h.
#include "cli/batch_console.h"

#include "cli/conflict_console.h"
#include "cli/printable.h"

// Places the console toolkit behind the progress line: messages, yes/no and OK/Cancel questions
// clear that line, make the text printable and go on to inner_. The prefix set by setArchive stays
// in force for later messages until the next call replaces it. The streams and the progress line
// are only referred to and must outlive this object.
BatchConsole::BatchConsole(std::istream* answers, std::ostream& err, ProgressLine& progress)
    : inner_(answers, err), progress_(progress), answers_(answers), err_(err) {}

ConflictAnswer BatchConsole::askConflict(const std::string& archive, const std::string& path) {
    progress_.clear();
    // answers_ is dereferenced below, so a missing terminal has to be answered here.
    if (answers_ == nullptr)
        return ConflictAnswer::SkipAll;
    // The leading :: selects the free function; the member of the same name would hide it.
    return ::askConflict(*answers_, err_, archive, path);
}

void BatchConsole::setArchive(const std::string& relativeName) {
    inner_.setMessagePrefix(relativeName.empty() ? std::string()
                                                 : printable(relativeName, false) + ": ");
}

void BatchConsole::printLine(const std::string& text) {
    progress_.clear();
    inner_.showMessage(printable(text));
}

void BatchConsole::showMessage(const std::string& text) {
    progress_.clear();
    inner_.showMessage(printable(text));
}

bool BatchConsole::askYesNo(const std::string& text) {
    progress_.clear();
    return inner_.askYesNo(printable(text));
}

BoxAnswer BatchConsole::requestOkCancel(const std::string& text, BoxIcon icon) {
    progress_.clear();
    return inner_.requestOkCancel(printable(text), icon);
}

bool BatchConsole::chooseFolder(const std::string& title, const std::string& root,
                                std::string& chosen) {
    return inner_.chooseFolder(title, root, chosen);
}
