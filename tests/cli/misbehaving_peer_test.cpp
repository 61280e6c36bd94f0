// orvanta-cli against misbehaving peers: one table of simulator faults, each run over TCP and
// over a pseudo-terminal by one fixture. A case states its outcome (the right file and exit 0, or
// the exit code and the cause named) and the time it must end within; the fixture also checks
// that a failure leaves the old output file and the parameters as they were, and that neither
// side makes Qt warn about a socket.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>

#include "device/file_save.h"
#include "model/file_codec.h"
#include "support/sim_process.h"
#include "unit_command.h"

using namespace orv;
using namespace orv::cli;
using namespace orv::test;

namespace {

enum class Expect { BackupOfTheUnit, LiveParameters, RestoredSlots, RestoredLongFile, Nothing };
enum class Peer { Simulator, NobodyListens, BusyWithAnotherEditor };

struct PeerCase {
    const char* name;
    QStringList simArgs;  // the faults, on top of two stored presets (U02, U17)
    QStringList command;  // "unit backup" ...; the fixture adds the connection and the file
    int exitCode;
    const char* causeTcp;  // what the message names ("" for success); over the pty unless
    const char* causePty;  // given separately
    int withinMs;          // generous: the loaded, sanitized CI machine must meet it too
    Expect expect = Expect::Nothing;
    Peer peer = Peer::Simulator;
};

void PrintTo(const PeerCase& c, std::ostream* os) {
    *os << c.name;
}

// Records Qt's socket and I/O-device warnings while the table runs.
Bytes fileBytes(const QString& path) {
    Bytes bytes;
    if (!readWholeFile(path.toStdString(), bytes)) bytes.clear();
    return bytes;
}

QStringList& socketWarnings() {
    static QStringList list;
    return list;
}
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && (text.contains("Socket") || text.contains("QIODevice")))
        socketWarnings() << text;
}

// A unit file with U01, U03, a record for slot 0, one for slot 31, one for 255, and a second
// record for U03.
Bytes unitFileWithOddRecords() {
    LUnitControl unit;
    for (int slot : {1, 3, 4, 5, 6, 7}) {
        unit.slotUsed[std::size_t(slot - 1)] = 1;
        unit.slots[std::size_t(slot - 1)].number = Byte(slot);
        unit.slots[std::size_t(slot - 1)].image[0] = 0xFF;
        unit.slots[std::size_t(slot - 1)].image[2] = Byte('A' + slot);
    }
    Bytes file = buildUnitFile(unit);
    const std::size_t first = kSignatureSize + kUnitInfoSize;
    file[first + 3 * kUnitRecordStride] = 0;    // record 4
    file[first + 4 * kUnitRecordStride] = 31;   // record 5
    file[first + 5 * kUnitRecordStride] = 255;  // record 6
    file[first + 6 * kUnitRecordStride] = 3;    // record 7: U03 again
    return file;
}

// A valid unit file holding U05, followed by bytes up to 1 MiB + 1.
Bytes longUnitFile() {
    LUnitControl unit;
    unit.slotUsed[4] = 1;
    unit.slots[4].number = 5;
    unit.slots[4].image[0] = 0xFF;
    Bytes file = buildUnitFile(unit);
    file.resize((1 << 20) + 1, 0x5A);
    return file;
}

