// The fault matrix: every fault the simulator can inject, at every transfer step, over TCP and over
// a pseudo-terminal. One table of faults, one of steps, one fixture. The faults start with the
// step's first request (--faults-from), so the connect before it runs clean. Reply timeouts are
// capped for the run, so a case that only waits for a silent unit costs a fraction of a second.
//
// Each case checks what a user relies on: the session settles within a stated time (no hang),
// either with the step done and its data right, or back off line with the user told why (a
// broken-link notice, an information message, a failed scan or a timed-out unlock) and the
// model as it was before the step. Nothing is left half open: no progress window, the main
// window enabled, and on line the unit still answers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "e2e/session_harness.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"

using namespace orv;
using namespace orv::test;

namespace {

// Every reply timeout of the session is capped at this; "just under" and "just over" are taken
// from it with room for a loaded machine: a reply later than the timeout brings a re-send, and
// the report of a lost unit comes at the second timeout, so "over" sits well between the two.
constexpr std::uint32_t kTimeoutCapMs = 300;
constexpr int kUnderMs = 150, kOverMs = 380;
// A case settles well within this (a silent step: two waits, the link-broken delay, the unlock's
// three seconds of verdict checks; a preset file with every third reply lost: a timeout for each,
// some 20 s); past it the session hangs.
constexpr int kSettleMs = 45000;
// A unit that answers every request late costs the latency per request (and, over the timeout, a
// re-send), with the level polls in between: a copy, which reads the whole unit again, takes
// about half a minute, a preset file some 20 s, and on a loaded machine twice that. Slow, but
// moving.
constexpr int kSlowUnitSettleMs = 120000;

enum class Step {
    Identify,
    ParamUpload,
    UnitUpload,
    UnitDownload,
    Store,
    Recall,
    Copy,
    Lock,
    Unlock,
    PresetFile
};
enum class Outcome { Done, Fails, Either };

struct StepInfo {
    Step step;
    const char* name;
    int firstCode;   // the step's first request: the faults start with it (-1: from the start)
    int keyCode;     // the request whose reply carries the step: silenced or only acknowledged
    int closeAfter;  // replies of the step after which the connection closes
    int endCode;     // the request after the step, which ends the faults (-1: none)
};

struct Fault {
    const char* name;
    QStringList args;  // "%key" stands for the step's key code
    Outcome outcome;   // over a pseudo-terminal; TCP may differ (tcpOutcome)
    Outcome tcpOutcome;
    // A unit keeps its checksum rule for the whole connection: such a fault never ends.
    bool wholeConnection = false;
};

int presetFileCode() {
    return presetApplyCommands(1, FactoryDefaults()).front().code;
}

// Most steps end with a poll (code 0x12) once their last reply is in.
const StepInfo kSteps[] = {
    {Step::Identify, "Identify", -1, code::kIdentify, 2, code::kSlotTable},
    {Step::ParamUpload, "ParamUpload", code::kReadLiveChunk, code::kReadLiveChunk, 2, code::kPoll},
    {Step::UnitUpload, "UnitUpload", code::kReadEeprom, code::kReadSlotChunk, 2, code::kPoll},
    {Step::UnitDownload, "UnitDownload", code::kFactoryReset, code::kDownload, 2, -1},
    {Step::Store, "Store", code::kPresetName, code::kStore, 1, code::kPoll},
    {Step::Recall, "Recall", code::kRecall, code::kRecall, 2, code::kPoll},
    {Step::Copy, "Copy", code::kCopyChannel, code::kCopyChannel, 2, code::kPoll},
    {Step::Lock, "Lock", code::kSetLock, code::kSetLock, 1, -1},
    {Step::Unlock, "Unlock", code::kPassSubmit, code::kPassSubmit, 1, code::kSlotTable},
    // -2: the preset file's first command.
    {Step::PresetFile, "PresetFile", -2, -2, 2, code::kPoll},
};

const Fault kFaults[] = {
    {"None", {}, Outcome::Done, Outcome::Done},
    {"SilentKeyCode", {"--silent", "%key"}, Outcome::Fails, Outcome::Fails},
    {"AckOnlyKeyCode", {"--ack-only", "%key"}, Outcome::Fails, Outcome::Fails},
    {"DropEvery3", {"--drop-every", "3"}, Outcome::Done, Outcome::Done},
    {"GarbleEvery2", {"--garble", "2"}, Outcome::Done, Outcome::Done},
    {"SplitInTwo", {"--split"}, Outcome::Done, Outcome::Done},
    // Over the network a read of five bytes or fewer asks for a repeat, so one-byte pieces never
    // make a reply there; whether the editor's reads catch several at once depends on the load.
    {"SplitIntoBytes", {"--split-bytes"}, Outcome::Done, Outcome::Either},
    {"LatencyUnderTimeout", {"--latency", QString::number(kUnderMs)}, Outcome::Done, Outcome::Done},
    // Each request is sent again and the late answer taken; only the connect, which allows no
    // re-send, gives up.
    {"LatencyOverTimeout", {"--latency", QString::number(kOverMs)}, Outcome::Done, Outcome::Done},
    {"ForeignSender", {"--sender", "9"}, Outcome::Fails, Outcome::Fails},
    {"CloseMidTransfer", {"--close-after", "%close"}, Outcome::Fails, Outcome::Fails},
    {"DuplicateReplies", {"--duplicate-replies"}, Outcome::Done, Outcome::Done},
    {"FlipBitEvery3", {"--flip-bit-every", "3"}, Outcome::Done, Outcome::Done},
    {"RandomCodeEvery3", {"--random-code", "3"}, Outcome::Done, Outcome::Done},
    // From the first reply on, the editor learns the unit's way; mid-connection it is damage.
    {"OddChecksum", {"--odd-checksum"}, Outcome::Fails, Outcome::Fails, true},
    // The other rule is learnt over several replies and then kept checking: flipped bits are
    // still caught. A unit with a rule of its own has every data reply read twice.
    {"OddChecksumAndFlips",
     {"--odd-checksum", "--flip-bit-every", "7"},
     Outcome::Fails,
     Outcome::Fails,
     true},
    {"OwnChecksumAndFlips",
     {"--own-checksum", "--flip-bit-every", "7"},
     Outcome::Fails,
     Outcome::Fails,
     true},
    // Every reply twice as well: a repeated copy is never the one that confirms a reply.
    {"OwnChecksumRepeatsAndFlips",
     {"--own-checksum", "--duplicate-replies", "--flip-bit-every", "7"},
     Outcome::Fails,
     Outcome::Fails,
     true},
    // Over the network the last piece of a reply may be a read of five bytes or fewer.
    {"SmallPieces", {"--pieces", "6-20"}, Outcome::Done, Outcome::Done},
    // Frames nobody asked for, without pause, from the step's first request: the link ends with
    // the cause. The simulator floods only a network connection.
    {"Flood", {"--flood"}, Outcome::Done, Outcome::Fails},
    // Replies that lack part of what was asked are asked for again; noise before them is dropped.
    {"ShortEvery3", {"--short-every", "3"}, Outcome::Done, Outcome::Done},
    {"JunkBeforeReplies", {"--junk-before", "7"}, Outcome::Done, Outcome::Done},
    {"LockedUnit", {"--lock", "AB12"}, Outcome::Done, Outcome::Done},
};

struct Case {
    StepInfo step;
    Fault fault;
    bool serial;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << (c.serial ? "Pty " : "Tcp ") << c.step.name << " " << c.fault.name;
}

// Where a step's outcome differs from its fault's rule, and why.
Outcome expected(const Case& c) {
    const Step s = c.step.step;
    const std::string f = c.fault.name;
    // Setting the lock ends the connection by design, whatever the unit answers, once the new
    // password has gone out.
    if (s == Step::Lock && f != "None") return Outcome::Either;
    // Locked, the unit answers every step but changes nothing; the editor cannot tell.
    if (f == "LockedUnit" && s != Step::Identify && s != Step::ParamUpload && s != Step::Unlock)
        return Outcome::Either;
    if (s == Step::Identify && (f == "OddChecksum" || f == "OddChecksumAndFlips" ||
                                f == "OwnChecksumAndFlips" || f == "OwnChecksumRepeatsAndFlips"))
        return Outcome::Done;
    if (s == Step::Identify && f == "LatencyOverTimeout") return Outcome::Fails;
    // Steps of a few quick round trips may be over before the flood's first burst (the faults
    // end with them): its frames are then dropped and the step done.
    if (f == "Flood" && !c.serial && (s == Step::Identify || s == Step::Store))
        return Outcome::Either;
    // A plain acknowledge is these steps' own answer.
    if (f == "AckOnlyKeyCode" &&
        (s == Step::Store || s == Step::Recall || s == Step::Copy || s == Step::PresetFile))
        return Outcome::Done;
    return c.serial ? c.fault.outcome : c.fault.tcpOutcome;
}

Bytes fileBytes(const QString& path) {
    Bytes bytes;
    if (!readWholeFile(path.toStdString(), bytes)) bytes.clear();
    return bytes;
}

// A unit file holding U05 only.
UnitFileContent unitFileWithU05() {
    LUnitControl unit;
    unit.slotUsed[4] = 1;
    unit.slots[4].number = 5;
    unit.slots[4].image[0] = 0xFF;
    unit.slots[4].image[40] = 0x5A;
    UnitFileContent content;
    EXPECT_EQ(parseUnitFile(buildUnitFile(unit), content), FileResult::Ok);
    return content;
}

class FaultMatrix : public ::testing::TestWithParam<Case> {
  protected:
    QStringList simArgs(const Case& c) const {
        QStringList args{"--slots", "2", "--dump-unit-file", dump_};
        if (c.serial) args << "--pty";
        const int key = c.step.keyCode == -2 ? presetFileCode() : c.step.keyCode;
        for (QString a : c.fault.args) {
            a.replace("%key", QString::number(key));
            a.replace("%close", QString::number(c.step.closeAfter));
            args << a;
        }
        if (c.step.step == Step::Unlock && !args.contains("--lock"))
            args << "--lock"
                 << "AB12";
        const int first = c.step.firstCode == -2 ? presetFileCode() : c.step.firstCode;
        if (first >= 0) args << "--faults-from" << QString::number(first);
        if (c.step.endCode >= 0 && !c.fault.wholeConnection)
            args << "--faults-until" << QString::number(c.step.endCode);
        return args;
    }

