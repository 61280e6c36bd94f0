// The real program against the simulator over loopback TCP and a pseudo-terminal: backup and
// restore, apply and read, the lock, a unit that stops answering, and refused inputs.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli_process.h"
#include "device/file_save.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "protocol/commands.h"
#include "protocol/edit_command.h"
#include "protocol/preset_apply.h"

using namespace orv;
using namespace orv::test;

namespace {

// Runs the command-line program as a child process against a simulated unit and judges it by its
// exit code, its two output streams and what the unit or the disk holds afterwards. A test starts
// the simulator first, because the connection arguments and the port in expected messages are
// taken from the running process. State lives in the simulator between runs, so a later read or
// get shows what an earlier apply, set or refusal did to it. Exit code 1 goes with a unit or link
// that failed, 2 with input that was refused. The bool parameter of this fixture picks the
// transport, false for TCP and true for the pseudo-terminal.
class Transfers : public ::testing::TestWithParam<bool> {};

TEST_P(Transfers, BackupThenRestoreToAFreshUnitReproducesItsMemory) {
    const bool serial = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath("source.unt"), backup = dir.filePath("backup.unt"),
                  restored = dir.filePath("restored.unt");
    SimProcess unit;
    // Three occupied slots, not in a row, give the "(3 presets)" below. The dump file is the
    // simulator's own copy of its memory, the reference the backup is measured against.
    ASSERT_TRUE(unit.start({"--pty", "--slots", "2,17,30", "--dump-unit-file", source}));
    CliResult r =
        runCli(QStringList{"unit", "backup"} + connectionArgs(unit, serial) + QStringList{backup});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "wrote " + backup + " (3 presets)\n");
    EXPECT_EQ(r.err, "");  // not a terminal: no progress bar
    // The dump is compared only after the simulator has stopped, so stopping comes before the file
    // is opened.
    ASSERT_TRUE(unit.stop());
    // The size is asserted first: a truncated backup then fails with two numbers instead of a dump
    // of thousands of bytes.
    ASSERT_EQ(fileBytes(backup).size(), kUnitFileSize);
    EXPECT_EQ(fileBytes(backup), fileBytes(source));

    SimProcess fresh;
    // Started without --slots, so the presets in its dump can only have come from the restore.
    ASSERT_TRUE(fresh.start({"--pty", "--dump-unit-file", restored}));
    r = runCli(QStringList{"unit", "restore"} + connectionArgs(fresh, serial) +
               QStringList{backup});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "restored " + backup + " (3 presets); the unit restarts\n");
    ASSERT_TRUE(fresh.stop());
    // With the earlier comparison this closes the chain: source equals backup, and backup equals
    // what the second unit holds.
    EXPECT_EQ(fileBytes(restored), fileBytes(backup));
}

TEST_P(Transfers, ApplySendsTheFileInTheEditorsOrderAndReadBringsItBack) {
    const bool serial = GetParam();
    QTemporaryDir dir;
    // Starts from the factory record and changes an input, several outputs and both masks, so that
    // a command left out of the apply shows up as a differing byte in the file read back. Outputs
    // count from 0 here: output(2) is Out3.
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName("Stage Left");
    rec.input(1).setGain(250);
    rec.output(0).setBand(3, PeqBand{150, 200, 30, 0});
    rec.output(2).setCrossover(CrossoverSettings{60, 240, 5, 10});
    rec.output(4).setDelay(960);
    rec.output(5).setName("Sub");
    rec.setOutputMuteMask(0x0002);
    // 0x0041 sets bits 0 and 6, the lowest and the highest of the seven bands.
    rec.setBandBypassMask(3, 0x0041);
    const QString file = dir.filePath("show.prs"), back = dir.filePath("back.prs");
    ASSERT_TRUE(saveFile(file.toStdString(), buildPresetFile(rec)));

    SimProcess unit;
    ASSERT_TRUE(unit.start({"--pty"}));
    CliResult r = runCli(QStringList{"unit", "apply", "--verbose"} + connectionArgs(unit, serial) +
                         QStringList{file});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The expected list comes from the library's own command builder, called with unit ID 1, so
    // its length and order are not written out in the test.
    const auto expected = presetApplyCommands(1, rec);
    EXPECT_EQ(r.out, QString("applied %1 (%2 commands)\n").arg(file).arg(expected.size()));

    // What was written after the connect, level queries and closing polls aside.
    std::vector<Bytes> written;
    // Byte 5 holds the command code, so shorter packets are skipped before it is read. Level
    // queries and polls go out at times of their own and would shift the comparison.
    for (const Bytes& p : writtenPackets(r.err))
        if (p.size() > 5 && p[5] != code::kLevel && p[5] != code::kPoll) written.push_back(p);
    // Guards the next line: with fewer packets than commands, end() minus the count would point
    // before begin(), which is undefined.
    ASSERT_GE(written.size(), expected.size());
    // Packets from the connect come first, so only the tail is kept. If 120 packets were left and
    // 115 commands expected, the first 5 would go.
    written.erase(written.begin(), written.end() - std::ptrdiff_t(expected.size()));
    // Compared position by position, so a command that is right but sent out of turn fails as
    // well.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written[i], expected[i].ToBytes(1)) << "command " << i;

    // Reads over the transport that the apply did not use: both reach the same simulator, so the
    // values must have been kept by the unit and not by a connection.
    r = runCli(QStringList{"unit", "read"} + connectionArgs(unit, !serial) + QStringList{back});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "wrote " + back + "\n");
    // The file read back must match byte for byte the one that was applied, names and masks
    // included.
    EXPECT_EQ(fileBytes(back), buildPresetFile(rec));
}

