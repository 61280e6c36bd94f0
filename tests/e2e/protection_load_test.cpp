// Whole loads on a unit with a protection profile, read from what went on the wire: replayed in
// order onto the unit's record, no state lets a protected output be heard breaking a rule it did
// not break as badly at the start, and the unit ends holding the load.
#include <gtest/gtest.h>

#include "e2e/session_harness.h"
#include "model/file_codec.h"
#include "model/protection_order.h"
#include "model/scales.h"
#include "unit-sim/parameter_apply.h"

using namespace orv;
using namespace orv::test;

namespace {

constexpr std::uint8_t kLoadLr24 = 10;

PresetRecord loadHighPass(PresetRecord rec, int output, double f, std::uint8_t slope) {
    CrossoverSettings x = rec.output(output).crossover();
    x.lowCutFreq = std::uint16_t(scales::hzToStep(f));
    x.lowCutSlope = slope;
    rec.output(output).setCrossover(x);
    return rec;
}

// Replays the parameter commands written from packet `from` on onto `start`, as the unit takes
// them; every breach heard on the way that was not heard as badly at the start.
std::vector<std::string> heardOnTheWay(const Harness& h, std::size_t from,
                                       const ProtectionProfile& profile, PresetRecord& state) {
    const std::vector<ProtectionBreach> atStart = audibleBreaches(profile, state);
    std::vector<std::string> heard;
    for (const auto& bytes : parameterPackets(h, from)) {
        const LCmd cmd(Bytes(bytes.begin(), bytes.end()), true);
        if (!sim::isParameterCode(cmd.code)) continue;
        sim::applyParameter(state, cmd);
        for (const ProtectionBreach& b : audibleBreaches(profile, state)) {
            double was = 0;
            for (const ProtectionBreach& s : atStart)
                if (s.output == b.output && s.rule == b.rule) was = s.amount;
            if (b.amount > was) heard.push_back(b.text);
        }
    }
    return heard;
}

}  // namespace

TEST(ProtectedLoads, NoProtectedOutputIsHeardBreakingARuleOnTheWay) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    ProtectionProfile profile;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile(
        "out5 hf min-hpf=1200Hz hpf-required\nout6 hf min-hpf=2000Hz\n", profile, error))
        << error;
    h.session.SetProtection(profile);
    const auto send = [&](const PresetRecord& rec) {
        const Bytes file = buildPresetFile(rec);
        const Byte* body = nullptr;
        ASSERT_EQ(checkPresetFile(file, &body), FileResult::Ok);
        const auto judged = h.session.JudgedWhole();
        h.session.SendPresetFile(body);
        ASSERT_TRUE(waitFor([&] { return !h.screen.progressOpen; }));
    };

    // From the factory state, whose tweeter high-passes are bypassed and heard: the tweeters'
    // crossovers are the first values written.
    const PresetRecord safe =
        loadHighPass(loadHighPass(FactoryDefaults(), 4, 1500, kLoadLr24), 5, 2500, kLoadLr24);
    PresetRecord unit = h.model.live;
    std::size_t from = h.sent.size();
    send(safe);
    EXPECT_EQ(heardOnTheWay(h, from, profile, unit), std::vector<std::string>{});
    const auto written = parameterPackets(h, from);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0][5], code::kHighPass);
    EXPECT_EQ(written[1][5], code::kHighPass);
    EXPECT_TRUE(
        std::equal(safe.bytes.begin() + 2, safe.bytes.begin() + 520, unit.bytes.begin() + 2));

    // To a file that mutes Out6 and lowers its high-pass (sent as overridden): the mute goes
    // before the high-pass, where the file has it after.
    PresetRecord parked = loadHighPass(safe, 5, 800, kLoadLr24);
    parked.setOutputMuteMask(1 << 5);
    from = h.sent.size();
    send(parked);
    EXPECT_EQ(heardOnTheWay(h, from, profile, unit), std::vector<std::string>{});

    // And back by an A/B-style switch: the high-pass before the unmute.
    from = h.sent.size();
    {
        const auto judged = h.session.JudgedWhole();
        h.session.SwitchTo(safe, UndoStep::Whole::AB);
    }
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_EQ(heardOnTheWay(h, from, profile, unit), std::vector<std::string>{});
    EXPECT_TRUE(std::equal(h.model.live.bytes.begin() + 2, h.model.live.bytes.begin() + 520,
                           unit.bytes.begin() + 2));
}
