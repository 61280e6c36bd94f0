// The progress window of the transfers.
#include "ui/dialogs/process_window.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

using namespace orv;

// Checks the life of a progress window: ProgressSetup picks the message and the maximum,
// ProgressShow shows it modal or not, ProgressPosition moves the bar within its range, and
// ProgressClose hides it. Escape and close() must leave it open, since the operation behind it is
// still running.
TEST(ProcessWindow, ShowsTheOperationAndItsProgressUntilClosed) {
    TfmProcess process;
    process.ProgressSetup("SID_STORE_PRESET", 2);
    process.ProgressShow(true);
    EXPECT_TRUE(process.isVisible());
    EXPECT_TRUE(process.isModal());
    EXPECT_EQ(process.windowTitle(), "Process");
    EXPECT_EQ(process.statusBar()->currentMessage(), "Store preset now , please wait...");
    EXPECT_EQ(process.progressBar()->maximum(), 2);
    EXPECT_EQ(process.progressBar()->value(), 0);
    process.ProgressPosition(1);
    EXPECT_EQ(process.progressBar()->value(), 1);
    process.ProgressPosition(7);  // past the end: held at the maximum
    EXPECT_EQ(process.progressBar()->value(), 2);

    // The user cannot close it: only the transfer does.
    QTest::keyClick(&process, Qt::Key_Escape);
    process.close();
    EXPECT_TRUE(process.isVisible());
    process.ProgressClose();
    EXPECT_FALSE(process.isVisible());
    EXPECT_TRUE(process.statusBar()->currentMessage().isEmpty());
}

TEST(ProcessWindow, DownloadWindowIsNotModalAndAnEmptyMaximumStaysABar) {
    TfmProcess process;
    process.ProgressSetup("SID_DOWNLOAD_PRESET", 0);
    process.ProgressShow(false);
    EXPECT_FALSE(process.isModal());
    // Qt draws a busy indicator when both ends of the range are 0, so a maximum of 0 must still
    // give a range with some length.
    EXPECT_GT(process.progressBar()->maximum(), process.progressBar()->minimum());
    process.ProgressClose();
}
