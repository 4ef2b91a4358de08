// How much one report of the archive component or of the engine weighs: an
// error means the archive was not unpacked as asked, a warning is shown but
// does not spoil the archive, information is only a notice.
#pragma once

#include <string>

#include "zip/ZipArch.h"

enum class ReportSeverity { Info, Warning, Error };

// Who produced a report: the component's own message table, or the engine.
enum class ReportOrigin { Component, Engine };

struct ZipReportWeight {
    ReportOrigin origin = ReportOrigin::Component;
    ReportSeverity severity = ReportSeverity::Info;
    int code = 0;  // the component's message id, the engine's code, or 0
};

// True for ids of the component's message table.
bool IsComponentMessageId(int id);

// The weight of a component message id: the structure warnings and the
// "maybe not all unpacked" notice are warnings, the copy caption and the load
// notice are information, every other id is a fault.
ReportSeverity SeverityOfComponentId(int id);

// The weight of an engine message code: 0 is a notice, codes whose low byte
// is 40 or more are warnings (the entry was handled or a file kept), the
// rest are errors.
ReportSeverity SeverityOfEngineCode(int code);

// Weighs one OnMessage call of `sender`. The engine passes its code; the
// component passes its own reports with code 0 after storing their id and
// text, which is how they are told from engine notices.
ZipReportWeight WeighZipReport(const TZipArchiver& sender, int errCode, const std::string& message);
