// The one way to the unit: every command passes the session's send policy, and a wait for "all
// answered" ends only after the answers to everything sent before it.
#include <gtest/gtest.h>

#include "device/send_policy.h"
#include "e2e/session_harness.h"
#include "protocol/commands.h"

using namespace orv;
using namespace orv::test;

namespace {

// Refuses every gain command; the rest goes.
struct NoGains final : SendPolicy {
    std::string refusal(const LCmd& record) const override {
        return record.code == code::kGain ? "no gain changes on this unit" : "";
    }
};

// Received replies of this code in the traffic log so far.
int repliesOf(const Harness& h, int replyCode) {
    int n = 0;
    for (const QString& line : h.lines) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() > 7 && parts[1] == "R" && parts[7].toInt(nullptr, 16) == replyCode) ++n;
    }
    return n;
}

}  // namespace

TEST(SendDoor, ThePolicyStopsARefusedCommandAndLetsTheRestGo) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    NoGains policy;
    h.session.SetSendPolicy(&policy);
    const std::size_t from = h.sent.size();
    EXPECT_EQ(h.session.Edit(ParamEdit::gain(2, 100)).packetsQueued, 0u);
    EXPECT_EQ(h.session.lastSendRefusal(), "no gain changes on this unit");
    EXPECT_EQ(h.session.Edit(ParamEdit::mute(2, true)).packetsQueued, 1u);
    bool answered = false;
    h.session.WhenAllAnswered([&] { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_TRUE(h.packets(code::kGain, from).empty());
    EXPECT_EQ(h.packets(code::kMute, from).size(), 1u);

    // Without a policy everything goes again.
    h.session.SetSendPolicy(nullptr);
    EXPECT_EQ(h.session.Edit(ParamEdit::gain(2, 101)).packetsQueued, 1u);
}

// A slow unit, a level query already on its way and five edits behind it: the wait ends only
// after the fifth edit's answer, and once.
TEST(SendDoor, AllAnsweredWaitsForEveryAnswerBeforeIt) {
    OnlineHarness h({"--latency", "60"});
    ASSERT_TRUE(h.up);
    ASSERT_TRUE(sendRaw(h.session, CM_MCS_CMD(1, code::kLevel), false));
    const int acksBefore = repliesOf(h, code::kAck);
    // Five channels: commands of one kind for one channel would merge in the queue.
    for (int ch = 0; ch < 5; ++ch) h.session.Edit(ParamEdit::gain(ch, std::uint16_t(100 + ch)));
    int calls = 0, acksThen = -1;
    h.session.WhenAllAnswered([&] {
        ++calls;
        acksThen = repliesOf(h, code::kAck);
    });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_GE(acksThen - acksBefore, 5);
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_EQ(calls, 1);
}