const PeerCase kCases[] = {
    // Wrong data must never be reported as success.
    {"DuplicateReplies",
     {"--duplicate-replies"},
     {"unit", "backup"},
     0,
     "",
     "",
     8000,
     Expect::BackupOfTheUnit},
    {"FlippedBitEvery7thReplyBackup",
     {"--flip-bit-every", "7"},
     {"unit", "backup"},
     0,
     "",
     "",
     8000,
     Expect::BackupOfTheUnit},
    {"FlippedBitEvery7thReplyRead",
     {"--flip-bit-every", "7"},
     {"unit", "read"},
     0,
     "",
     "",
     8000,
     Expect::LiveParameters},
    {"ChecksumComputedDifferently",
     {"--odd-checksum"},
     {"unit", "backup"},
     0,
     "",
     "",
     8000,
     Expect::BackupOfTheUnit},
    {"SlowUnit",
     {"--latency", "30"},
     {"unit", "backup"},
     0,
     "",
     "",
     15000,
     Expect::BackupOfTheUnit},
    // A unit with another checksum rule is still checked: flipped bits never reach the file.
    {"OtherChecksumRuleAndFlippedBits",
     {"--odd-checksum", "--flip-bit-every", "7"},
     {"unit", "backup"},
     0,
     "",
     "",
     8000,
     Expect::BackupOfTheUnit},
    {"OwnChecksumRuleAndFlippedBits",
     {"--own-checksum", "--flip-bit-every", "7"},
     {"unit", "backup"},
     0,
     "",
     "",
     15000,
     Expect::BackupOfTheUnit},
    // Every reply twice, and a rule of the unit's own: a repeated copy never confirms a reply
    // with a flipped bit, since the confirming copy must answer a later request.
    {"OwnChecksumRuleRepeatedRepliesAndFlippedBits",
     {"--own-checksum", "--duplicate-replies", "--flip-bit-every", "7"},
     {"unit", "backup"},
     0,
     "",
     "",
     20000,
     Expect::BackupOfTheUnit},
    // Over the network the last piece of a reply may be five bytes or fewer: it ends the frame.
    {"RepliesInSmallPieces",
     {"--pieces", "6-20"},
     {"unit", "backup"},
     0,
     "",
     "",
     15000,
     Expect::BackupOfTheUnit},
    // A reply cut short is asked for again, never taken for a whole chunk.
    {"RepliesCutShort",
     {"--short-every", "5"},
     {"unit", "backup"},
     0,
     "",
     "",
     8000,
     Expect::BackupOfTheUnit},
    {"NoiseBeforeEveryReply",
     {"--junk-before", "7"},
     {"unit", "info"},
     0,
     "Version: 2*6 V010",
     nullptr,
     9000},
    // The supported version cut short is no other version: the cause is the cut.
    {"VersionAlwaysCutShort",
     {"--short-every", "1", "--faults-from", "19", "--faults-until", "44"},
     {"unit", "info"},
     1,
     "lacked what was asked for",
     nullptr,
     9000},
    {"WorkModeAlwaysCutShort",
     {"--short-every", "1", "--faults-from", "44"},
     {"unit", "info"},
     1,
     "lacked what was asked for",
     nullptr,
     9000},
    // Endless runs: every step fails after its retries, or at the deadline without progress.
    {"AcknowledgesEverything",
     {"--ack-only", "all"},
     {"unit", "info"},
     1,
     "something answered, but never with the reply asked for",
     nullptr,
     9000},
    {"RandomCommandBytes",
     {"--random-code", "1"},
     {"unit", "info"},
     1,
     "something answered, but never with the reply asked for",
     nullptr,
     9000},
    {"AcknowledgesNameRequests",
     {"--ack-only", "41"},
     {"unit", "read"},
     1,
     "the unit answered, but not with the reply asked for while reading the unit's parameters",
     nullptr,
     7000},
    {"AcknowledgesSlotChunksNoProgress",
     {"--ack-only", "40"},
     {"unit", "backup", "--timeout", "2"},
     1,
     "no progress for 2 s: the unit answers, but not with the replies asked for during the backup",
     nullptr,
     7000},
    {"SilentOnSlotChunksNoProgress",
     {"--silent", "40"},
     {"unit", "backup", "--timeout", "2"},
     1,
     "no progress for 2 s during the backup, after 0 of 2 presets; no file was written",
     nullptr,
     7000},
    // A lost connection is noticed at once, not at the reply timeout (10-20 s).
    {"ClosesMidBackup",
     {"--close-after", "53"},
     {"unit", "backup"},
     1,
     "the unit closed the connection during the backup",
     "the serial port failed (cable pulled?) during the backup",
     4000},
    // Honest reports and causes.
    // A file with records the unit cannot take is no unit file: refused before the unit is
    // reached, which keeps its presets (a restore starts by erasing them).
    {"RestoreOfRecordsWithoutASlotIsRefused",
     {},
     {"unit", "restore"},
     2,
     "record 4 (U04) is a stored preset numbered 0 in the place of U04; nothing was sent",
     nullptr,
     8000,
     Expect::RestoredSlots},
    {"RestoreOfALongUnitFileIsRefused",
     {},
     {"unit", "restore"},
     2,
     "not a unit file (1048577 bytes, longer than a unit file's 15994); nothing was sent",
     nullptr,
     8000,
     Expect::RestoredLongFile},
    {"UnitWithAnotherId",
     {"--id", "5"},
     {"unit", "info"},
     1,
     "no unit with ID 1 answered",
     nullptr,
     9000},
    {"NobodyListens",
     {},
     {"unit", "info"},
     1,
     "the connection was refused (nothing listens at that address and port)",
     "the connection could not be opened",
     3000,
     Expect::Nothing,
     Peer::NobodyListens},
    {"BusyWithAnotherEditor",
     {},
     {"unit", "info"},
     1,
     "the unit closed the connection at once (is another editor connected to it?)",
     nullptr,
     3000,
     Expect::Nothing,
     Peer::BusyWithAnotherEditor},
};

class MisbehavingPeer : public ::testing::TestWithParam<std::tuple<PeerCase, bool>> {
  protected:
    static void SetUpTestSuite() { previous_ = qInstallMessageHandler(&recordWarning); }
    static void TearDownTestSuite() { qInstallMessageHandler(previous_); }

