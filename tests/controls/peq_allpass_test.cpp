#include "controls/peq_allpass.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

#include "../support/window_wait.h"

using orv::TMyPEQAllpass;
using Field = TMyPEQAllpass::Field;

namespace {

// A table as the output pages set it up: seven bands, 536 x 270, white fields, silver bypass.
class PeqAllpassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table = std::make_unique<TMyPEQAllpass>();
        table->SetChannelNumber(7);
        table->SetEditBackColor(Qt::white);
        table->SetBypassBackColor(QColor(192, 192, 192));
        table->resize(536, 270);
        table->show();
        ASSERT_TRUE(orv::test::waitExposed(table.get()));
        // Showing focuses a field, and leaving a field applies it: start without a focused field.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        changes = std::make_unique<QSignalSpy>(table.get(), &TMyPEQAllpass::OnChange);
    }

    // Replaces the field's text by typing, then presses Enter.
    void type(int row, Field field, const QString& text) {
        QLineEdit* e = table->edit(row, field);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }

    QColor textColor(int row, Field field) const {
        return table->edit(row, field)->palette().color(QPalette::Text);
    }

    std::unique_ptr<TMyPEQAllpass> table;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(PeqAllpassTest, StartValues) {
    EXPECT_DOUBLE_EQ(table->GetFreqValue(0), 1000.0);
    EXPECT_DOUBLE_EQ(table->GetQValue(0), 1.26);
    EXPECT_DOUBLE_EQ(table->GetGainValue(0), 0.0);
    EXPECT_EQ(table->GetTypeValue(0), 0);
    EXPECT_FALSE(table->GetBypassValue(0));
    EXPECT_EQ(table->edit(0, Field::Freq)->text(), "1.00KHz");
    EXPECT_EQ(table->edit(0, Field::Q)->text(), "1.26");
    EXPECT_EQ(table->edit(0, Field::Gain)->text(), "0dB");
    EXPECT_EQ(table->typeList(0)->currentText(), " Peak       ");
    EXPECT_EQ(table->bypassButton(0)->text(), "   BYPASS   ");
    EXPECT_EQ(table->bandLabel(6)->text(), "7");
    EXPECT_EQ(table->bandLabel(6)->palette().color(QPalette::WindowText),
              TMyPEQAllpass::bandColor(6));
}

// Typed entries through the real fields: the stored position, the text shown afterwards, the row
// that became current and one change report per entry.
TEST_F(PeqAllpassTest, TypedEntries) {
    struct Case {
        int row;
        Field field;
        const char* typed;
        int position;
        const char* shown;
    };
    const Case cases[] = {
        {2, Field::Freq, "1.5k", 18, "1.52KHz"},
        {3, Field::Freq, "1.5kHz", 18, "1.52KHz"},
        {4, Field::Freq, "20", -169, "20.1Hz"},
        {5, Field::Freq, "0", 0, "1.00KHz"},  // refused: the start value comes back
        {1, Field::Q, "200", 100, "128.00"},
        {1, Field::Q, "0.1", 0, "0.40"},
        {2, Field::Q, "0", 20, "1.26"},
        {6, Field::Gain, "-3.25dB", -32, "-3.2dB"},
        {6, Field::Gain, "15", 120, "12dB"},
        {6, Field::Gain, "1.2.3", 120, "12dB"},  // refused: the previous value stays
    };
    for (const Case& c : cases) {
        changes->clear();
        type(c.row, c.field, c.typed);
        EXPECT_EQ(table->GetPosition(c.row, c.field), c.position) << c.typed;
        EXPECT_EQ(table->edit(c.row, c.field)->text(), c.shown) << c.typed;
        EXPECT_EQ(table->GetNowIndex(), c.row) << c.typed;
        EXPECT_EQ(changes->count(), 1) << c.typed;
    }
    EXPECT_NEAR(table->GetFreqValue(2), 1515.7, 0.05);
    EXPECT_DOUBLE_EQ(table->GetQValue(1), 0.4);
}

