// The range table and the whole-file check of unit files: what a file may hold before any of it
// reaches a unit.
#include <gtest/gtest.h>

#include <set>

#include "model/param_ranges.h"
#include "model/unit_file_check.h"

using namespace orv;

namespace {

// A unit holding U02 and U17 with the factory parameters, as a backup writes it.
LUnitControl unitWithTwoPresets() {
    // Two used slots among empty ones let the tests below damage either kind of record.
    LUnitControl unit;
    for (int slot : {2, 17}) {
        // Slots are numbered from 1 but stored from 0, so U02 sits at index 1 and U17 at index 16.
        // The number byte keeps the 1-based value.
        const auto i = std::size_t(slot - 1);
        unit.slotUsed[i] = 1;
        unit.slots[i].number = Byte(slot);
        std::copy(FactoryDefaults().bytes.begin(), FactoryDefaults().bytes.end(),
                  unit.slots[i].image.begin());
        // Byte 0 of the image is the mark of a stored preset. It is set after the copy, which
        // would otherwise overwrite it with the factory record's first byte.
        unit.slots[i].image[0] = 0xFF;
    }
    return unit;
}

// Start of a record in the file, counted from 0: the number byte is here, the mark one byte on,
// and CR LF follows after kUnitRecordSize bytes. Record 1 starts at 16 + 18 + 532 = 566.
std::size_t recordAt(int i) {
    return kSignatureSize + kUnitInfoSize + kUnitRecordStride * std::size_t(i);
}

}  // namespace

// Names must be unique because faults are reported and fields are looked up by name.
TEST(ParamRanges, NamesAreUniqueAndEveryFieldLiesInTheRecord) {
    std::set<std::string> names;
    for (const ParamRange& f : paramRanges()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_LE(f.offset + std::size_t(f.width), PresetRecord::kSize) << f.name;
        // Comparing addresses also shows that no two fields start at the same offset, since the
        // lookup could return only one of them.
        EXPECT_EQ(paramRangeAt(f.offset), &f);
    }
    // The factory record has to be free of faults, as the next test counts the faults of one
    // changed field in it.
    EXPECT_TRUE(rangeFaults(FactoryDefaults().bytes.data()).empty());
}