    // Runs the command in this process, as main() would, and waits for its exit code.
    int run(const QStringList& args, qint64& elapsedMs, std::string& err, bool& modelAsItWas) {
        std::vector<std::string> argv;
        for (const QString& a : args) argv.push_back(a.toStdString());
        const ParseResult parsed = parseArguments(argv);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        std::ostringstream out, errStream;
        UnitCommand command(parsed.options, out, errStream, false);
        QSignalSpy finished(&command, &UnitCommand::finished);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, &command, &UnitCommand::start);
        const bool ended = finished.wait(60000);
        elapsedMs = clock.elapsed();
        err = errStream.str() + out.str();
        modelAsItWas = command.model().live == LUnitControl().live;
        return ended ? finished.at(0).at(0).toInt() : -1;
    }

    static QtMessageHandler previous_;
};
QtMessageHandler MisbehavingPeer::previous_ = nullptr;

TEST_P(MisbehavingPeer, EndsAsStatedWithinItsTime) {
    const PeerCase& c = std::get<0>(GetParam());
    const bool serial = std::get<1>(GetParam());
    if (c.peer != Peer::Simulator && serial && !c.causePty) GTEST_SKIP() << "TCP only";
    socketWarnings().clear();
    QTemporaryDir dir;
    const QString dump = dir.filePath("unit-memory.unt");
    SimProcess sim;
    QStringList simArgs = QStringList{"--pty", "--dump-unit-file", dump} + c.simArgs;
    const bool restore = c.expect == Expect::RestoredSlots || c.expect == Expect::RestoredLongFile;
    if (!restore)
        simArgs << "--slots"
                << "2,17";
    ASSERT_TRUE(sim.start(simArgs)) << sim.errorText().toStdString();

    QStringList connection;
    if (serial)
        connection = {"--serial",
                      c.peer == Peer::NobodyListens ? dir.filePath("no-such-tty") : sim.ptyPath()};
    else
        connection = {
            "--tcp",
            QString("127.0.0.1:%1").arg(c.peer == Peer::NobodyListens ? 1 : sim.tcpPort())};
    // Another editor holds the unit's one connection.
    QTcpSocket other;
    if (c.peer == Peer::BusyWithAnotherEditor) {
        QSignalSpy up(&other, &QTcpSocket::connected);
        other.connectToHost("127.0.0.1", sim.tcpPort());
        ASSERT_TRUE(up.wait(5000));
    }

    // The file the command writes exists already: a failure must leave it as it was.
    const Bytes old{'o', 'l', 'd'};
    QString file;
    if (c.command[1] == "backup") file = dir.filePath("unit.unt");
    if (c.command[1] == "read") file = dir.filePath("live.prs");
    if (!file.isEmpty()) {
        ASSERT_TRUE(saveFile(file.toStdString(), old));
    }
    QString input;
    if (c.command[1] == "restore") {
        input = dir.filePath("odd.unt");
        ASSERT_TRUE(saveFile(input.toStdString(), c.expect == Expect::RestoredSlots
                                                      ? unitFileWithOddRecords()
                                                      : longUnitFile()));
    }

    qint64 elapsed = 0;
    std::string err;
    bool modelAsItWas = false;
    QStringList args = c.command + connection;
    if (!file.isEmpty()) args << file;
    if (!input.isEmpty()) args << input;
    const int exitCode = run(args, elapsed, err, modelAsItWas);
    other.abort();
    ASSERT_TRUE(sim.stop());
    const QString simErr = sim.standardError();

    EXPECT_EQ(exitCode, c.exitCode) << err;
    EXPECT_LE(elapsed, c.withinMs) << err;
    const char* cause = serial && c.causePty ? c.causePty : c.causeTcp;
    EXPECT_NE(err.find(cause), std::string::npos) << "expected: " << cause << "\ngot: " << err;
    if (c.exitCode != 0) {
        EXPECT_TRUE(modelAsItWas);
        if (!file.isEmpty()) {
            EXPECT_EQ(fileBytes(file), old);
        }
    }
    switch (c.expect) {
        case Expect::BackupOfTheUnit:
            EXPECT_EQ(fileBytes(file), fileBytes(dump));
            break;
        case Expect::LiveParameters:
            EXPECT_EQ(fileBytes(file), buildPresetFile(FactoryDefaults()));
            break;
        case Expect::RestoredSlots:
        case Expect::RestoredLongFile: {
            // Refused: the unit's memory is as it started, without a stored preset.
            UnitFileContent unit;
            ASSERT_EQ(parseUnitFile(fileBytes(dump), unit), FileResult::Ok);
            EXPECT_EQ(unit.storedCount(), 0);
            break;
        }
        case Expect::Nothing:
            break;
    }
    EXPECT_TRUE(socketWarnings().isEmpty()) << socketWarnings().join('\n').toStdString();
    EXPECT_FALSE(simErr.contains("QIODevice") || simErr.contains("Socket")) << simErr.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, MisbehavingPeer,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PeerCase, bool>>& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "Pty" : "Tcp");
                         });

}  // namespace
