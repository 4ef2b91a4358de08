// One report of the archive component or of the engine it drives, as the
// component hands it to its owner through OnReport: who made it, its id, how
// much it weighs and its text. Owners weigh reports by these fields, never by
// matching texts.
#pragma once

#include <string>

// How much a report weighs: an error means the archive was not unpacked as
// asked, a warning is shown but does not spoil the archive, information is
// only a notice.
enum class ReportSeverity { Info, Warning, Error };

// Who produced a report: the component's own message table, or the engine.
enum class ReportOrigin { Component, Engine };

struct ZipReport {
    ReportOrigin origin = ReportOrigin::Component;
    int id = 0;  // the component's message id, or the engine's full message code
    ReportSeverity severity = ReportSeverity::Info;
    std::string text;
};

// True for ids of the component's message table.
bool IsComponentMessageId(int id);

// The weight of a component message id: the structure warnings and the
// "maybe not all unpacked" notice are warnings, the copy caption and the load
// notice are information, every other id is a fault.
ReportSeverity SeverityOfComponentId(int id);

// The weight of an engine message code: 0 is a notice, codes whose low byte
// is 40 or more are warnings (the entry was handled or a file kept), the
// rest are errors. A file renamed beside an existing one (46, 47) is a
// notice: it was written as the conflict policy asked.
ReportSeverity SeverityOfEngineCode(int code);