    QTemporaryDir dir_;
    QString dump_ = dir_.filePath("unit.unt");
};

TEST_P(FaultMatrix, SettlesCleanlyWithinItsTime) {
    const Case& c = GetParam();
    const Step s = c.step.step;
    SimProcess sim;
    ASSERT_TRUE(sim.start(simArgs(c))) << sim.errorText().toStdString();
    Harness h;
    LinkTimings timings = h.session.linkTimings();
    timings.replyTimeoutCapMs = kTimeoutCapMs;
    // A reply leaves its packet pending: with nothing new to send, the worker sends it again
    // after one timeout and gives up after the second; the idle poll comes in between, as the
    // unit's two-second poll does against its one-second timeout.
    timings.idlePollMs = kTimeoutCapMs * 3 / 2;
    h.session.SetLinkTimings(timings);
    // On a failure, the conversation is shown.
    struct Trace {
        const Harness& h;
        QStringList args;
        ~Trace() {
            if (!::testing::Test::HasFailure()) return;
            std::string lines;
            for (const QString& line : h.lines) lines += line.left(100).toStdString() + "\n";
            for (const std::string& info : h.screen.infos) lines += "SHOWN " + info + "\n";
            lines += "link broken " + std::to_string(h.screen.linkBroken) + ", shown " +
                     std::to_string(h.screen.showLinkBroken) + ", last link event " +
                     std::to_string(h.session.lastLinkEvent()) + "\n";
            ADD_FAILURE() << "unit-sim " << args.join(' ').toStdString() << "\n" << lines;
        }
    } trace{h, simArgs(c)};
    h.model.setGain(3, 111);  // differs from the unit: a replaced model shows
    const bool locked = std::string(c.fault.name) == "LockedUnit" || s == Step::Unlock;
    const bool connectStep = s == Step::Identify || s == Step::ParamUpload;

    // The work-mode reply says the unit is locked. (The prompt itself follows a second later,
    // unless an acknowledge of the idle poll ends the wait for a password first: with these
    // short timeouts the poll comes early.)
    bool sawLocked = false;
    QObject::connect(&h.session, &LDeviceSession::replyHandled, [&] {
        sawLocked = sawLocked || h.session.transferStep() == TransferStep::Locked;
    });
    if (!connectStep) {
        // On line first (faults not yet armed), levels flowing, as a user would be.
        h.connect(sim, c.serial);
        if (locked) {
            ASSERT_TRUE(waitFor([&] { return sawLocked; }));
        } else {
            ASSERT_TRUE(waitFor([&] { return h.screen.loaded > 0; }));
            ASSERT_TRUE(h.levelsFlowing());
        }
        h.screen.dialogVisible = false;
    }
    const int settleMs =
        std::string(c.fault.name).rfind("Latency", 0) == 0 ? kSlowUnitSettleMs : kSettleMs;
    const PresetRecord before = h.model.live;
    const int loadedBefore = h.screen.loaded;
    QElapsedTimer clock;
    clock.start();

    std::function<bool()> done;
    PresetRecord fileRecord = FactoryDefaults();
    fileRecord.output(1).setGain(200);
    const Bytes presetFile = buildPresetFile(fileRecord);
    switch (s) {
        case Step::Identify:
        case Step::ParamUpload:
            h.connect(sim, c.serial);
            done = [&] { return h.screen.loaded > 0 || (locked && sawLocked); };
            break;
        case Step::UnitUpload:
            h.screen.unitFilePath = dir_.filePath("backup").toStdString();
            // Locked, the unit's slot table was never read: nothing is stored to back up.
            if (locked) {
                EXPECT_STREQ(h.session.StartUnitUpload(), "SID_INFO_NO_SAVE_EXIST");
                return;
            }
            ASSERT_EQ(h.session.StartUnitUpload(), nullptr);
            done = [&] { return !h.screen.written.empty(); };
            break;
        case Step::UnitDownload:
            ASSERT_EQ(h.session.StartUnitDownload(unitFileWithU05()), nullptr);
            done = [] { return false; };  // it ends off line by design
            break;
        case Step::Store:
            h.session.Store(1, "Matrix        ");
            done = [&] { return h.screen.progressPos == 2 && !h.screen.progressOpen; };
            break;
        case Step::Recall:
            ASSERT_EQ(h.session.Recall(2), nullptr);
            done = [&] { return h.screen.loaded > loadedBefore; };
            break;
        case Step::Copy:
            sendRaw(h.session, CM_MCS_DELAY(1, 2, 480), true);
            h.session.CopyChannel(2, 4, true);
            done = [&] { return h.screen.loaded > loadedBefore; };
            break;
        case Step::Lock:
            h.session.SetLock("ZZ99");
            done = [] { return false; };  // it ends off line by design
            break;
        case Step::Unlock:
            h.session.SubmitPassword("AB12");
            done = [&] { return h.screen.loaded > loadedBefore; };
            break;
        case Step::PresetFile: {
            const Byte* body = nullptr;
            ASSERT_EQ(checkPresetFile(presetFile, &body), FileResult::Ok);
            h.session.SendPresetFile(body);
            done = [&] { return !h.screen.progressOpen && !h.session.waitingForLevelReport(); };
            break;
        }
    }
    const auto offLine = [&] { return h.session.link() == nullptr && !h.session.online(); };
    const bool settled = waitFor(
        [&] {
            return (done() && (h.session.transferStep() == TransferStep::None || locked) &&
                    !h.screen.progressOpen) ||
                   offLine();
        },
        settleMs);
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(settled) << "hangs: step " << static_cast<int>(h.session.transferStep())
                         << ", progress " << h.screen.progressOpen << ", link "
                         << (h.session.link() != nullptr);
    EXPECT_LT(elapsed, settleMs);

    // Nothing half open.
    EXPECT_FALSE(h.screen.progressOpen);
    EXPECT_TRUE(h.screen.mainEnabled);
    const bool told =
        h.screen.showLinkBroken > 0 || !h.screen.infos.empty() ||
        std::count(h.screen.scanResults.begin(), h.screen.scanResults.end(), false) > 0 ||
        (!h.screen.unlock.empty() && h.screen.unlock.back() == LDeviceScreen::Unlock::TimedOut);
    const bool endsOffLineByDesign = s == Step::UnitDownload || s == Step::Lock;
    bool ok = offLine() ? (endsOffLineByDesign && !told) : done();

    if (offLine()) {
        EXPECT_FALSE(h.session.identified());
        EXPECT_EQ(h.session.transferStep(), TransferStep::None);
        if (!ok) {
            EXPECT_TRUE(told) << "off line without a word to the user";
            // A failed transfer leaves the model as it was; a preset file is the user's own edit,
            // applied before it is sent, and the broken-link notice says the unit may lack it.
            if (s != Step::PresetFile && s != Step::Store) {
                EXPECT_EQ(h.model.live, before);
            }
        }
    } else if (!locked || s == Step::Unlock) {
        // On line: the unit still answers, or the link breaks cleanly now.
        const int seen = h.screen.levelCount;
        EXPECT_TRUE(waitFor([&] { return h.screen.levelCount > seen || offLine(); }, kSettleMs));
    }

    // Done means the data is right.
    h.session.Disconnect();
    ASSERT_TRUE(sim.stop());
    if (ok) {
        UnitFileContent unit;
        const bool dumped = parseUnitFile(fileBytes(dump_), unit) == FileResult::Ok;
        switch (s) {
            case Step::Identify:
            case Step::ParamUpload:
                if (!locked) {
                    EXPECT_EQ(h.model.live, FactoryDefaults());
                }
                break;
            case Step::UnitUpload: {
                ASSERT_TRUE(h.screen.written[0].second);
                UnitFileContent backup;
                ASSERT_EQ(parseUnitFile(fileBytes(dir_.filePath("backup.unt")), backup),
                          FileResult::Ok);
                ASSERT_TRUE(dumped);
                EXPECT_EQ(backup.records[1], unit.records[1]);
                EXPECT_EQ(backup.header, unit.header);
                break;
            }
            case Step::UnitDownload:
                ASSERT_TRUE(dumped);
                if (!locked) {
                    EXPECT_TRUE(unit.stored(4));
                    EXPECT_EQ(unit.records[4], unitFileWithU05().records[4]);
                }
                break;
            case Step::Store:
                ASSERT_TRUE(dumped);
                if (!locked) {
                    EXPECT_TRUE(unit.stored(0));
                }
                break;
            case Step::Recall:
                EXPECT_EQ(h.model.live.presetName(), locked ? "Default Preset" : "Sim Preset 02 ");
                break;
            case Step::Copy:
                if (!locked) {
                    EXPECT_EQ(h.model.delay(4), 480);
                }
                break;
            case Step::Unlock:
                EXPECT_EQ(h.screen.unlock.back(), LDeviceScreen::Unlock::Accepted);
                EXPECT_EQ(h.model.live, FactoryDefaults());
                break;
            case Step::Lock:
            case Step::PresetFile:
                break;
        }
    }
    switch (expected(c)) {
        case Outcome::Done:
            EXPECT_TRUE(ok) << "failed, told: " << told;
            break;
        case Outcome::Fails:
            EXPECT_FALSE(ok) << "done, though the unit misbehaved";
            break;
        case Outcome::Either:
            break;
    }
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (bool serial : {false, true})
        for (const StepInfo& s : kSteps)
            for (const Fault& f : kFaults) out.push_back({s, f, serial});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Matrix, FaultMatrix, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return std::string(p.param.serial ? "Pty" : "Tcp") + "_" +
                                    p.param.step.name + "_" + p.param.fault.name;
                         });

}  // namespace
