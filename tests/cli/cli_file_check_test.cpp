// Files are outside input: a file that is not a unit file, or values the unit does not take, are
// refused before the unit is reached, and the simulator's memory shows that nothing was sent.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli_process.h"
#include "device/file_save.h"
#include "model/param_ranges.h"

using namespace orv;
using namespace orv::test;

namespace {

// Writes the raw value with no range check, which lets the tests plant values such as 16248 in a
// field of range 0..240. The record pointer must be at the preset image itself; in a unit file
// that is one byte past the slot's number byte. An unknown name fails inside this helper and
// returns from it alone, so the calling test runs on with the field unset.
void setField(Byte* record, const char* name, int value) {
    const ParamRange* f = paramRangeNamed(name);
    ASSERT_NE(f, nullptr) << name;
    setFieldValue(record, *f, value);
}

// A failed save ends this helper but not the test that called it, so a later failure about a
// missing file may start here.
void write(const QString& path, const Bytes& bytes) {
    ASSERT_TRUE(saveFile(path.toStdString(), bytes));
}

}  // namespace

// One simulator takes the whole run: its own backup supplies the good bytes, each damaged copy is
// offered back to it, and a single memory dump at the end covers all those attempts together.
TEST(FileChecks, ANonUnitFileIsRefusedAndTheUnitKeepsItsPresets) {
    QTemporaryDir dir;
    const QString backup = dir.filePath("backup.unt"), dump = dir.filePath("memory.unt");
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--slots", "2,17", "--dump-unit-file", dump}));
    CliResult r =
        runCli(QStringList{"unit", "backup"} + connectionArgs(unit, false) + QStringList{backup});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Bytes good = fileBytes(backup);
    // The offsets and iterators below reach as far as byte 15950 of this copy, so a short backup
    // has to stop the test here.
    ASSERT_EQ(good.size(), kUnitFileSize);

    Bytes presetAndZeros = buildPresetFile(FactoryDefaults());
    // 536 bytes of preset file plus 20000 zeros make 20536, so this case is refused for its
    // length.
    presetAndZeros.resize(presetAndZeros.size() + 20000, 0);
    Bytes presetPadded = buildPresetFile(FactoryDefaults());
    // Padded to exactly a unit file's size, this one passes the length check and must be caught by
    // its contents: the mark of record 1 falls in the zeros.
    presetPadded.resize(kUnitFileSize, 0);
    const std::size_t u02 = kSignatureSize + kUnitInfoSize + kUnitRecordStride;
    Bytes slotZero = good;
    slotZero[u02] = 0;  // U02's number byte
    Bytes slotSeven = good;
    // 7 is a usable slot number but sits in the second record, so this shows that a record's
    // number must agree with its position.
    slotSeven[u02] = 7;
    Bytes markDamaged = good;
    markDamaged[u02 + 1] = 0xDF;  // U02's stored mark
    Bytes polarity = good;
    setField(polarity.data() + u02 + 1, "out4.polarity", 223);
    Bytes outOfRange = good;
    // U17's image: after its number byte.
    Byte* u17 = outOfRange.data() + kSignatureSize + kUnitInfoSize + 16 * kUnitRecordStride + 1;
    // u17 points into outOfRange's buffer and is used again after the loop, so that vector must
    // not be resized or reassigned in between.
    setField(u17, "out3.eq2.gain", 16248);
    const struct {
        const char* file;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"preset-and-zeros.unt", presetAndZeros, "(20536 bytes, longer than a unit file's 15994)"},
        {"preset-padded.unt", presetPadded,
         "record 1 (U01) has the mark 0x00, neither a stored preset's (0xFF) nor an empty slot's "
         "(0x64): the file is a preset file (.prs) followed by 15458 more bytes"},
        {"truncated.unt", Bytes(good.begin(), good.begin() + 9000),
         "not a unit file (9000 bytes, a unit file has 15994)"},
        {"cut-in-last-record.unt", Bytes(good.begin(), good.begin() + 15950),
         "not a unit file (15950 bytes, a unit file has 15994)"},
        {"trailing-byte.unt",
         [&good] {
             // The byte is added to a copy because good is captured by reference and is still
             // needed as the expected memory at the end.
             Bytes b = good;
             b.push_back(0x0A);
             return b;
         }(),
         "(15995 bytes, longer than a unit file's 15994)"},
        {"slot-zero.unt", slotZero,
         "record 2 (U02) is a stored preset numbered 0 in the place of U02"},
        {"slot-seven.unt", slotSeven,
         "record 2 (U02) is a stored preset numbered 7 in the place of U02"},
        {"mark-damaged.unt", markDamaged, "record 2 (U02) has the mark 0xDF"},
        {"polarity.unt", polarity,
         "values beyond the unit's range: record 2 (U02): out4.polarity = 223 (range 0..1)"},
        {"out-of-range.unt", outOfRange,
         "values beyond the unit's range: record 17 (U17): out3.eq2.gain = 16248 (range 0..240)"},
    };
    // Each file stays in the folder under its case's name; the clamping step below reads
    // out-of-range.unt again.
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.file);
        write(path, c.bytes);
        r = runCli(QStringList{"unit", "restore"} + connectionArgs(unit, false) +
                   QStringList{path});
        EXPECT_EQ(r.exitCode, 2) << c.file;
        EXPECT_TRUE(r.err.contains(c.reason)) << c.file << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("nothing was sent")) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
    }
    // The dump is read once the simulator has stopped. This comparison must also come before the
    // next simulator starts, since that one dumps to the same path.
    ASSERT_TRUE(unit.stop());
    EXPECT_EQ(fileBytes(dump), good);

    // --clamp restores the values brought into range, and says which.
    SimProcess fresh;
    ASSERT_TRUE(fresh.start({"--dump-unit-file", dump}));
    r = runCli(QStringList{"unit", "restore", "--clamp"} + connectionArgs(fresh, false) +
               QStringList{dir.filePath("out-of-range.unt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("brought into the unit's range: record 17 (U17): out3.eq2.gain = "
                       "16248 (range 0..240)"))
        << r.err.toStdString();
    ASSERT_TRUE(fresh.stop());
    Bytes clamped = outOfRange;
    // The pointer difference carries U17's offset over to the copy. The gain of 16248 becomes 240,
    // the top of its range, and the comparison then requires the rest of the file to arrive byte
    // for byte.
    setField(clamped.data() + (u17 - outOfRange.data()), "out3.eq2.gain", 240);
    EXPECT_EQ(fileBytes(dump), clamped);
}

