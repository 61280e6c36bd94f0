/*
 * Draws the handover report as a PDF in memory, then saves it, and prepares the measured curves
 * for its plots. WriteReport calls RenderReport first and goes near the path only when there are
 * bytes to write, so a failed drawing leaves an existing file alone.
 */
#include "report/handover_report.h"

#include <QBuffer>
#include <algorithm>
#include <limits>

#include "device/file_save.h"
#include "dsp/response_grid.h"
#include "report/report_pages.h"

namespace orv::report {

std::optional<MeasuredCurves> measuredCurves(const OutputMeasurements& measurements, int out,
                                             const PresetRecord& rec) {
    if (!measurements.has(out)) return std::nullopt;
    const OutputMeasurements::Curves c = measurements.curves(out, rec);
    // Copies a curve onto the full grid, less the offset. Points outside lo..hi, and all points of
    // a curve not shown, stay NaN, so each vector keeps kPoints values and index i means the same
    // frequency in all three.
    const auto values = [&c](const GridCurve& g, bool shown) {
        std::vector<double> y(ResponseGrid::kPoints, std::numeric_limits<double>::quiet_NaN());
        if (!shown) return y;
        for (int i = std::max(g.lo, 0); i <= std::min(g.hi, ResponseGrid::kPoints - 1); ++i)
            y[std::size_t(i)] = g.db[std::size_t(i)] - c.offsetDb;
        return y;
    };
    return MeasuredCurves{values(c.measured, measurements.measuredShown(out)),
                          values(c.target.curve, c.target.ok), values(c.predicted, true)};
}

QByteArray RenderReport(const ReportRequest& request) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer finishes the file when it goes out of scope.
        ReportPages pages(request, buffer);
        pages.drawAll();
    }
    // Closed only after pages is gone, because the end of the file is still written through
    // buffer.
    buffer.close();
    return bytes;
}

bool WriteReport(const ReportRequest& request, const std::string& path, std::string* reason) {
    const QByteArray pdf = RenderReport(request);
    if (pdf.isEmpty()) {
        if (reason) *reason = "the report could not be drawn";
        return false;
    }
    return saveFile(path, Bytes(pdf.begin(), pdf.end()), reason);
}

}  // namespace orv::report
