// The RS-232 document windows: which document, the column position, the scroll keys and the
// size they reopen at.
#include "ui/dialogs/rs232_code_window.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include "rs232_documents.h"

using namespace orv;

// Checks the two document windows, which differ in document and title but share the layout and
// scrolling of one window class. The column position is a pure function of the width, while the
// scroll tests need a shown window and a document long enough to move in.
TEST(Rs232CodeWindow, EachWindowShowsItsDocument) {
    TfmRs232Code chinese;
    TfmRs232CodeEnglish english;
    EXPECT_EQ(chinese.browser()->source(), rs232DocumentUrl(true));
    EXPECT_EQ(english.browser()->source(), rs232DocumentUrl(false));
    EXPECT_EQ(chinese.windowTitle(), QString::fromUtf8("232通讯协议控制代码"));
    EXPECT_EQ(english.windowTitle(), "RS232 Protocal Code");
    EXPECT_FALSE(english.browser()->toPlainText().isEmpty());
}

TEST(Rs232CodeWindow, ColumnIsCentredOnlyInWideWindows) {
    const struct {
        // Each pair fits half of what 650 leaves of the width, but at least 50: 755 gives 105 / 2
        // = 52, 1050 gives 200, and 749 would give 49 and is held at 50.
        int width, left;
    } cases[] = {{600, 50}, {749, 50}, {750, 50}, {755, 52}, {1050, 200}};
    for (const auto& c : cases) EXPECT_EQ(LRs232CodeWindow::ColumnLeft(c.width), c.left) << c.width;
}

TEST(Rs232CodeWindow, KeysScrollByFixedSteps) {
    TfmRs232CodeEnglish window;
    window.show();
    QScrollBar* v = window.browser()->verticalScrollBar();
    // The steps below go as far as 30 plus one window height; a shorter document would stop the
    // bar early and the sums would not hold.
    ASSERT_GT(v->maximum(), 2 * window.height()) << "the document is taller than the window";
    QTest::keyClick(window.browser(), Qt::Key_Down);
    EXPECT_EQ(v->value(), 30);
    QTest::keyClick(window.browser(), Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 30 + window.height());
    QTest::keyClick(window.browser(), Qt::Key_Up);
    EXPECT_EQ(v->value(), window.height());
    QTest::keyClick(window.browser(), Qt::Key_PageUp);
    EXPECT_EQ(v->value(), 0);

    // Two wheel notches down: 60 pixels.
    const QPointF at(10, 10);
    // An angle delta of 120 is one notch, so -240 is two notches down at 30 pixels each.
    QWheelEvent wheel(at, window.browser()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.browser()->viewport(), &wheel);
    EXPECT_EQ(v->value(), 60);
}

TEST(Rs232CodeWindow, ReopensAtDesignSizeAfterMaximisedClose) {
    TfmRs232Code window;
    window.show();
    window.resize(1200, 900);
    window.setWindowState(Qt::WindowMaximized);
    window.close();
    window.show();
    EXPECT_FALSE(window.isMaximized());
    // Neither the 1200 by 900 set by hand nor the maximised state outlives the close.
    EXPECT_EQ(window.size(), QSize(755, 666));
}
