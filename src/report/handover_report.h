#pragma once
// The handover report an installer gives the client: a PDF of A4 pages with a cover, the routing
// with the inputs' settings, and one page per output with its response plot and every setting,
// in English or Simplified Chinese. Every value is the model's, in the model's display texts.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dsp/output_measurements.h"
#include "model/preset_record.h"
#include "report/report_texts.h"

namespace orv::report {

// What only a connected unit can tell.
struct UnitFacts {
    QString version;
    int unitId = 1;
    struct StoredPreset {
        int number;    // 1..30
        QString name;  // already decoded
    };
    std::vector<StoredPreset> stored;
};

// An output's measurement as the editor draws it under the output's curve: the measured level,
// the target and the predicted result on the response grid (ResponseGrid::kPoints values each),
// less the target's mean level; NaN where a curve has no value.
struct MeasuredCurves {
    std::vector<double> measured, target, predicted;
};

struct ReportRequest {
    PresetRecord record;
    ReportLanguage language = ReportLanguage::English;
    QString title;          // empty: the report's own title
    QString source;         // where the parameters came from: a file name or the connection
    QDateTime when;         // printed as the date; invalid: now
    int presetNumber = -1;  // 0 F00, 1..30 U01..U30; anything else is not printed
    std::optional<UnitFacts> unit;
    // Drawn on the output's plot, for the outputs that have one.
    std::array<std::optional<MeasuredCurves>, kOutputCount> measured;
};

// Output `out`'s curves as the editor draws them from `measurements` for `rec`; none without a
// measurement.
std::optional<MeasuredCurves> measuredCurves(const OutputMeasurements& measurements, int out,
                                             const PresetRecord& rec);

// The PDF's bytes. Needs a QGuiApplication (fonts); any platform plugin will do, "offscreen"
// included.
QByteArray RenderReport(const ReportRequest& request);

// Renders and writes the report as a whole: a failed write leaves no file and no partial one.
// False with `reason` set when it cannot be written.
bool WriteReport(const ReportRequest& request, const std::string& path, std::string* reason);

}  // namespace orv::report
