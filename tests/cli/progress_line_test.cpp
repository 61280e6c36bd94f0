// The progress bar of transfers on a terminal.
#include "progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orv::cli;

TEST(ProgressLine, DrawnInPlaceOnlyWhenEnabled) {
    std::ostringstream on, off;
    ProgressLine bar(on, true), quiet(off, false);
    for (ProgressLine* p : {&bar, &quiet}) {
        p->setup("Backing up presets", 4);
        p->position(1);  // not shown yet: nothing drawn
        p->show();
        p->position(9);  // counted past the maximum: the bar stays full
        p->close();
    }
    EXPECT_EQ(on.str(),
              "\rBacking up presets [#######.......................] 1/4"
              "\rBacking up presets [##############################] 4/4\n");
    EXPECT_EQ(off.str(), "");
}