// Runs both Transfers tests twice; the lambda turns the bool into the last part of the test's
// name, so a failure reads ".../Tcp" or ".../Pty" instead of an index.
INSTANTIATE_TEST_SUITE_P(TcpAndPty, Transfers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Pty" : "Tcp";
                         });

TEST(UnitLock, RightWrongAndMissingPassword) {
    SimProcess unit;
    // One locked simulator serves all three cases. Its single occupied slot explains "1 of 30" and
    // U04 in the last case.
    ASSERT_TRUE(unit.start({"--lock", "AB12", "--slots", "4"}));
    // The program names the connection in front of its messages. The port differs from run to run,
    // so the expected text is built from the running simulator.
    const QString conn = QString("TCP 127.0.0.1:%1").arg(unit.tcpPort());
    const struct {
        QStringList extra;
        int exitCode;
        QString err;
        QString outEnd;  // the end of what info printed
    } cases[] = {
        // Without a password info still says what it could learn before the lock.
        {{},
         1,
         "orvanta-cli: " + conn +
             ": the unit is locked; give its password in the environment variable "
             "ORVANTA_PASSWORD or with --password-stdin (--password shows it in the process "
             "list)\n",
         "Version: 2*6 V010\nLock: locked\n"},
        {{"--password", "ab13"},
         1,
         "orvanta-cli: " + conn + ": the unit refused the password\n",
         ""},
        // Typed in lower case, sent in upper case as the unlock dialog sends it.
        {{"--password", "ab12"},
         0,
         "",
         "Lock: locked\nRunning preset: F00 Default Preset\n"
         "Stored presets: 1 of 30\n  U04  Sim Preset 04 \n"},
    };
    for (const auto& c : cases) {
        const CliResult r =
            runCli(QStringList{"unit", "info"} + connectionArgs(unit, false) + c.extra);
        ASSERT_TRUE(r.finished) << c.extra.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.extra.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err);
        // Every string ends with the empty string, so endsWith alone would let any output through
        // where none is expected. An empty outEnd therefore demands empty output.
        EXPECT_TRUE(c.outEnd.isEmpty() ? r.out.isEmpty() : r.out.endsWith(c.outEnd))
            << r.out.toStdString();
    }
}

