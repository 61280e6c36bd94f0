#pragma once
// preset report and unit report: the handover report as a PDF, from a preset file or from a
// unit's live parameters with its version, ID and stored preset names.

#include <optional>
#include <string>

#include "cli_options.h"
#include "report/handover_report.h"

namespace orv::cli {

// The request the options ask for; `source` says where the parameters came from.
report::ReportRequest reportRequest(const Options& options, const PresetRecord& rec,
                                    const std::string& source,
                                    std::optional<report::UnitFacts> unit, int presetNumber);

// Writes the report to the -o file (".pdf" added when the name has none). On success `message`
// is "wrote PATH"; on failure it says why, and no file was written.
bool writeReportFile(const Options& options, const report::ReportRequest& request,
                     std::string& message);

}  // namespace orv::cli
