// Edits dragged in the real main window, on line with the simulator over loopback TCP.
//
// A gain slider dragged through 100 positions at 120 Hz in the real main window, on line with the
// simulator over loopback TCP while levels are polled. Reports how many gain packets ever wait in
// the link's queue, the editor's processor time per step (the slider's handler with everything it
// updates on screen, and the whole process over the drag), and the time from the last step until
// the unit has answered the packet with the final value.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "../bench_main.h"
#include "controls/fft_draw_phase.h"
#include "protocol/commands.h"
#include "protocol/edit_command.h"
#include "support/sim_process.h"
#include "ui/editors/output_page.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/tfm_main.h"

using namespace orv;

namespace {

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double processCpuMs() {
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Blocks in the event loop until `done` holds or `ms` pass; `done` is checked on every line of
// the traffic log and every level reading, which is when it can change.
bool waitUntil(TfmMain& w, const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto c = QObject::connect(&w.trafficLog(), &TrafficFeed::line, &loop, [&] {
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

// The main window on line with a simulator over loopback TCP, every traffic-log line kept.
struct OnlineWindow {
    test::SimProcess sim;
    std::unique_ptr<TfmMain> w;
    std::vector<QString> lines;
    bool up = false;
    OnlineWindow() {
        if (!sim.start()) return;
        StartOptions o;
        o.startConnect = false;
        o.watchUsb = false;
        o.serialPorts = QStringList{};
        w = std::make_unique<TfmMain>(o);
        w->show();
        w->trafficLog().attach();
        QObject::connect(&w->trafficLog(), &TrafficFeed::line,
                         [this](const QString& l) { lines.push_back(l); });
        w->session().ConnectNet(sim.tcpHost(), sim.tcpPort());
        up = waitUntil(
            *w, [this] { return w->session().online(); }, 10000);
    }
    ~OnlineWindow() {
        if (w) w->session().Disconnect();
    }
    // One packet is in flight at a time, so the first line read after the packet holding
    // `bytes` is the unit's answer to it: by then the unit holds the value.
    bool answered(const QString& bytes) const {
        bool written = false;
        for (const QString& l : lines) {
            if (l.contains(QStringLiteral(" W ")) && l.contains(bytes))
                written = true;
            else if (written && l.contains(QStringLiteral(" R ")))
                return true;
        }
        return false;
    }
};

QString hexText(const Bytes& b) {
    QStringList parts;
    for (std::uint8_t v : b)
        parts << QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(' ');
}

void BM_GainSliderDrag(benchmark::State& state) {
    OnlineWindow online;
    if (!online.up) {
        state.SkipWithError("not on line");
        return;
    }
    TfmMain& w = *online.w;
    std::vector<QString>& lines = online.lines;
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
        auto answered = [&] { return online.answered(finalText); };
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
}

// A band dragged on Out1's plot for two seconds at 120 moves a second, on line. Reports the
// 99th percentile of the gaps between moves as the event loop handled them (a stalled loop
// shows as a long gap), the editor's processor time per move, and the time from the release
// until the unit has answered the band's last value.
void BM_BandDrag(benchmark::State& state) {
    OnlineWindow online;
    if (!online.up) {
        state.SkipWithError("not on line");
        return;
    }
    TfmMain& w = *online.w;
    w.rzbMenuOut1Click(w.functionBar()->pageButton(2));
    LMyFFTDrawPhase* plot = w.outputPage(0)->plot();
    auto send = [plot](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, plot->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(plot, &e);
    };
    for (auto _ : state) {
        online.lines.clear();
        const QRect area = plot->CurveArea();
        const QPoint start = area.topLeft() + plot->GetBlockPos(3);
        send(QEvent::MouseButtonPress, start);
        constexpr int kMoves = 240;
        std::vector<double> gapsMs;
        QElapsedTimer clock;
        clock.start();
        double lastMs = 0;
        int move = 0;
        const double cpu0 = processCpuMs();
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1000 / 120);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (move > 0) gapsMs.push_back(now - lastMs);
            lastMs = now;
            // A sweep across the middle of the plot, up and down by a few decibels.
            const int x = area.left() + area.width() / 4 + (area.width() / 2) * move / kMoves;
            const int y = start.y() + int(30 * std::sin(move * 0.05));
            send(QEvent::MouseMove, QPoint(x, y));
            if (++move == kMoves) loop.quit();
        });
        tick.start();
        loop.exec();
        tick.stop();
        send(QEvent::MouseButtonRelease, QPoint(0, 0));
        const double cpuPerMove = (processCpuMs() - cpu0) / kMoves;
        QElapsedTimer settle;
        settle.start();
        const PeqBand band = w.model().band(2, 3);
        const auto cmd = commandFor(1, ParamEdit::bandOf(2, 3, band, w.model().bandBypassed(2, 3)));
        const QString finalText =
            hexText(Bytes(cmd->record.payload.begin(), cmd->record.payload.end()));
        waitUntil(
            w, [&] { return online.answered(finalText); }, 5000);
        const double settleMs = double(settle.nsecsElapsed()) / 1e6;
        std::sort(gapsMs.begin(), gapsMs.end());
        state.SetIterationTime(settleMs / 1000.0);
        state.counters["move_gap_p99_ms"] = gapsMs[gapsMs.size() * 99 / 100];
        state.counters["process_cpu_ms_per_move"] = cpuPerMove;
        state.counters["release_to_unit_ms"] = settleMs;
    }
}

}  // namespace

BENCHMARK(BM_GainSliderDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BandDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QApplication>(argc, argv, true);
}
