// The unit simulator: a unit memory answering the editor's commands over TCP on a loopback
// address and, on request, over a pseudo-terminal.

#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "orvanta_version.h"
#include "process_posix.h"
#include "pty_front.h"
#include "sim_options.h"
#include "tcp_front.h"
#include "unit_core.h"
#include "unit_file_io.h"

using namespace orv::sim;

namespace {

// Flushed at once because stdout is buffered when it is a pipe, and a program waiting for the
// READY line would otherwise hang.
void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Returns the exit status so that main can report and leave in one statement.
int fail(const std::string& why) {
    std::fprintf(stderr, "unit-sim: %s\n", why.c_str());
    return 2;
}

bool buildMemory(const SimOptions& o, int unitId, UnitMemory& m, std::string& error) {
    m.unitId = orv::Byte(unitId);
    m.version = o.version;
    if (o.lockPassword) {
        m.locked = true;
        // The copy covers just the characters given, so the rest of the field has to be zeroed
        // first.
        m.password.fill(0);
        std::copy(o.lockPassword->begin(), o.lockPassword->end(), m.password.begin());
    }
    if (!o.unitFile.empty() && loadUnitFile(o.unitFile, m) != orv::FileResult::Ok) {
        error = "cannot use unit file " + o.unitFile;
        return false;
    }
    // Seeding comes after the unit file is loaded, so it works on the loaded memory and is not
    // overwritten by it.
    for (int n : o.seededSlots) m.seedSlot(n);
    return true;
}

QHostAddress listenAddress(const std::string& host) {
    // QHostAddress parses numeric addresses and does no name lookup, so this name is mapped by
    // hand, to the IPv4 loopback.
    if (host == "localhost") return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(QString::fromStdString(host));
}

QString hostText(const QHostAddress& a) {
    // Brackets keep the colons of an IPv6 address apart from the one before the port.
    return a.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a.toString() + "]" : a.toString();
}

}  // namespace

int main(int argc, char** argv) {
    // "--version" alone is the program's version; with a value it sets the unit's version text.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("unit-sim " ORVANTA_VERSION "\n");
        return 0;
    }
    std::string error;
    // Options are parsed before the Qt application exists, so help and usage errors leave without
    // starting it.
    const auto options = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return fail(error + " (see --help)");
    if (options->help) {
        std::fputs(simHelpText(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);

    // One memory, core and port per unit: a site's units in one process.
    const int count = options->units;
    // Fronts refer to their cores. Holding cores by pointer keeps those references valid while the
    // vector grows, and declaring them first means they are destroyed after the fronts.
    std::vector<std::unique_ptr<UnitCore>> cores;
    std::vector<std::unique_ptr<TcpFront>> fronts;
    const QHostAddress address = listenAddress(options->listenHost);
    QString why;
    for (int i = 0; i < count; ++i) {
        UnitMemory memory;
        const int id = options->ids.empty() ? options->unitId : options->ids[std::size_t(i)];
        if (!buildMemory(*options, id, memory, error)) return fail(error);
        cores.push_back(std::make_unique<UnitCore>(memory));
        fronts.push_back(std::make_unique<TcpFront>(*cores.back(), options->faults));
        // A base port of 5000 with three units gives 5000, 5001 and 5002. Port 0 lets the system
        // choose a free one, which is why the line printed below asks the front for its port.
        const int port = options->listenPort > 0 ? options->listenPort + i : 0;
        if (!fronts.back()->listen(address, quint16(port), why)) return fail(why.toStdString());
        say(QString("TCP %1:%2").arg(hostText(address)).arg(fronts.back()->port()));
    }
    UnitCore& core = *cores.front();

    // The terminal is a single line shared by the units, so it gets every core, unlike a TCP
    // front, which serves one.
    std::vector<UnitCore*> bus;
    for (const auto& c : cores) bus.push_back(c.get());
    PtyFront pty(bus, options->faults);
    if (options->pty) {
        if (!pty.open(why)) return fail(why.toStdString());
        say("PTY " + pty.path());
    }

    // Installed before READY is printed, so whoever waits for that line can stop the program
    // cleanly. Quitting ends the event loop instead of the process, which lets the dump below run.
    quitOnSignals(&app, [] { QCoreApplication::quit(); });
    if (options->exitOnStdinEof) quitOnStdinEof(&app, [] { QCoreApplication::quit(); });
    say("READY");
    const int rc = app.exec();

    // Written after the loop has ended, so it holds the final state, and of the first unit only.
    if (!options->dumpUnitFile.empty() && !dumpUnitFile(options->dumpUnitFile, core.memory()))
        return fail("cannot write unit file " + options->dumpUnitFile);
    return rc;
}