TEST(FileChecks, APresetWithValuesBeyondTheRangeIsRefusedOrClamped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.prs"), live = dir.filePath("live.prs");
    PresetRecord rec = FactoryDefaults();
    // The three fields are set in a different order from the one the message lists them in: the
    // expected text starts with ina.gate.hold, which is set last.
    setField(rec.bytes.data(), "out3.eq2.gain", 16248);
    setField(rec.bytes.data(), "out1.eq5.type", 148);
    setField(rec.bytes.data(), "ina.gate.hold", 52067);
    write(path, buildPresetFile(rec));
    SimProcess unit;
    ASSERT_TRUE(unit.start());

    CliResult r =
        runCli(QStringList{"unit", "apply"} + connectionArgs(unit, false) + QStringList{path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "orvanta-cli: " + path +
                         ": values beyond the unit's range: ina.gate.hold = 52067 (range 9..998); "
                         "out1.eq5.type = 148 (range 0..6); out3.eq2.gain = 16248 (range 0..240); "
                         "nothing was sent (--clamp brings them into range)\n");
    // Reads the live parameters back after the refusal; they must still be the factory defaults
    // the simulator started with.
    r = runCli(QStringList{"unit", "read"} + connectionArgs(unit, false) + QStringList{live});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(fileBytes(live), buildPresetFile(FactoryDefaults()));

    r = runCli(QStringList{"unit", "apply", "--clamp"} + connectionArgs(unit, false) +
               QStringList{path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("orvanta-cli: " + path +
                                 ": brought into the unit's range: "
                                 "ina.gate.hold = 52067"));
    // Clamping takes each value to the nearest end of its range: hold 52067 becomes 998, shown as
    // 999ms because the stored number is one below the milliseconds; gain 16248 becomes 240, shown
    // as 12dB; type 148 becomes 6, shown as AP2. The answers come in the order the names are asked
    // for.
    r = runCli(QStringList{"unit", "get", "ina.gate.hold", "out3.eq2", "out1.eq5"} +
               connectionArgs(unit, false));
    EXPECT_EQ(r.out,
              "ina.gate.hold=999ms\nout3.eq2=PK 101.5Hz 12dB Q1.70\n"
              "out1.eq5=AP2 2.00KHz 0dB Q1.70\n");
}

TEST(FileChecks, UnitSetRefusesValuesBeyondTheRangeUnlessClamped) {
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    const struct {
        QString setting;
        QString refused;
        QString clamped;  // what "unit get" shows after --clamp
    } cases[] = {
        {"out1.gain=+13dB", "out1.gain: \"+13dB\": a gain is -60dB to +12dB", "out1.gain=+12.0dB"},
        {"out1.eq2=+20dB", "out1.eq2: \"+20dB\": a band gain is -12dB to +12dB",
         "out1.eq2=PK 101.5Hz 12dB Q1.70"},
        {"out1.delay=100000ms", "out1.delay: \"100000ms\": a delay is 0ms to 680ms",
         "out1.delay=680.000 ms"},
        {"ina.gate.threshold=-80dB", "ina.gate.threshold: \"-80dB\": a gate threshold is -70dB",
         "ina.gate.threshold=-70.0dB"},
        {"inb.gate.hold=5ms", "inb.gate.hold: \"5ms\": a gate hold is 10ms to 999ms",
         "inb.gate.hold=10ms"},
        {"out2.hpf=30000Hz", "out2.hpf: \"30000Hz\": a frequency is 19.7Hz to 20.16KHz",
         "out2.hpf=off 20.16KHz"},
    };
    for (const auto& c : cases) {
        CliResult r = runCli(QStringList{"unit", "set"} + connectionArgs(unit, false) +
                             QStringList{c.setting});
        EXPECT_EQ(r.exitCode, 2) << c.setting.toStdString();
        // Only the start and the end of the message are compared, which is why the threshold case
        // can leave out its upper limit.
        EXPECT_TRUE(r.err.startsWith("orvanta-cli: " + c.refused)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("; nothing was sent\n")) << r.err.toStdString();
        r = runCli(QStringList{"unit", "set", "--clamp"} + connectionArgs(unit, false) +
                   QStringList{c.setting});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // This command reports the clamping on standard output, whereas restore and apply report
        // it on standard error.
        EXPECT_TRUE(r.out.contains("clamped)")) << r.out.toStdString();
        // Takes the part before the equals sign, so "out1.gain=+13dB" is read back as out1.gain.
        const QString name = c.setting.section('=', 0, 0);
        r = runCli(QStringList{"unit", "get", name} + connectionArgs(unit, false));
        EXPECT_EQ(r.out, c.clamped + "\n") << c.setting.toStdString();
    }
}
