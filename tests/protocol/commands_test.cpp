/*
 * Compares command records with literal codes, unit IDs and payload bytes. Framing plays no part
 * here: a payload holds just the bytes that follow the code. A second test takes a routing value
 * through LUnitControl to show that shortening it for the command leaves the model's value whole.
 */
#include "protocol/commands.h"

#include <gtest/gtest.h>

#include "model/unit_control.h"

using namespace orv;

// Code and payload of every record, as one table.
TEST(Commands, CodesAndPayloads) {
    // The download row passes a count of 2, so the third byte must stay out of its payload.
    const Byte data[] = {9, 8, 7};
    const struct {
        const char* what;
        // Records such as CM_MCS_GAIN are types of their own; copying one into a plain LCmd keeps
        // the base part, so code, unit ID and payload must live there.
        LCmd cmd;
        std::uint8_t code;
        // Words go low byte first: 300 is 0x012C and is sent as 2C 01. Short text is filled to a
        // fixed length, with zeros for channel names (8) and passwords (4) and with blanks for
        // preset names (14).
        Bytes payload;
    } cases[] = {
        {"comp",
         CM_MCS_COMP(1, 2, {15, 12, 0x0102, 0x0304, 0x00DC}),
         0x30,
         {2, 15, 12, 2, 1, 4, 3, 0xDC, 0}},
        {"low pass", CM_MCS_LOW_PASS(1, 7, 300, 20), 0x31, {7, 0x2C, 0x01, 20}},
        {"high pass", CM_MCS_HIGH_PASS(1, 3, 0, 0), 0x32, {3, 0, 0, 0}},
        {"peq bypassed",
         CM_MCS_PEQ(1, 3, 3, {120, 161, 25, 4}, true),
         0x33,
         {3, 3, 120, 0, 161, 0, 25, 4, 1}},
        {"gain", CM_MCS_GAIN(1, 3, 280), 0x34, {3, 0x18, 0x01}},
        {"mute any nonzero", CM_MCS_MUTE(1, 0, 0x40), 0x35, {0, 1}},
        {"unmute", CM_MCS_MUTE(1, 0, 0), 0x35, {0, 0}},
        {"polarity any nonzero", CM_MCS_POLARITY(1, 5, 2), 0x36, {5, 1}},
        {"delay", CM_MCS_DELAY(1, 2, 32640), 0x38, {2, 0x80, 0x7F}},
        {"matrix low byte", CM_MCS_MATRIX(1, 4, 0x1204), 0x3A, {4, 0x04}},
        {"channel name",
         CM_MCS_CHANNEL_NAME(1, 0, "Kick"),
         0x3D,
         {0, 'K', 'i', 'c', 'k', 0, 0, 0, 0}},
        {"gate", CM_MCS_GATE(1, 1, {49, 499, 99, 40}), 0x3E, {1, 49, 0, 0xF3, 1, 99, 0, 40, 0}},
        {"delay unit", CM_MCS_DELAYUNIT(1, 2), 0x15, {2}},
        {"preset name",
         CM_MCS_PRESETNAME(1, "Bass"),
         0x26,
         {'B', 'a', 's', 's', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {"work mode", CM_MCS_WORK_MODE(1, 3, 17), 0x39, {3, 17}},
        {"read eeprom", CM_MCS_READ_EEPROM(1, 0, 18), 0x19, {0, 0, 18}},
        {"write eeprom", CM_MCS_WRITE_EEPROM(1, 1, data, 3), 0x1A, {1, 0, 3, 9, 8, 7}},
        {"download", CM_MCS_DOWNLOAD(1, 10, 29, data, 2), 0x25, {10, 29, 9, 8}},
        {"mcu reset", CM_MCS_MCU_RESET(1), 0x04, {}},
        {"set lock", CM_MCS_SET_LOCK(1, "ab12"), 0x2F, {'a', 'b', '1', '2'}},
        {"submit", CM_MCS_PASS_SUBMIT(1, 0, "ab12"), 0x2D, {0, 'a', 'b', '1', '2'}},
        {"short password", CM_MCS_PASS_SUBMIT(1, 0, "AB"), 0x2D, {0, 'A', 'B', 0, 0}},
        {"cmd 0", CM_MCS_CMD(1, 0x22), 0x22, {}},
        {"cmd 1", CM_MCS_CMD(1, 0x20, 5), 0x20, {5}},
        {"cmd 2", CM_MCS_CMD(1, 0x2A, 2, 4), 0x2A, {2, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cmd.code, c.code) << c.what;
        EXPECT_EQ(c.cmd.unitId, 1) << c.what;
        EXPECT_EQ(c.cmd.payload, c.payload) << c.what;
    }
}

TEST(Commands, MatrixFromModelKeepsHighBitsInModel) {
    LUnitControl u;
    u.setMatrix(4, 0xABCD);
    // Of 0xABCD just the low byte is sent, so a model refilled from the payload would lose 0xAB.
    EXPECT_EQ(CM_MCS_MATRIX(1, 4, u.matrix(4)).payload, (Bytes{4, 0xCD}));
    EXPECT_EQ(u.matrix(4), 0xABCD);
}
