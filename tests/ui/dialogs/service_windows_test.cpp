// The traffic log window and the memo window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../../support/event_wait.h"
#include "device/traffic_feed.h"
#include "link/traffic_log.h"
#include "ui/dialogs/hid_data_window.h"
#include "ui/dialogs/memo_window.h"

using namespace orv;

// Covers the traffic log window and the memo window. Lines posted to the log reach the window
// through the feed and the event loop, so those tests wait for them; lines emitted on the feed
// itself arrive at once and are checked directly. The window is attached to the log only while
// shown, and it filters, pauses and trims what it lists.
TEST(HidDataWindow, CollectsOnlyWhileShownAndFollowsTheNewestLine) {
    TrafficFeed feed;
    TrafficLog& log = *feed.log();
    TfmHidData window(feed);
    EXPECT_EQ(window.windowTitle(), "Hid Data");
    EXPECT_FALSE(log.attached());
    log.post("COM W 10 02 ");  // closed: never collected
    // Gives a line that was wrongly queued the chance to arrive, so that the count of 2 further
    // down would expose it.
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
    // Hiding stops the collecting but keeps the two lines already listed.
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
    // With 25 lines more than the window keeps, numbers 0 to 24 fall out and the first line left
    // is number 25.
    for (int i = 0; i < total; ++i) log.post(QStringLiteral("NET R %1 ").arg(i));
    const QString last = QStringLiteral("NET R %1 ").arg(total - 1);
    // The wait is for the text of the last line, because the count stops changing at kMaxLines
    // while lines are still coming in.
    ASSERT_TRUE(test::waitFor([&] { return window.line(window.lineCount() - 1) == last; }, 10000));
    EXPECT_EQ(window.lineCount(), TfmHidData::kMaxLines);
    EXPECT_EQ(window.line(0), "NET R 25 ");
}

TEST(HidDataWindow, KnowsLevelPollsInEveryLinksLines) {
    struct Case {
        const char* line;
        bool level;
    };
    // What decides is the fourth byte after 10 02, with a doubled 10 read as one. 00 10 10 00 40
    // reads as 00 10 00 40 and matches, while 00 01 02 21 40 has 21 in that place and its 40 comes
    // one later.
    const Case cases[] = {
        {"COM W 10 02 00 01 00 40 10 03 41 ", true},
        {"NET R 10 02 00 01 0C 40 01 02 03 04 05 06 07 08 09 0A 0B 0C 10 03 4C ", true},
        {"USB W 00  10 02 00 01 00 40 10 03 41 ", true},     // report ID first
        {"COM W 10 02 00 10 10 00 40 10 03 41 ", true},      // a doubled 10 in the header
        {"COM W 10 02 00 01 01 10 10 03 11 ", false},        // identify
        {"COM W 10 02 00 01 02 21 40 00 10 03 62 ", false},  // 40 as a value, not the code
        {"COM W 10 02 00 01 ", false},                       // cut short
        {"NOTE the unit's checksums fit ours again", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TfmHidData::isLevelPoll(c.line), c.level) << c.line;
}

TEST(HidDataWindow, HidesLevelPollsPausesAndNeverCutsALine) {
    TrafficFeed feed;
    TfmHidData window(feed);
    window.show();
    const QString level = "NET W 10 02 00 01 00 40 10 03 41 ";
    const QString gain = "NET W 10 02 00 01 03 21 02 01 18 10 03 3A ";
    window.hideLevelsBox()->setChecked(true);
    Q_EMIT feed.line(level);
    Q_EMIT feed.line(gain);
    ASSERT_EQ(window.lineCount(), 1);
    EXPECT_EQ(window.line(0), gain);
    window.hideLevelsBox()->setChecked(false);
    Q_EMIT feed.line(level);
    // One line from before plus this one: the level line that came while the box was ticked was
    // dropped, not just hidden, so unticking does not bring it back.
    EXPECT_EQ(window.lineCount(), 2);

    // Paused, the list stands still; on resuming the lines that came meanwhile follow in order.
    window.pauseBox()->setChecked(true);
    Q_EMIT feed.line("NET R 1 ");
    Q_EMIT feed.line("NET R 2 ");
    EXPECT_EQ(window.lineCount(), 2);
    window.pauseBox()->setChecked(false);
    // Asserted, because line(3) below needs the row to exist.
    ASSERT_EQ(window.lineCount(), 4);
    EXPECT_EQ(window.line(3), "NET R 2 ");
    EXPECT_EQ(window.currentRow(), 3);

    // A line far wider than the window is there whole, to be scrolled to.
    const QString wide = "NET R " + QString("AB ").repeated(400);
    Q_EMIT feed.line(wide);
    QListView* list = window.list();
    const QModelIndex last = list->model()->index(window.lineCount() - 1, 0);
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    // The row must be at least as wide as its 1206 characters; a row cut to the width of the view
    // would leave nothing to scroll to.
    EXPECT_GE(list->visualRect(last).width(), list->fontMetrics().horizontalAdvance(wide));
}

TEST(MemoWindow, ClearEmptiesTheMemo) {
    TfmMemo window;
    EXPECT_EQ(window.windowTitle(), "Message List");
    // The memo starts with text in it, so the empty memo after the click is the button's doing.
    EXPECT_EQ(window.memo()->toPlainText(), "Memo");
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("bnClearMemo"), Qt::LeftButton);
    EXPECT_TRUE(window.memo()->toPlainText().isEmpty());
}
