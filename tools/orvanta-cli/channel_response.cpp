#include "channel_response.h"

#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"
#include "model/scales.h"

namespace orv::cli {

Curve outputResponse(const PresetRecord& rec, int output, bool phase) {
    NullPlotCanvas canvas;
    Plot plot(canvas);
    plot.SetPhaseMode(phase);
    LoadOutputCurve(plot, rec, output);
    return plot.Section(Plot::kSumSlot).Response;
}

void printResponse(std::ostream& out, const Curve& curve, bool phase, bool csv) {
    const ResponseGrid& grid = ResponseGrid::instance();
    // The plot keeps phase in tens of degrees.
    const double scale = phase ? 10.0 : 1.0;
    if (csv) out << (phase ? "frequency_hz,phase_deg\n" : "frequency_hz,magnitude_db\n");
    const char* format = csv     ? "%.6g,%.4f\n"
                         : phase ? "%12.4f Hz %10.4f deg\n"
                                 : "%12.4f Hz %10.4f dB\n";
    for (int i = 0; i < ResponseGrid::kPoints; ++i)
        out << scales::format(format, grid.freqHz(i), curve[std::size_t(i)] * scale);
}

}  // namespace orv::cli
