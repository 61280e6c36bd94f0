// An A/B switch between two records that differ in 50 parameters, against the simulator on a
// pseudo-terminal with the editor's serial link at 115200 baud. Reports the commands sent (the
// goal is exactly the 50 that differ), the time until the simulator has answered the last of them
// and so holds B, and the time the same bytes, both ways, take on a real 115200-baud line
// (10 bits per byte). A pseudo-terminal does not pace bytes at the baud rate, so the measured time
// is what the editor and the simulator add; on a real line it comes on top of the wire time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "../bench_main.h"
#include "device/ab_compare.h"
#include "e2e/session_harness.h"
#include "protocol/commands.h"
#include "traffic_count.h"

using namespace orv;
using namespace orv::test;

namespace {

constexpr int kDiffering = 50;

// B: the 42 EQ bands and the 8 channel gains changed, 50 parameters in all.
std::vector<ParamEdit> fiftyChanges() {
    std::vector<ParamEdit> out;
    for (int ch = 2; ch < 8; ++ch)
        for (int b = 0; b < kBandCount; ++b)
            out.push_back(
                ParamEdit::bandOf(ch, b, {std::uint16_t(60 + 20 * b), 30, 150, 1}, false));
    for (int ch = 0; ch < 8; ++ch) out.push_back(ParamEdit::gain(ch, std::uint16_t(250 + ch)));
    return out;
}

void BM_AbSwitch50(benchmark::State& state) {
    SimProcess sim;
    Harness serial;
    if (!sim.start({"--pty"}) || !serial.connectAndLoad(sim, true)) {
        state.SkipWithError("no connection over the pseudo-terminal");
        return;
    }
    serial.session.SetPollLevels(false);
    serial.session.StopLevelPolling();
    std::uint64_t replies = 0;
    QObject::connect(&serial.session, &LDeviceSession::replyHandled, [&] { ++replies; });
    waitFor([] { return false; }, 400);  // a level query still in flight settles

    LAbCompare ab(serial.session);
    ab.set(LAbCompare::A);
    for (const ParamEdit& e : fiftyChanges()) serial.session.Edit(e);
    ab.set(LAbCompare::B);
    ab.select(LAbCompare::A);
    const PresetRecord b = *ab.snapshot(LAbCompare::B);
    waitFor([&] { return serial.session.link() && !serial.session.link()->IsBusy(); });

    bench::Traffic last;
    std::size_t sent = 0;
    for (auto _ : state) {
        const std::size_t from = serial.lines.size();
        const std::uint64_t due = replies;
        QElapsedTimer t;
        t.start();
        sent = ab.select(LAbCompare::B);
        waitFor([&] { return replies >= due + sent; }, 30000);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        last = bench::countTraffic(serial.lines, from);
        const double wireMs = double(last.bytes) * 10.0 / 115200.0 * 1000.0;
        state.counters["differing"] = kDiffering;
        state.counters["commands_sent"] = double(last.written);
        state.counters["wire_ms_115200"] = wireMs;
        state.counters["overhead_%_of_wire"] = 100.0 * ms / wireMs;
        // Back to A, untimed.
        state.PauseTiming();
        const std::uint64_t back = replies + ab.select(LAbCompare::A);
        waitFor([&] { return replies >= back; }, 30000);
        state.ResumeTiming();
    }
    // The simulator really holds B after a switch: read it back once.
    const std::uint64_t due = replies + ab.select(LAbCompare::B);
    waitFor([&] { return replies >= due; }, 30000);
    auto reader = readBack(serial, sim, true);
    state.counters["sim_holds_B"] = reader && reader->model.live == b ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_AbSwitch50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QCoreApplication>(argc, argv, true);
}
