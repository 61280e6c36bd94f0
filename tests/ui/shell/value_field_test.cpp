// The value fields of an output page, off line: the wheel over a field steps its control, and a
// double-click opens a read-only field for typing, applied by Enter through the control and put
// back by Esc, by leaving the field or by a refused text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QWheelEvent>

#include "../../support/event_wait.h"
#include "shell_fixture.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/crossover_editor.h"
#include "ui/editors/gain_strip.h"
#include "ui/editors/output_page.h"
#include "ui/shell/function_bar.h"

namespace orv::test {
namespace {

void wheel(QWidget* w, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Double-clicks `box`, replaces its text with `text` and ends with `key`.
void type(QLineEdit* box, const QString& text, Qt::Key key) {
    QTest::mouseDClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, key);
}

struct Out1Window : ShellWindow {
    OutputPage& out1 = *w->outputPage(0);
    Out1Window() {
        w->rzbMenuOut1Click(w->functionBar()->pageButton(2));
        QTest::mouseClick(child<QAbstractButton>(w.get(), "rzbEq2Out1"), Qt::LeftButton);
    }
    struct Field {
        QLineEdit* box;
        QSlider* slider;
    };
    std::vector<Field> fields() const {
        const BandEditor& b = out1.bands();
        return {{out1.lowCut().field(), out1.lowCut().slider()},
                {b.field(BandEditor::kFreq), b.slider(BandEditor::kFreq)},
                {b.field(BandEditor::kQ), b.slider(BandEditor::kQ)},
                {b.field(BandEditor::kGain), b.slider(BandEditor::kGain)},
                {child<QLineEdit>(w.get(), "cvdGainOut1"), out1.strip().slider()}};
    }
};

TEST(ValueFields, TheWheelStepsTheFieldsControlOneStepPerNotch) {
    Out1Window s;
    for (const auto& [box, slider] : s.fields()) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int start = slider->value();
        wheel(box, 2);
        EXPECT_EQ(slider->value(), start + 2);
        wheel(box, -1, Qt::ShiftModifier);
        EXPECT_EQ(slider->value(), start + 1);
    }
    // The whole path: the band's gain reaches the model (after the table's short timer).
    const int gain = FactoryDefaults().output(0).band(1).gain + 1;
    EXPECT_TRUE(waitFor([&] { return s.w->model().band(2, 1).gain == gain; }, 5000));
}

TEST(ValueFields, EnterAppliesATypedValueThroughTheControl) {
    struct Case {
        const char* typed;
        const char* shows;
    };
    // In the order of fields(): high-pass, band frequency, Q, band gain, output gain.
    const Case cases[] = {
        {"120", " 119.4Hz"}, {"2.5k", "2.52KHz"}, {"4", "4.00"}, {"-3", "-3.0dB"}, {"-6", "-6.0dB"},
    };
    Out1Window s;
    const auto fields = s.fields();
    ASSERT_EQ(fields.size(), std::size(cases));
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto& [box, slider] = fields[k];
        SCOPED_TRACE(box->objectName().toStdString());
        const int before = slider->value();
        QTest::mouseDClick(box, Qt::LeftButton);
        EXPECT_FALSE(box->isReadOnly());
        QTest::keyClick(box, Qt::Key_Escape);
        type(box, QString::fromLatin1(cases[k].typed), Qt::Key_Return);
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_NE(slider->value(), before);
        EXPECT_EQ(box->text(), QString::fromLatin1(cases[k].shows));
    }
    EXPECT_EQ(s.w->model().gain(2), 280 - 60);
}

TEST(ValueFields, EscRefusedTextAndLeavingLeaveTheValue) {
    Out1Window s;
    const PresetRecord before = s.w->model().live;
    for (const auto& [box, slider] : s.fields()) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int position = slider->value();
        const QString shown = box->text();
        type(box, "50", Qt::Key_Escape);
        EXPECT_EQ(box->text(), shown);
        type(box, "loud", Qt::Key_Return);
        EXPECT_EQ(box->text(), shown);
        QTest::mouseDClick(box, Qt::LeftButton);
        QTest::keyClicks(box, "7");
        box->clearFocus();
        EXPECT_EQ(box->text(), shown);
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(slider->value(), position);
    }
    EXPECT_TRUE(s.w->model().live == before);
}

// A field that takes typing anyway (a delay) keeps its own Enter and its text rule; once left, the
// wheel over it works again.
TEST(ValueFields, ATypingFieldTakesTheWheelAgainAfterLeavingIt) {
    ShellWindow s;
    s.w->functionBar()->pageButton(page::kDelay)->click();
    auto* box = child<QLineEdit>(s.w.get(), "cvdDelayOut1");
    auto* slider = child<QSlider>(s.w.get(), "isDelayOut1");
    type(box, "2", Qt::Key_Return);
    EXPECT_EQ(s.w->model().delay(2), 96);  // 2 ms at 48 kHz
    QTest::mouseDClick(box, Qt::LeftButton);
    box->clearFocus();
    const int before = slider->value();
    wheel(box, 1);
    EXPECT_EQ(slider->value(), before + 1);
}

// With no band chosen the band fields step and open nothing.
TEST(ValueFields, BandFieldsWaitForABand) {
    ShellWindow s;
    s.w->rzbMenuOut1Click(s.w->functionBar()->pageButton(2));
    s.w->outputPage(0)->bands().clearSelection();
    QLineEdit* freq = s.w->outputPage(0)->bands().field(BandEditor::kFreq);
    const PresetRecord before = s.w->model().live;
    wheel(freq, 1);
    QTest::mouseDClick(freq, Qt::LeftButton);
    EXPECT_TRUE(freq->isReadOnly());
    EXPECT_TRUE(s.w->model().live == before);
}

}  // namespace
}  // namespace orv::test
