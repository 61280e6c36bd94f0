// One handover report of a whole preset (cover, routing, six output pages), in English and in
// Chinese: the wall time of RenderReport and the PDF's size (counter bytes). The goal is under
// 2 s and under 1 MB. Run with --benchmark_repetitions=5 to read medians.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "../bench_main.h"
#include "report/handover_report.h"

namespace orv {
namespace {

report::ReportRequest request(report::ReportLanguage language) {
    report::ReportRequest r;
    r.record = FactoryDefaults();
    r.language = language;
    r.title = QStringLiteral("Hall A");
    r.source = QStringLiteral("hall-a.prs");
    r.presetNumber = 7;
    return r;
}

void reportOf(benchmark::State& state, report::ReportLanguage language) {
    const report::ReportRequest r = request(language);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = report::RenderReport(r);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = double(bytes);
}

void BM_ReportEnglish(benchmark::State& state) {
    reportOf(state, report::ReportLanguage::English);
}
void BM_ReportChinese(benchmark::State& state) {
    reportOf(state, report::ReportLanguage::Chinese);
}
BENCHMARK(BM_ReportEnglish)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportChinese)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
    // Fonts need the GUI side of Qt, never a window.
    return orv::bench::runBenchmarks<QGuiApplication>(argc, argv, true);
}
