// The simulator as a separate process: round trips over TCP and a pseudo-terminal, the fault
// options that change what arrives, and unit files across a restart.

#include "support/sim_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <optional>

#include "protocol/commands.h"

namespace orv::test {
namespace {

// An upper limit, not a delay: each wait returns as soon as its event happens, so only a failing
// test takes this long.
constexpr int kWaitMs = 5000;

// QByteArray copies the bytes, so the result stays usable after the local packet is gone.
QByteArray wire(const LCmd& cmd) {
    const BSTM b = cmd.ToBytes(1);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Reads packets from any Qt device, cut by the editor's own assembler.
class PacketReader {
  public:
    // Only a reference is kept, so the device must outlive the reader.
    explicit PacketReader(QIODevice& device) : device_(device) {}
    // Returns the next whole packet, or nothing if no more data comes in time. Bytes already read
    // are used up before waiting again: when two replies arrive in one read, the second is already
    // here, and waiting first could time out with it in hand. A packet spread over several reads
    // is joined by the assembler, which keeps its state between calls.
    std::optional<LCmd> next() {
        for (;;) {
            while (pos_ < buffer_.size()) {
                BSTM packet;
                if (assembler_.push(std::uint8_t(buffer_[pos_++]), packet))
                    return LCmd(packet, true);
            }
            if (!device_.waitForReadyRead(kWaitMs)) return std::nullopt;
            // Replacing the buffer loses nothing, because the loop above has consumed it to the
            // end.
            buffer_ = device_.readAll();
            pos_ = 0;
        }
    }

  private:
    QIODevice& device_;
    FrameAssembler assembler_;
    QByteArray buffer_;
    // The first byte not yet given to the assembler; it survives between calls to next().
    qsizetype pos_ = 0;
};

struct TcpPeer {
    // A failed connection is only recorded in connected, since a constructor cannot end the test;
    // callers check it where it matters.
    explicit TcpPeer(const SimProcess& sim) : reader(socket) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), sim.tcpPort());
        connected = socket.waitForConnected(kWaitMs);
    }
    void send(const LCmd& cmd) {
        socket.write(wire(cmd));
        socket.waitForBytesWritten(kWaitMs);
    }
    // Returns the oldest unread reply, which answers this command only if earlier replies have
    // been read. After a bare send(), read from the reader first.
    std::optional<LCmd> ask(const LCmd& cmd) {
        send(cmd);
        return reader.next();
    }
    // Must stay declared before the reader, which is constructed with a reference to it and
    // destroyed before it.
    QTcpSocket socket;
    PacketReader reader;
    bool connected = false;
};

TEST(SimProcessTest, HandshakeOverTcp) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--id", "3"})) << sim.errorText().toStdString();
    // The real port is known only once the simulator listens, so it is taken from the process and
    // not assumed.
    EXPECT_NE(sim.tcpPort(), 0);
    EXPECT_EQ(sim.tcpHost(), "127.0.0.1");
    TcpPeer peer(sim);
    ASSERT_TRUE(peer.connected);

    const auto identify = peer.ask(CM_MCS_CMD(3, code::kIdentify));
    ASSERT_TRUE(identify);
    EXPECT_EQ(identify->code, code::kIdentify);
    EXPECT_EQ(identify->unitId, 3);
    const auto version = peer.ask(CM_MCS_CMD(3, code::kVersion));
    ASSERT_TRUE(version);
    EXPECT_EQ(std::string(version->payload.begin(), version->payload.end()), "2*6 V010");
    const auto ack = peer.ask(CM_MCS_GAIN(3, 2, 300));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->code, code::kAck);
}

// Each round ends by destroying the port, which closes it. The simulator has to keep its side of
// the pseudo-terminal going through that and answer the next round as if nothing had happened.
TEST(SimProcessTest, HandshakeOverAPseudoTerminalSurvivesReopening) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--pty", "--version", "2*6 V010 sim"})) << sim.errorText().toStdString();
    ASSERT_FALSE(sim.ptyPath().isEmpty());
    // The editor's scan opens and closes the port more than once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QSerialPort port(sim.ptyPath());
        port.setBaudRate(115200);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        // A new reader for each round, so that no half packet from the previous one is carried
        // over.
        PacketReader reader(port);
        for (std::uint8_t c : {code::kIdentify, code::kVersion}) {
            port.write(wire(CM_MCS_CMD(1, c)));
            port.waitForBytesWritten(kWaitMs);
            const auto reply = reader.next();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->code, c);
        }
    }
}

