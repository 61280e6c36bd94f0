// Round trips through the real link worker against the unit simulator, over loopback TCP and over
// a pseudo-terminal. Each round trip is timed; the median is reported beside a bare baseline (the
// same request and reply with a plain blocking port and no link machinery), so the difference is
// what the editor's link adds. The upload benchmark times the 45 round trips of a parameter
// upload driven from the reply handler, as the device session drives them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <functional>

#include "../bench_main.h"
#include "link/comm_proc.h"
#include "link/net_proc.h"
#include "protocol/commands.h"
#include "support/sim_process.h"

namespace orv {
namespace {

using Clock = std::chrono::steady_clock;

class CountingOwner : public LinkOwner {
  public:
    void onReply(const BSTM& packet, std::uint32_t) override {
        ++replies;
        if (next) next(packet);
    }
    void onLinkEvent(int, int) override { ++events; }
    int replies = 0, events = 0;
    std::function<void(const BSTM&)> next;
};

test::SimProcess& simulator() {
    static test::SimProcess sim;
    if (!sim.running() && !sim.start({"--pty"}))
        qFatal("simulator: %s", qPrintable(sim.errorText()));
    return sim;
}

LinkTimings benchTimings() {
    LinkTimings t;
    t.replyTimeoutMs = 5000;
    t.idlePollMs = 600000;
    return t;
}

std::unique_ptr<LinkCore> openLink(bool serial, LinkOwner& owner) {
    test::SimProcess& sim = simulator();
    if (serial) {
        auto link = std::make_unique<LCommProc>(owner, 1, benchTimings());
        if (!link->Open(sim.ptyPath())) return nullptr;
        return link;
    }
    auto link = std::make_unique<LNetProc>(owner, 1, benchTimings());
    if (!link->Open(QHostAddress(sim.tcpHost()), sim.tcpPort())) return nullptr;
    return link;
}

// Sleeps in the event loop until `done` holds: no spinning, which would steal the core the
// worker and the simulator need.
void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void reportMedian(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    if (us.empty()) return;
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
}

BSTM gain(int i) {
    return CM_MCS_GAIN(1, 2, std::uint16_t(200 + i % 100)).ToBytes(1);
}

// One gain edit and its acknowledge through the link, per iteration.
void BM_LinkRoundTrip(benchmark::State& state) {
    const bool serial = state.range(0) == 1;
    CountingOwner owner;
    auto link = openLink(serial, owner);
    if (!link) return state.SkipWithError("link did not open");
    std::vector<double> us;
    int i = 0;
    for (auto _ : state) {
        const int before = owner.replies;
        const auto t0 = Clock::now();
        link->Enqueue(gain(i++), false);
        waitFor([&] { return owner.replies > before; });
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    waitFor([&] { return !link->IsBusy(); });
    link->Close();
    reportMedian(state, us);
    state.SetLabel(serial ? "pty" : "tcp");
}

// The same request and reply with a plain blocking port: the floor the link is measured against.
void BM_BareRoundTrip(benchmark::State& state) {
    const bool serial = state.range(0) == 1;
    test::SimProcess& sim = simulator();
    QTcpSocket tcp;
    QSerialPort port;
    QIODevice* io = nullptr;
    if (serial) {
        port.setPortName(sim.ptyPath());
        if (!port.open(QIODevice::ReadWrite)) return state.SkipWithError("pty did not open");
        io = &port;
    } else {
        tcp.connectToHost(sim.tcpHost(), sim.tcpPort());
        if (!tcp.waitForConnected(5000)) return state.SkipWithError("no connection");
        io = &tcp;
    }
    std::vector<double> us;
    int i = 0;
    const qint64 ackSize = 10;  // acknowledge with the request's code
    for (auto _ : state) {
        const BSTM p = gain(i++);
        const auto t0 = Clock::now();
        io->write(reinterpret_cast<const char*>(p.data()), qint64(p.size()));
        qint64 got = 0;
        while (got < ackSize && io->waitForReadyRead(5000)) got += io->readAll().size();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    reportMedian(state, us);
    state.SetLabel(serial ? "pty" : "tcp");
}

// Work mode, slot table, current preset, thirty names, eleven live chunks and the closing poll:
// each request sent from the handler of the reply before it.
void BM_ParameterUpload(benchmark::State& state) {
    const bool serial = state.range(0) == 1;
    CountingOwner owner;
    auto link = openLink(serial, owner);
    if (!link) return state.SkipWithError("link did not open");
    std::vector<BSTM> requests;
    requests.push_back(CM_MCS_CMD(1, code::kWorkModeQuery).ToBytes(1));
    requests.push_back(CM_MCS_CMD(1, code::kSlotTable).ToBytes(1));
    requests.push_back(CM_MCS_CMD(1, code::kCurrentPreset).ToBytes(1));
    for (int n = 0; n < 30; ++n)
        requests.push_back(CM_MCS_CMD(1, code::kReadName, std::uint8_t(n)).ToBytes(1));
    for (int c = 0; c < 11; ++c)
        requests.push_back(CM_MCS_CMD(1, code::kReadLiveChunk, std::uint8_t(c)).ToBytes(1));
    requests.push_back(CM_MCS_CMD(1, code::kPoll).ToBytes(1));
    std::size_t sent = 0;
    owner.next = [&](const BSTM&) {
        if (sent < requests.size()) link->Enqueue(requests[sent++], true);
    };
    for (auto _ : state) {
        const int before = owner.replies;
        sent = 1;
        link->Enqueue(requests[0], true);
        waitFor([&] { return owner.replies == before + int(requests.size()); });
    }
    link->Close();
    state.counters["round_trips"] = double(requests.size());
    state.SetLabel(serial ? "pty" : "tcp");
}

BENCHMARK(BM_BareRoundTrip)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkRoundTrip)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParameterUpload)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
