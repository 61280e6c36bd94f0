// A gain slider dragged through 100 positions at 120 Hz in the real main window, on line with the
// simulator over loopback TCP while levels are polled. Reports how many gain packets ever wait in
// the link's queue, the editor's processor time per step (the slider's handler with everything it
// updates on screen, and the whole process over the drag), and the time from the last step until
// the unit has answered the packet with the final value.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>

#include <ctime>

#include "protocol/commands.h"
#include "support/sim_process.h"
#include "ui/shell/tfm_main.h"

using namespace orv;

namespace {

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double processCpuMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

// Blocks in the event loop until `done` holds or `ms` pass; `done` is checked on every line of
// the traffic log and every level reading, which is when it can change.
bool waitUntil(TfmMain& w, const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto c = QObject::connect(&w.trafficLog(), &TrafficLog::line, &loop, [&] {
        if (done()) loop.quit();
    });
    deadline.start(ms);
    loop.exec();
    QObject::disconnect(c);
    return done();
}

int queuedGainPackets(TfmMain& w) {
    if (!w.session().link()) return 0;
    int n = 0;
    for (const BSTM& p : w.session().link()->QueuedPackets())
        if (p.size() > 5 && p[5] == code::kGain) ++n;
    return n;
}

void BM_GainSliderDrag(benchmark::State& state) {
    test::SimProcess sim;
    if (!sim.start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    StartOptions o;
    o.startConnect = false;
    o.watchUsb = false;
    o.serialPorts = QStringList{};
    TfmMain w(o);
    w.show();
    w.trafficLog().attach();
    std::vector<QString> lines;
    QObject::connect(&w.trafficLog(), &TrafficLog::line, [&](const QString& l) { lines.push_back(l); });
    w.session().ConnectNet(sim.tcpHost(), sim.tcpPort());
    if (!waitUntil(w, [&] { return w.session().Online; }, 10000)) {
        state.SkipWithError("not on line");
        return;
    }
    auto* slider = w.findChild<QSlider*>(QStringLiteral("isGainOut1"));
    // What the editor spends anyway while on line (level polling, meters) over the same time.
    double idleMsPerTick = 0;
    {
        QEventLoop settle;  // the first refresh and curve drawing after the connect
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();
        const double cpu0 = processCpuMs();
        QEventLoop idle;
        QTimer::singleShot(100 * (1000 / 120), &idle, &QEventLoop::quit);
        idle.exec();
        idleMsPerTick = (processCpuMs() - cpu0) / 100.0;
    }
    int round = 0;
    for (auto _ : state) {
        const int base = (round++ % 2) ? -150 : -50;
        lines.clear();
        int maxQueued = 0, step = 0;
        double handlerMs = 0;
        const double cpu0 = processCpuMs();
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1000 / 120);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const double t0 = threadCpuMs();
            slider->setValue(base + step);  // what a drag does: valueChanged, the edit path, views
            handlerMs += threadCpuMs() - t0;
            maxQueued = std::max(maxQueued, queuedGainPackets(w));
            if (++step == 100) loop.quit();
        });
        tick.start();
        loop.exec();
        tick.stop();
        const double dragCpuMs = processCpuMs() - cpu0;
        // The final value's packet, and the unit's answer to it.
        const int finalStep = base + 99 + 280;
        const QString finalText = QStringLiteral("34 02 %1 %2")
                                      .arg(finalStep & 0xFF, 2, 16, QLatin1Char('0'))
                                      .arg(finalStep >> 8, 2, 16, QLatin1Char('0'))
                                      .toUpper();
        QElapsedTimer settle;
        settle.start();
        // One packet is in flight at a time, so the first line read after the final value's
        // packet is the unit's answer to it: by then the unit holds the value.
        auto answered = [&] {
            bool written = false;
            for (const QString& l : lines) {
                if (l.contains(QStringLiteral(" W ")) && l.contains(finalText)) written = true;
                else if (written && l.contains(QStringLiteral(" R "))) return true;
            }
            return false;
        };
        waitUntil(w, answered, 5000);
        const double settleMs = double(settle.nsecsElapsed()) / 1e6;
        state.SetIterationTime(settleMs / 1000.0);
        state.counters["max_gain_packets_waiting"] = maxQueued;
        state.counters["handler_cpu_ms_per_step"] = handlerMs / 100.0;
        state.counters["process_cpu_ms_per_step"] = dragCpuMs / 100.0;
        state.counters["idle_cpu_ms_per_tick"] = idleMsPerTick;
        state.counters["last_step_to_unit_ms"] = settleMs;
        if (w.model().gain(2) != finalStep) state.SkipWithError("model does not hold the value");
    }
    w.session().Disconnect();
}

}  // namespace

BENCHMARK(BM_GainSliderDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
