// Ordering of the serial port candidates.
#include "ui/dialogs/port_names.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(PortNames, SortedByTrailingNumberAndUnnumberedSkipped) {
    const struct {
        QStringList given;
        QStringList expected;
    } cases[] = {
        {{"COM10", "COM3", "COM1"}, {"COM1", "COM3", "COM10"}},
        {{"COMX", "COM2", "COM", "ttyUSB0"}, {"ttyUSB0", "COM2"}},
        // Equal numbers keep their listed order.
        {{"ttyUSB1", "ttyS1", "ttyS0"}, {"ttyS0", "ttyUSB1", "ttyS1"}},
        {{"/dev/pts/12", "/dev/pts/7"}, {"/dev/pts/7", "/dev/pts/12"}},
        // A number too large to read cannot be ordered.
        {{"COM99999999999999999999", "COM4"}, {"COM4"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortPortNames(c.given), c.expected) << c.given.join(",").toStdString();
}

TEST(PortNames, TrailingNumber) {
    EXPECT_EQ(PortNumber("COM3"), 3);
    EXPECT_EQ(PortNumber("COM12"), 12);
    EXPECT_EQ(PortNumber("COM3a"), -1);
    EXPECT_EQ(PortNumber(""), -1);
}
