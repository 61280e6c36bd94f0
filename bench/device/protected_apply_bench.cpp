// The added wire time of sending a preset file in the order that keeps a protected unit's drivers
// safe, against sending it in the file's own order: commands and bytes of both for random files
// and profiles. Three kinds of load: a file onto a unit that runs a safe show, the same onto a
// unit fresh from its factory reset (every high-pass bypassed and heard), and files that change
// the links. The goal: under 10 % more on the wire.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <random>

#include "../bench_main.h"
#include "model/protection_order.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "protocol/preset_apply.h"

using namespace orv;

namespace {

enum class Start { SafeShow, FactoryReset, LinksChange };

// Out4..Out6 a three-way speaker: mid and tweeter guarded, the sub below.
ProtectionProfile threeWay() {
    ProtectionProfile p;
    std::string error;
    parseProtectionProfile(
        "out4 mid min-hpf=250Hz max-gain=+3dB\n"
        "out5 hf min-hpf=1500Hz min-slope=24 max-gain=+0dB max-limit=-3dB\n"
        "out6 sub max-lpf=120Hz\n",
        p, error);
    return p;
}

// A show within the profile, varied: its gains, EQ-free values and crossovers above the minima.
PresetRecord randomShow(std::mt19937& rng, bool linked) {
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    PresetRecord rec = FactoryDefaults();
    const auto step = [](double hz) { return std::uint16_t(scales::hzToStep(hz)); };
    rec.output(3).setCrossover({step(pick(300, 600)), step(pick(2000, 3000)), 10, 10});
    rec.output(4).setCrossover({step(pick(2000, 3000)), step(20000), 10, 0});
    rec.output(5).setCrossover({step(20), step(pick(60, 110)), 0, 10});
    for (int k = 0; k < kOutputCount; ++k) rec.output(k).setGain(std::uint16_t(pick(200, 280)));
    rec.setOutputMuteMask(std::uint16_t(pick(0, 1) << 2));
    if (linked) {
        rec.output(0).setLinkMask(0x03);
        rec.output(1).setLinkMask(0x03);
    }
    return rec;
}

void BM_ProtectedApply(benchmark::State& state) {
    const auto start = Start(state.range(0));
    const ProtectionProfile profile = threeWay();
    std::mt19937 rng(20261218);
    std::size_t plainCommands = 0, safeCommands = 0, plainBytes = 0, safeBytes = 0;
    for (auto _ : state) {
        const PresetRecord from = start == Start::FactoryReset
                                      ? FactoryDefaults()
                                      : randomShow(rng, start == Start::LinksChange);
        const PresetRecord file = randomShow(rng, false);
        const std::vector<LCmd> plain = presetApplyCommands(1, file);
        const std::vector<LCmd> safe = protectedApplyCommands(1, profile, from, file);
        plainCommands += plain.size();
        safeCommands += safe.size();
        for (const LCmd& c : plain) plainBytes += c.ToBytes(1).size();
        for (const LCmd& c : safe) safeBytes += c.ToBytes(1).size();
    }
    state.counters["commands_plain"] = double(plainCommands) / double(state.iterations());
    state.counters["commands_safe"] = double(safeCommands) / double(state.iterations());
    state.counters["added_wire_%"] =
        100.0 * (double(safeBytes) - double(plainBytes)) / double(plainBytes);
}
BENCHMARK(BM_ProtectedApply)
    ->ArgName("start")
    ->Arg(int(Start::SafeShow))
    ->Arg(int(Start::FactoryReset))
    ->Arg(int(Start::LinksChange))
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
