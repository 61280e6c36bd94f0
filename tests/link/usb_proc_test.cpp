// The USB link over an in-memory HID device: reports, the five extra waits, the log lines,
// removal.
#include "link/usb_proc.h"

#include <gtest/gtest.h>

#include <chrono>

#include "link/link_settings.h"
#include "link/traffic_log.h"
#include "link_fixture.h"
#include "support/memory_hid_transport.h"

namespace orv::test {
namespace {

Bytes reportOf(const BSTM& packet, std::size_t length = 65) {
    Bytes r(length, 0);
    std::copy(packet.begin(), packet.end(), r.begin() + 1);
    return r;
}

LinkTimings usbTimings() {
    LinkTimings t = usbLinkTimings();
    t.idlePollMs = 600000;
    t.closeWaitMs = 60000;
    return t;
}

struct UsbFixture : ::testing::Test {
    void SetUp() override {
        QObject::connect(&log, &TrafficLog::line, &log, [this](const QString& s) { lines << s; });
        log.attach();
        link.SetTrafficLog(&log);
        ASSERT_TRUE(link.Open(device));
    }
    RecordingOwner owner;
    TrafficLog log;
    QStringList lines;
    std::shared_ptr<MemoryHidTransport> device = std::make_shared<MemoryHidTransport>(65);
    LUsbProc link{owner, 1, usbTimings()};
};

// The connect values: RetryLimit 3, ReplyTimeout 100 ms. The identify goes out four times and the
// timeout is reported after eight waits (the last re-send plus five further waits).
TEST_F(UsbFixture, UnansweredIdentifyIsSentFourTimesThenReportedAfterEightWaits) {
    link.RetryLimit = 3;
    link.SetReplyTimeout(100);
    const auto start = std::chrono::steady_clock::now();
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(device->writtenReports(), std::vector<Bytes>(4, reportOf(identifyPacket())));
    EXPECT_EQ(owner.events.front().code, linkevent::kReplyTimeout);
    // Eight 100 ms waits can never be over sooner (a lower bound only).
    EXPECT_GE(waited, std::chrono::milliseconds(790));
    // Every write, re-sends included, is logged.
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 4; }));
    for (const QString& l : lines) EXPECT_EQ(l, "USB W 00  10 02 00 01 01 10 10 03 11 ");
}

TEST_F(UsbFixture, InputReportCarriesOnePacketCutByItsLengthByte) {
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(device->waitForWrites(1, 10000));
    const BSTM reply = replyPacket(code::kIdentify, {0x2A});
    Bytes report = reply;
    report.resize(64, 0xEE);  // report filler after the packet
    device->pushInputReport(report);
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1; }));
    EXPECT_EQ(owner.replies.front(), reply);
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines[1], "USB R 00  10 02 00 01 02 10 2A 10 03 38 ");
}

// A report shorter than the packet it announces passes what it holds; the assembler waits for
// the rest. One too short to hold a length byte passes whole.
TEST_F(UsbFixture, ShortReportsPassWhatTheyHold) {
    link.Enqueue(LCmd(1, code::kVersion).ToBytes(1), true);
    ASSERT_TRUE(device->waitForWrites(1, 10000));
    const BSTM reply = replyPacket(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1', '0'});
    device->pushInputReport(Bytes(reply.begin(), reply.begin() + 3));
    device->pushInputReport(Bytes(reply.begin() + 3, reply.end()));
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1; }));
    EXPECT_EQ(owner.replies.front(), reply);
}

TEST_F(UsbFixture, RemovalIsReportedAndLaterWritesAreSkipped) {
    device->unplug();
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    EXPECT_EQ(owner.events.front().code, linkevent::kDeviceRemoved);
    link.RetryLimit = 0;
    link.SetReplyTimeout(20);
    link.Enqueue(identifyPacket(), true);
    // The unanswered packet still ends in a reply timeout.
    ASSERT_TRUE(waitUntil([&] { return owner.events.size() == 2; }));
    EXPECT_EQ(owner.events[1].code, linkevent::kReplyTimeout);
    EXPECT_TRUE(device->writtenReports().empty());
}

TEST(UsbProc, PacketThatDoesNotFitTheReportIsNotSplit) {
    RecordingOwner owner;
    auto device = std::make_shared<MemoryHidTransport>(9);  // room for 8 packet bytes
    LUsbProc link(owner, 1, usbTimings());
    ASSERT_TRUE(link.Open(device));
    link.RetryLimit = 0;
    link.SetReplyTimeout(20);
    link.Enqueue(identifyPacket(), true);  // 9 bytes
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    EXPECT_TRUE(device->writtenReports().empty());
}

TEST(UsbProc, OpenNeedsADevice) {
    RecordingOwner owner;
    LUsbProc link(owner);
    EXPECT_FALSE(link.Open(nullptr));
    EXPECT_FALSE(link.isOpen());
}

struct UsbIdCase {
    const char* text;
    std::optional<std::pair<int, int>> id;
};

TEST(LinkSettings, UsbIdOverride) {
    const UsbIdCase cases[] = {{"0483:5750", std::pair{0x0483, 0x5750}},
                               {"1a2B:ff", std::pair{0x1A2B, 0xFF}},
                               {"12345:1", std::nullopt},
                               {"0483", std::nullopt},
                               {":5750", std::nullopt},
                               {"04g3:5750", std::nullopt},
                               {"0483:5750:1", std::nullopt}};
    for (const UsbIdCase& c : cases) {
        const auto id = linkset::parseUsbId(c.text);
        ASSERT_EQ(id.has_value(), c.id.has_value()) << c.text;
        if (id) {
            EXPECT_EQ(id->vendorId, c.id->first) << c.text;
            EXPECT_EQ(id->productId, c.id->second) << c.text;
        }
    }
}

}  // namespace
}  // namespace orv::test
