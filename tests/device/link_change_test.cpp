// The link change: the masks a choice of leaders makes, and off line one change is one undo step
// in which each new follower took its leader's settings.
#include "device/link_change.h"

#include <gtest/gtest.h>

#include "device/device_session.h"

using namespace orv;

namespace {

// Each channel names itself as leader; 0 and 1 are inputs, 2 to 7 outputs.
constexpr LinkLeaders kAlone{0, 1, 2, 3, 4, 5, 6, 7};

struct MaskCase {
    const char* name;
    LinkLeaders leaders;
    LinkMasks masks;
};

// Bits count within a kind, so channel 2 is bit 0 of the output masks. In the second case channels
// 3 and 5 follow 2, which gives bits 0, 1 and 3, and followers hold 0. Channel 3 naming the later
// channel 7 stands alone, though both are outputs.
const MaskCase kMaskCases[] = {
    {"every channel alone", kAlone, {0b1, 0b10, 0b1, 0b10, 0b100, 0b1000, 0b10000, 0b100000}},
    {"InB and Out2, Out4 follow",
     {0, 0, 2, 2, 4, 2, 6, 7},
     {0b11, 0, 0b1011, 0, 0b100, 0, 0b10000, 0b100000}},
    {"leaders out of range or of the other kind stand alone",
     {-1, 9, 0, 7, 4, 5, 6, 7},
     {0b1, 0b10, 0b1, 0b10, 0b100, 0b1000, 0b10000, 0b100000}},
    {"a follower cannot lead",
     {0, 1, 2, 2, 3, 5, 6, 7},
     {0b1, 0b10, 0b11, 0, 0b100, 0b1000, 0b10000, 0b100000}},
};

TEST(LinkChange, MasksFromLeaders) {
    for (const MaskCase& c : kMaskCases) EXPECT_EQ(linkMasksFor(c.leaders), c.masks) << c.name;
}

struct LinkFixture {
    LUnitControl model;
    LDeviceScreen screen;
    // Declared last because it is built from the two members above.
    LDeviceSession s{model, screen};
};

TEST(LinkChange, OffLineIsOneUndoStepAndFollowersTakeTheLeader) {
    LinkFixture f;
    // A new model must start unlinked, or the first ChangeLinks below would be a real change.
    ASSERT_EQ(linkMasksFor(kAlone), [&] {
        LinkMasks m{};
        for (int ch = 0; ch < kChannelCount; ++ch) m[std::size_t(ch)] = f.model.linkMask(ch);
        return m;
    }());
    f.s.Edit(ParamEdit::gain(2, 310));
    f.s.Edit(ParamEdit::gain(4, 120));
    // Taken after the gain edits, so one Undo must bring back both the old links and channel 4's
    // own gain of 120.
    const PresetRecord before = f.model.live;
    const std::size_t steps = f.s.history().size();

    EXPECT_FALSE(ChangeLinks(f.s, kAlone));
    EXPECT_EQ(f.s.history().size(), steps);

    LinkLeaders leaders = kAlone;
    leaders[4] = 2;  // Out3 follows Out1
    EXPECT_TRUE(ChangeLinks(f.s, leaders));
    EXPECT_EQ(f.model.gain(4), 310);
    EXPECT_EQ(f.model.linkMask(2), 0b101);
    EXPECT_EQ(f.model.linkMask(4), 0);
    EXPECT_EQ(f.s.history().size(), steps + 1);
    EXPECT_FALSE(ChangeLinks(f.s, leaders));

    ASSERT_TRUE(f.s.Undo());
    EXPECT_EQ(f.model.live, before);
}

}  // namespace
