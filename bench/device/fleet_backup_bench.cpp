// Many units at once: 50 simulated units on loopback, each answering 5 ms late, backed up by
// one fleet command with --jobs 16, against ceil(50 / 16) = 4 single backups one after the
// other (the time a fleet of 16-wide waves should take when units do not slow each other).
// Also: the tool's processor time per unit (all its threads; the simulator runs apart), and a
// bus of eight IDs on one pseudo-terminal against one unit there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <sstream>
#include <vector>

#include "../bench_main.h"
#include "fleet_command.h"
#include "support/sim_process.h"
#include "unit_command.h"

using namespace orv;
using namespace orv::cli;
using namespace orv::test;

namespace {

constexpr int kUnits = 50, kJobs = 16;
const QStringList kSim{"--latency", "5", "--slots", "2,17,30"};

double cpuMsNow() {
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

template <class Command>
int runToEnd(Command& command) {
    QEventLoop loop;
    int code = -1;
    QObject::connect(&command, &Command::finished, &loop, [&](int c) {
        code = c;
        loop.quit();
    });
    QTimer::singleShot(0, &command, &Command::start);
    loop.exec();
    return code;
}

void BM_FleetBackup50(benchmark::State& state) {
    SimProcess sim;
    if (!sim.start(QStringList{"--units", QString::number(kUnits)} + kSim)) {
        state.SkipWithError("simulator did not come up");
        return;
    }
    QTemporaryDir dir;
    QString site;
    for (int i = 0; i < kUnits; ++i)
        site += QString("u%1 tcp:127.0.0.1:%2\n").arg(i).arg(sim.tcpPorts().value(i));
    QFile f(dir.filePath("site.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(site.toUtf8()) < 0) return;
    f.close();
    const ParseResult parsed =
        parseArguments({"fleet", "backup", f.fileName().toStdString(), "--out",
                        dir.path().toStdString(), "--jobs", std::to_string(kJobs)});
    double cpu = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        FleetCommand fleet(parsed.options, out, err, false, nullptr);
        const double before = cpuMsNow();
        if (runToEnd(fleet) != kExitOk) state.SkipWithError(out.str().c_str());
        cpu += cpuMsNow() - before;
    }
    state.counters["cli_cpu_ms_per_unit"] = cpu / double(state.iterations()) / kUnits;
}

// Each backup reaches its own unit: one unit served twice in quick succession may still be
// closing the first connection when the second arrives, and turns it away.
void BM_SingleBackupsInSeries(benchmark::State& state) {
    const int waves = (kUnits + kJobs - 1) / kJobs;
    SimProcess sim;
    if (!sim.start(QStringList{"--units", QString::number(waves)} + kSim)) {
        state.SkipWithError("simulator did not come up");
        return;
    }
    QTemporaryDir dir;
    std::vector<Options> units;
    for (int i = 0; i < waves; ++i)
        units.push_back(parseArguments({"unit", "backup", "--tcp",
                                        "127.0.0.1:" + std::to_string(sim.tcpPorts().value(i)),
                                        dir.filePath("one.unt").toStdString()})
                            .options);
    double cpu = 0;
    for (auto _ : state) {
        for (const Options& o : units) {
            std::ostringstream out, err;
            UnitCommand one(o, out, err, false);
            const double before = cpuMsNow();
            if (runToEnd(one) != kExitOk) state.SkipWithError(err.str().c_str());
            cpu += cpuMsNow() - before;
        }
    }
    state.counters["waves"] = waves;
    state.counters["cli_cpu_ms_per_unit"] = cpu / double(state.iterations()) / waves;
}

// Eight IDs on one pseudo-terminal: the bus allows one conversation at a time, so the fleet
// should take no more than eight single backups (the tool's share shows as the excess).
constexpr int kBusUnits = 8;

void BM_BusBackup8(benchmark::State& state) {
    SimProcess sim;
    if (!sim.start(QStringList{"--pty", "--ids", "1,2,3,4,5,6,7,8"} + kSim)) {
        state.SkipWithError("simulator did not come up");
        return;
    }
    QTemporaryDir dir;
    QString site;
    for (int id = 1; id <= kBusUnits; ++id)
        site += QString("b%1 serial:%2 id=%1\n").arg(id).arg(sim.ptyPath());
    QFile f(dir.filePath("bus.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(site.toUtf8()) < 0) return;
    f.close();
    const ParseResult parsed = parseArguments(
        {"fleet", "backup", f.fileName().toStdString(), "--out", dir.path().toStdString()});
    for (auto _ : state) {
        std::ostringstream out, err;
        FleetCommand fleet(parsed.options, out, err, false, nullptr);
        if (runToEnd(fleet) != kExitOk) state.SkipWithError(out.str().c_str());
    }
}

void BM_BusSingleBackup(benchmark::State& state) {
    SimProcess sim;
    if (!sim.start(QStringList{"--pty"} + kSim)) {
        state.SkipWithError("simulator did not come up");
        return;
    }
    QTemporaryDir dir;
    const ParseResult parsed =
        parseArguments({"unit", "backup", "--serial", sim.ptyPath().toStdString(),
                        dir.filePath("one.unt").toStdString()});
    for (auto _ : state) {
        std::ostringstream out, err;
        UnitCommand one(parsed.options, out, err, false);
        if (runToEnd(one) != kExitOk) state.SkipWithError(err.str().c_str());
    }
}

}  // namespace

BENCHMARK(BM_BusBackup8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_BusSingleBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FleetBackup50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SingleBackupsInSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
