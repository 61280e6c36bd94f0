// The network link against a scripted unit on a loopback TCP server.
#include "link/net_proc.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "link/traffic_log.h"
#include "link_fixture.h"

namespace orv::test {
namespace {

class NetOwner : public RecordingOwner {
  public:
    void onNetConnecting() override { connecting = true; }
    void onNetConnected(const QString& p) override { peer = p; }
    bool connecting = false;
    QString peer;
};

struct NetFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&log, &TrafficLog::line, &log, [this](const QString& s) { lines << s; });
        log.attach();
        link.SetTrafficLog(&log);
        ASSERT_TRUE(link.Open(QHostAddress::LocalHost, server.serverPort()));
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        unit = server.nextPendingConnection();
        QObject::connect(unit, &QTcpSocket::readyRead, unit,
                         [this] { received += unit->readAll(); });
    }
    LinkTimings timings() {
        LinkTimings t = netLinkTimings();
        t.idlePollMs = 600000;
        t.closeWaitMs = 60000;
        t.replyTimeoutMs = 60000;
        return t;
    }
    void unitSends(const Bytes& b) {
        unit->write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
        unit->flush();
    }
    QByteArray bytes(const Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }

    QTcpServer server;
    QTcpSocket* unit = nullptr;
    QByteArray received;
    NetOwner owner;
    TrafficLog log;
    QStringList lines;
    LNetProc link{owner, 1, timings()};
};

TEST_F(NetFixture, RoundTripWithLogLines) {
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 9; }));
    EXPECT_EQ(received, bytes(identifyPacket()));
    EXPECT_TRUE(owner.connecting);
    EXPECT_EQ(owner.peer, "127.0.0.1");
    // The reply arrives with three stray bytes behind it: the line shows the packet only.
    Bytes block = replyPacket(code::kIdentify);
    block.insert(block.end(), {0x01, 0x02, 0x03});
    unitSends(block);
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1; }));
    EXPECT_EQ(owner.replies.front(), replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines, (QStringList{"NET W 10 02 00 01 01 10 10 03 11 ",
                                  "NET R 10 02 00 01 01 10 10 03 11 "}));
}

// A read of five bytes or fewer asks for the last packet again; it is not passed to the link.
TEST_F(NetFixture, ShortReadRepeatsTheLastPacket) {
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 9; }));
    unitSends({0x10, 0x02, 0x01});
    ASSERT_TRUE(waitUntil([&] { return received.size() == 18; }));
    EXPECT_EQ(received.mid(9), bytes(identifyPacket()));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 3; }));
    EXPECT_EQ(lines[1], "NET R 10 02 01 ");
    EXPECT_EQ(lines[2], "NET RW 10 02 00 01 01 10 10 03 11 ");
    // The three bytes did not start a packet: a whole reply now is delivered as it is.
    unitSends(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1; }));
    EXPECT_EQ(owner.replies.front(), replyPacket(code::kIdentify));
}

// A reply that TCP delivers in pieces ends with a short read: that read continues the frame, so
// it is reply data, not a request to repeat.
TEST_F(NetFixture, AShortReadThatEndsAFrameIsPartOfTheReply) {
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 9; }));
    const BSTM reply = replyPacket(code::kIdentify);
    const std::size_t cut = reply.size() - 3;
    unitSends(Bytes(reply.begin(), reply.begin() + std::ptrdiff_t(cut)));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));  // read apart from the rest
    unitSends(Bytes(reply.begin() + std::ptrdiff_t(cut), reply.end()));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 3; }));
    EXPECT_FALSE(lines[2].startsWith("NET RW")) << lines[2].toStdString();
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1; }));
    EXPECT_EQ(owner.replies.front(), reply);
    EXPECT_EQ(received.size(), 9);  // nothing was sent again
}

// Eight bytes holding a packet of length byte 1 reach the link, which waits for the ninth.
TEST_F(NetFixture, EightBytesWaitForTheNinth) {
    link.Enqueue(identifyPacket(), true);
    link.Enqueue(gainPacket(5), false);  // the acknowledge below answers it
    ASSERT_TRUE(waitUntil([&] { return received.size() == 9; }));
    const BSTM reply = replyPacket(code::kIdentify);
    unitSends(Bytes(reply.begin(), reply.begin() + 8));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    EXPECT_TRUE(owner.replies.empty());
    EXPECT_EQ(received.size(), 9);  // not taken for a request to repeat
    // The ninth byte comes with a second copy of the reply (a read of one byte would ask for a
    // repeat). The copy answers nothing: the gain packet it would pass for is not written yet.
    Bytes rest{reply[8]};
    rest.insert(rest.end(), reply.begin(), reply.end());
    unitSends(rest);
    ASSERT_TRUE(
        waitUntil([&] { return std::size_t(received.size()) == 9 + gainPacket(5).size(); }));
    const BSTM ack = replyPacket(code::kAck);
    unitSends(ack);
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 2; }));
    EXPECT_EQ(owner.replies, (std::vector<BSTM>{reply, ack}));
}

// A connection that cannot be made is reported at once, not at the reply timeout.
TEST(NetProc, ARefusedConnectionIsReportedAtOnce) {
    quint16 port = 0;
    {
        QTcpServer probe;  // a free loopback port with nobody listening once probe closes
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    RecordingOwner owner;
    LinkTimings t = netLinkTimings();
    t.replyTimeoutMs = 60000;
    t.retryLimit = 0;
    LNetProc link(owner, 1, t);
    ASSERT_TRUE(link.Open(QHostAddress::LocalHost, port));
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    EXPECT_EQ(owner.events.front().code, linkevent::kConnectionFailed);
    EXPECT_EQ(owner.events.front().value, int(QAbstractSocket::ConnectionRefusedError));
    EXPECT_FALSE(link.isOpen());
}

// Qt's socket warnings, recorded while a test runs: a write that reaches a socket that is not
// connected is a fault of the link.
struct SocketWarnings {
    SocketWarnings() { previous_ = qInstallMessageHandler(&SocketWarnings::record); }
    ~SocketWarnings() { qInstallMessageHandler(previous_); }
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains("Socket") || text.contains("QIODevice")) seen() << text;
    }
    static QStringList& seen() {
        static QStringList list;
        return list;
    }
    QtMessageHandler previous_;
};

// The unit closes the connection in the middle of an exchange: the owner hears it at once, and
// neither the pending packet's re-send nor a later enqueue writes to the closed socket.
TEST_F(NetFixture, AClosedConnectionIsNoticedAtOnceAndNeverWrittenTo) {
    SocketWarnings warnings;
    SocketWarnings::seen().clear();
    link.SetReplyTimeout(50);
    link.RetryLimit = 3;
    link.Enqueue(identifyPacket(), true);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(unit, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    deadline.start(10000);
    loop.exec();
    ASSERT_EQ(received, bytes(identifyPacket()));

    QElapsedTimer clock;
    clock.start();
    unit->disconnectFromHost();
    owner.onEvent = [&] { loop.quit(); };
    deadline.start(10000);
    loop.exec();
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events.front().code, linkevent::kConnectionLost);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(link.isOpen());

    // Time for the re-sends the closed connection would have had.
    link.Enqueue(gainPacket(3), false);
    deadline.start(300);
    loop.exec();
    EXPECT_EQ(owner.events.size(), 1u);
    EXPECT_TRUE(SocketWarnings::seen().isEmpty())
        << SocketWarnings::seen().join('\n').toStdString();
}

}  // namespace
}  // namespace orv::test
