// How the command line weighs what the archive component and the engine
// report: an error makes the archive count as failed, a warning is shown but
// does not, and information is shown only when the engine sends it (the
// archive comment).
#pragma once

#include <string>

enum class ReportSeverity { Info, Warning, Error };

// Who produced a report: the component's own message table, or the engine.
enum class ReportOrigin { Component, Engine };

struct ArchiverReport {
    ReportOrigin origin = ReportOrigin::Component;
    ReportSeverity severity = ReportSeverity::Error;
    int code = 0;  // message id, or the engine's code
    std::string text;
};

// True for ids of the component's message table.
bool isComponentMessageId(int id);

// The weight of a component message id: the structure warnings and the
// "maybe not all unpacked" notice are warnings, the load notice is
// information, every other id is a fault.
ReportSeverity severityOfComponentId(int id);

// The weight of an engine message code: 0 is a notice, codes whose low byte
// is 40 or more are warnings (the entry was handled or a file kept), the
// rest are errors.
ReportSeverity severityOfEngineCode(int code);
