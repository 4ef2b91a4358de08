// How much one report of the archive component or of the engine weighs: an
// error means the archive was not unpacked as asked, a warning is shown but
// does not spoil the archive, information is only a notice.
#pragma once

#include <string>

#include "zip/ZipArch.h"
#include "zip/ZipReport.h"

struct ZipReportWeight {
    ReportOrigin origin = ReportOrigin::Component;
    ReportSeverity severity = ReportSeverity::Info;
    int code = 0;  // the component's message id, the engine's code, or 0
};

// Weighs one OnMessage call of `sender`. The engine passes its code; the
// component passes its own reports with code 0 after storing their id and
// text, which is how they are told from engine notices.
ZipReportWeight WeighZipReport(const TZipArchiver& sender, int errCode, const std::string& message);
