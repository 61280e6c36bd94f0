// Start-up of the editor: the time from starting a process to its main window being shown on the
// offscreen platform, and the resident memory once it is. Each iteration starts this program
// again as a child in probe mode (a fresh process, as a user starting the editor gets), which
// builds the main window exactly as the editor does, without a unit and without the scan, and
// reports its resident memory when the window is shown.
//
// Goals: under 400 ms to the shown window, under 80 MB resident.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "../../tests/support/window_wait.h"
#include "../bench_main.h"
#include "resident_memory.h"
#include "ui/shell/tfm_main.h"

namespace {

using orv::bench::residentKb;

int probe(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    orv::StartOptions options;
    options.startConnect = false;
    options.watchUsb = false;
    options.serialPorts = QStringList{};
    orv::TfmMain window(options);
    window.show();
    if (!orv::test::waitExposed(&window)) return 1;
    std::printf("SHOWN %ld\n", residentKb());
    std::fflush(stdout);
    window.QuitConfirmed = true;
    return 0;
}

void BM_StartToMainWindowShown(benchmark::State& state) {
    const QString self = QCoreApplication::applicationFilePath();
    double rssMb = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QStringLiteral("--probe")});
        QByteArray line;
        while (!line.startsWith("SHOWN") && child.waitForReadyRead(10000))
            while (child.canReadLine() && !line.startsWith("SHOWN")) line = child.readLine();
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        if (!line.startsWith("SHOWN")) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
        rssMb = line.mid(6).trimmed().toDouble() / 1024.0;
        child.waitForFinished(10000);
    }
    state.counters["rss_MB"] = rssMb;
}
BENCHMARK(BM_StartToMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--probe") == 0) return probe(argc, argv);
    return orv::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
