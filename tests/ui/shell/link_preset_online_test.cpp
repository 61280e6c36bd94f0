// The link, copy and preset windows on line against the unit simulator: store U01 "Bass", recall
// F00 and U30, copy InA onto InB, link Out1 and Out2 and move Out1's gain; a fresh connection
// then reads from the unit what the window shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "device/protection_store.h"
#include "e2e/session_harness.h"
#include "link/link.h"
#include "model/scales.h"
#include "online_window.h"
#include "shell_fixture.h"
#include "support/sim_process.h"
#include "ui/dialogs/copy_dialog.h"
#include "ui/dialogs/link_select_dialog.h"
#include "ui/dialogs/preset_dialogs.h"
#include "ui/dialogs/process_window.h"
#include "ui/dialogs/protection_dialog.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// Everything asked of the unit has been answered and no transfer is under way (the link part is
// the worker's state: wait for it with waitForLink).
bool settled(TfmMain& w) {
    LLink* link = w.session().link();
    return link && !link->IsBusy() && link->QueuedPackets().empty() &&
           w.session().transferStep() == TransferStep::None && !w.dialogs().process->isVisible() &&
           w.functionBar()->linkButton()->isEnabled();
}

TEST(ShellOnLine, StoreRecallAndLinkEndHeldByTheUnit) {
    OnLineWindow on;
    ASSERT_TRUE(on.start()) << on.sim.errorText().toStdString();
    SimProcess& sim = on.sim;
    TfmMain& w = *on.s->w;
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 20000));
    // The "changed" mark: none for what was read from the unit, set by an edit, cleared by a
    // store and by a recall.
    QLabel* changed = w.presetBar()->changedLabel();
    EXPECT_TRUE(changed->isHidden());
    auto edit = [&](int position) {
        child<QSlider>(&w, "isGainBackupOut6")->setValue(position);
        EXPECT_FALSE(changed->isHidden());
    };
    edit(-20);

    // Store U01 "Bass".
    QTest::mouseClick(w.presetBar()->storeButton(), Qt::LeftButton);
    w.dialogs().storePreset->choose(0);
    TfmStoreName& name = *w.dialogs().storeName;
    QTest::keyClicks(name.nameEdit(), "Bass");
    QTest::keyClick(name.nameEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    EXPECT_EQ(w.presetBar()->numberLabel()->text(), "U01");
    EXPECT_EQ(w.presetBar()->nameLabel()->text().trimmed(), "Bass");
    EXPECT_TRUE(changed->isHidden());
    edit(-30);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));

    // Recall F00.
    QTest::mouseClick(w.presetBar()->recallButton(), Qt::LeftButton);
    w.dialogs().recallPreset->choose(0);
    QTest::mouseClick(name.okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    EXPECT_EQ(w.presetBar()->numberLabel()->text(), "F00");
    EXPECT_EQ(w.session().currentPreset(), 0);
    EXPECT_TRUE(changed->isHidden());

    // Recall U30, the last slot: one refresh shows what the unit loaded.
    const int refreshes = w.RefreshCount();
    QTest::mouseClick(w.presetBar()->recallButton(), Qt::LeftButton);
    w.dialogs().recallPreset->choose(30);
    QTest::mouseClick(name.okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    EXPECT_EQ(w.presetBar()->numberLabel()->text(), "U30");
    EXPECT_EQ(w.RefreshCount(), refreshes + 1);

    // Copy InA onto InB after InA's gain moved: the unit copies, the screen shows InB's new gain.
    child<QSlider>(&w, "isGainBackupInA")->setValue(-80);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    w.menu().copy->trigger();
    TfmCopy& copy = *w.dialogs().copy;
    copy.inSource()->setCurrentIndex(0);
    copy.inDestination()->setCurrentIndex(1);
    QTest::mouseClick(copy.inCopyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    EXPECT_EQ(w.model().gain(1), w.model().gain(0));
    EXPECT_EQ(child<QSlider>(&w, "isGainBackupInB")->value(), -80);
    QTest::mouseClick(copy.exitButton(), Qt::LeftButton);

    // Out2 follows Out1; Out1's gain then moves both.
    w.menu().link->trigger();
    TfmLinkSel& links = *w.dialogs().linkSel;
    QAbstractButton* b = links.button(3, 2);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QTest::mouseClick(links.setButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    EXPECT_EQ(w.model().linkMask(2), 0x0003);
    EXPECT_EQ(w.model().linkMask(3), 0x0000);
    EXPECT_EQ(w.functionBar()->pageButton(3)->text(), "2=1");
    child<QSlider>(&w, "isGainBackupOut1")->setValue(-45);
    EXPECT_EQ(w.model().gain(3), w.model().gain(2));
    EXPECT_EQ(child<QSlider>(&w, "isGainBackupOut2")->value(), -45);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));

    const PresetRecord shown = w.model().live;
    w.session().Disconnect();
    ASSERT_TRUE(waitFor([&] { return !w.session().link(); }, 5000));
    Harness reader;
    ASSERT_TRUE(reader.connectAndLoad(sim, true));
    EXPECT_EQ(reader.session.presetLists().storeName(0), "Bass          ");
    EXPECT_EQ(reader.model.linkMask(2), 0x0003);
    // Only Out1's gain command went out; the unit applies it to the group, as the screen shows.
    EXPECT_EQ(reader.model.gain(2), 235);
    EXPECT_EQ(reader.model.gain(3), 235);
    EXPECT_EQ(reader.model.live, shown);
    reader.session.Disconnect();
}

// On a protected unit a recall is judged before the unit runs the preset: the stored preset is
// read, and one that would hurt a driver is refused unless the user overrides.
TEST(ShellOnLine, ARecallThatWouldHurtADriverIsRefusedUnlessOverridden) {
    OnLineWindow on;
    ASSERT_TRUE(on.start()) << on.sim.errorText().toStdString();
    TfmMain& w = *on.s->w;
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 20000));

    // U01 holds Out5 at 0 dB; the profile then allows it -6 dB at most, and Out5 is brought there.
    QTest::mouseClick(w.presetBar()->storeButton(), Qt::LeftButton);
    w.dialogs().storePreset->choose(0);
    TfmStoreName& name = *w.dialogs().storeName;
    QTest::keyClicks(name.nameEdit(), "Loud");
    QTest::keyClick(name.nameEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    ProtectionProfile profile;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile("out5 hf max-gain=-6dB\n", profile, error)) << error;
    w.session().SetProtection(profile);
    const auto quiet = std::uint16_t(scales::channelGainToStep(-10));
    ASSERT_TRUE(w.session().Edit(ParamEdit::gain(6, quiet)).refused.empty());
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));

    TfmProtectionRefused* refused = w.dialogs().protectionRefused;
    const auto recallU01 = [&] {
        QTest::mouseClick(w.presetBar()->recallButton(), Qt::LeftButton);
        w.dialogs().recallPreset->choose(1);
        QTest::mouseClick(name.okButton(), Qt::LeftButton);
        return waitFor([&] { return refused->isVisible(); }, 10000);
    };
    ASSERT_TRUE(recallU01());
    EXPECT_TRUE(refused->messageLabel()->text().contains("Out5: the gain is +0.0dB"))
        << refused->messageLabel()->text().toStdString();
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 10000));
    EXPECT_EQ(w.model().gain(6), quiet) << "the unit still runs what it ran";

    ASSERT_TRUE(recallU01());
    QTest::mouseClick(refused->overrideButton(), Qt::LeftButton);
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForLink([&] { return settled(w) && w.session().currentPreset() == 1; }, 10000));
    EXPECT_EQ(w.model().gain(6), std::uint16_t(scales::channelGainToStep(0)));
}

