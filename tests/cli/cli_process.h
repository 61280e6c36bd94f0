#pragma once
// Runs the real orvanta-cli program and collects what it printed and its exit code.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "model/file_codec.h"
#include "support/sim_process.h"

namespace orv::test {

struct CliResult {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
};

CliResult runCli(const QStringList& args, int timeoutMs = 120000);
// The same with these variables added to the environment ("NAME=VALUE").
CliResult runCliWith(const QStringList& environment, const QStringList& args,
                     int timeoutMs = 120000);

// The same in a program whose writes fail past `fileSizeLimit` bytes a file, as on a full disk.
CliResult runCliLimited(long fileSizeLimit, const QStringList& args, int timeoutMs = 120000);

// The connection arguments for a running simulator: its pseudo-terminal or its loopback port.
QStringList connectionArgs(const SimProcess& sim, bool serial);

// The program's standard output read as one JSON object. False, with the parser's reason and
// where it stopped in `error`, when it is not exactly that.
bool jsonOutput(const CliResult& r, QJsonObject& object, QString& error);

// The whole file, or nothing when it cannot be read.
Bytes fileBytes(const QString& path);

// The packets of the traffic-log lines on `text` whose direction is "W" (written).
std::vector<Bytes> writtenPackets(const QString& text);

}  // namespace orv::test
