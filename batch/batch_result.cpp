// Results of a batch run and their texts: see batch_result.h.
#include "batch/batch_result.h"

#include <algorithm>
#include <numeric>

namespace {

// Names and texts from archives are outside input: a report read on a
// terminal must not carry escape sequences.
std::string withoutControls(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Line feeds and tabs are replaced too, so a name cannot start a line of its own in the
        // report. Each byte is swapped for one "?", which keeps the length.
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return text;
}

// Zero takes the plural as well. The count lines pass the total here, not the number done, hence
// "1 von 2 Zip-Dateien".
std::string archivesWord(int n) {
    return n == 1 ? "Zip-Datei" : "Zip-Dateien";
}

std::string severityText(ReportSeverity severity) {
    switch (severity) {
        case ReportSeverity::Error:
            return "Fehler";
        case ReportSeverity::Warning:
            return "Warnung";
        case ReportSeverity::Info:
            return "Hinweis";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new severity is not handled above.
    return {};
}

// The run's own reports carry id 0, so only component and engine reports show a number.
std::string originText(const ArchiveReport& report) {
    switch (report.origin) {
        case ReportSource::Run:
            return "Lauf";
        case ReportSource::Component:
            return "Komponente " + std::to_string(report.id);
        case ReportSource::Engine:
            return "Engine " + std::to_string(report.id);
    }
    return {};
}

std::string reportLine(const ArchiveReport& report) {
    return "  [" + originText(report) + ", " + severityText(report.severity) + "] " +
           withoutControls(report.text) + "\n";
}

// Field is a pointer to an int member of ArchiveResult, so one function totals any of its
// counters. An empty list gives 0.
template <typename Field>
int sum(const std::vector<ArchiveResult>& archives, Field field) {
    return std::accumulate(archives.begin(), archives.end(), 0,
                           [&](int total, const ArchiveResult& a) { return total + a.*field; });
}

}  // namespace

std::string ArchiveResult::firstReason() const {
    // The list is searched once per severity, so an error wins even when a warning came first:
    // reports of Warning, Error give the error's text. A lone Info counts as no reason.
    for (ReportSeverity wanted : {ReportSeverity::Error, ReportSeverity::Warning}) {
        auto found = std::find_if(reports.begin(), reports.end(),
                                  [&](const ArchiveReport& r) { return r.severity == wanted; });
        if (found != reports.end())
            return found->text;
    }
    return {};
}

int BatchResult::count(ArchiveState state) const {
    return static_cast<int>(
        std::count_if(archives.begin(), archives.end(),
                      [&](const ArchiveResult& a) { return a.state == state; }));
}

// An archive has exactly one state, so adding the two counts takes none twice.
int BatchResult::unpacked() const {
    return count(ArchiveState::Unpacked) + count(ArchiveState::UnpackedWithWarnings);
}

// Failed, Skipped and Stopped stay out, which is what lets success() compare this number with the
// size of the list.
int BatchResult::settled() const {
    return unpacked() + count(ArchiveState::AlreadyDone) + count(ArchiveState::Tested);
}

int BatchResult::written() const {
    return sum(archives, &ArchiveResult::written);
}

int BatchResult::kept() const {
    return sum(archives, &ArchiveResult::kept);
}

int BatchResult::failedEntries() const {
    return sum(archives, &ArchiveResult::failedEntries);
}

// Judged over the whole run: 0 written and 5 kept is true, but one file written by any archive
// makes it false. With 0 and 0, as when all were done already, it is false too.
bool BatchResult::nothingWritten() const {
    return written() == 0 && kept() > 0;
}

// Warnings do not prevent success, but one unsettled archive does: of three archives unpacked,
// already done and failed, settled() is 2, not 3. An empty run that was not stopped succeeds, as 0
// equals 0.
bool BatchResult::success() const {
    return !stopped && settled() == static_cast<int>(archives.size()) && !nothingWritten();
}

std::string stateText(ArchiveState state, bool testOnly) {
    switch (state) {
        case ArchiveState::Unpacked:
            return "entpackt";
        case ArchiveState::UnpackedWithWarnings:
            return "entpackt mit Warnungen";
        case ArchiveState::Failed:
            return testOnly ? "fehlerhaft" : "fehlgeschlagen";
        case ArchiveState::Skipped:
            return "übersprungen";
        case ArchiveState::Stopped:
            return "abgebrochen";
        case ArchiveState::AlreadyDone:
            return "bereits entpackt";
        case ArchiveState::Tested:
            return "getestet";
    }
    return {};
}

std::string archiveCountLine(const BatchResult& result) {
    const int total = static_cast<int>(result.archives.size());
    // Only Failed counts here. Archives stopped or skipped show up just as the gap to the total.
    const int failed = result.count(ArchiveState::Failed);
    if (result.testOnly) {
        std::string text = std::to_string(result.count(ArchiveState::Tested)) + " von " +
                           std::to_string(total) + " " + archivesWord(total) + " getestet";
        text += failed > 0 ? ", " + std::to_string(failed) + " fehlerhaft" : ", keine Fehler";
        return text;
    }
    // Archives done earlier are not in the first number: 2 unpacked and 1 done before give "2 von
    // 3 Zip-Dateien entpackt, 1 bereits entpackt, keine Fehler".
    std::string text = std::to_string(result.unpacked()) + " von " + std::to_string(total) + " " +
                       archivesWord(total) + " entpackt";
    const int done = result.count(ArchiveState::AlreadyDone);
    if (done > 0)
        text += ", " + std::to_string(done) + " bereits entpackt";
    text += failed > 0 ? ", " + std::to_string(failed) + " mit Fehlern" : ", keine Fehler";
    return text;
}

std::string fileCountLine(const BatchResult& result) {
    if (result.testOnly) {
        std::string text = std::to_string(result.written()) +
                           (result.written() == 1 ? " Datei" : " Dateien") + " geprüft";
        if (result.failedEntries() > 0)
            text += ", " + std::to_string(result.failedEntries()) + " fehlerhaft";
        return text;
    }
    // The kept files are named even when there are 0, the faulty ones only above 0.
    std::string text = std::to_string(result.written()) +
                       (result.written() == 1 ? " Datei" : " Dateien") + " geschrieben, " +
                       std::to_string(result.kept()) + " vorhandene behalten";
    if (result.failedEntries() > 0)
        text += ", " + std::to_string(result.failedEntries()) + " fehlerhaft";
    return text;
}

std::string archiveCounts(const ArchiveResult& archive) {
    std::string text = std::to_string(archive.written) + " geschrieben, " +
                       std::to_string(archive.kept) + " behalten";
    if (archive.failedEntries > 0)
        text += ", " + std::to_string(archive.failedEntries) + " fehlerhaft";
    return text;
}

std::string removedPartsLine(const ArchiveResult& archive) {
    if (archive.removedParts.empty())
        return {};
    std::string text = archive.trashed ? "In den Papierkorb verschoben: " : "Gelöscht: ";
    for (std::size_t i = 0; i < archive.removedParts.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += withoutControls(archive.removedParts[i]);
    }
    return text;
}

std::string batchReportText(const BatchResult& result) {
    std::string text = "Ravelbox – Protokoll des Entpackvorgangs\n";
    text += "Zip-Ordner: " + result.sourceFolder + "\n";
    text += "Basisentpack-Verzeichnis: " + result.baseFolder + "\n";
    if (result.stopped)
        text += "Sie haben den Entpackvorgang abgebrochen.\n";
    text += archiveCountLine(result) + "\n" + fileCountLine(result) + "\n";
    // Reports that belong to no archive come before the list of archives.
    for (const ArchiveReport& report : result.runReports)
        text += reportLine(report);
    for (const ArchiveResult& archive : result.archives) {
        // Appended piece by piece: GCC 12 at -O3 warns of a false overlap in
        // "literal" + std::string&&.
        text += '\n';
        text += withoutControls(archive.name);
        text += ": ";
        text += stateText(archive.state, result.testOnly);
        // Archives done already and test runs have no written or kept files to tell of, so the
        // bracket is left out.
        if (archive.state != ArchiveState::AlreadyDone && !result.testOnly) {
            text += " (";
            text += archiveCounts(archive);
            text += ")";
        }
        text += "\n";
        // An ordinary archive lists itself as its single part, hence more than 1. Only the first
        // and last entries are named, which keeps the line short for large sets.
        if (archive.parts.size() > 1)
            text += "  Teile: " + std::to_string(archive.parts.size()) + ", " +
                    withoutControls(archive.parts.front()) + " … " +
                    withoutControls(archive.parts.back()) + "\n";
        // The target stays empty for an archive that never got as far as choosing a folder, such
        // as a skipped one.
        if (!archive.target.empty())
            text += "  Ziel: " + withoutControls(archive.target) + "\n";
        // removedPartsLine() returns an empty text when nothing was removed; without this check a
        // blank indented line would be printed.
        if (!archive.removedParts.empty())
            text += "  " + removedPartsLine(archive) + "\n";
        for (const ArchiveReport& report : archive.reports)
            text += reportLine(report);
    }
    return text;
}
