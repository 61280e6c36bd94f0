// Costs of the curve work behind an EQ edit: one section on the 4096-point grid, a whole channel
// rebuilt (seven bands, two eighth-order crossovers, the sum), and the drag update of one band
// through to the plot's page copy. The plot is a shown widget on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "../bench_main.h"
#include "controls/fft_draw_phase.h"
#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "model/file_codec.h"

namespace orv {
namespace {

using NullCanvas = NullPlotCanvas;

void BM_EvaluateSection(benchmark::State& state) {
    FilterSection s;
    s.Code = SectionCode::PEAK;
    s.Gain = 6.0;
    s.Q = 1.0;
    s.PhaseMode = state.range(0) != 0;
    Biquad c;
    DesignSection(s, c);
    for (auto _ : state) {
        EvaluateSection(s, c);
        benchmark::DoNotOptimize(s.Response.data());
    }
}
BENCHMARK(BM_EvaluateSection)->ArgName("phase")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every section computed again: a switch of mode makes the plot forget what it had computed.
void rebuildChannel(Plot& plot) {
    plot.SetPhaseMode(false);
    for (int b = 0; b < 7; ++b) {
        plot.SetSection(b, 3.0 - b, 60.0 * (b + 1) * (b + 1), 1.4, SectionCode::PEAK);
        plot.ShowBlock(b, 3.0 - b, curve_layout::kBandMarker);
    }
    plot.BuildCrossover(true, 20, 80.0);     // LINK/R-48dB
    plot.BuildCrossover(false, 18, 8000.0);  // BUTTER-48dB
    plot.SumChannel(2);
}

void BM_FullChannelRebuild(benchmark::State& state) {
    NullCanvas canvas;
    Plot plot(canvas);
    for (auto _ : state) rebuildChannel(plot);
}
BENCHMARK(BM_FullChannelRebuild)->Unit(benchmark::kMillisecond);

LMyFFTDrawPhase& shownPlot() {
    static LMyFFTDrawPhase* w = [] {
        auto* p = new LMyFFTDrawPhase;
        p->resize(1070, 255);
        p->SetUpAsResponsePlot();
        p->show();
        return p;
    }();
    return *w;
}

void BM_FullChannelRebuildDrawn(benchmark::State& state) {
    LMyFFTDrawPhase& w = shownPlot();
    Plot plot(w);
    for (auto _ : state) {
        rebuildChannel(plot);
        w.UpdateCurvePage();
    }
}
BENCHMARK(BM_FullChannelRebuildDrawn)->Unit(benchmark::kMillisecond);

void BM_BandDragUpdate(benchmark::State& state) {
    LMyFFTDrawPhase& w = shownPlot();
    Plot plot(w);
    rebuildChannel(plot);
    double gain = 0;
    for (auto _ : state) {
        gain = gain > 11 ? -11 : gain + 0.1;
        plot.SetSection(3, gain, 1000.0, 1.4, SectionCode::PEAK);
        plot.ShowBlock(3, gain, curve_layout::kBandMarker);
        plot.ShowBlockParameters(0, 3, gain, 1.4, true);
        plot.SumChannel(2);
        w.UpdateCurvePage();
    }
}
BENCHMARK(BM_BandDragUpdate)->Unit(benchmark::kMillisecond);

// The editor's own path for one dragged band: the model changes, the whole channel is reloaded
// from it (unchanged sections cost nothing), the selected band's box is shown and the page drawn.
void BM_BandDragThroughModel(benchmark::State& state) {
    LMyFFTDrawPhase& w = shownPlot();
    Plot plot(w);
    PresetRecord rec = FactoryDefaults();
    rec.output(0).setCrossover({40, 250, 10, 10});
    LoadOutputCurve(plot, rec, 0);
    int gain = 120;
    for (auto _ : state) {
        gain = gain >= 230 ? 10 : gain + 1;
        PeqBand b = rec.output(0).band(3);
        b.gain = std::uint16_t(gain);
        rec.output(0).setBand(3, b);
        LoadOutputCurve(plot, rec, 0);
        plot.ShowBlockParameters(0, 3, BandMarkerGainDb(b), 1.4, true);
        w.UpdateCurvePage();
    }
}
BENCHMARK(BM_BandDragThroughModel)->Unit(benchmark::kMillisecond);

// The two halves of the drag update: redrawing the curve page after a new sum, and laying the
// markers, texts and fill over it and copying it to the screen.
void BM_CurvePageRedraw(benchmark::State& state) {
    LMyFFTDrawPhase& w = shownPlot();
    Plot plot(w);
    rebuildChannel(plot);
    const auto& sum = plot.Section(curve_layout::kSumSlot).Response;
    for (auto _ : state)
        w.FFTDraw(sum.data(), ResponseGrid::kPoints, curve_layout::kSumSlot, colour::kRed, 0);
}
BENCHMARK(BM_CurvePageRedraw)->Unit(benchmark::kMillisecond);

void BM_UpdateCurvePage(benchmark::State& state) {
    LMyFFTDrawPhase& w = shownPlot();
    Plot plot(w);
    rebuildChannel(plot);
    plot.ShowBlockParameters(0, 3, -1.0, 1.4, true);
    for (auto _ : state) w.UpdateCurvePage();
}
BENCHMARK(BM_UpdateCurvePage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QApplication>(argc, argv, true);
}
