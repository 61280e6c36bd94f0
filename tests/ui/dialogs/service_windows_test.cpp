// The traffic log window and the memo window.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../../support/event_wait.h"
#include "device/traffic_feed.h"
#include "link/traffic_log.h"
#include "ui/dialogs/hid_data_window.h"
#include "ui/dialogs/memo_window.h"

using namespace orv;

TEST(HidDataWindow, CollectsOnlyWhileShownAndFollowsTheNewestLine) {
    TrafficFeed feed;
    TrafficLog& log = *feed.log();
    TfmHidData window(feed);
    EXPECT_EQ(window.windowTitle(), "Hid Data");
    EXPECT_FALSE(log.attached());
    log.post("COM W 10 02 ");  // closed: never collected
    QCoreApplication::processEvents();

    window.show();
    EXPECT_TRUE(log.attached());
    const std::uint8_t identify[] = {0x10, 0x02, 0x00, 0x01, 0x01, 0x10, 0x10, 0x03, 0x11};
    log.post(TrafficLog::format("COM W ", identify, sizeof identify));
    log.post("COM R 10 02 01 00 ");
    ASSERT_TRUE(test::waitFor([&] { return window.lineCount() == 2; }, 5000));
    EXPECT_EQ(window.line(0), "COM W 10 02 00 01 01 10 10 03 11 ");
    EXPECT_EQ(window.currentRow(), 1);

    window.hide();
    EXPECT_FALSE(log.attached());
    log.post("COM W 00 ");
    QCoreApplication::processEvents();
    EXPECT_EQ(window.lineCount(), 2);

    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("bnClear"), Qt::LeftButton);
    EXPECT_EQ(window.lineCount(), 0);
}

TEST(HidDataWindow, KeepsTheNewestLinesOnly) {
    TrafficFeed feed;
    TrafficLog& log = *feed.log();
    TfmHidData window(feed);
    window.show();
    const int total = TfmHidData::kMaxLines + 25;
    for (int i = 0; i < total; ++i) log.post(QStringLiteral("NET R %1 ").arg(i));
    const QString last = QStringLiteral("NET R %1 ").arg(total - 1);
    ASSERT_TRUE(test::waitFor([&] { return window.line(window.lineCount() - 1) == last; }, 10000));
    EXPECT_EQ(window.lineCount(), TfmHidData::kMaxLines);
    EXPECT_EQ(window.line(0), "NET R 25 ");
}

TEST(MemoWindow, ClearEmptiesTheMemo) {
    TfmMemo window;
    EXPECT_EQ(window.windowTitle(), "Message List");
    EXPECT_EQ(window.memo()->toPlainText(), "Memo");
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("bnClearMemo"), Qt::LeftButton);
    EXPECT_TRUE(window.memo()->toPlainText().isEmpty());
}
