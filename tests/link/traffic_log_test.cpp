// Traffic-log lines: their exact text, the masked password, and the hand-over to the UI thread.
#include "link/traffic_log.h"

#include <gtest/gtest.h>

#include <QThread>

#include "link_fixture.h"

namespace orv::test {
namespace {

struct FormatCase {
    const char* prefix;
    BSTM bytes;
    bool mask;
    const char* line;
};

class LineFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LineFormat, Text) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(TrafficLog::format(c.prefix, c.bytes.data(), c.bytes.size(), c.mask),
              QString::fromLatin1(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Link, LineFormat,
    ::testing::Values(
        FormatCase{"COM W ", identifyPacket(), true, "COM W 10 02 00 01 01 10 10 03 11 "},
        FormatCase{"NET R ", {0xAB, 0x0F}, true, "NET R AB 0F "},
        FormatCase{"COM R ", {}, true, "COM R "},
        // The password and the checksum (its XOR would give the password away) are hidden.
        FormatCase{"COM W ", CM_MCS_SET_LOCK(1, "AB12").ToBytes(1), true,
                   "COM W 10 02 00 01 05 2F ** ** ** ** 10 03 ** "},
        FormatCase{"NET W ", CM_MCS_PASS_SUBMIT(1, 0, "AB12").ToBytes(1), true,
                   "NET W 10 02 00 01 06 2D 00 ** ** ** ** 10 03 ** "},
        // A cut-off lock packet hides what it holds of the password, nothing is read beyond it.
        FormatCase{"NET R ",
                   {0x10, 0x02, 0x00, 0x01, 0x05, 0x2F, 0x41},
                   true,
                   "NET R 10 02 00 01 05 2F ** "},
        // Replies are shown as they are: the verdict of reply 45 is not a secret.
        FormatCase{"COM R ", replyPacket(code::kPassSubmit, {0x00, 0x01}), false,
                   "COM R 10 02 00 01 03 2D 00 01 10 03 2F "}));

TEST(TrafficLog, LinesArriveInProductionOrderFromAnyThread) {
    TrafficLog log;
    QStringList lines;
    QObject::connect(&log, &TrafficLog::line, &log, [&](const QString& s) { lines << s; });
    log.attach();
    log.post("1");
    QThread* worker = QThread::create([&] {
        for (int i = 2; i <= 200; ++i) log.post(QString::number(i));
    });
    worker->start();
    worker->wait();
    delete worker;
    log.post("201");
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 201; }));
    for (int i = 0; i < 201; ++i) ASSERT_EQ(lines[i], QString::number(i + 1));
}

TEST(TrafficLog, DetachedSinkCollectsNothingAndReattachShowsOnlyLaterLines) {
    TrafficLog log;
    QStringList lines;
    QObject::connect(&log, &TrafficLog::line, &log, [&](const QString& s) { lines << s; });
    log.post("before attach");
    log.attach();
    log.post("on its way while detaching");
    log.detach();
    log.post("while detached");
    log.attach();
    log.post("after");
    ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(lines, QStringList{"after"});
}

}  // namespace
}  // namespace orv::test
