// The one edit path against the simulator: each kind of edit puts the unit's command for it on the
// wire, the unit ends holding the value (read back by a fresh connection), linked channels follow,
// and nothing goes out while sending is suppressed.
#include <gtest/gtest.h>

#include <memory>

#include "e2e/session_harness.h"
#include "model/protection_profile.h"
#include "model/scales.h"
#include "protocol/commands.h"
#include "protocol/edit_command.h"

using namespace orv;
using namespace orv::test;

namespace {

struct EditScreen : RecordingScreen {
    std::vector<std::pair<ParamEdit, std::vector<int>>> notices;
    void ParamEdited(const ParamEdit& e, const std::vector<int>& channels) override {
        notices.emplace_back(e, channels);
    }
};

// Every kind once, with Out1+Out2 linked so that group kinds write two outputs.
std::vector<ParamEdit> everyKind() {
    return {
        ParamEdit::linkMask(2, 0b11),
        ParamEdit::linkMask(3, 0b11),
        ParamEdit::gain(0, 17),
        ParamEdit::mute(2, true),
        ParamEdit::polarity(1, true),
        ParamEdit::gateOf(0, {5, 600, 40, 109}),
        ParamEdit::compOf(2, {7, 3, 20, 300, 150}),
        ParamEdit::delay(3, 4800),
        ParamEdit::delayUnit(2),
        ParamEdit::matrix(4, 3),
        ParamEdit::highPass(2, 44, 5),
        ParamEdit::lowPass(7, 250, 12),
        ParamEdit::bandOf(5, 6, {150, 170, 33, 2}, true),
        ParamEdit::eqBypass(6, true),
        ParamEdit::channelName(1, std::string("Bass\0\0\0\0", 8)),
        ParamEdit::testTone(3, 17),
    };
}

class EditPath : public ::testing::TestWithParam<bool> {};  // true: over a pseudo-terminal

TEST_P(EditPath, EveryKindReachesTheUnitAsItsCommand) {
    const bool serial = GetParam();
    SimProcess sim;
    ASSERT_TRUE(sim.start(serial ? QStringList{"--pty"} : QStringList{}))
        << qPrintable(sim.errorText());
    Harness a;
    ASSERT_TRUE(a.connectAndLoad(sim, serial));
    ASSERT_TRUE(a.levelsFlowing());

    const std::size_t from = a.sent.size();
    const std::vector<ParamEdit> edits = everyKind();
    for (const ParamEdit& e : edits) a.session.Edit(e);
    ASSERT_TRUE(a.levelsFlowing());
    ASSERT_TRUE(a.levelsFlowing());

    // The packets of the edits, in order, are exactly their commands (levels and polls aside).
    std::vector<std::vector<std::uint8_t>> wire;
    for (std::size_t i = from; i < a.sent.size(); ++i) {
        const int c = a.sent[i].size() > 5 ? a.sent[i][5] : -1;
        if (c != code::kLevel && c != code::kPoll) wire.push_back(a.sent[i]);
    }
    ASSERT_EQ(wire.size(), edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const auto cmd = commandFor(1, edits[i]);
        ASSERT_TRUE(cmd);
        EXPECT_EQ(wire[i], cmd->record.ToBytes(1)) << "edit " << i;
    }
    // Out2 follows Out1's mute and high pass in the model.
    EXPECT_TRUE(a.model.muted(3));
    EXPECT_EQ(a.model.crossover(3).lowCutFreq, 44);
    const PresetRecord expected = a.model.live;
    a.session.Disconnect();
    ASSERT_TRUE(waitFor([&] { return !a.session.identified() && !a.session.link(); }));

    // A fresh connection reads back what the unit holds. The simulator serves one editor at a
    // time and frees the first once it has seen that connection close; an editor that comes
    // sooner is turned away, as by the unit, and tries again.
    std::unique_ptr<Harness> reader;
    for (int attempt = 0; attempt < 3; ++attempt) {
        reader = std::make_unique<Harness>();
        if (reader->connectAndLoad(sim, serial)) break;
        reader->session.Disconnect();
        waitFor([&] { return !reader->session.link(); }, 2000);
    }
    ASSERT_TRUE(reader->screen.loaded > 0);
    Harness& b = *reader;
    PresetRecord held = b.model.live;
    EXPECT_EQ(held.testToneMode(), 3);
    EXPECT_EQ(held.testToneFreq(), 17);
    held.setTestToneMode(expected.testToneMode());
    held.setTestToneFreq(expected.testToneFreq());
    // The unit applies a linked setting to the group itself: it holds what the editor shows.
    EXPECT_EQ(held, expected);
    EXPECT_EQ(b.model.gain(0), 17);
    EXPECT_TRUE(b.model.muted(2));
    EXPECT_TRUE(b.model.polarity(1));
    EXPECT_EQ(b.model.gate(0), (GateSettings{5, 600, 40, 109}));
    EXPECT_EQ(b.model.comp(2), (CompSettings{7, 3, 20, 300, 150}));
    EXPECT_EQ(b.model.delay(3), 4800);
    EXPECT_EQ(b.model.live.delayUnit(), 2);
    EXPECT_EQ(b.model.matrix(4), 3);
    EXPECT_EQ(b.model.crossover(2).lowCutFreq, 44);
    EXPECT_EQ(b.model.crossover(2).lowCutSlope, 5);
    EXPECT_EQ(b.model.crossover(7).highCutFreq, 250);
    EXPECT_EQ(b.model.band(5, 6), (PeqBand{150, 170, 33, 2}));
    EXPECT_TRUE(b.model.bandBypassed(5, 6));
    EXPECT_TRUE(b.model.eqBypassed(6));
    EXPECT_EQ(b.model.channelName(1), "Bass");
    EXPECT_EQ(b.model.linkMask(2), 0b11);
    EXPECT_TRUE(b.model.muted(3));
}

INSTANTIATE_TEST_SUITE_P(Links, EditPath, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Pty" : "Tcp";
                         });

