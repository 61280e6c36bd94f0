// The copy window off line: the chosen source's settings land on the destination (and on the
// screen), names and link masks stay, copying a channel onto itself does nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "shell_fixture.h"
#include "ui/dialogs/copy_dialog.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// The starting choices name two different channels on each side, so pressing Copy at once is not a
// copy of a channel onto itself.
TEST(CopyWindow, ListsCaptionsAndStartingChoices) {
    ShellWindow s;
    s.w->menu().copy->trigger();
    TfmCopy& d = *s.w->dialogs().copy;
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Channel Copy");
    EXPECT_EQ(d.inSource()->currentText(), "InA");
    EXPECT_EQ(d.inDestination()->currentText(), "InB");
    EXPECT_EQ(d.outSource()->currentText(), "Out1");
    EXPECT_EQ(d.outDestination()->currentText(), "Out2");
    EXPECT_EQ(d.outDestination()->count(), 6);
    EXPECT_EQ(d.inCopyButton()->text(), "Copy");
    EXPECT_EQ(d.outCopyButton()->text(), "Copy");
    QTest::mouseClick(d.exitButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

TEST(CopyWindow, CopiesTheChosenChannelAndStaysOpen) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // InA and Out5 get values that differ from their destinations' so that a copy can be seen. InB
    // is named beforehand to show that its name survives being copied onto.
    w.session().Edit(ParamEdit::gain(0, 400));
    w.session().Edit(ParamEdit::mute(0, true));
    w.session().Edit(ParamEdit::gain(6, 120));  // Out5
    w.session().Edit(ParamEdit::delay(6, 96));
    w.session().Edit(ParamEdit::channelName(1, std::string("Vox\0\0\0\0\0", 8)));
    w.menu().copy->trigger();
    TfmCopy& d = *w.dialogs().copy;
    struct Case {
        QComboBox *source, *destination;
        QPushButton* button;
        int from, to;  // list rows
        int dstChannel;
        std::uint16_t gain, delay;
        bool muted;
    };
    // List rows count within their own side: output row r is channel r + 2, so row 4 is Out5
    // (channel 6) and row 1 is Out2 (channel 3). Input rows equal the channel number.
    const Case cases[] = {
        {d.inSource(), d.inDestination(), d.inCopyButton(), 0, 1, 1, 400, 0, true},
        {d.outSource(), d.outDestination(), d.outCopyButton(), 4, 1, 3, 120, 96, false},
    };
    for (const Case& c : cases) {
        c.source->setCurrentIndex(c.from);
        c.destination->setCurrentIndex(c.to);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(w.model().gain(c.dstChannel), c.gain) << c.dstChannel;
        EXPECT_EQ(w.model().delay(c.dstChannel), c.delay) << c.dstChannel;
        EXPECT_EQ(w.model().muted(c.dstChannel), c.muted) << c.dstChannel;
        EXPECT_TRUE(d.isVisible());
    }
    // Gain is stored in tenths of a decibel with 280 as 0 dB, so 400 reads (400 - 280) / 10 =
    // +12.0 dB.
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGainBackupInB")->text(), "+12.0dB") << "screen refreshed";
    EXPECT_EQ(w.model().channelName(1), "Vox");
    // InB's mask still has only bit 1 set, so the copy did not bring over InA's.
    EXPECT_EQ(w.model().linkMask(1), 0x0002);
    // Onto itself: nothing.
    const std::uint16_t before = w.model().gain(5);
    // Row 3 on both sides is Out4, channel 5, whose gain was noted above.
    d.outSource()->setCurrentIndex(3);
    d.outDestination()->setCurrentIndex(3);
    // Out1 gets a gain of its own, so a copy that wrongly took the first row as its source would
    // change Out4 and be noticed.
    w.session().Edit(ParamEdit::gain(2, 10));
    QTest::mouseClick(d.outCopyButton(), Qt::LeftButton);
    EXPECT_EQ(w.model().gain(5), before);
}

}  // namespace
}  // namespace orv::test
