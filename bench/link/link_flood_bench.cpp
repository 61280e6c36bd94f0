// The receive side's memory while a peer floods the link with frames nobody asked for. Two
// floods: the simulator's (--flood) over loopback TCP, through the network link as the editor
// runs it, until the link gives up; and a flood into a link whose worker is held by the owner
// (a slow reply handler) for the whole of it, the worst case for what waits to be taken. Each
// reports the process's peak resident memory, which must stay under 64 MB, and what was dropped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <atomic>
#include <functional>
#include <thread>

#include "../bench_main.h"
#include "link/link_core.h"
#include "link/link_settings.h"
#include "link/link_transport.h"
#include "link/net_proc.h"
#include "protocol/commands.h"
#include "support/sim_process.h"

namespace orv {
namespace {

// Peak resident memory of this process so far, in MB (Linux gives kilobytes).
double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

class FloodOwner : public LinkOwner {
  public:
    void onReply(const BSTM& packet, std::uint32_t) override {
        ++replies;
        if (hold) hold(packet);
    }
    void onLinkEvent(int code, int value) override {
        lastEvent = code;
        lastValue = value;
        ++events;
    }
    void onReplyIgnored(IgnoredReply, const BSTM&) override { ++ignored; }
    int replies = 0, events = 0, ignored = 0, lastEvent = -1, lastValue = 0;
    std::function<void(const BSTM&)> hold;
};

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

LinkTimings floodTimings() {
    LinkTimings t;
    t.replyTimeoutMs = 5000;
    t.idlePollMs = 600000;
    return t;
}

// The simulator floods from the first request on; the link reads, drops and ends.
void BM_FloodOverTcp(benchmark::State& state) {
    test::SimProcess sim;
    if (!sim.start({"--flood"})) return state.SkipWithError("simulator did not start");
    std::uint64_t dropped = 0;
    int flooded = 0;
    for (auto _ : state) {
        FloodOwner owner;
        LNetProc link(owner, 1, floodTimings());
        if (!link.Open(QHostAddress(sim.tcpHost()), sim.tcpPort()))
            return state.SkipWithError("link did not open");
        link.Enqueue(LCmd(1, code::kIdentify).ToBytes(1), true);
        link.Enqueue(LCmd(1, code::kVersion).ToBytes(1), true);
        waitUntil([&] { return owner.events > 0; });
        flooded += owner.lastEvent == linkevent::kFlooded;
        dropped += link.ReceiveDropped();
        link.Close();
    }
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["flooded_runs"] = flooded;
    state.counters["dropped_kB_per_run"] = double(dropped) / 1024.0 / double(state.iterations());
}

class HeldLink : public LinkCore {
  public:
    using LinkCore::LinkCore;
    ~HeldLink() override { Close(); }
    bool Open() {
        return openWorker([] {
            struct Quiet : LinkTransport {
                bool start(LinkWorker&) override { return true; }
                void write(const Bytes&, bool) override {}
            };
            return std::make_unique<Quiet>();
        });
    }
    void inject(Bytes bytes) { postReceived(std::move(bytes)); }
};

// range(0) MB of level readings in 100-byte reads (as the network link reads), posted while the
// worker waits for the owner to handle a reply; then the worker goes on with what it holds.
void BM_FloodIntoAHeldWorker(benchmark::State& state) {
    const std::size_t total = std::size_t(state.range(0)) << 20;
    const BSTM unasked = LCmd(1, code::kLevel).ToBytes(1);
    Bytes stream;
    while (stream.size() < 100 * unasked.size())
        stream.insert(stream.end(), unasked.begin(), unasked.end());
    std::size_t mostHeld = 0;
    std::uint64_t dropped = 0;
    for (auto _ : state) {
        FloodOwner owner;
        HeldLink link(owner, 1, floodTimings(), linkkind::kNet.core);
        if (!link.Open()) return state.SkipWithError("link did not open");
        owner.hold = [&](const BSTM&) {
            for (std::size_t sent = 0, at = 0; sent < total; sent += linkset::kNetReadBlock) {
                const std::size_t n = linkset::kNetReadBlock;
                if (at + n > stream.size()) at = 0;
                link.inject(Bytes(stream.begin() + std::ptrdiff_t(at),
                                  stream.begin() + std::ptrdiff_t(at + n)));
                at += n;
                mostHeld = std::max(mostHeld, link.ReceiveBacklog());
            }
        };
        link.Enqueue(LCmd(1, code::kPoll).ToBytes(1), false);
        BSTM ack = LCmd(1, code::kAck).ToBytes(1);
        ack[2] = 1, ack[3] = 0;  // from the unit; the checksum is the XOR of the bytes before it
        ack.back() = 0;
        for (std::size_t i = 0; i + 1 < ack.size(); ++i) ack.back() ^= ack[i];
        link.inject(ack);
        waitUntil([&] { return owner.events > 0; });
        dropped += link.ReceiveDropped();
        link.Close();
    }
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["most_held_kB"] = double(mostHeld) / 1024.0;
    state.counters["dropped_MB_per_run"] = double(dropped) / 1048576.0 / double(state.iterations());
}

BENCHMARK(BM_FloodOverTcp)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodIntoAHeldWorker)->Arg(64)->Arg(512)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
    return orv::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