TEST(EditPathOnline, SuppressedEditsAreStoredButNotSent) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    h.model.setLinkMask(0, 0b11);
    h.model.setLinkMask(1, 0b11);
    const std::size_t from = h.sent.size();
    {
        const auto showing = h.session.ShowingModel();
        h.session.Edit(ParamEdit::gateOf(1, {1, 20, 30, 100}));
        h.session.Edit(ParamEdit::gain(4, 300));
    }
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_TRUE(h.packets(code::kGate, from).empty());
    EXPECT_TRUE(h.packets(code::kGain, from).empty());
    EXPECT_EQ(h.model.gate(0).threshold, 100);  // InA follows InB
    EXPECT_EQ(h.model.gain(4), 300);

    // Linked inputs follow a gate change with one command, for the edited input.
    h.session.Edit(ParamEdit::gateOf(0, {1, 20, 30, 110}));
    ASSERT_TRUE(h.levelsFlowing());
    const auto gates = h.packets(code::kGate, from);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0][6], 0);
    EXPECT_EQ(h.model.gate(1).threshold, 110);
}

// An edit that would give a field a value the unit does not take is refused whole, whoever made
// it: nothing changes, nothing is sent, no step is recorded, and the screen is shown the model's
// values again (Out1+Out2 linked, so the whole group is told).
TEST(EditPathOnline, EditsTheUnitDoesNotTakeAreRefusedWhole) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    h.model.setLinkMask(2, 0b11);
    h.model.setLinkMask(3, 0b11);
    const struct {
        ParamEdit edit;
        const char* refused;
    } cases[] = {
        {ParamEdit::gain(2, 401), "out1.gain = 401 (range 0..400)"},
        {ParamEdit::gateOf(0, {1, 2, 30, 100}), "ina.gate.release = 2 (range 9..2999)"},
        {ParamEdit::compOf(3, {16, 3, 20, 300, 150}), "out1.comp.ratio = 16 (range 0..15)"},
        {ParamEdit::bandOf(2, 1, {120, 40, 101, 0}, false), "out1.eq2.q = 101 (range 0..100)"},
        {ParamEdit::bandOf(7, 6, {120, 40, 50, 9}, false), "out6.eq7.type = 9 (range 0..6)"},
        {ParamEdit::highPass(5, 301, 2), "out4.hpf.freq = 301 (range 0..300)"},
        {ParamEdit::linkMask(4, 0x40), "out3.link = 64 (range bits 0x3F)"},
    };
    const PresetRecord before = h.model.live;
    const std::size_t steps = h.session.history().size();
    const std::size_t from = h.sent.size();
    for (const auto& c : cases) {
        const EditResult done = h.session.Edit(c.edit);
        EXPECT_EQ(done.refused, c.refused);
        EXPECT_EQ(done.packetsQueued, 0u);
    }
    EXPECT_EQ(h.model.live, before);
    EXPECT_EQ(h.session.history().size(), steps);
    ASSERT_TRUE(h.levelsFlowing());
    for (const auto& packet : std::vector(h.sent.begin() + std::ptrdiff_t(from), h.sent.end()))
        EXPECT_TRUE(packet.at(5) == code::kLevel || packet.at(5) == code::kPoll)
            << "only the meters' and the link's polls went out";
    // An edit within range goes through as before.
    EXPECT_TRUE(h.session.Edit(ParamEdit::gain(2, 400)).refused.empty());
    EXPECT_EQ(h.model.gain(3), 400);
}

