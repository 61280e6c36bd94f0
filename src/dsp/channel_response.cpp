#include "dsp/channel_response.h"

#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"

namespace orv {

namespace {

// The sum as the plot holds it: dB, or in phase mode tens of degrees.
ChannelResponse::Points plotSum(const PresetRecord& rec, int output, bool phase) {
    if (output < 0 || output >= kOutputCount) return {};
    NullPlotCanvas canvas;
    Plot plot(canvas);
    plot.SetPhaseMode(phase);
    LoadOutputCurve(plot, rec, output);
    return plot.Section(curve_layout::kSumSlot).Response;
}

}  // namespace

ChannelResponse::Points channelLevelDb(const PresetRecord& rec, int output) {
    return plotSum(rec, output, false);
}

ChannelResponse channelResponse(const PresetRecord& rec, int output) {
    ChannelResponse r;
    const ResponseGrid& grid = ResponseGrid::instance();
    for (int i = 0; i < ResponseGrid::kPoints; ++i) r.freqHz[std::size_t(i)] = grid.freqHz(i);
    r.levelDb = plotSum(rec, output, false);
    r.phaseDeg = plotSum(rec, output, true);
    for (double& deg : r.phaseDeg) deg *= 10.0;  // the plot keeps tens of degrees
    return r;
}

}  // namespace orv
