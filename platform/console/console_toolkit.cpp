// Console toolkit: see console_toolkit.h.
#include "platform/console/console_toolkit.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/console/console_texts.h"

// Writes messages and questions to one text stream and reads the replies, a line at a time, from
// another. Message and question texts both pass through writeLines, which puts the prefix last set
// before each line; a question then takes its answer from readReply. An answer stream that is null
// or has ended turns into No or Cancel. Both streams are held without ownership and must outlive
// the object.
ConsoleToolkit::ConsoleToolkit(std::istream* answers, std::ostream& messages, std::string title)
    : answers_(answers), messages_(messages), title_(std::move(title)) {}

// A box text may hold line breaks; each line of it becomes one output line,
// carrying the prefix, so a script can tell which archive a line is about.
void ConsoleToolkit::writeLines(const std::string& text) {
    std::string line;
    auto flush = [&] {
        messages_ << prefix_ << line << '\n';
        line.clear();
    };
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            flush();
        } else {
            line += c;
        }
    }
    // A closing line break adds no blank line: "a\n" gives one line, "a\n\nb" three. Empty text
    // still gives one line, holding just the prefix.
    if (!line.empty() || text.empty())
        flush();
    messages_.flush();
}

void ConsoleToolkit::showMessage(const std::string& text) {
    writeLines(text);
}

bool ConsoleToolkit::readReply(std::string& reply) {
    reply.clear();
    if (answers_ == nullptr || !std::getline(*answers_, reply))
        return false;
    // Taking each byte as unsigned char matters: tolower is undefined for negative values, which
    // umlaut bytes are where char is signed.
    std::transform(reply.begin(), reply.end(), reply.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return true;
}

bool ConsoleToolkit::askYesNo(const std::string& text) {
    writeLines(text);
    if (answers_ == nullptr) {
        messages_ << prefix_ << consoletext::kNoInputNo << '\n';
        return false;
    }
    for (;;) {
        messages_ << consoletext::kYesNoHint << std::flush;
        std::string reply;
        // End of input has to leave the loop, or the hint would repeat forever.
        if (!readReply(reply))
            return false;
        if (reply == "j" || reply == "ja" || reply == "y" || reply == "yes")
            return true;
        if (reply == "n" || reply == "nein" || reply == "no")
            return false;
    }
}

BoxAnswer ConsoleToolkit::requestOkCancel(const std::string& text, BoxIcon) {
    writeLines(text);
    if (answers_ == nullptr) {
        messages_ << prefix_ << consoletext::kNoInputCancelled << '\n';
        return BoxAnswer::Cancel;
    }
    messages_ << consoletext::kOkCancelHint << std::flush;
    std::string reply;
    if (!readReply(reply))
        return BoxAnswer::Cancel;
    // Anything but these words means OK, an empty line included; unlike askYesNo, there is no
    // second prompt.
    if (reply == "a" || reply == "abbrechen" || reply == "c" || reply == "cancel") {
        return BoxAnswer::Cancel;
    }
    return BoxAnswer::Ok;
}

bool ConsoleToolkit::chooseFolder(const std::string&, const std::string&, std::string& chosen) {
    // The command line takes its folders as arguments; there is nothing to browse.
    chosen.clear();
    return false;
}

void ConsoleToolkit::setPumpHandler(void (*handler)(void*), void* context) {
    pumpHandler_ = handler;
    pumpContext_ = context;
}

void ConsoleToolkit::processMessages() {
    if (pumpHandler_ != nullptr)
        pumpHandler_(pumpContext_);
}
