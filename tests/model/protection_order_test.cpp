// The order of a load's edits on a unit with a protection profile: no state on the way lets a
// protected output be heard breaking a rule beyond how it is heard at the start or how the load
// leaves it, and the load ends exactly where its edits in their own order end.
#include "model/protection_order.h"

#include <gtest/gtest.h>

#include "model/scales.h"
#include "model/unit_control.h"

using namespace orv;

namespace {

constexpr std::uint8_t kOrderLr24 = 10;
// Edits number the channels with the inputs first, whereas records, mute bits and mutedOnTheWay
// count outputs from 0: Out5 is kOut5 in an edit but 4 in those.
constexpr int kOut4 = kInputCount + 3, kOut5 = kInputCount + 4;

std::uint16_t stepOfHz(double f) {
    return std::uint16_t(scales::hzToStep(f));
}

// Out5 needs a high-pass of at least 1200 Hz. In the cases below 1500 Hz meets the rule, while 500
// Hz or a bypassed high-pass (slope 0) does not.
ProtectionProfile tweeterOnOut5() {
    ProtectionProfile p;
    std::string error;
    EXPECT_TRUE(parseProtectionProfile("out5 hf min-hpf=1200Hz hpf-required\n", p, error)) << error;
    return p;
}

// Reads the whole crossover first and writes it back, so the low-pass half keeps its values. It
// sets just the one output, even if that output is linked.
PresetRecord withHighPass(PresetRecord rec, int output, double f, std::uint8_t slope) {
    CrossoverSettings x = rec.output(output).crossover();
    x.lowCutFreq = stepOfHz(f);
    x.lowCutSlope = slope;
    rec.output(output).setCrossover(x);
    return rec;
}

// Both outputs get the same mask, each naming the whole group, its own bit included.
PresetRecord linkedOut4Out5(PresetRecord rec) {
    const std::uint16_t both = (1 << 3) | (1 << 4);
    rec.output(3).setLinkMask(both);
    rec.output(4).setLinkMask(both);
    return rec;
}

PresetRecord mutedOut5(PresetRecord rec, bool muted) {
    rec.setOutputMuteMask(
        std::uint16_t(muted ? rec.outputMuteMask() | (1 << 4) : rec.outputMuteMask() & ~(1 << 4)));
    return rec;
}

// Applies the edits one after another in the given order. Order matters, because a high-pass edit
// on a linked output also reaches its partner.
PresetRecord run(PresetRecord rec, const std::vector<ParamEdit>& edits) {
    for (const ParamEdit& e : edits) rec = recordAfter(rec, e);
    return rec;
}

// Gives 0 for an output and rule that are not in the list, so a breach with no tolerated
// counterpart fails the comparison as soon as its amount is above 0.
double amount(const std::vector<ProtectionBreach>& list, const ProtectionBreach& b) {
    for (const ProtectionBreach& w : list)
        if (w.output == b.output && w.rule == b.rule) return w.amount;
    return 0;
}

}  // namespace

TEST(ProtectionOrder, NoStateOnTheWayExposesADriverAndTheLoadEndsWhereItsEditsWould) {
    const ProtectionProfile profile = tweeterOnOut5();
    const PresetRecord safe = withHighPass(FactoryDefaults(), 4, 1500, kOrderLr24);
    const PresetRecord linked = linkedOut4Out5(withHighPass(safe, 3, 1500, kOrderLr24));
    PresetRecord unlinkedWoofer = withHighPass(safe, 3, 100, kOrderLr24);
    unlinkedWoofer.output(3).setLinkMask(1 << 3);
    unlinkedWoofer.output(4).setLinkMask(1 << 4);

    // In the last case the 100 Hz edit on Out4 reaches Out5 through the link. Sent first, it drops
    // the tweeter below 1200 Hz; sent last, it leaves both outputs at 100 Hz instead of 1500 Hz.
    // Neither order will do, so output 4 has to be muted meanwhile.
    const struct {
        const char* what;
        PresetRecord from;
        std::vector<ParamEdit> edits;
        std::vector<int> mutedOnTheWay;
        ParamEdit first;  // kind Gain on channel 99: no expectation
    } cases[] = {
        {"a linked woofer's high-pass waits until the link is undone",
         linked,
         recordEdits(unlinkedWoofer),
         {},
         ParamEdit::gain(99, 0)},
        {"an unmute waits for the tweeter's crossover",
         mutedOut5(withHighPass(safe, 4, 500, kOrderLr24), true),
         {ParamEdit::mute(kOut5, false), ParamEdit::highPass(kOut5, stepOfHz(1500), kOrderLr24)},
         {},
         ParamEdit::highPass(kOut5, stepOfHz(1500), kOrderLr24)},
        {"a bypassed tweeter's crossover goes first",
         withHighPass(safe, 4, 1500, 0),
         recordEdits(withHighPass(safe, 4, 2000, kOrderLr24)),
         {},
         ParamEdit::highPass(kOut5, stepOfHz(2000), kOrderLr24)},
        {"no order keeps it safe: the tweeter is muted until its crossover is back",
         linked,
         {ParamEdit::highPass(kOut4, stepOfHz(100), kOrderLr24),
          ParamEdit::highPass(kOut5, stepOfHz(1500), kOrderLr24)},
         {4},
         ParamEdit::highPass(kOut5, stepOfHz(1500), kOrderLr24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference end state comes from the edits in their original order, before any
        // reordering or added mutes.
        const PresetRecord target = run(c.from, c.edits);
        const ProtectedOrder order = protectedOrder(profile, c.from, c.edits, target);
        EXPECT_EQ(order.mutedOnTheWay, c.mutedOnTheWay);
        // Has to stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(order.edits.empty());
        if (c.first.channel != 99) {
            EXPECT_EQ(order.edits.front(), c.first);
        }

        std::vector<ProtectionBreach> tolerated = audibleBreaches(profile, c.from);
        for (const ProtectionBreach& b : audibleBreaches(profile, target))
            if (b.amount > amount(tolerated, b)) tolerated.push_back(b);
        PresetRecord state = c.from;
        // The record is checked after each single edit, because the unit is heard in every one of
        // these states and not just in the last.
        for (const ParamEdit& e : order.edits) {
            state = recordAfter(state, e);
            for (const ProtectionBreach& b : audibleBreaches(profile, state))
                EXPECT_LE(b.amount, amount(tolerated, b)) << "heard on the way: " << b.text;
        }
        // The record includes the mute mask, so a mute added on the way must also have been undone
        // by the end.
        EXPECT_TRUE(state == target);
    }
}

TEST(ProtectionOrder, WithoutRulesTheEditsKeepTheirOrder) {
    // These edits change nothing in the defaults, yet they must all come back: the ordering may
    // not drop an edit for being without effect.
    const std::vector<ParamEdit> edits = recordEdits(FactoryDefaults());
    const ProtectedOrder order = protectedOrder({}, FactoryDefaults(), edits, FactoryDefaults());
    EXPECT_EQ(order.edits, edits);
    EXPECT_TRUE(order.mutedOnTheWay.empty());
}
