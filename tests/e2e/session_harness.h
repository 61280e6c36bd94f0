#pragma once
// A device session wired to a recording screen and a traffic log, for tests against the
// simulator. Every command the session writes is kept as its packet bytes.

#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/device_session.h"
#include "link/traffic_log.h"
#include "protocol/commands.h"
#include "support/event_wait.h"
#include "support/raw_send.h"
#include "support/sim_process.h"

namespace orv::test {

struct RecordingScreen : LDeviceScreen {
    std::vector<std::string> infos;
    std::vector<bool> scanResults;
    int linkBroken = 0, showLinkBroken = 0, lockPrompts = 0, modelReplaced = 0, loaded = 0;
    std::vector<Unlock> unlock;
    std::string progressKey;
    int progressMax = -1, progressPos = -1, progressShown = 0, progressClosed = 0;
    bool progressOpen = false, dialogVisible = false, mainEnabled = true;
    std::string unitFilePath;  // answer of the save dialog; empty: cancel
    std::vector<std::pair<std::string, bool>> written;
    LevelReading lastLevels;
    int levelCount = 0;

    void ProgressSetup(const char* key, int max) override { progressKey = key, progressMax = max; }
    void ProgressShow(bool) override { ++progressShown, progressOpen = true; }
    void ProgressPosition(int p) override {
        progressPos = p;
        progressSteps.push_back(p);
    }
    std::vector<int> progressSteps;
    std::function<void()> onProgressClose;
    void ProgressClose() override {
        if (progressOpen && onProgressClose) onProgressClose();
        if (progressOpen) ++progressClosed;
        progressOpen = false;
    }
    void ShowInformation(const char* key, std::function<void()> closed) override {
        infos.emplace_back(key);
        if (closed) closed();
    }
    void ModelReplaced() override { ++modelReplaced; }
    void Levels(const LevelReading& r) override { lastLevels = r, ++levelCount; }
    void ReportScanResult(bool found) override { scanResults.push_back(found); }
    void ReportLinkBroken() override { ++linkBroken; }
    void ShowLinkBroken() override { ++showLinkBroken; }
    bool ConnectionDialogVisible() const override { return dialogVisible; }
    void HideConnectionDialog() override { dialogVisible = false; }
    void ParametersLoaded() override { ++loaded; }
    void MainWindowEnabled(bool e) override { mainEnabled = e; }
    void LockPrompt() override { ++lockPrompts; }
    void UnlockResult(Unlock r) override { unlock.push_back(r); }
    void AskUnitFileName(std::function<void(std::optional<std::string>)> done) override {
        done(unitFilePath.empty() ? std::nullopt : std::optional<std::string>(unitFilePath));
    }
    void UnitFileWritten(const std::string& path, bool ok, const std::string&) override {
        written.emplace_back(path, ok);
    }
    int historyCleared = 0;
    void HistoryCleared() override { ++historyCleared; }
};

struct Harness {
    // Declared first so it goes last: the session's link writes to it until the link is closed.
    TrafficLog log;
    LUnitControl model;
    RecordingScreen screen;
    LDeviceSession session{model, screen};
    std::vector<std::vector<std::uint8_t>> sent;  // every packet written, in order
    std::vector<QString> lines;                   // every traffic-log line

    Harness() {
        log.attach();
        QObject::connect(&log, &TrafficLog::line, [this](const QString& line) {
            lines.push_back(line);
            // "COM W 10 02 ..." / "NET W 10 02 ...": the written packets.
            const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
            if (parts.size() < 3 || parts[1] != "W") return;
            std::vector<std::uint8_t> bytes;
            for (int i = 2; i < parts.size(); ++i)
                bytes.push_back(std::uint8_t(parts[i].toUInt(nullptr, 16)));
            sent.push_back(bytes);
        });
        session.setTrafficLog(&log);
    }

    void connect(SimProcess& sim, bool serial) {
        screen.dialogVisible = true;
        if (serial)
            session.ConnectSerial(sim.ptyPath());
        else
            session.ConnectNet("127.0.0.1", sim.tcpPort());
    }
    bool connectAndLoad(SimProcess& sim, bool serial = false, int ms = 8000) {
        connect(sim, serial);
        return waitFor([&] { return screen.loaded > 0; }, ms);
    }
    // The codes of the packets written from index `from` on.
    std::vector<int> codes(std::size_t from = 0) const {
        std::vector<int> out;
        for (std::size_t i = from; i < sent.size(); ++i)
            if (sent[i].size() > 5) out.push_back(sent[i][5]);
        return out;
    }
    // Written packets with this code, from index `from` on.
    std::vector<std::vector<std::uint8_t>> packets(int code, std::size_t from = 0) const {
        std::vector<std::vector<std::uint8_t>> out;
        for (std::size_t i = from; i < sent.size(); ++i)
            if (sent[i].size() > 5 && sent[i][5] == code) out.push_back(sent[i]);
        return out;
    }
    // Waits until the unit has answered a level query: everything sent before has been answered
    // and logged, so a packet index taken now separates what came before from what follows.
    bool levelsFlowing() {
        const int seen = screen.levelCount;
        return waitFor([&] { return screen.levelCount > seen; });
    }
};

// A harness already on line with a simulator started with `args`, levels flowing.
struct OnlineHarness : Harness {
    SimProcess sim;
    bool up = false;
    explicit OnlineHarness(const QStringList& args = {}) {
        up = sim.start(args) && connectAndLoad(sim) && levelsFlowing();
        screen.dialogVisible = false;
    }
};

// What the unit behind `sim` holds now: `from` disconnects, and a fresh editor reads the unit's
// parameters. The simulator serves one editor at a time and frees the first once it has seen that
// connection close; an editor that comes sooner is turned away, as by the unit, and tries again.
// Nothing (no reader) when no connection could read them.
inline std::unique_ptr<Harness> readBack(Harness& from, SimProcess& sim, bool serial = false) {
    from.session.Disconnect();
    if (!waitFor([&] { return !from.session.identified() && !from.session.link(); })) return {};
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto reader = std::make_unique<Harness>();
        if (reader->connectAndLoad(sim, serial)) return reader;
        reader->session.Disconnect();
        waitFor([&] { return !reader->session.link(); }, 2000);
    }
    return {};
}

// The parameter packets written from `from` on (levels and polls aside).
inline std::vector<std::vector<std::uint8_t>> parameterPackets(const Harness& h, std::size_t from) {
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t i = from; i < h.sent.size(); ++i) {
        const int c = h.sent[i].size() > 5 ? h.sent[i][5] : -1;
        if (c != code::kLevel && c != code::kPoll) out.push_back(h.sent[i]);
    }
    return out;
}

}  // namespace orv::test