// A protected load the link cut short is found on the next connect: the window offers to finish
// it, or to mute every output whose rules are broken, and either clears the journal.
TEST(ShellOnLine, AnUnfinishedProtectedLoadIsFinishedOrMadeSafe) {
    QTemporaryDir config;
    const QByteArray keptConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    OnLineWindow on;
    ASSERT_TRUE(on.start()) << on.sim.errorText().toStdString();
    TfmMain& w = *on.s->w;
    ASSERT_TRUE(waitForLink([&] { return settled(w); }, 20000));
    const LinkTarget target = w.session().connection().lastTarget();
    ProtectionProfile profile;
    std::string error;
    ASSERT_TRUE(saveProtectionProfile(protectionProfilePath(target, 1), "out5 hf min-hpf=1200Hz\n",
                                      profile, error))
        << error;
    const QString journal = loadJournalPath(target, 1);
    PresetRecord meant = w.model().live;
    meant.output(4).setCrossover(
        {std::uint16_t(scales::hzToStep(1500)), meant.output(4).crossover().highCutFreq, 10, 0});
    meant.output(2).setGain(std::uint16_t(scales::channelGainToStep(-6)));
    ASSERT_TRUE(writeLoadJournal(journal, {"open show.prs", meant, true, {4}}, error)) << error;

    TfmLoadUnfinished* offer = w.dialogs().loadUnfinished;
    w.LoadStoredProtection();
    ASSERT_TRUE(offer->isVisible());
    EXPECT_TRUE(offer->messageLabel()->text().contains("open show.prs"));
    QTest::mouseClick(offer->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(journal); }, 10000));
    EXPECT_EQ(w.model().gain(4), std::uint16_t(scales::channelGainToStep(-6)));
    EXPECT_EQ(w.model().live.output(4).crossover(), meant.output(4).crossover());

    // The high-pass bypassed behind the profile's back, and the load found again: muted instead.
    w.session().SetProtection({});
    w.session().Edit(ParamEdit::highPass(6, meant.output(4).crossover().lowCutFreq, 0));
    ASSERT_TRUE(writeLoadJournal(journal, {"open show.prs", meant, true, {}}, error)) << error;
    w.LoadStoredProtection();
    ASSERT_TRUE(offer->isVisible());
    QTest::mouseClick(offer->muteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(journal); }, 10000));
    EXPECT_TRUE(w.model().muted(6));
    qputenv("XDG_CONFIG_HOME", keptConfig);
}

}  // namespace
}  // namespace orv::test