TEST(SimProcessTest, ManyUnitsEachOnItsOwnPortAndAllOnOneBus) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--pty", "--ids", "4,5,6"})) << sim.errorText().toStdString();
    // The loop indexes the port list, so the count must be right before it starts.
    ASSERT_EQ(sim.tcpPorts().size(), 3);
    // Each port is its own unit: its ID, and its own memory.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), sim.tcpPorts()[i]);
        ASSERT_TRUE(socket.waitForConnected(kWaitMs));
        PacketReader reader(socket);
        const std::uint8_t id = std::uint8_t(4 + i);
        socket.write(wire(CM_MCS_CMD(id, code::kIdentify)));
        const auto identify = reader.next();
        ASSERT_TRUE(identify);
        EXPECT_EQ(identify->unitId, id);
    }
    // On the pseudo-terminal every ID answers for itself, and an ID not on the bus is silent.
    QSerialPort port(sim.ptyPath());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    PacketReader reader(port);
    // Asked in another order than the units were started, so the ID must pick who answers, not the
    // turn.
    for (std::uint8_t id : {6, 4, 5}) {
        port.write(wire(CM_MCS_CMD(id, code::kIdentify)));
        port.waitForBytesWritten(kWaitMs);
        const auto reply = reader.next();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->unitId, id);
    }
    port.write(wire(CM_MCS_CMD(7, code::kIdentify)));
    port.waitForBytesWritten(kWaitMs);
    // Silence can only be shown by letting the wait run out, so this one is kept far shorter than
    // the usual limit.
    EXPECT_FALSE(port.waitForReadyRead(300));
}

TEST(SimProcessTest, SecondEditorIsTurnedAwayWhileTheFirstIsServed) {
    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    TcpPeer first(sim);
    // Getting a reply proves that the first connection is being served before the second one is
    // tried.
    ASSERT_TRUE(first.ask(CM_MCS_CMD(1, code::kIdentify)));
    TcpPeer second(sim);
    // The system may complete a connection before the simulator turns it away, so the refusal can
    // show as a failed connect or as a later disconnect. Waiting makes sense only in the second
    // case.
    if (second.connected && second.socket.state() == QAbstractSocket::ConnectedState)
        second.socket.waitForDisconnected(kWaitMs);
    EXPECT_NE(second.socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(first.ask(CM_MCS_CMD(1, code::kPoll)));
}

TEST(SimProcessTest, RefusesNonLoopbackAddresses) {
    SimProcess sim;
    EXPECT_FALSE(sim.start({"--listen", "[2001:db8::1]:0"}));
    // The text is checked too, so that a start failing for another reason does not pass.
    EXPECT_TRUE(sim.errorText().contains("loopback")) << sim.errorText().toStdString();
}

// Fault options, each seen through the order of what arrives (no timing involved).
TEST(SimProcessTest, FaultOptionsShapeTheReplies) {
    struct Case {
        const char* name;
        QStringList args;
        std::vector<std::uint8_t> sent;
        std::vector<std::uint8_t> expectedCodes;  // codes of the replies that arrive, in order
    };
    // "16" is decimal for 0x10, so only 0x13 is answered in the first case. In the second, the
    // replies to 0x10 and 0x12 survive and the one to 0x13 is dropped; 0x12 is answered with code
    // 0x01.
    const Case cases[] = {
        {"silent identify", {"--silent", "16"}, {0x10, 0x13}, {0x13}},
        {"every second reply dropped", {"--drop-every", "2"}, {0x10, 0x13, 0x12}, {0x10, 0x01}},
        {"split replies arrive whole", {"--split", "--latency", "5"}, {0x10, 0x13}, {0x10, 0x13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim;
        ASSERT_TRUE(sim.start(c.args)) << sim.errorText().toStdString();
        TcpPeer peer(sim);
        ASSERT_TRUE(peer.connected);
        // All commands go out before any reply is read. A dropped reply then shows as the next one
        // taking its place, without waiting for silence.
        for (std::uint8_t code : c.sent) peer.send(CM_MCS_CMD(1, code));
        for (std::uint8_t expected : c.expectedCodes) {
            const auto r = peer.reader.next();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->code, expected);
        }
    }
}

// Replies carry the sender's number 9 although unit 1 was asked. The garbled second reply still
// arrives as a packet, but valid() rejects it.
TEST(SimProcessTest, SenderAndGarbleFaults) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--sender", "9", "--garble", "2"})) << sim.errorText().toStdString();
    TcpPeer peer(sim);
    const auto first = peer.ask(CM_MCS_CMD(1, code::kIdentify));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->valid());
    EXPECT_EQ(first->unitId, 9);
    const auto second = peer.ask(CM_MCS_CMD(1, code::kVersion));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->valid());
}