TEST(ParamRanges, ValuesOutsideTheirRangeAreNamedAndClamped) {
    const struct {
        const char* field;
        int value;
        bool inRange;
        int clamped;
    } cases[] = {
        {"out3.eq2.gain", 16248, false, 240},
        {"out3.eq2.gain", 240, true, 240},
        {"out1.eq7.type", 148, false, 6},
        {"out1.eq7.type", 6, true, 6},
        {"ina.gate.hold", 52067, false, 998},
        {"ina.gate.hold", 8, false, 9},
        {"inb.gate.threshold", 39, false, 40},
        {"inb.gate.threshold", 180, true, 180},
        {"out6.delay", 32641, false, 32640},
        {"out2.hpf.slope", 21, false, 20},
        {"out2.lpf.freq", 301, false, 300},
        {"out4.comp.ratio", 16, false, 15},
        {"out5.comp.release", 0, false, 9},
        {"out1.gain", 401, false, 400},
        {"out6.link", 0x40, false, 0},
        {"out6.link", 0x3F, true, 0x3F},
        {"ina.link", 0x07, false, 0x03},
        {"testtone.freq", 31, false, 30},
        // A polarity is 0 or 1: the unit takes anything else as inverted, so a stored 223 is
        // a damaged file, not a choice.
        {"ina.polarity", 223, false, 1},
        {"out4.polarity", 2, false, 1},
        {"out4.polarity", 1, true, 1},
        {"mute.inputs", 0x03, true, 0x03},
        {"mute.inputs", 0xBF, false, 0x03},
        {"mute.outputs", 0x3F, true, 0x3F},
        {"mute.outputs", 0x40, false, 0},
    };
    for (const auto& c : cases) {
        const ParamRange* f = paramRangeNamed(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        // Each case starts from a fresh factory record, so a reported fault can only come from the
        // value set here.
        PresetRecord rec = FactoryDefaults();
        setFieldValue(rec.bytes.data(), *f, c.value);
        const auto faults = rangeFaults(rec.bytes.data());
        ASSERT_EQ(faults.size(), c.inRange ? 0u : 1u) << c.field << " " << c.value;
        if (!c.inRange) {
            EXPECT_EQ(faults[0].field, f);
            EXPECT_EQ(faults[0].value, c.value);
            EXPECT_NE(faults[0].text().find(std::string(c.field) + " = " + std::to_string(c.value)),
                      std::string::npos);
        }
        // Clamping also runs on the valid cases, which must come out unchanged.
        clampRanges(rec.bytes.data());
        EXPECT_EQ(fieldValue(rec.bytes.data(), *f), c.clamped) << c.field;
    }
    // A preset file ends at record byte 520: the test-tone fields are not its business.
    PresetRecord rec = FactoryDefaults();
    // 99 is above the field's limit of 30. The check that ends at kPresetFileRecordEnd passes over
    // it, while the check of the whole record reports it.
    rec.setTestToneFreq(99);
    EXPECT_TRUE(rangeFaults(rec.bytes.data(), 2, kPresetFileRecordEnd).empty());
    EXPECT_EQ(rangeFaults(rec.bytes.data()).size(), 1u);
}

// An empty string means no fault. A unit without a single stored preset is accepted too, and
// slotOf turns a record index into the slot number, 16 into 17.
TEST(UnitFileCheck, WhatTheEditorWritesIsAcceptedAndLoaded) {
    const Bytes full = buildUnitFile(unitWithTwoPresets());
    EXPECT_EQ(unitFileFault(full, full.size()), "");
    EXPECT_EQ(unitFileFault(buildUnitFile(LUnitControl()), kUnitFileSize), "");
    UnitFileContent content;
    ASSERT_EQ(loadUnitFile(full, full.size(), content), "");
    EXPECT_EQ(content.storedCount(), 2);
    EXPECT_EQ(content.slotOf(1), 2);
    EXPECT_EQ(content.slotOf(16), 17);
}

// A unit file is whole or refused: each case is one way a file can be cut, damaged or made up,
// and nothing of it may reach a unit.
TEST(UnitFileCheck, AnythingElseIsRefusedWithItsReason) {
    const Bytes good = buildUnitFile(unitWithTwoPresets());
    // Padding gives the preset file the length of a unit file, so its size alone no longer refuses
    // it and the mark of record 1 has to. The message counts what follows the 536 bytes of a
    // preset file: 15994 - 536 = 15458.
    Bytes presetAndZeros = buildPresetFile(FactoryDefaults());
    presetAndZeros.resize(kUnitFileSize, 0);
    // Changes one byte in a copy of the good file, so the expected reason can be put down to that
    // byte alone.
    const auto edited = [&good](std::size_t at, Byte v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    Bytes longer = good;
    longer.push_back(0);
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"preset file and zeros", presetAndZeros,
         "record 1 (U01) has the mark 0x00, neither a stored preset's (0xFF) nor an empty slot's "
         "(0x64): the file is a preset file (.prs) followed by 15458 more bytes"},
        {"cut inside the last record", Bytes(good.begin(), good.end() - 40),
         "not a unit file (15954 bytes, a unit file has 15994)"},
        {"cut one byte short", Bytes(good.begin(), good.end() - 1), "(15993 bytes"},
        {"shortest form of old", Bytes(good.begin(), good.begin() + 15934), "(15934 bytes"},
        {"longer", longer, "longer than a unit file's 15994"},
        {"signature", edited(3, 'x'), "wrong signature"},
        {"stored mark damaged", edited(recordAt(16) + 1, 0xFE),
         "record 17 (U17) has the mark 0xFE, neither"},
        {"empty slot's mark damaged", edited(recordAt(4) + 1, 0x00),
         "record 5 (U05) has the mark 0x00"},
        {"another slot's number", edited(recordAt(1), 9),
         "record 2 (U02) is a stored preset numbered 9 in the place of U02"},
        {"number of the first slot later on", edited(recordAt(16), 1),
         "record 17 (U17) is a stored preset numbered 1"},
        {"slot 0", edited(recordAt(1), 0), "record 2 (U02) is a stored preset numbered 0"},
        {"damaged filler", edited(recordAt(4) + 100, 0),
         "record 5 (U05) is marked as an empty slot but holds other bytes"},
        {"line end", edited(recordAt(29) + kUnitRecordSize, ' '),
         "record 30 (U30) does not end with CR LF"},
        // Records shifted by one byte: the stride no longer meets the line ends.
        {"shifted",
         [&good] {
             Bytes b = good;
             // One byte goes in behind the signature and the last one is dropped, so size and
             // signature stay right. U01 is an empty slot full of 0x64, so its mark still reads as
             // valid, but its line end has moved from bytes 564 and 565 to 565 and 566.
             b.insert(b.begin() + kSignatureSize, 0);
             b.pop_back();
             return b;
         }(),
         "record 1 (U01)"},
    };
    for (const auto& c : cases) {
        const std::string fault = unitFileFault(c.file, c.file.size());
        EXPECT_NE(fault.find(c.reason), std::string::npos) << c.name << ": " << fault;
        UnitFileContent content;
        // A sentinel: if it is still there after the refusal, loadUnitFile has not written the
        // header. The load must also give the same reason as the check alone.
        content.header[0] = 0x5A;
        EXPECT_EQ(loadUnitFile(c.file, c.file.size(), content), fault) << c.name;
        EXPECT_EQ(content.header[0], 0x5A) << c.name << ": a refused file left content behind";
    }
}

TEST(UnitFileCheck, StoredRecordsAreRangeCheckedByRecordAndSlot) {
    LUnitControl unit = unitWithTwoPresets();
    // Image byte i follows the number byte; the image has the record's layout.
    const ParamRange* gain = paramRangeNamed("out3.eq2.gain");
    // Only the record at index 16 is damaged, so the fault has to name record 17 and U17.
    setFieldValue(unit.slots[16].image.data(), *gain, 16248);
    UnitFileContent content;
    // Parsing looks at the layout and lets values outside their range through; finding them is
    // left to unitFileRangeFaults.
    ASSERT_EQ(parseUnitFile(buildUnitFile(unit), content), FileResult::Ok);
    // With false the faults are only listed. With true the same list is returned and the values in
    // content are clamped as well, so a further call finds nothing and the gain reads 240.
    auto faults = unitFileRangeFaults(content, false);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].text(), "record 17 (U17): out3.eq2.gain = 16248 (range 0..240)");
    EXPECT_EQ(unitFileRangeFaults(content, true).size(), 1u);
    EXPECT_TRUE(unitFileRangeFaults(content, false).empty());
    // A parsed record begins with its number byte, so the fields' offsets count from one byte
    // later.
    EXPECT_EQ(fieldValue(content.records[16].data() + 1, *gain), 240);
}
