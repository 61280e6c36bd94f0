// Whole-unit upload of thirty stored presets and whole-unit download, against the simulator over
// loopback TCP. Reports the time, the round trips and the bytes exchanged, and the time the same
// bytes take on a 115200-baud line (10 bits per byte), so the editor's share can be judged.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <ctime>

#include "../bench_main.h"
#include "e2e/session_harness.h"
#include "protocol/commands.h"
#include "traffic_count.h"

using namespace orv;
using namespace orv::test;

namespace {

QStringList allSlots() {
    QStringList s;
    for (int n = 1; n <= 30; ++n) s << QString::number(n);
    return {"--slots", s.join(',')};
}

double cpuMsNow() {
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// ms: the wall time of the exchange (the simulator's work included); cpuMs: the processor time
// the editor's process spent on it, all its threads, which is the editor-side share.
void report(benchmark::State& state, const bench::Traffic& t, double ms, double cpuMs) {
    const double wireMs = double(t.bytes) * 10.0 / 115200.0 * 1000.0;
    state.counters["editor_cpu_ms"] = cpuMs;
    state.counters["editor_cpu_%_of_wire"] = 100.0 * cpuMs / wireMs;
    state.counters["round_trips"] = double(t.written);
    state.counters["bytes"] = double(t.bytes);
    state.counters["wire_ms_115200"] = wireMs;
    state.counters["share_of_wire_%"] = 100.0 * ms / wireMs;
}

void BM_UnitUpload30(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        OnlineHarness h(allSlots());
        if (!h.up) {
            state.SkipWithError("simulator did not come up");
            return;
        }
        h.screen.unitFilePath = dir.filePath("bench").toStdString();
        const std::size_t from = h.lines.size();
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMsNow();
        h.session.StartUnitUpload();
        waitFor([&] { return !h.screen.written.empty(); }, 60000);
        // The file is written 300 ms after the last reply: that wait is not transfer time.
        const double ms = double(t.nsecsElapsed()) / 1e6 - 300.0;
        const double cpuMs = cpuMsNow() - cpu0;
        state.SetIterationTime(ms / 1000.0);
        report(state, bench::countTraffic(h.lines, from), ms, cpuMs);
    }
}

void BM_UnitDownload30(benchmark::State& state) {
    QTemporaryDir dir;
    UnitFileContent content;
    {
        OnlineHarness h(allSlots());
        h.screen.unitFilePath = dir.filePath("src").toStdString();
        h.session.StartUnitUpload();
        waitFor([&] { return !h.screen.written.empty(); }, 60000);
        Bytes file;
        if (!h.up || !readWholeFile(h.screen.written[0].first, file) ||
            parseUnitFile(file, content) != FileResult::Ok) {
            state.SkipWithError("no unit file to download");
            return;
        }
    }
    for (auto _ : state) {
        OnlineHarness h;
        const std::size_t from = h.lines.size();
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMsNow();
        h.session.StartUnitDownload(content);
        waitFor([&] { return !h.packets(code::kMcuReset).empty(); }, 60000);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double cpuMs = cpuMsNow() - cpu0;
        state.SetIterationTime(ms / 1000.0);
        report(state, bench::countTraffic(h.lines, from), ms, cpuMs);
    }
}

}  // namespace

BENCHMARK(BM_UnitUpload30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnitDownload30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QCoreApplication>(argc, argv, true);
}
