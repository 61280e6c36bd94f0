#pragma once
// Starts the unit simulator for a test and stops it again.
//
//   orv::test::SimProcess sim;
//   ASSERT_TRUE(sim.start({"--pty", "--slots", "2,17"})) << sim.errorText();
//   connect to 127.0.0.1:sim.tcpPort() or open sim.ptyPath()
//
// Unless the arguments choose one, the simulator listens on 127.0.0.1 with a free port, so tests
// can run side by side. It also ends by itself if the test process dies (its standard input
// closes). The destructor kills it; stop() ends it cleanly so that --dump-unit-file is written.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace orv::test {

class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Starts the simulator with `args` and waits until it reports READY. False on failure, with
    // the reason in errorText().
    bool start(const QStringList& args = {}, int timeoutMs = 10000);
    // How stop() asks the simulator to end. Closing its standard input is what tests use: under
    // ThreadSanitizer a SIGTERM that arrives just after the start is sometimes never handed to
    // the simulator's handler, while the end of input always is. The signal stays available
    // for tests of the signal itself.
    enum class StopBy { InputEnd, Signal };
    // Ends the simulator and waits for it (then SIGTERM, then SIGKILL, each after `timeoutMs`);
    // true when it exited normally on the first request.
    bool stop(int timeoutMs = 15000, StopBy how = StopBy::InputEnd);
    bool running() const { return process_.state() != QProcess::NotRunning; }

    quint16 tcpPort() const { return tcpPort_; }
    // Every port the simulator listens on (one per unit with --units), in its order.
    const QList<quint16>& tcpPorts() const { return tcpPorts_; }
    QString tcpHost() const { return tcpHost_; }
    // A name of this simulator's own for its terminal, gone once the simulator is stopped. The
    // system hands a freed terminal to the next program that asks, often another test's
    // simulator: a session that opens the old name again must find nothing there, not a stranger.
    QString ptyPath() const { return ptyPath_; }
    QString errorText() const { return error_; }
    // What the simulator wrote on its error output so far.
    QString standardError();

    static QString programPath();

  private:
    bool startOnThrowawayThread(int timeoutMs);
    bool readBanner(int timeoutMs);
    void takeLine(const QString& line);
    void dropPtyName();

    QProcess process_;
    quint16 tcpPort_ = 0;
    QList<quint16> tcpPorts_;
    QString tcpHost_;
    QString ptyPath_;
    std::unique_ptr<QTemporaryDir> ptyDir_;
    QString error_;
    bool ready_ = false;
};

// A loopback port that nothing listens on: taken free, then let go.
quint16 deadPort();

}  // namespace orv::test
