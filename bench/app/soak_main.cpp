// The soak: the editor's main window, built as the editor builds it, on line with the simulator
// over loopback TCP with level polling and the traffic log window open, for a given time. Every
// few seconds it samples its resident memory from /proc and the lines the traffic window holds.
//
//   soak [MINUTES [SAMPLE-SECONDS]]     default 30 minutes, a sample every 5 seconds
//
// Reports the resident memory's growth after the first minute, and the growth once the traffic
// window holds its full TfmHidData::kMaxLines: until then the window's lines grow by design (about
// 7 a second with level polling, full after some 12 minutes). The goal, under 1 MB, is for the
// growth after both. Also reports the most lines the window held (never more than its cap) and
// their text. Ends with status 1 when the link went off line or a goal was missed.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "resident_memory.h"
#include "support/sim_process.h"
#include "ui/dialogs/hid_data_window.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/tfm_main.h"

using namespace orv;

namespace {

using orv::bench::residentKb;

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int sampleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (minutes <= 0) {
        std::fprintf(stderr, "usage: soak [MINUTES [SAMPLE-SECONDS]]\n");
        return 2;
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    test::SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "soak: the simulator did not start: %s\n",
                     qPrintable(sim.errorText()));
        return 1;
    }
    StartOptions options;
    options.startConnect = false;  // no scan of the machine's serial ports or USB devices
    options.watchUsb = false;
    options.serialPorts = QStringList{};
    TfmMain window(options);
    window.show();
    TfmHidData& traffic = *window.dialogs().hidData;
    traffic.show();  // attaches the log: every packet becomes a held line

    long lines = 0;
    QObject::connect(&window.trafficLog(), &TrafficFeed::line, [&] { ++lines; });
    window.session().ConnectNet(sim.tcpHost(), sim.tcpPort());
    {
        QEventLoop wait;
        QTimer deadline, check;
        QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(&window.trafficLog(), &TrafficFeed::line, &wait, [&] {
            if (window.session().online()) wait.quit();
        });
        deadline.start(15000);
        wait.exec();
    }
    if (!window.session().online()) {
        std::fprintf(stderr, "soak: the editor did not come on line\n");
        return 1;
    }

    const long totalMs = long(minutes * 60000);
    const int cap = TfmHidData::kMaxLines;
    std::optional<long> rssAtMinute, rssAtFull;
    long rss = 0, rssMax = 0, maxHeld = 0, offlineSamples = 0;
    long elapsedMs = 0;
    std::printf("seconds rss_kB held_lines held_text_kB lines_total\n");
    QEventLoop run;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &run, [&] {
        elapsedMs += sampleSeconds * 1000;
        rss = residentKb();
        const int held = traffic.lineCount();
        maxHeld = std::max<long>(maxHeld, held);
        if (!window.session().online()) ++offlineSamples;
        if (elapsedMs >= 60000 && !rssAtMinute) rssAtMinute = rss;
        if (held >= cap && !rssAtFull) rssAtFull = rss;
        if (rssAtMinute) rssMax = std::max(rssMax, rss);
        std::printf("%ld %ld %d %ld %ld\n", elapsedMs / 1000, rss, held,
                    long(traffic.heldTextBytes() / 1024), lines);
        std::fflush(stdout);
        if (elapsedMs >= totalMs) run.quit();
    });
    sampler.start(sampleSeconds * 1000);
    run.exec();

    window.session().Disconnect();
    window.QuitConfirmed = true;
    const long growthMinute = rssAtMinute ? rss - *rssAtMinute : 0;
    const long growthFull = rssAtFull ? rss - *rssAtFull : 0;
    std::printf("soak: %.1f min, %ld traffic lines, RSS %ld kB at the end\n", minutes, lines, rss);
    std::printf("soak: RSS growth after the first minute: %ld kB (highest %ld kB over it)%s\n",
                growthMinute, rssAtMinute ? rssMax - *rssAtMinute : 0,
                rssAtMinute ? "" : " (ran under a minute)");
    std::printf("soak: RSS growth once the traffic window was full: %ld kB%s\n", growthFull,
                rssAtFull ? "" : " (never full)");
    std::printf("soak: traffic window held at most %ld lines (cap %d)\n", maxHeld, cap);
    std::printf("soak: samples off line: %ld\n", offlineSamples);
    const bool ok = offlineSamples == 0 && maxHeld <= cap && rssAtMinute && growthMinute < 1024 &&
                    rssAtFull && growthFull < 1024;
    std::printf("soak: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
