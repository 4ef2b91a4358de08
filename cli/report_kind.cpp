// Weighing of component and engine reports: see report_kind.h.
#include "cli/report_kind.h"

namespace {

constexpr int kFirstComponentId = 10101;
constexpr int kLastComponentId = 11046;
constexpr int kFirstEngineWarning = 40;

}  // namespace

bool isComponentMessageId(int id) {
    return id >= kFirstComponentId && id <= kLastComponentId;
}

ReportSeverity severityOfComponentId(int id) {
    switch (id) {
        case 10203:  // directory not where the end record says
        case 10204:  // unknown data after the archive
        case 10502:  // unattended run may not have unpacked everything
            return ReportSeverity::Warning;
        case 10105:  // "Kopiere von:" progress caption
        case 10701:  // engine loaded
            return ReportSeverity::Info;
        default:
            return ReportSeverity::Error;
    }
}

ReportSeverity severityOfEngineCode(int code) {
    if (code == 0)
        return ReportSeverity::Info;
    if ((code & 0xff) >= kFirstEngineWarning)
        return ReportSeverity::Warning;
    return ReportSeverity::Error;
}