// Leaving a field applies it like Enter does.
TEST_F(PeqAllpassTest, LeavingAFieldAppliesIt) {
    table->activateWindow();
    ASSERT_TRUE(orv::test::waitActive(table.get()));
    QLineEdit* gain = table->edit(3, Field::Gain);
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(gain, "-6");
    changes->clear();
    table->edit(0, Field::Freq)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(table->GetPosition(3, Field::Gain), -60);
    EXPECT_EQ(gain->text(), "-6dB");
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(PeqAllpassTest, SetEqParamValueRoundsGainSymmetrically) {
    table->SetEqParamValue(1, 1515.7, 56, -0.3, 3, true);
    table->SetEqParamValue(2, 1515.7, 56, 0.3, 3, false);
    EXPECT_EQ(changes->count(), 2);  // one report per call
    EXPECT_EQ(table->GetPosition(1, Field::Gain), -3);
    EXPECT_EQ(table->GetPosition(2, Field::Gain), 3);
    EXPECT_EQ(table->edit(1, Field::Gain)->text(), "-0.3dB");
    EXPECT_EQ(table->GetPosition(1, Field::Freq), 18);
    EXPECT_EQ(table->GetPosition(1, Field::Q), 56);
    EXPECT_EQ(table->edit(1, Field::Q)->text(), "10.10");
    EXPECT_EQ(table->GetTypeValue(1), 3);
    EXPECT_TRUE(table->GetBypassValue(1));
    EXPECT_EQ(table->bypassButton(1)->palette().color(QPalette::Button),
              TMyPEQAllpass::bypassedColor());
}

// Values from the unit or a file are clamped before they reach a list or a position.
TEST_F(PeqAllpassTest, OutOfRangeValuesAreClamped) {
    table->SetEqParamValue(0, 1e9, 250, 13.5, 200, false);
    EXPECT_EQ(table->GetPosition(0, Field::Freq), 130);
    EXPECT_EQ(table->GetPosition(0, Field::Q), 100);
    EXPECT_EQ(table->GetPosition(0, Field::Gain), 120);
    EXPECT_EQ(table->edit(0, Field::Gain)->text(), "12dB");
    EXPECT_EQ(table->edit(0, Field::Freq)->text(), "20.16KHz");  // longer than the typing limit
    EXPECT_EQ(table->GetTypeValue(0), 6);
    EXPECT_EQ(table->typeList(0)->currentIndex(), 6);
    table->SetTypeValue(0, -4);
    EXPECT_EQ(table->GetTypeValue(0), 0);
    // Rows that do not exist are ignored.
    changes->clear();
    table->SetFreqValue(50, 100.0);
    table->SetNowIndex(77);
    table->SetColor(7, Qt::red);  // exists, but is not shown
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(table->GetNowIndex(), 0);
    EXPECT_DOUBLE_EQ(table->GetFreqValue(-1), 1000.0);
    EXPECT_EQ(textColor(7, Field::Freq), table->normalTextColor());
}

TEST_F(PeqAllpassTest, BypassClickedTwiceRestoresFlagAndColour) {
    QPushButton* button = table->bypassButton(4);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(table->GetBypassValue(4));
    EXPECT_EQ(button->palette().color(QPalette::Button), TMyPEQAllpass::bypassedColor());
    EXPECT_EQ(table->GetNowIndex(), 4);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(table->GetBypassValue(4));
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(192, 192, 192));
    EXPECT_EQ(changes->count(), 2);
}

TEST_F(PeqAllpassTest, RowHighlighting) {
    const QColor normal = table->normalTextColor();
    const QColor green = TMyPEQAllpass::highlightColor();
    table->SetNowIndex(2);  // another row: 0 back to normal, 2 current and green
    EXPECT_EQ(table->GetNowIndex(), 2);
    EXPECT_EQ(textColor(2, Field::Gain), green);
    table->SetNowIndex(2);  // equal to current, previous differs: highlighted, previous = 2
    EXPECT_EQ(textColor(2, Field::Freq), green);
    // Now current and previous row are equal: nothing at all happens.
    table->SetColor(2, Qt::blue);
    table->SetNowIndex(2);
    EXPECT_EQ(textColor(2, Field::Q), QColor(Qt::blue));
    EXPECT_EQ(table->GetNowIndex(), 2);
    // An edit makes its row current; the owner's SetNowIndex then moves the highlight there.
    type(5, Field::Gain, "1");
    table->SetNowIndex(5);
    EXPECT_EQ(textColor(2, Field::Q), normal);
    EXPECT_EQ(textColor(5, Field::Q), green);
    table->SetNowIndex(-1);
    EXPECT_EQ(textColor(5, Field::Q), normal);
    EXPECT_EQ(table->GetNowIndex(), 5);
}

