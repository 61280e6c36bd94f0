/*
 * Checks how preset list rows are labelled and how names are cut or padded to fourteen characters.
 */
#include "device/preset_lists.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(PresetLists, RowsAndNames) {
    PresetLists l;
    EXPECT_EQ(l.storeRow(0), "     U01=  Default Preset");
    EXPECT_EQ(l.recallRow(0), "     F00=  Default Preset");
    EXPECT_EQ(l.recallRow(30), "     U30=  Default Preset");
    l.SetStoreListName(0, "Bass");
    l.SetRecallListName(1, "A name longer than fourteen");
    EXPECT_EQ(l.storeRow(0), "     U01=  Bass          ");
    EXPECT_EQ(l.recallName(1), "A name longer ");
    // Store rows end at 29 and recall rows, which begin with F00, at 30.
    l.SetStoreListName(30, "nowhere");  // no such row
    l.SetRecallListName(31, "nowhere");
    l.resetUserRows();
    EXPECT_EQ(l.storeName(0), "Default Preset");
    // The zero byte becomes a space and does not end the name.
    const std::uint8_t raw[] = {'A', 0, 'B'};
    EXPECT_EQ(PresetLists::nameFromUnit(raw, 3), "A B           ");
}