TEST(EditPathOffline, WithoutALinkEditsAreStoredAndEveryNoticeNamesItsChannels) {
    LUnitControl model;
    EditScreen screen;
    LDeviceSession s{model, screen};
    model.setLinkMask(2, 0b111);
    model.setLinkMask(3, 0b111);
    model.setLinkMask(4, 0b111);
    s.Edit(ParamEdit::eqBypass(3, true));
    s.Edit(ParamEdit::matrix(3, 2));
    s.Edit(ParamEdit::delayUnit(1));
    ASSERT_EQ(screen.notices.size(), 3u);
    EXPECT_EQ(screen.notices[0].second, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(screen.notices[1].second, (std::vector<int>{3}));
    EXPECT_TRUE(screen.notices[2].second.empty());
    EXPECT_EQ(model.live.eqBypassMask(), 0b111);
    EXPECT_EQ(model.matrix(3), 2);
    EXPECT_EQ(model.live.delayUnit(), 1);
}

}  // namespace

// With a protection profile every edit is judged: one that would hurt a driver is refused, the
// control is shown the model's value again, and an override lets exactly one edit through.
TEST(EditPathOffline, AProtectionProfileRefusesAHarmfulEditUnlessOverriddenOnce) {
    LUnitControl model;
    EditScreen screen;
    LDeviceSession s{model, screen};
    ProtectionProfile profile;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile("out5 hf max-gain=+0dB\n", profile, error)) << error;
    s.SetProtection(profile);
    const std::uint16_t loud = std::uint16_t(scales::channelGainToStep(3));
    const std::uint16_t quiet = std::uint16_t(scales::channelGainToStep(-3));

    const EditResult refused = s.Edit(ParamEdit::gain(6, loud));
    EXPECT_EQ(refused.refused, "Out5: the gain is +3.0dB, above max-gain=+0.0dB");
    ASSERT_EQ(refused.breaches.size(), 1u);
    EXPECT_EQ(refused.breaches[0].rule, "max-gain");
    EXPECT_NE(model.gain(6), loud);
    ASSERT_FALSE(screen.notices.empty());
    EXPECT_EQ(screen.notices.back().first, ParamEdit::gain(6, model.gain(6)));
    EXPECT_TRUE(s.Edit(ParamEdit::gain(6, quiet)).refused.empty());
    EXPECT_TRUE(s.Edit(ParamEdit::gain(5, loud)).refused.empty()) << "Out4 has no rules";

    s.OverrideProtectionOnce();
    EXPECT_TRUE(s.Edit(ParamEdit::gain(6, loud)).refused.empty());
    EXPECT_EQ(model.gain(6), loud);
    EXPECT_FALSE(s.Edit(ParamEdit::gain(6, std::uint16_t(loud + 10))).refused.empty())
        << "the override was for one edit";
}
