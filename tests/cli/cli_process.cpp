/*
 * Starts the command-line program as a child process, waits for it within a time limit and returns
 * its exit code and decoded output. The run variants differ only in how they prepare the QProcess
 * before runCliIn starts it, waits and collects.
 */
#include "cli_process.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>

#include "support/write_fault_posix.h"
#include "traffic_line.h"

namespace orv::test {

CliResult runCli(const QStringList& args, int timeoutMs) {
    return runCliWith({}, args, timeoutMs);
}

namespace {

CliResult runCliIn(QProcess& process, const QStringList& args, int timeoutMs) {
    process.start(ORVANTA_CLI_PATH, args);
    CliResult r;
    // A program that did not start keeps the defaults, finished false and exit code -1, so it
    // cannot pass for a run that exited with 0.
    if (!process.waitForStarted(10000)) return r;
    r.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    // A timeout and a crash both leave finished false. The wait after the kill lets the child end
    // before its exit code and remaining output are read.
    if (!r.finished) process.kill();
    process.waitForFinished(5000);
    r.exitCode = process.exitCode();
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

}  // namespace

CliResult runCliWith(const QStringList& environment, const QStringList& args, int timeoutMs) {
    QProcess process;
    // setEnvironment replaces the whole environment, so the inherited variables have to be passed
    // along with the added ones.
    if (!environment.isEmpty()) process.setEnvironment(QProcess::systemEnvironment() + environment);
    return runCliIn(process, args, timeoutMs);
}

CliResult runCliLimited(long fileSizeLimit, const QStringList& args, int timeoutMs) {
    QProcess process;
    // The modifier runs in the child between fork and exec, so the limit binds the program and not
    // the test process.
    process.setChildProcessModifier([fileSizeLimit] { limitFileSize(rlim_t(fileSizeLimit)); });
    return runCliIn(process, args, timeoutMs);
}

QStringList connectionArgs(const SimProcess& sim, bool serial) {
    if (serial) return {"--serial", sim.ptyPath()};
    return {"--tcp", QString("127.0.0.1:%1").arg(sim.tcpPort())};
}

bool jsonOutput(const CliResult& r, QJsonObject& object, QString& error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = parse.errorString() + QString(" at offset %1").arg(parse.offset);
        return false;
    }
    if (!doc.isObject()) {
        error = "not one JSON object";
        return false;
    }
    object = doc.object();
    return true;
}

Bytes fileBytes(const QString& path) {
    Bytes bytes;
    // Clearing drops bytes read before a failure; an unreadable file and an empty one give the
    // same result.
    if (!readWholeFile(path.toStdString(), bytes)) bytes.clear();
    return bytes;
}

std::vector<Bytes> writtenPackets(const QString& text) {
    std::vector<Bytes> out;
    for (const QString& line : text.split('\n'))
        if (const auto p = cli::parseTrafficLine(line); p && p->written) out.push_back(p->bytes);
    return out;
}

}  // namespace orv::test
