/*
 * Collects the options and a preset's parameters into a report request, then writes that request
 * as a PDF and words the outcome.
 */
#include "report_command.h"

#include "device/file_fault.h"
#include "model/file_codec.h"

namespace orv::cli {

report::ReportRequest reportRequest(const Options& o, const PresetRecord& rec,
                                    const std::string& source,
                                    std::optional<report::UnitFacts> unit, int presetNumber) {
    report::ReportRequest r;
    r.record = rec;
    // Any language value other than "zh" gives English.
    r.language =
        o.language == "zh" ? report::ReportLanguage::Chinese : report::ReportLanguage::English;
    r.title = QString::fromStdString(o.title);
    r.source = QString::fromStdString(source);
    r.unit = std::move(unit);
    r.presetNumber = presetNumber;
    return r;
}

bool writeReportFile(const Options& o, const report::ReportRequest& request, std::string& message) {
    // Both messages name this path, not the option's text, so the user sees the file name that was
    // really used.
    const std::string path = formFileName(o.outFile, "pdf");
    std::string reason;
    if (!report::WriteReport(request, path, &reason)) {
        message = saveFailedText(path, reason);
        return false;
    }
    message = "wrote " + path;
    return true;
}

}  // namespace orv::cli