// A typed entry makes its row current without repainting; the band selected next must still be
// the only green row, whatever rows were green before.
TEST_F(PeqAllpassTest, OnlyTheSelectedRowStaysGreenAfterATypedEntry) {
    table->SetNowIndex(3);
    type(5, Field::Gain, "2");
    table->SetNowIndex(1);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(textColor(r, Field::Freq) == TMyPEQAllpass::highlightColor(), r == 1) << r;
    table->SetNowIndex(-1);
    for (int r = 0; r < 7; ++r)
        EXPECT_NE(textColor(r, Field::Q), TMyPEQAllpass::highlightColor()) << r;
}

TEST_F(PeqAllpassTest, TypeListChangeAndLanguage) {
    QComboBox* list = table->typeList(3);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);  // a user choice
    EXPECT_EQ(table->GetTypeValue(3), 1);
    EXPECT_EQ(table->GetNowIndex(), 3);
    EXPECT_EQ(changes->count(), 1);

    table->ChangeLanguage([](const char* key) { return QString("zh:") + key; });
    EXPECT_EQ(list->count(), TMyPEQAllpass::kTypeCount);
    EXPECT_EQ(list->currentIndex(), 1);  // the selection survives the new names
    EXPECT_EQ(list->currentText(), "zh:SID_EQ_TYPE1");
    EXPECT_EQ(table->bypassButton(0)->text(), "zh:SID_EQ_BYPASS");
    // A new size lays the rows out again without touching any selection or caption.
    table->resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(table->GetTypeValue(3), 1);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(table->bypassButton(6)->text(), "zh:SID_EQ_BYPASS");
}