TEST(UnitFaults, AUnitThatStopsMidBackupLeavesNoFile) {
    // Connect: 5 handshake replies, 30 names, 11 live chunks; then the backup's EEPROM read,
    // the slot selection and five of its chunks (53). 72: the last chunk of the second preset
    // arrives, and the connection closes before the file is written.
    const struct {
        // The counts refer to the unit's replies: 5 + 30 + 11 = 46 for the connect, then 1 + 1 + 5
        // gives 53, in the middle of the first preset. That is why that case reports 0 received.
        QStringList fault;
        const char* cause;
        // Counts whole presets; one that was cut off part way does not count. Even 2 of 2 ends
        // without a file when the link closes before the writing.
        int received;
    } cases[] = {{{"--silent", "40"}, "the unit stopped answering", 0},
                 {{"--close-after", "53"}, "the unit closed the connection", 0},
                 {{"--close-after", "72"}, "the unit closed the connection", 2},
                 // A peer that floods the link from the backup's first request on.
                 {{"--flood", "--faults-from", "25"},
                  "the unit sent 2000 packets nobody asked for without answering (a flood); "
                  "they were dropped and the connection closed",
                  0}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // The fault is a start argument of the simulator, so each case needs a process of its own,
        // and a new directory to show what was left behind.
        SimProcess unit;
        ASSERT_TRUE(unit.start(QStringList{"--slots", "2,17"} + c.fault));
        const CliResult r = runCli(QStringList{"unit", "backup"} + connectionArgs(unit, false) +
                                   QStringList{dir.filePath("b.unt")});
        ASSERT_TRUE(r.finished) << c.cause;
        EXPECT_EQ(r.exitCode, 1) << c.cause;
        // Checks the end of the message, since the connection with its changing port stands in
        // front of it.
        EXPECT_TRUE(r.err.endsWith(QString(": %1 during the backup, after %2 of 2 presets; no "
                                           "file was written\n")
                                       .arg(c.cause)
                                       .arg(c.received)))
            << r.err.toStdString();
        // Lists the whole directory instead of asking for b.unt, so a partial file left under
        // another name is noticed too.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

// --timeout counts time without progress: a slow unit that keeps answering is waited for.
// --deadline caps the whole command, and what it would write is not written.
TEST(UnitFaults, TheDeadlineEndsASlowCommand) {
    QTemporaryDir dir;
    SimProcess unit;
    // About 70 replies of 150 ms each: some 10 s for the backup.
    ASSERT_TRUE(unit.start({"--slots", "2,17", "--latency", "150"}));
    QElapsedTimer clock;
    clock.start();
    const CliResult r = runCli(QStringList{"unit", "backup", "--timeout", "1", "--deadline", "3"} +
                               connectionArgs(unit, false) + QStringList{dir.filePath("b.unt")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(": the deadline of 3 s (--deadline) passed")) << r.err.toStdString();
    // 8 s lies between the 3 s deadline and the roughly 10 s a full backup takes. It leaves 5 s
    // for starting the process on a busy machine, yet a run that ignored the deadline would exceed
    // it.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(UnitFaults, RefusedBeforeAndDuringTheConnect) {
    QTemporaryDir dir;
    const QString notUnt = dir.filePath("show.prs"), missing = dir.filePath("none.unt");
    // A valid preset file under its proper name: it is refused as a unit file for its size, 536
    // bytes against 15994, not for damaged content.
    ASSERT_TRUE(saveFile(notUnt.toStdString(), buildPresetFile(FactoryDefaults())));
    SimProcess unit;
    // Started without stored presets, which the backup case depends on to get "nothing to back
    // up".
    ASSERT_TRUE(unit.start({}));
    const QString port = QString::number(unit.tcpPort());
    const struct {
        QStringList args;
        // 2 marks arguments or files that were refused, 1 a connection that could not be opened or
        // a unit with nothing to give. An output path that cannot be written counts as an
        // argument, so it gives 2.
        int exitCode;
        QString err;
    } cases[] = {
        // Files are checked before the unit is touched; nothing listens on port 1.
        {{"unit", "restore", "--tcp", "127.0.0.1:1", missing}, 2, missing + ": no such file"},
        {{"unit", "restore", "--tcp", "127.0.0.1:1", notUnt},
         2,
         notUnt + ": not a unit file (536 bytes, a unit file has 15994)"},
        {{"unit", "apply", "--tcp", "127.0.0.1:1", dir.filePath("x.prs")},
         2,
         dir.filePath("x.prs") + ": no such file"},
        {{"unit", "info", "--serial", dir.filePath("no-such-tty")},
         1,
         "serial " + dir.filePath("no-such-tty") + ": the connection could not be opened"},
        {{"unit", "read", "--tcp", "127.0.0.1:" + port, dir.filePath("no/such/dir/live.prs")},
         2,
         dir.filePath("no/such/dir/live.prs") + ": cannot be written"},
        {{"unit", "backup", "--tcp", "127.0.0.1:" + port, dir.filePath("b.unt")},
         1,
         "TCP 127.0.0.1:" + port +
             ": the unit has no stored presets, so there is nothing to back up"},
        {{"unit", "info", "--tcp", "localhost"}, 2, "--tcp: \"localhost\" is not an IP address"},
        {{"unit", "info"}, 2, "give the connection"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        ASSERT_TRUE(r.finished) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // Only the beginning is compared, so a message may go on after the expected text, as the
        // one asking for a connection can.
        EXPECT_TRUE(r.err.startsWith("orvanta-cli: " + c.err)) << r.err.toStdString();
    }
    // The refused backup must not leave an empty or partial file at the path it was given.
    EXPECT_FALSE(QFile::exists(dir.filePath("b.unt")));
}

TEST(UnitFaults, OtherUnitsAreRefusedWithTheEditorsChecks) {
    const struct {
        // simArgs changes what the simulator claims to be, cliArgs what the program asks for; a
        // mismatch can be made from either side.
        QStringList simArgs, cliArgs;
        const char* err;
    } cases[] = {
        {{}, {"--id", "5"}, "no unit with ID 5 answered"},  // the unit answers only its own ID
        {{"--sender", "9"}, {}, "a unit with ID 9 answered, not ID 1 (see --id)"},
        {{"--version", "2*6 V011"},
         {},
         "the unit's firmware version is not one this tool supports"},
        {{"--version", "2*5 V010"},
         {},
         "the device that answered is not a 2-input, 6-output processor"},
    };
    for (const auto& c : cases) {
        SimProcess unit;
        ASSERT_TRUE(unit.start(c.simArgs));
        const CliResult r =
            runCli(QStringList{"unit", "info"} + connectionArgs(unit, false) + c.cliArgs);
        ASSERT_TRUE(r.finished) << c.err;
        EXPECT_EQ(r.exitCode, 1) << c.err;
        // The whole of stderr is compared, so one line with one cause is expected and no further
        // complaint after it.
        EXPECT_EQ(r.err,
                  QString("orvanta-cli: TCP 127.0.0.1:%1: %2\n").arg(unit.tcpPort()).arg(c.err));
        // Unlike the locked unit, which still gets its version printed, a unit refused here yields
        // no output at all.
        EXPECT_EQ(r.out, "");
    }
}

TEST(UnitFaults, AFailedRestoreOrApplySaysHowFarItGot) {
    QTemporaryDir dir;
    const QString backup = dir.filePath("three.unt"), show = dir.filePath("show.prs");
    {
        SimProcess unit;
        ASSERT_TRUE(unit.start({"--slots", "1,2,3", "--dump-unit-file", backup}));
        ASSERT_TRUE(unit.stop());
    }
    ASSERT_TRUE(saveFile(show.toStdString(), buildPresetFile(FactoryDefaults())));
    // Connect: 46 replies. Restore: reset, information block, then eleven per preset; the
    // connection closes five chunks into the second preset.
    SimProcess unit;
    // 46 for the connect, 2 for reset and information block and 11 for the first preset make 59; 5
    // more give 64. One preset is complete and the second is not, hence "after 1 of 3".
    ASSERT_TRUE(unit.start({"--close-after", "64"}));
    CliResult r =
        runCli(QStringList{"unit", "restore"} + connectionArgs(unit, false) + QStringList{backup});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.endsWith(": the unit closed the connection during the restore, after 1 of 3 presets; "
                       "the unit "
                       "holds only those\n"))
        << r.err.toStdString();

    // Apply: level readings interleave with the file's commands, so only the form is fixed.
    SimProcess other;
    ASSERT_TRUE(other.start({"--close-after", "80"}));
    r = runCli(QStringList{"unit", "apply"} + connectionArgs(other, false) + QStringList{show});
    EXPECT_EQ(r.exitCode, 1);
    // The pattern is tied to the end of the message and captures the number sent; 115 is the
    // number of commands for a file of factory defaults.
    const QRegularExpression form(
        ": the unit closed the connection during the apply, after sending (\\d+) of 115 "
        "commands\n$");
    const QRegularExpressionMatch m = form.match(r.err);
    ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
    // Of the 80 replies 46 belong to the connect, which leaves 34 for commands and level readings
    // together. The exact share varies, so the test asks only for clear progress that stops short
    // of the full 115.
    EXPECT_GT(m.captured(1).toInt(), 20);
    EXPECT_LT(m.captured(1).toInt(), 115);
}

// Written packets after the connect, level queries and polls aside.
std::vector<Bytes> parameterPackets(const QString& log) {
    std::vector<Bytes> out;
    // Codes below kPeq are dropped as well, which removes the connect's packets without knowing
    // how many there were. The caller can then check the exact number of packets, not just the
    // tail.
    for (const Bytes& p : writtenPackets(log))
        if (p.size() > 5 && p[5] != code::kLevel && p[5] != code::kPoll && p[5] >= code::kPeq)
            out.push_back(p);
    return out;
}

// Out3 and Out4 linked: one command for Out3, and the unit holds the value on both.
TEST(UnitSet, ALinkedOutputSendsOneCommandAndTheUnitHoldsBoth) {
    QTemporaryDir dir;
    PresetRecord rec = FactoryDefaults();
    // 0x0C has bits 2 and 3 set, counted from Out1 at bit 0. Both linked outputs carry the same
    // mask.
    rec.output(2).setLinkMask(0x0C);  // output bits: Out3 and Out4
    rec.output(3).setLinkMask(0x0C);
    const QString file = dir.filePath("linked.prs");
    ASSERT_TRUE(saveFile(file.toStdString(), buildPresetFile(rec)));
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--pty"}));  // set over TCP, get over the pseudo-terminal
    CliResult r =
        runCli(QStringList{"unit", "apply"} + connectionArgs(unit, false) + QStringList{file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The four settings cover a plain value, a complete band, a band given only a gain and a band
    // given only a bypass. What a setting leaves out keeps the unit's present value, as the
    // frequency and Q printed for eq3 show.
    r = runCli(QStringList{"unit", "set", "--verbose"} + connectionArgs(unit, false) +
               QStringList{"out3.gain=-3.5dB", "out3.eq2=PK 1000Hz -3dB Q1.41", "out3.eq3=-2dB",
                           "out3.eq4=bypass"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output repeats the value as the unit can hold it, not as it was typed: Q1.41 comes back
    // as Q1.40.
    EXPECT_EQ(r.out,
              "out3.gain=-3.5dB (linked: Out4 too)\n"
              "out3.eq2=PK 1.00KHz -3dB Q1.40 (linked: Out4 too)\n"
              "out3.eq3=PK 300.8Hz -2dB Q1.70 (linked: Out4 too)\n"
              "out3.eq4=PK 812.3Hz 0dB Q1.70 bypass (linked: Out4 too)\n"
              "sent 4 commands\n");
    // Channel 4 is Out3, because the two inputs take 0 and 1. Step 245 is the -3.5dB of the JSON
    // output further down.
    const ParamEdit gain = ParamEdit::gain(4, 245);
    // Bands count from 0, so eq2 is band 1. The first number is the gain in tenths of a dB with
    // 120 as zero: -3dB gives 120 - 30 = 90, and the -2dB of eq3 gives 100. The last argument is
    // the bypass.
    const ParamEdit band = ParamEdit::bandOf(4, 1, PeqBand{90, 170, 22, 0}, false);
    // Three band commands in a row: none replaced another while it waited.
    const ParamEdit band3 = ParamEdit::bandOf(4, 2, PeqBand{100, 118, 25, 0}, false);
    const ParamEdit band4 = ParamEdit::bandOf(4, 3, PeqBand{120, 161, 25, 0}, true);
    const std::vector<Bytes> sent = parameterPackets(r.err);
    // Exactly four: a separate command for the linked Out4 would make it more, and a band command
    // that replaced a waiting one would make it fewer.
    ASSERT_EQ(sent.size(), 4u) << r.err.toStdString();
    EXPECT_EQ(sent[0], commandFor(1, gain)->record.ToBytes(1));
    EXPECT_EQ(sent[1], commandFor(1, band)->record.ToBytes(1));
    EXPECT_EQ(sent[2], commandFor(1, band3)->record.ToBytes(1));
    EXPECT_EQ(sent[3], commandFor(1, band4)->record.ToBytes(1));

    // Asks for Out4, which was never named in the set, and for Out5, which is outside the link and
    // must still be at its factory gain.
    r = runCli(
        QStringList{"unit", "get"} + connectionArgs(unit, true) +
        QStringList{"out3.gain", "out4.gain", "out4.eq2", "out4.eq3", "out4.eq4", "out5.gain"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "out3.gain=-3.5dB\nout4.gain=-3.5dB\nout4.eq2=PK 1.00KHz -3dB Q1.40\n"
              "out4.eq3=PK 300.8Hz -2dB Q1.70\nout4.eq4=PK 812.3Hz 0dB Q1.70 bypass\n"
              "out5.gain=+0.0dB\n");

    r = runCli(QStringList{"unit", "get", "out3", "--json"} + connectionArgs(unit, false));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject doc;
    QString error;
    ASSERT_TRUE(jsonOutput(r, doc, error)) << error.toStdString() << r.out.toStdString();
    const QJsonArray parameters = doc["parameters"].toArray();
    ASSERT_FALSE(parameters.isEmpty());
    // QJsonObject equality covers all members, so this fixes the name, the text, the raw step and
    // that there is nothing else.
    EXPECT_EQ(parameters[0].toObject(),
              (QJsonObject{{"name", "out3.gain"}, {"text", "-3.5dB"}, {"step", 245}}));
    // The position of the high-pass in the list is left open. Its entry has no "step", and its
    // text keeps the frequency although the filter is off.
    bool hpf = false;
    for (const QJsonValue& p : parameters)
        hpf |= p.toObject() == QJsonObject{{"name", "out3.hpf"}, {"text", "off 19.7Hz"}};
    EXPECT_TRUE(hpf) << r.out.toStdString();
}

// Every setting is checked before the unit is reached: one bad one and nothing is sent, not
// even the good ones before it.
TEST(UnitSet, ARefusedSettingSendsNothing) {
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    // Where the name cannot be resolved or the form is wrong, the error opens with that text in
    // quotes; where only the value is refused, it opens with the plain parameter name and quotes
    // the value.
    const struct {
        QString setting;
        QString error;
    } cases[] = {
        {"out3.gian=1dB",
         "\"out3.gian\": out3 has no \"gian\" (it has gain, mute, polarity, "
         "delay, comp.threshold, comp.ratio, comp.knee, comp.attack, "
         "comp.release, hpf, lpf, eq.bypass, eq1 .. eq7)"},
        {"out7.gain=1dB", "\"out7.gain\": no channel ina, inb, out1 .. out6"},
        {"ina.eq1=PK",
         "\"ina.eq1\": ina has no \"eq1\" (it has gain, mute, polarity, "
         "gate.threshold, gate.attack, gate.release, gate.hold)"},
        {"out3.gain=20dB", "out3.gain: \"20dB\": a gain is -60dB to +12dB"},
        {"out3.gain", "\"out3.gain\": write NAME=VALUE, e.g. out3.gain=-3.5dB"},
        {"out3=on", "\"out3\": name one parameter, e.g. out3.gain"},
        {"out3.mute=maybe", "out3.mute: \"maybe\": give on or off"},
        {"ina.gate.attack=5,5ms", "ina.gate.attack: \"5,5ms\": not a valid value"},
        {"out1.eq1=PK 1000",
         "out1.eq1: \"PK 1000\": \"1000\" is no band type (PK, LS, HS, LP, "
         "HP, AP1, AP2), frequency (Hz), gain (dB), Q (Q1.41) or bypass/on"},
        {"out1.eq1=Q0", "out1.eq1: \"Q0\": \"Q0\" is not a Q"},
        {"out2.lpf=LINK/R-60dB",
         "out2.lpf: \"LINK/R-60dB\": \"LINK/R-60dB\" is no slope "
         "(BUTTER-12dB ... LINK/R-48dB), off or frequency (Hz)"},
    };
    for (const auto& c : cases) {
        // A good setting stands in front of the bad one, so a program that sent settings as it
        // parsed them would change Out1 before noticing the mistake.
        const CliResult r =
            runCli(QStringList{"unit", "set", "--verbose"} + connectionArgs(unit, false) +
                   QStringList{"out1.gain=-6dB", c.setting});
        EXPECT_EQ(r.exitCode, 2) << c.setting.toStdString();
        // With --verbose the written packets are logged to stderr, so an exact match on this
        // single line also shows that no packet was logged.
        EXPECT_EQ(r.err, "orvanta-cli: " + c.error + "; nothing was sent\n");
        EXPECT_EQ(r.out, "");
    }
    // Asked once after all the cases: Out1 still has its factory gain, so none of the runs let the
    // -6dB through.
    const CliResult r =
        runCli(QStringList{"unit", "get", "out1.gain"} + connectionArgs(unit, false));
    EXPECT_EQ(r.out, "out1.gain=+0.0dB\n");
}

// With a protection profile, settings that would hurt a driver are refused whole before anything
// is sent, unless overridden, which the output says; a change that lessens a breach goes.
TEST(UnitSet, AProtectionProfileRefusesWhatWouldHurtADriverUnlessOverridden) {
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    QTemporaryDir dir;
    // Returns the path, or an empty string when saving failed; the callers test for empty before
    // they use it.
    const auto write = [&dir](const char* name, const std::string& text) {
        const QString path = dir.filePath(name);
        return saveFile(path.toStdString(), Bytes(text.begin(), text.end())) ? path : QString();
    };
    const QString profile =
        write("hall.protect", "# the tweeter\nout5 hf min-hpf=1200Hz min-slope=24 max-gain=+0dB\n");
    const QString bad = write("bad.protect", "out5 hf\nout9 sub\n");
    ASSERT_FALSE(profile.isEmpty() || bad.isEmpty());
    const auto set = [&](const QStringList& args) {
        return runCli(QStringList{"unit", "set"} + connectionArgs(unit, false) + args);
    };

    // The factory high-pass is bypassed: a high-pass in range lessens that breach.
    CliResult r = set({"--protect", profile, "out5.hpf=LINK/R-24dB 1500Hz"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The gain on Out1 breaks no rule, but it shares the command with a high-pass at 800 Hz, below
    // 1200 Hz, and must be held back with it. The get further down checks this.
    r = set({"--protect", profile, "out1.gain=-6dB", "out5.hpf=LINK/R-24dB 800Hz"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("refused to protect the speakers: Out5: the high-pass is at "))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(
        ", below min-hpf=1200Hz; nothing was sent (--override-protection sends it anyway)\n"))
        << r.err.toStdString();
    // Two rules broken at once must both be named: a 12 dB slope against 24, and +3 dB against a
    // maximum of 0 dB.
    r = set({"--protect", profile, "out5.gain=+3dB", "out5.hpf=BUTTER-12dB"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(
        r.err.contains("less than min-slope=24; Out5: the gain is +3.0dB, above max-gain=+0.0dB"))
        << r.err.toStdString();
    // A profile that cannot be read in full stops the command, even though the setting concerns an
    // output the faulty line does not mention.
    r = set({"--protect", bad, "out1.gain=-6dB"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "orvanta-cli: " + bad +
                         ": line 2: \"out9\" is no output out1 .. out6; nothing was sent\n");
    // Out5 still has the high-pass from the one accepted set. Only the start of the frequency is
    // compared, since 1500 Hz is rounded to a step of the unit.
    r = runCli(QStringList{"unit", "get", "out1.gain", "out5.hpf"} + connectionArgs(unit, false));
    EXPECT_TRUE(r.out.startsWith("out1.gain=+0.0dB\nout5.hpf=LINK/R-24dB 1."))
        << r.out.toStdString();

    // Without --protect, the profile the editor keeps for this unit guards it.
    QDir(dir.path()).mkpath("config/orvanta/protection");
    // The stored profile is found by its name, made of transport, address, port and unit ID, so it
    // can be built only once the simulator has its port.
    const QString stored =
        QString("config/orvanta/protection/tcp-127.0.0.1-%1-id1.protect").arg(unit.tcpPort());
    ASSERT_FALSE(write(stored.toUtf8().constData(), "out5 max-gain=+0dB\n").isEmpty());
    // XDG_CONFIG_HOME points the program at the temporary directory, so the test neither reads nor
    // changes the settings of whoever runs it.
    r = runCliWith(
        {"XDG_CONFIG_HOME=" + dir.filePath("config")},
        QStringList{"unit", "set"} + connectionArgs(unit, false) + QStringList{"out5.gain=+3dB"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Out5: the gain is +3.0dB, above max-gain=+0.0dB"))
        << r.err.toStdString();

    // The same 800 Hz that was refused above now goes out with exit code 0, but the output still
    // has to name the rule that was broken.
    r = set({"--protect", profile, "--override-protection", "out5.hpf=LINK/R-24dB 800Hz"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\nprotection overridden: Out5: the high-pass is at "))
        << r.out.toStdString();
}

// A restore onto a protected unit judges every stored preset and asks for a silent source; a
// recall reads the stored preset and judges it before the unit runs it.
TEST(UnitRecall, AProtectedUnitJudgesEveryPresetARestoreWritesAndEachRecall) {
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    QTemporaryDir dir;
    const QString profile = dir.filePath("hall.protect"), file = dir.filePath("hall.unt");
    const std::string text = "out5 hf min-hpf=1200Hz\n";
    ASSERT_TRUE(saveFile(profile.toStdString(), Bytes(text.begin(), text.end())));
    LUnitControl memory;
    // Builds a stored preset from factory defaults with only the high-pass of Out5 changed. Slots
    // count from 1 and the arrays from 0, hence slot - 1. Slope 10 is what the program later
    // prints as LINK/R-24dB.
    const auto storeIn = [&memory](int slot, double highPassHz) {
        PresetRecord rec = FactoryDefaults();
        rec.output(4).setCrossover({std::uint16_t(scales::hzToStep(highPassHz)),
                                    rec.output(4).crossover().highCutFreq, 10,
                                    rec.output(4).crossover().highCutSlope});
        StoredSlot& s = memory.slots[std::size_t(slot - 1)];
        s.number = std::uint8_t(slot);
        std::copy(rec.bytes.begin(), rec.bytes.end(), s.image.begin());
        // Must follow the copy, which would otherwise overwrite this first byte with that of the
        // record.
        s.image[0] = 0xFF;
        memory.slotUsed[std::size_t(slot - 1)] = 1;
    };
    // Slot 1 keeps the profile's 1200 Hz minimum and slot 2 breaks it, so a check that stopped at
    // the first preset would miss the breach.
    storeIn(1, 1500);
    storeIn(2, 800);
    ASSERT_TRUE(saveFile(file.toStdString(), buildUnitFile(memory)));
    const auto cli = [&](const char* sub, const QStringList& args) {
        return runCli(QStringList{"unit", sub} + connectionArgs(unit, false) +
                      QStringList{"--protect", profile} + args);
    };

    CliResult r = cli("restore", {file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("refused to protect the speakers: U02 Out5: the high-pass is at "))
        << r.err.toStdString();
    // Overriding the profile is not enough for a restore: the silenced source has to be confirmed
    // by an option of its own.
    r = cli("restore", {"--override-protection", file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(
        r.err.contains("silence the source first and say so with --source-silenced; "
                       "nothing was sent\n"))
        << r.err.toStdString();
    r = cli("restore", {"--override-protection", "--source-silenced", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\nprotection overridden: U02 Out5: the high-pass is at "))
        << r.out.toStdString();

    // The unit restarted with its factory parameters (the high-pass bypassed): the safe preset
    // is recalled, after which the other would lower the high-pass and is not.
    r = cli("recall", {"U01"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("recalled U01")) << r.out.toStdString();
    // The slot is given as a bare number here and as U01 above; both forms are accepted. Its 800
    // Hz would replace the 1500 Hz now running, so this is a new breach.
    r = cli("recall", {"2"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("refused to protect the speakers: Out5: the high-pass is at "))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith("; nothing was sent (--override-protection sends it anyway)\n"))
        << r.err.toStdString();
    // The high-pass of U01 is still in force, so the refused recall did not reach the running
    // parameters.
    r = runCli(QStringList{"unit", "get", "out5.hpf"} + connectionArgs(unit, false));
    EXPECT_TRUE(r.out.startsWith("out5.hpf=LINK/R-24dB 1.5")) << r.out.toStdString();

    // An empty slot and a number out of range are told apart: U05 is a valid name without a
    // preset, while U31 is no name at all.
    r = cli("recall", {"U05"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.endsWith(": U05 holds no preset; nothing was sent\n")) << r.err.toStdString();
    r = cli("recall", {"U31"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("\"U31\" is no preset: give 0 .. 30, F00 or U01 .. U30"))
        << r.err.toStdString();
}

// A protected apply that a dropped link cuts short leaves its journal: every later command says
// so, and "unit resume" finishes the load, or mutes what is unsafe, and clears it.
TEST(UnitResume, ALoadTheLinkCutShortIsSaidAndFinishedOrMadeSafe) {
    QTemporaryDir dir;
    const QString profile = dir.filePath("hall.protect"), show = dir.filePath("show.prs");
    const std::string text = "out5 hf min-hpf=1200Hz\n";
    ASSERT_TRUE(saveFile(profile.toStdString(), Bytes(text.begin(), text.end())));
    // The two changes serve as marks for the end of the test: once the load is finished, Out5 must
    // have its high-pass at 1500 Hz and Out3 its gain of -6 dB.
    PresetRecord target = FactoryDefaults();
    target.output(4).setCrossover(
        {std::uint16_t(scales::hzToStep(1500)), target.output(4).crossover().highCutFreq, 10, 0});
    target.output(2).setGain(std::uint16_t(scales::channelGainToStep(-6)));
    ASSERT_TRUE(saveFile(show.toStdString(), buildPresetFile(target)));
    const QStringList env{"XDG_CONFIG_HOME=" + dir.filePath("config")};

    // The unit closes the link part way through the file's commands.
    SimProcess cut;
    // As in the plain apply above, 46 of the 80 replies go to the connect, so the link closes
    // among the file's commands.
    ASSERT_TRUE(cut.start({"--close-after", "80"}));
    CliResult r = runCliWith(env, QStringList{"unit", "apply"} + connectionArgs(cut, false) +
                                      QStringList{"--protect", profile, show});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("; the protected load did not finish")) << r.err.toStdString();
    const QString journal = dir.filePath(
        QString("config/orvanta/journal/tcp-127.0.0.1-%1-id1.load").arg(cut.tcpPort()));
    EXPECT_TRUE(QFile::exists(journal));

    // The next connect finds it: here a unit that answers everything, given the same journal.
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    // Journals are named after the connection, and the second simulator has a port of its own.
    // Copying the file under the new name makes the program take it for this unit's unfinished
    // load.
    const QString here = dir.filePath(
        QString("config/orvanta/journal/tcp-127.0.0.1-%1-id1.load").arg(unit.tcpPort()));
    ASSERT_TRUE(QFile::copy(journal, here));
    const auto cli = [&](const char* sub, const QStringList& args) {
        return runCliWith(env, QStringList{"unit", sub} + connectionArgs(unit, false) + args);
    };
    // Even a command that only reads has to report the unfinished load, with the file it came from
    // and the way to finish it.
    r = cli("info", {});
    EXPECT_TRUE(r.err.contains("a protected load onto this unit did not finish (apply " + show +
                               "); unit resume finishes it"))
        << r.err.toStdString();
    r = cli("resume", {"--protect", profile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("finished apply " + show + " (")) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(here));
    // Both marked values have arrived, and Out5 is not left muted after the load was finished.
    r = cli("get", {"out5.hpf", "out3.gain", "out5.mute"});
    EXPECT_TRUE(r.out.startsWith("out5.hpf=LINK/R-24dB 1.5")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\nout3.gain=-6.0dB\nout5.mute=off\n")) << r.out.toStdString();
    // The journal was removed with the finished load, so a second resume finds nothing to do and
    // says so.
    r = cli("resume", {"--protect", profile});
    EXPECT_EQ(r.out.toStdString(), "TCP 127.0.0.1:" + std::to_string(unit.tcpPort()) +
                                       ": no load was left unfinished\n");

    // Made safe instead: the output whose rule is broken is muted.
    ASSERT_TRUE(QFile::copy(journal, here));
    // Turning the high-pass off breaks the profile's rule on purpose; this run is given no
    // --protect, so the setting goes through.
    ASSERT_EQ(cli("set", {"out5.hpf=off"}).exitCode, 0);
    r = cli("resume", {"--protect", profile, "--mute-broken"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only Out5 has a rule, so a single mute command is expected, and the load itself is not sent
    // again.
    EXPECT_EQ(r.out, "muted Out5 (1 command)\n");
    EXPECT_EQ(cli("get", {"out5.mute"}).out, "out5.mute=on\n");
    EXPECT_FALSE(QFile::exists(here));
}

// "unit get" prints a delay as the Delay page shows it, and "unit set" takes that text back.
TEST(UnitGet, DelaysReadAsTheDelayPageShowsThem) {
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    // Mixes the accepted spellings: one decimal, none, and a space before the unit. All come back
    // with three decimals, and Out4, which was not set, reads zero.
    CliResult r =
        runCli(QStringList{"unit", "set"} + connectionArgs(unit, false) +
               QStringList{"out1.delay=1.5ms", "out2.delay=680ms", "out3.delay=0.979 ms"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runCli(QStringList{"unit", "get", "out1.delay", "out2.delay", "out3.delay", "out4.delay"} +
               connectionArgs(unit, false));
    EXPECT_EQ(r.out,
              "out1.delay=1.500 ms\nout2.delay=680.000 ms\nout3.delay=0.979 ms\n"
              "out4.delay=0.000 ms\n");
}

}  // namespace