TEST(SimProcessTest, CloseAfterEndsTheConnectionAndTheNextOneIsServed) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--close-after", "2"})) << sim.errorText().toStdString();
    {
        TcpPeer peer(sim);
        EXPECT_TRUE(peer.ask(CM_MCS_CMD(1, code::kIdentify)));
        EXPECT_TRUE(peer.ask(CM_MCS_CMD(1, code::kVersion)));
        // The disconnect may already have been noticed while reading the second reply, and waiting
        // for it then would report failure.
        if (peer.socket.state() == QAbstractSocket::ConnectedState) {
            EXPECT_TRUE(peer.socket.waitForDisconnected(kWaitMs));
        }
    }
    // The first peer is gone by the end of its block, so the simulator is free to serve this one.
    TcpPeer again(sim);
    EXPECT_TRUE(again.ask(CM_MCS_CMD(1, code::kIdentify)));
}

TEST(SimProcessTest, LockedUnitReportsItAndUnlocksWithItsPassword) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--lock", "AB12"})) << sim.errorText().toStdString();
    TcpPeer peer(sim);
    const auto mode = peer.ask(CM_MCS_CMD(1, code::kWorkModeQuery));
    // The size is tested first, because the lock state is the sixth byte.
    ASSERT_TRUE(mode && mode->payload.size() == 6);
    EXPECT_EQ(mode->payload[5], 1);
    const auto verdict = peer.ask(CM_MCS_PASS_SUBMIT(1, 0, "AB12"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->payload, (Bytes{0, 1}));
}

// Slot n is entry n - 1 of the slot table: the seeded slots 2 and 17 are entries 1 and 16, the
// stored slot 30 is entry 29, and the unused slot 1 reads 0x00.
TEST(SimProcessTest, UnitMemorySurvivesADumpAndARestart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first.unt"), second = dir.filePath("second.unt");
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start({"--slots", "2,17", "--dump-unit-file", first}));
        TcpPeer peer(sim);
        // The name is changed before the store command, and each ask() waits for its reply, so
        // both are done before the process is stopped.
        ASSERT_TRUE(peer.ask(CM_MCS_PRESETNAME(1, "Stored Live")));
        ASSERT_TRUE(peer.ask(CM_MCS_CMD(1, code::kStore, 30)));
        // SIGTERM, as an installer's Ctrl-C: the unit memory is still written.
        EXPECT_TRUE(sim.stop(15000, SimProcess::StopBy::Signal));
    }
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start({"--unit-file", first, "--dump-unit-file", second}));
        TcpPeer peer(sim);
        const auto table = peer.ask(CM_MCS_CMD(1, code::kSlotTable));
        ASSERT_TRUE(table && table->payload.size() == 30);
        EXPECT_EQ(table->payload[1], 0xFF);
        EXPECT_EQ(table->payload[16], 0xFF);
        EXPECT_EQ(table->payload[29], 0xFF);
        EXPECT_EQ(table->payload[0], 0x00);
        // Stopping writes the second file, so it must come before the comparison below.
        EXPECT_TRUE(sim.stop());
    }
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytesA = a.readAll();
    // The size check keeps two equally truncated or empty files from passing as equal. Matching
    // bytes then show that loading and dumping lose nothing.
    EXPECT_EQ(bytesA.size(), 15994);
    EXPECT_EQ(bytesA, b.readAll());
}

}  // namespace
}  // namespace orv::test