// A wheel over a type list is offered to the owner first; marked handled, it changes nothing.
TEST_F(PeqAllpassTest, WheelOverTypeList) {
    bool swallow = true;
    int wheelDelta = 0;
    QObject::connect(table.get(), &TMyPEQAllpass::OnPeqTypeMouseWheel,
                     [&](QComboBox*, Qt::KeyboardModifiers, int delta, QPoint, bool* handled) {
                         wheelDelta = delta;
                         *handled = swallow;
                     });
    QComboBox* list = table->typeList(2);
    const auto turn = [list] {
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
    };
    turn();
    EXPECT_EQ(wheelDelta, -120);
    EXPECT_EQ(table->GetTypeValue(2), 0);
    EXPECT_EQ(changes->count(), 0);
    swallow = false;  // not handled: the list takes the wheel like a user choice
    turn();
    EXPECT_EQ(table->GetTypeValue(2), 1);
    EXPECT_EQ(table->GetNowIndex(), 2);
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(PeqAllpassTest, EditMouseDownMakesRowCurrentFirst) {
    int rowSeen = -1;
    QObject::connect(table.get(), &TMyPEQAllpass::OnEditMouseDown,
                     [&](TMyPEQAllpass* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
                         rowSeen = sender->GetNowIndex();
                     });
    QTest::mousePress(table->edit(4, Field::Q), Qt::LeftButton);
    EXPECT_EQ(rowSeen, 4);
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(PeqAllpassTest, SpinButtons) {
    table->SetUpdownVisable(true);
    QTest::mouseClick(table->spinButton(1, Field::Gain, true), Qt::LeftButton);
    EXPECT_EQ(table->GetPosition(1, Field::Gain), 1);
    EXPECT_EQ(table->edit(1, Field::Gain)->text(), "0.1dB");
    EXPECT_EQ(table->GetNowIndex(), 1);
    table->SetQValue(1, 0);
    QTest::mouseClick(table->spinButton(1, Field::Q, false), Qt::LeftButton);
    EXPECT_EQ(table->GetPosition(1, Field::Q), 0);  // clamped at the bottom
    EXPECT_EQ(table->edit(1, Field::Q)->text(), "0.40");
}

// The output page geometry: column width 93, row height 34.
TEST_F(PeqAllpassTest, Layout) {
    const QRect freq = table->edit(1, Field::Freq)->geometry();
    EXPECT_EQ(freq.left(), 40);
    EXPECT_EQ(freq.width(), 93);
    EXPECT_EQ(freq.top(), 15 + 34 + 8 - 1);
    EXPECT_EQ(table->edit(1, Field::Q)->geometry().left(), 141);
    EXPECT_EQ(table->edit(1, Field::Gain)->geometry().left(), 242);
    EXPECT_EQ(table->typeList(1)->geometry().left(), 343);
    EXPECT_EQ(table->typeList(1)->geometry().width(), 101);
    EXPECT_EQ(table->bypassButton(1)->geometry().left(), 450);
    EXPECT_EQ(table->bypassButton(1)->geometry().width(), 79);
    EXPECT_EQ(table->bandLabel(1)->geometry().left(), 12);
    EXPECT_TRUE(table->edit(6, Field::Freq)->isVisible());
    EXPECT_FALSE(table->edit(7, Field::Freq)->isVisible());
    EXPECT_FALSE(table->spinButton(0, Field::Freq, true)->isVisible());

    table->SetUpdownVisable(true);
    EXPECT_EQ(table->edit(1, Field::Freq)->geometry().width(), 73);
    EXPECT_TRUE(table->spinButton(1, Field::Freq, true)->isVisible());
    EXPECT_EQ(table->spinButton(1, Field::Freq, true)->parentWidget()->geometry().left(), 113);

    table->SetChannelNumber(99);  // at most 50 rows
    EXPECT_EQ(table->GetChannelNumber(), 50);
    EXPECT_TRUE(table->edit(49, Field::Q)->isVisible());
}

// A table that has never been shown holds its rows as values only; what was set, coloured and
// named while it was hidden is all there once its rows are made, by showing or by asking.
TEST(PeqAllpassHidden, RowsMadeLaterShowEverythingSetBefore) {
    QWidget page;  // the table's page is hidden
    auto* table = new TMyPEQAllpass(&page);
    table->SetChannelNumber(7);
    table->SetEditBackColor(Qt::white);
    table->SetBypassBackColor(QColor(192, 192, 192));
    table->resize(536, 270);
    table->SetEqParamValue(3, 99.2, 60, -6.0, 2, true);
    table->SetNowIndex(3);
    table->ChangeLanguage([](const char* key) { return QString("zh:") + key; });
    table->SetGainValue(20, 1.25);  // a row beyond the shown ones
    EXPECT_TRUE(table->findChildren<QLineEdit*>().isEmpty());

    page.show();
    ASSERT_TRUE(orv::test::waitExposed(&page));
    EXPECT_EQ(table->findChildren<QLineEdit*>().size(), 7 * 3);
    QLineEdit* gain = table->edit(3, Field::Gain);
    EXPECT_EQ(gain->text(), "-6dB");
    EXPECT_EQ(table->edit(3, Field::Freq)->text(), "99.2Hz");
    EXPECT_EQ(gain->palette().color(QPalette::Text), TMyPEQAllpass::highlightColor());
    EXPECT_EQ(gain->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(gain->geometry().top(), 15 + 3 * 34 + 8 - 1);
    EXPECT_EQ(table->typeList(3)->currentText(), "zh:SID_EQ_TYPE2");
    EXPECT_TRUE(table->bypassButton(3)->isChecked());
    EXPECT_EQ(table->bypassButton(3)->text(), "zh:SID_EQ_BYPASS");
    EXPECT_EQ(table->bypassButton(3)->palette().color(QPalette::Button),
              TMyPEQAllpass::bypassedColor());
    EXPECT_EQ(table->bypassButton(0)->palette().color(QPalette::Button), QColor(192, 192, 192));
    EXPECT_EQ(table->edit(0, Field::Gain)->palette().color(QPalette::Text),
              table->normalTextColor());

    QLineEdit* hiddenRow = table->edit(20, Field::Gain);  // made on request, not shown
    EXPECT_EQ(hiddenRow->text(), "1.25dB");
    EXPECT_FALSE(hiddenRow->isVisible());
}

}  // namespace
