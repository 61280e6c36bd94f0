// The serial link through a real pseudo-terminal pair: the test holds the master side and plays
// the unit.
#include "link/comm_proc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "link/traffic_log.h"
#include "link_fixture.h"

namespace orv::test {
namespace {

// The pair holds its own slave descriptor for its whole life, so the master stays readable even
// when no link has the port open.
class PtyPair {
  public:
    // If openpty fails, the path stays empty and both descriptors stay -1. The fixture's SetUp
    // tests the path, and the destructor skips what was not opened.
    PtyPair() {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        termios raw{};
        tcgetattr(master_, &raw);
        // Packets are binary: in a terminal's default mode 0x03 is the interrupt character and
        // 0x11 restarts output, so the tail "03 11" of a packet would be swallowed.
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        // read() drains until nothing is waiting; on a blocking descriptor its last call would
        // hang the test.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        path_ = QString::fromLocal8Bit(name);
    }
    ~PtyPair() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    QString path() const { return path_; }
    void write(const Bytes& b) {
        ASSERT_EQ(::write(master_, b.data(), b.size()), ssize_t(b.size()));
    }
    // Everything the link wrote so far.
    Bytes& read() {
        std::uint8_t buf[256];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0) got_.insert(got_.end(), buf, buf + n);
        // The bytes accumulate over calls and are never cleared, so a test compares totals: 9
        // after one packet, 18 after its re-send.
        return got_;
    }

  private:
    int master_ = -1, slave_ = -1;
    QString path_;
    Bytes got_;
};

struct CommFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(pty.path().isEmpty());
        QObject::connect(&log, &TrafficLog::line, &log, [this](const QString& s) { lines << s; });
        log.attach();
        link.SetTrafficLog(&log);
        ASSERT_TRUE(link.Open(pty.path()));
    }
    static LinkTimings timings() {
        // A one-minute reply timeout keeps re-sends out of tests that do not shorten it.
        LinkTimings t = quietTimings(60000, 2);
        return t;
    }
    PtyPair pty;
    RecordingOwner owner;
    TrafficLog log;
    QStringList lines;
    // Declared last, so destroyed first, while the owner and the log it was given still exist.
    LCommProc link{owner, 1, timings()};
};

TEST_F(CommFixture, RoundTripAndLogLines) {
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return pty.read().size() == 9; }));
    EXPECT_EQ(pty.read(), identifyPacket());
    const BSTM reply = replyPacket(code::kIdentify);
    // Split after 4 of 9 bytes: the link must join the pieces into one reply and one log line.
    pty.write(Bytes(reply.begin(), reply.begin() + 4));
    pty.write(Bytes(reply.begin() + 4, reply.end()));
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1; }));
    EXPECT_EQ(owner.replies.front(), reply);
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    // The last byte is the XOR of the eight before it, here 0x11.
    EXPECT_EQ(lines, (QStringList{"COM W 10 02 00 01 01 10 10 03 11 ",
                                  "COM R 10 02 00 01 01 10 10 03 11 "}));
}

TEST_F(CommFixture, ResendAfterTimeoutIsWrittenButNotLogged) {
    link.SetReplyTimeout(30);
    // One send plus one re-send gives 2 x 9 = 18 bytes before the timeout event.
    link.RetryLimit = 1;
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    ASSERT_TRUE(waitUntil([&] { return pty.read().size() == 18; }));
    // Delivers log lines still posted, so a wrongly logged re-send would show up below.
    QCoreApplication::processEvents();
    EXPECT_EQ(lines, QStringList{"COM W 10 02 00 01 01 10 10 03 11 "});
}

TEST(CommProc, OpenRefusals) {
    RecordingOwner owner;
    PtyPair pty;
    struct Case {
        QString port;
        qint32 baud;
        bool systemReason;  // refused by the system, which says why (not by the settings check)
    };
    const Case cases[] = {{pty.path(), 1199, false},
                          {pty.path(), 128001, false},
                          {QString(), 115200, false},
                          {"/dev/orvanta-no-such-port", 115200, true}};
    for (const Case& c : cases) {
        LCommProc link(owner);
        EXPECT_FALSE(link.Open(c.port, c.baud)) << c.port.toStdString() << " " << c.baud;
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(!link.OpenError().isEmpty(), c.systemReason) << link.OpenError().toStdString();
    }
    LCommProc link(owner);
    // The same port opens at the default speed, so the first two refusals were due to the baud
    // rate alone.
    ASSERT_TRUE(link.Open(pty.path()));
    EXPECT_FALSE(link.Open(pty.path())) << "already open";
}

}  // namespace
}  // namespace orv::test
