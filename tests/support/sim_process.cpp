#include "sim_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <future>
#include <thread>

namespace orv::test {

QString SimProcess::programPath() {
    return QStringLiteral(ORVANTA_UNIT_SIM_PATH);
}

SimProcess::~SimProcess() {
    dropPtyName();
    if (!running()) return;
    process_.kill();
    process_.waitForFinished(5000);
}

void SimProcess::dropPtyName() {
    ptyDir_.reset();  // removes the link with its folder
}

bool SimProcess::start(const QStringList& args, int timeoutMs) {
    QStringList all = args;
    if (!args.contains("--listen") && !args.contains("--port"))
        all << "--listen"
            << "127.0.0.1:0";
    all << "--exit-on-stdin-eof";
    error_.clear();
    ready_ = false;
    process_.setProgram(programPath());
    process_.setArguments(all);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    if (!startOnThrowawayThread(timeoutMs)) {
        error_ = "cannot start " + programPath() + ": " + process_.errorString();
        return false;
    }
    return readBanner(timeoutMs);
}

bool SimProcess::startOnThrowawayThread(int timeoutMs) {
    // Qt starts a child with vfork semantics: until it execs, the child runs in this process's
    // memory with the starting thread's thread-local data, and its calls go through
    // ThreadSanitizer's hooks as if that thread made them. They leave ThreadSanitizer's record of
    // that thread broken for good (it no longer sees the thread's locks nor its end, and reports
    // every lock-guarded hand-over to a link thread as a race). A thread that does nothing else
    // takes that harm; the test's own thread keeps a record that can still see our faults.
    QThread* const home = QThread::currentThread();
    std::promise<QThread*> starter;
    std::promise<void> moved;
    bool started = false;
    std::thread t([&] {
        starter.set_value(QThread::currentThread());
        moved.get_future().wait();
        process_.start();
        started = process_.waitForStarted(timeoutMs);
        process_.moveToThread(home);
    });
    process_.moveToThread(starter.get_future().get());
    moved.set_value();
    t.join();
    return started;
}

bool SimProcess::readBanner(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!ready_) {
        while (process_.canReadLine()) takeLine(QString::fromUtf8(process_.readLine()).trimmed());
        if (ready_) break;
        if (!running()) {
            error_ = "the simulator ended before READY: " + standardError();
            return false;
        }
        if (deadline.hasExpired()) {
            error_ = "no READY from the simulator";
            return false;
        }
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

void SimProcess::takeLine(const QString& line) {
    if (line == "READY") {
        ready_ = true;
    } else if (line.startsWith("TCP ")) {
        const QString endpoint = line.mid(4);
        const qsizetype colon = endpoint.lastIndexOf(':');
        tcpPorts_.append(quint16(endpoint.mid(colon + 1).toUInt()));
        if (tcpPorts_.size() > 1) return;
        tcpHost_ = endpoint.left(colon).remove('[').remove(']');
        tcpPort_ = tcpPorts_.front();
    } else if (line.startsWith("PTY ")) {
        // The link's own name is unique too, since the serial port's lock file is named after
        // it, and it ends in the terminal's number, as the editor's port list wants.
        const QString terminal = line.mid(4);
        ptyDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/orv-sim-XXXXXX");
        const QString link = ptyDir_->isValid()
                                 ? ptyDir_->filePath(QFileInfo(ptyDir_->path()).fileName() +
                                                     "-pts" + QFileInfo(terminal).fileName())
                                 : QString();
        ptyPath_ = !link.isEmpty() && QFile::link(terminal, link) ? link : terminal;
    }
}

bool SimProcess::stop(int timeoutMs, StopBy how) {
    dropPtyName();
    if (!running()) return process_.exitStatus() == QProcess::NormalExit;
    // The simulator always runs with --exit-on-stdin-eof (see start()).
    if (how == StopBy::InputEnd)
        process_.closeWriteChannel();
    else
        process_.terminate();
    if (!process_.waitForFinished(timeoutMs)) {
        if (how == StopBy::InputEnd) process_.terminate();
        if (how == StopBy::Signal || !process_.waitForFinished(timeoutMs)) {
            process_.kill();
            process_.waitForFinished(timeoutMs);
        }
        return false;
    }
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString SimProcess::standardError() {
    return QString::fromLocal8Bit(process_.readAllStandardError());
}

quint16 deadPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace orv::test
