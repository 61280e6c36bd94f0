/*
 * Carries out one command on one unit, from checking its input to disconnecting. start() checks
 * the file or arguments and connects; after that the session's events drive the job, and the first
 * parametersLoaded begins the work of the requested kind. Kinds that change the unit are judged
 * against a protection profile before they send. A step that returns false has already called
 * finish, so its caller only returns. Each ending goes through finish, which sets done_; steps
 * that run later from the event loop test it before sending. A journal marks a protected load as
 * unfinished until all its commands are answered.
 */
#include "device/device_job.h"

#include <QAbstractSocket>
#include <QTimer>
#include <chrono>
#include <utility>

#include "device/file_fault.h"
#include "device/file_save.h"
#include "device/protection_store.h"
#include "device/unit_text.h"
#include "model/file_codec.h"
#include "model/param_ranges.h"
#include "model/protection_order.h"
#include "model/record_diff.h"
#include "model/scales.h"
#include "model/unit_file_check.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"

namespace orv {

// Sets up the session without opening a link; connectUnit does that. The two timers measure
// different things: onReplyHandled restarts the watchdog, so it limits the silence between handled
// replies, while the deadline runs on from start(). With a timeout of 10 s and a deadline of 60 s,
// a reply every 9 s keeps the watchdog quiet, yet the job still ends at 60 s.
DeviceJob::DeviceJob(JobRequest request, JobProgress& progress)
    : request_(std::move(request)),
      screen_(*this, progress, request_.connection),
      session_(model_, screen_) {
    session_.setTrafficLog(&log_);
    session_.SetUnitId(request_.unitId);
    session_.SetProtection(request_.protection);
    // No meters here: level queries would only be traffic between the steps of a transfer.
    session_.SetPollLevels(false);
    connect(&session_, &LDeviceSession::replyHandled, this, &DeviceJob::onReplyHandled);
    connect(&session_, &LDeviceSession::replyIgnored, this, &DeviceJob::onReplyIgnored);
    connect(&session_, &LDeviceSession::otherUnitAnswered, this,
            [this](int sender) { foreignSender_ = sender; });
    connect(&session_, &LDeviceSession::packetWritten, this, &DeviceJob::onPacketWritten);
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(request_.timeoutSeconds * 1000);
    connect(&watchdog_, &QTimer::timeout, this, &DeviceJob::onNoProgress);
    deadline_.setSingleShot(true);
    deadline_.setInterval(std::chrono::seconds(request_.deadlineSeconds));
    connect(&deadline_, &QTimer::timeout, this, &DeviceJob::onDeadline);
}

// Replaces the rules for the rest of the job. Clearing storedProtection makes a later
// loadStoredProtection keep this profile instead of reading the unit's own file, so a profile set
// here before the parameters arrive is the one the change is judged by.
void DeviceJob::protect(const ProtectionProfile& profile, bool overrideProtection) {
    request_.protection = profile;
    request_.overrideProtection = overrideProtection;
    request_.storedProtection = false;
    // The edit path orders what it sends by it; the job judges the whole change itself.
    session_.SetProtection(profile);
}

// Settles which rules apply, and so has to run before anything is judged or sent. The stored
// profile is looked up by link and unit ID. One that cannot be loaded refuses the job, because
// going on would drop rules the user relies on; an empty one only raises a notice and the job
// continues unchecked.
bool DeviceJob::loadStoredProtection() {
    // A change that nothing guards is said to be so: the user may believe a profile is there.
    if (!request_.storedProtection) {
        if (request_.protection.empty())
            Q_EMIT notice(request_.connection +
                          ": the protection profile names no rules; nothing is checked");
        return true;
    }
    ProtectionProfile profile;
    std::string error;
    const QString path = protectionProfilePath(request_.target, session_.unitId());
    if (!loadProtectionProfile(path, profile, error)) {
        finish(JobOutcome::Refused, request_.connection + ": the unit's protection profile " +
                                        error + "; nothing was sent");
        return false;
    }
    if (profile.empty())
        Q_EMIT notice(request_.connection + ": no protection profile guards this unit (none in " +
                      path.toStdString() + "); nothing is checked (see --protect)");
    protect(profile, request_.overrideProtection);
    return true;
}

// Judges the record the unit would end up with against the live one, so the verdict covers the
// change as a whole and not its single edits. The breaches go into the result even when they are
// overridden; in that case `note` receives the text for the final report. Call it before
// openJournal and before the first command, since its refusal says that nothing was sent.
bool DeviceJob::protectionAllows(const PresetRecord& after, std::string& note) {
    std::vector<ProtectionBreach> breaches =
        protectionWorsened(request_.protection, model_.live, after);
    if (breaches.empty()) return true;
    std::string list;
    for (const ProtectionBreach& b : breaches) list += (list.empty() ? "" : "; ") + b.text;
    result_.breaches = std::move(breaches);
    if (request_.overrideProtection) {
        note = "protection overridden: " + list;
        return true;
    }
    finish(JobOutcome::Refused, request_.connection + ": refused to protect the speakers: " + list +
                                    "; nothing was sent");
    return false;
}

DeviceJob::~DeviceJob() {
    // Covers a job destroyed while it still runs, and one destroyed after finish but before its
    // deferred disconnect: that timer is bound to this object and does not fire once it is gone.
    session_.Disconnect();
}

void DeviceJob::start() {
    // A deadline of 0 means none. It is armed before the input is read, so it covers the whole
    // command. A refusal in loadInput still reports through the event loop, because finish defers
    // its signal; `finished` is therefore not emitted from inside start().
    if (request_.deadlineSeconds > 0) deadline_.start();
    if (!loadInput()) return;
    connectUnit();
}

// Refuses whatever can be judged without the unit, so that bad input costs no connection. Get and
// Set have names and values to check, Restore and Apply have a file, and the other kinds pass
// straight through.
bool DeviceJob::loadInput() {
    if (request_.kind == JobKind::Get || request_.kind == JobKind::Set) return checkParameters();
    if (request_.kind != JobKind::Restore && request_.kind != JobKind::Apply) return true;
    const std::string& path = request_.file;
    const bool unitFile = request_.kind == JobKind::Restore;
    // A file longer than a unit file is none, so one byte past that size tells; a preset file is
    // read one byte past its size for the same reason.
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path, (unitFile ? kUnitFileSize : kPresetFileSize) + 1, file, size,
                       reason)) {
        finish(JobOutcome::Refused, path + ": " + reason);
        return false;
    }
    if (unitFile) {
        // The whole file is checked before the unit is reached: a restore starts by erasing the
        // unit's stored presets.
        const std::string fault = loadUnitFile(file, size, unitFile_);
        std::vector<std::string> ranges;
        if (fault.empty())
            for (const UnitRangeFault& f : unitFileRangeFaults(unitFile_, request_.clamp))
                ranges.push_back(f.text());
        return acceptRanges(path, fault, ranges);
    }
    presetFile_ = std::move(file);
    const FileResult r = size == kPresetFileSize ? checkPresetFile(presetFile_, &presetBody_)
                                                 : FileResult::WrongSize;
    if (r != FileResult::Ok) {
        finish(JobOutcome::Refused,
               path + ": " + fileFaultText(r, std::size_t(size), "preset file", kPresetFileSize) +
                   "; nothing was sent");
        return false;
    }
    // The range check works on the layout of a record, so the file's body is first laid into a
    // fresh one. The bounds 2 and kPresetFileRecordEnd limit the check to the bytes the file
    // supplies; the rest of this record is only filler and must not raise faults.
    PresetRecord rec;
    applyPresetBody(presetBody_, rec);
    std::vector<std::string> ranges;
    // clampRanges corrects the record itself and reports what it changed, while rangeFaults only
    // reports. The copy below brings the record's bytes back into the file's buffer: record byte 2
    // lands at kSignatureSize, byte 3 at kSignatureSize + 1, and so on.
    const auto faults = request_.clamp ? clampRanges(rec.bytes.data(), 2, kPresetFileRecordEnd)
                                       : rangeFaults(rec.bytes.data(), 2, kPresetFileRecordEnd);
    for (const RangeFault& f : faults) ranges.push_back(f.text());
    // The body starts with record byte 2.
    std::copy(rec.bytes.begin() + 2, rec.bytes.begin() + kPresetFileRecordEnd,
              presetFile_.begin() + kSignatureSize);
    return acceptRanges(path, "", ranges);
}

// A file with values beyond the unit's ranges is refused, naming them, unless --clamp brought
// them into range: then it goes on, and says which it changed.
bool DeviceJob::acceptRanges(const std::string& path, const std::string& fault,
                             const std::vector<std::string>& ranges) {
    // A fault in the file itself comes before the ranges, and --clamp does not lift it: clamping
    // can mend values, not a damaged or foreign file.
    if (!fault.empty()) {
        finish(JobOutcome::Refused, path + ": " + fault + "; nothing was sent");
        return false;
    }
    if (ranges.empty()) return true;
    // Keeps the message readable for a file with many bad values. With 11 of them the first eight
    // are named, followed by "and 3 more"; with exactly eight there is no such tail.
    constexpr std::size_t kNamed = 8;
    std::string list;
    for (std::size_t i = 0; i < ranges.size() && i < kNamed; ++i)
        list += (i ? "; " : "") + ranges[i];
    if (ranges.size() > kNamed) list += "; and " + std::to_string(ranges.size() - kNamed) + " more";
    if (request_.clamp) {
        Q_EMIT notice(path + ": brought into the unit's range: " + list);
        return true;
    }
    finish(JobOutcome::Refused, path + ": values beyond the unit's range: " + list +
                                    "; nothing was sent (--clamp brings them into range)");
    return false;
}

void DeviceJob::connectUnit() {
    screen_.setConnecting(true);
    // Started before the connection is opened, so that a link on which nothing is ever handled
    // still ends the job after the timeout.
    watchdog_.start();
    if (request_.target.kind == LinkKindTag::None) {
        finish(JobOutcome::Refused, "no connection given");
        return;
    }
    session_.Connect(request_.target);
}

// Only gathers evidence for the wording of a later failure. An ignored reply does not restart the
// watchdog, so a unit that sends nothing but unusable replies still runs into the timeout.
void DeviceJob::onReplyIgnored(IgnoredReply why) {
    switch (why) {
        case IgnoredReply::Stale:
            ++staleSinceReply_;
            break;
        case IgnoredReply::Damaged:
            ++damagedSinceReply_;
            break;
        case IgnoredReply::Malformed:
            ++malformedSinceReply_;
            break;
        case IgnoredReply::Unconfirmed:
            break;  // the second copy is on its way: nothing has failed yet
    }
}

// The apply's progress counts the file's commands as they go out; re-sends are the same command.
void DeviceJob::onPacketWritten(const BSTM& packet, bool resend) {
    // Before the apply begins, the packets are those that read the parameters, and they do not
    // belong to the file. Level and poll packets are left out below for the same reason:
    // applyTotal_ counts only the commands made from the edits, and the bar would run past it.
    if (resend || !applySent_) return;
    const LCmd cmd(packet, true);
    if (cmd.code == code::kLevel || cmd.code == code::kPoll) return;
    ++applyWritten_;
    screen_.progress().position(applyWritten_);
}

void DeviceJob::onReplyHandled() {
    // The counters describe the time since the last good reply. Without this reset, one damaged
    // reply early on would be blamed for a silence that came much later.
    staleSinceReply_ = damagedSinceReply_ = malformedSinceReply_ = 0;
    // A reply can still arrive between finish and its deferred disconnect; it must not set the
    // stopped watchdog going again.
    if (!done_) watchdog_.start();
}

void DeviceJob::onNoProgress() {
    std::string why;
    if (staleSinceReply_ > 0) why = ": the unit answers, but not with the replies asked for";
    finish(JobOutcome::Failed, request_.connection + ": no progress for " +
                                   std::to_string(request_.timeoutSeconds) + " s" + why + howFar());
}

// The whole command ran too long, however it moved on. Whatever it writes is written only at its
// end, so nothing is half-written; a restore or apply cut off says how far it got.
void DeviceJob::onDeadline() {
    finish(JobOutcome::Failed, request_.connection + ": the deadline of " +
                                   std::to_string(request_.deadlineSeconds) +
                                   " s (--deadline) passed" + howFar());
}

// ---------------------------------------------------------------- session events

void DeviceJob::failed(JobOutcome outcome, const std::string& message) {
    finish(outcome, message);
}

void DeviceJob::scanFailed() {
    finish(JobOutcome::Failed, request_.connection + ": " + connectCause());
}

// Comes once after the connect and, for a recall, a second time when the unit has switched
// presets. The first call sets loaded_ and starts the requested work; the second finds recallSent_
// set and reports success. A repeat without a recall under way is ignored, so the work is not
// started twice.
void DeviceJob::parametersLoaded() {
    if (done_) return;
    if (loaded_) {
        // The recalled preset, as the unit now runs it.
        if (recallSent_)
            finish(JobOutcome::Done,
                   "recalled " + presetLabel(request_.preset) + " " +
                       unitTextToUtf8(session_.presetLists().recallName(request_.preset)) +
                       (protectionNote_.empty() ? "" : "\n" + protectionNote_));
        return;
    }
    loaded_ = true;
    // Resume deals with the journal itself, so only the other kinds are told of it. The notice
    // stops nothing: a command that merely reads also goes on after it.
    if (request_.kind != JobKind::Resume)
        if (const auto journal =
                readLoadJournal(loadJournalPath(request_.target, session_.unitId())))
            Q_EMIT notice(request_.connection +
                          ": a protected load onto this unit did not finish (" + journal->what +
                          "); unit resume finishes it, or with --mute-broken mutes the outputs "
                          "whose rules are broken");
    // Nothing waits between the steps here, so idle polls would only look like progress.
    if (LLink* link = session_.link()) link->HoldPoll = true;
    // Load and Get need only the parameters just read and end at once with an empty message. The
    // kinds that send edits or a recall first settle their rules, then start from the event loop,
    // once this session callback has returned. The job may end in between, which is why each of
    // those steps tests done_ again.
    switch (request_.kind) {
        case JobKind::Load:
        case JobKind::Get:
            finish(JobOutcome::Done, "");
            break;
        case JobKind::Read:
            writeLiveParameters();
            break;
        case JobKind::Backup:
            if (const char* refused = session_.StartUnitUpload())
                finish(JobOutcome::Failed,
                       request_.connection + ": " + JobScreen::informationText(refused));
            break;
        case JobKind::Restore:
            if (!restoreAllowed()) return;
            // Set before the download starts, since linkClosed needs it to tell the restart that
            // ends a restore from a lost link.
            restoring_ = true;
            if (const char* refused = session_.StartUnitDownload(unitFile_))
                finish(JobOutcome::Failed,
                       request_.connection + ": " + JobScreen::informationText(refused));
            break;
        case JobKind::Apply:
            if (!loadStoredProtection()) return;
            QTimer::singleShot(0, this, &DeviceJob::sendPresetFile);
            break;
        case JobKind::Recall:
            if (!loadStoredProtection()) return;
            QTimer::singleShot(0, this, &DeviceJob::checkRecall);
            break;
        case JobKind::Resume:
            if (!loadStoredProtection()) return;
            QTimer::singleShot(0, this, &DeviceJob::resumeLoad);
            break;
        case JobKind::Set:
            if (!loadStoredProtection()) return;
            QTimer::singleShot(0, this, &DeviceJob::sendSettings);
            break;
    }
}

void DeviceJob::sendPresetFile() {
    if (done_) return;
    // Starts from the live record because a preset file does not carry all of it; what the file
    // leaves out keeps the unit's present value in the judged result.
    PresetRecord after = model_.live;
    applyPresetBody(presetBody_, after);
    std::string note;
    if (!protectionAllows(after, note)) return;
    const ProtectedOrder order =
        protectedOrder(request_.protection, model_.live, recordEdits(after), after);
    applyTotal_ = int(editCommands(std::uint8_t(session_.unitId()), order.edits).size());
    // The order here matters: judge, write the journal, then send. A refusal leaves no journal
    // behind, and an interruption after the first command finds one on disk with the target record
    // and the outputs muted on the way.
    if (!openJournal("apply " + request_.file, after, order.mutedOnTheWay)) return;
    // Opens the count in onPacketWritten and lets howFar speak of commands sent, so it has to be
    // set before SendPresetFile queues the first one.
    applySent_ = true;
    screen_.progress().setup("Applying preset", applyTotal_);
    {
        // Judged whole above; the file's values go in the order that keeps the drivers safe.
        const auto judged = session_.JudgedWhole();
        session_.SendPresetFile(presetBody_);
    }
    // Runs after this function has returned, so the note is captured by value. The journal is
    // closed before done_ is tested: once all commands are answered the load is complete on the
    // unit, even if the job has been ended in the meantime.
    session_.WhenAllAnswered([this, note] {
        closeJournal();
        if (!done_)
            finish(JobOutcome::Done, "applied " + request_.file + " (" +
                                         std::to_string(applyTotal_) + " commands)" +
                                         (note.empty() ? "" : "\n" + note));
    });
}

// Every name and value is checked before the unit is reached: a refused one sends nothing.
bool DeviceJob::checkParameters() {
    std::string error;
    // Get with no names selects all controls. An unknown name refuses the whole command, even when
    // the others are valid.
    if (request_.kind == JobKind::Get) {
        for (const std::string& name : request_.parameters)
            if (!selectControls(name, getNames_, error)) {
                finish(JobOutcome::Refused, error + "; nothing was sent");
                return false;
            }
        if (request_.parameters.empty()) getNames_ = allControls();
        return true;
    }
    // The settings keep the order they were typed in; sendSettings relies on it when it pairs
    // settings_[i] with edits[i] for the report.
    for (const std::string& arg : request_.parameters) {
        ControlSetting setting;
        if (!parseControlSetting(arg, setting, error, request_.clamp)) {
            finish(JobOutcome::Refused, error + "; nothing was sent");
            return false;
        }
        settings_.push_back(setting);
    }
    return true;
}

// Each setting goes the editor's one edit path: the model (link group included) and one command.
void DeviceJob::sendSettings() {
    if (done_) return;
    // All the settings together are judged against the profile before the first is sent.
    LUnitControl after;
    // A scratch copy on which the settings are tried one after the other. Each edit is built from
    // the state the earlier ones leave, so of two settings that touch the same linked channels the
    // second already sees the first. The real model stays as it is until sendJudged, because the
    // judgement needs the unchanged live record to compare with.
    after.live = model_.live;
    std::vector<ParamEdit> edits;
    for (const ControlSetting& s : settings_) {
        ParamEdit e = controlEdit(s, after);
        // Two settings of one kind (two bands, two gains) must both reach the unit.
        e.queued = true;
        after.apply(e);
        edits.push_back(std::move(e));
    }
    std::string note;
    if (!protectionAllows(after.live, note)) return;
    const ProtectedOrder order =
        protectedOrder(request_.protection, model_.live, edits, after.live);
    if (!openJournal("set", after.live, order.mutedOnTheWay)) return;
    // Sends the protected order, which may differ from the typed one; `edits` keeps the typed
    // order for the report below.
    const int commands = sendJudged(order.edits);
    if (done_) return;
    // Reads the values back from the model after the edits, so the report shows what the model now
    // holds instead of the text typed. An edit that touches more than one channel also names the
    // linked ones, leaving out the channel the user asked for.
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        const ControlSetting& s = settings_[i];
        setReport_ += s.control.name() + "=" + controlText(s.control, model_);
        for (const std::string& typed : s.clamped) setReport_ += " (" + typed + " clamped)";
        const std::vector<int> channels = model_.touched(edits[i]);
        if (channels.size() > 1) {
            std::string linked;
            for (int ch : channels)
                if (ch != s.control.channel)
                    linked += (linked.empty() ? "" : ", ") + paramChannelLabel(ch);
            setReport_ += " (linked: " + linked + " too)";
        }
        setReport_ += "\n";
    }
    if (!note.empty()) setReport_ += note + "\n";
    setReport_ += "sent " + std::to_string(commands) + (commands == 1 ? " command" : " commands");
    session_.WhenAllAnswered([this] {
        closeJournal();
        if (!done_) finish(JobOutcome::Done, setReport_);
    });
}

// Sends edits already judged together and returns the number of packets queued for them. The guard
// from JudgedWhole is held over the whole loop, because a step in the middle of the order is not
// meant to be judged on its own. A refused edit finishes the job and stops the loop, so callers
// must test done_ before they report or wait for answers.
int DeviceJob::sendJudged(const std::vector<ParamEdit>& edits) {
    const auto judged = session_.JudgedWhole();
    int commands = 0;
    for (const ParamEdit& e : edits) {
        const EditResult done = session_.Edit(e);
        if (!done.refused.empty()) {
            // Only a value the unit does not take can get here; what went before it is sent.
            finish(JobOutcome::Refused, request_.connection + ": refused: " + done.refused);
            break;
        }
        commands += int(done.packetsQueued);
    }
    return commands;
}

// Without rules there is nothing to resume, so no journal is written and journal_ stays empty,
// which makes closeJournal do nothing. A journal that cannot be written stops the load, since an
// interruption would then leave no trace of it.
bool DeviceJob::openJournal(const std::string& what, const PresetRecord& target,
                            const std::vector<int>& mutedOnTheWay) {
    if (request_.protection.empty()) return true;
    const QString path = loadJournalPath(request_.target, session_.unitId());
    std::string error;
    if (!writeLoadJournal(path, {what, target, true, mutedOnTheWay}, error)) {
        finish(JobOutcome::Failed,
               request_.connection + ": the load's journal " + error + "; nothing was sent");
        return false;
    }
    // Set only once the file is written: finish takes a non-empty journal_ to mean that commands
    // of a protected load may have gone out, and adds the advice to resume.
    journal_ = path;
    journalMuted_ = mutedOnTheWay;
    return true;
}

void DeviceJob::closeJournal() {
    if (journal_.isEmpty()) return;
    clearLoadJournal(journal_);
    journal_.clear();
}

// Ends an interrupted protected load in one of two ways: by muting the outputs that break a rule
// in the live state, or by sending what is still missing from the journal's target. Both read the
// live record of this connection, so what has changed on the unit since then is taken into
// account. With no journal there is nothing to do, which counts as success.
void DeviceJob::resumeLoad() {
    if (done_) return;
    const QString path = loadJournalPath(request_.target, session_.unitId());
    const std::optional<LoadJournal> journal = readLoadJournal(path);
    if (!journal) {
        finish(JobOutcome::Done, request_.connection + ": no load was left unfinished");
        return;
    }
    if (request_.muteBroken) {
        const std::vector<ParamEdit> mutes = muteBrokenEdits(request_.protection, model_.live);
        std::string names;
        for (const ParamEdit& m : mutes)
            names += (names.empty() ? "" : ", ") + paramChannelLabel(m.channel);
        // From here on a failure leaves the journal on disk and tells the user to resume again.
        // When all is answered the journal is cleared, also when no output broke a rule and
        // nothing had to be muted.
        journal_ = path;
        const int commands = sendJudged(mutes);
        if (done_) return;
        setReport_ = names.empty() ? "no output breaks a rule; nothing was muted"
                                   : "muted " + names + " (" + std::to_string(commands) +
                                         (commands == 1 ? " command)" : " commands)");
    } else {
        // Finishing needs the record the load was heading for; muting does not, so it remains
        // possible for a journal without a target.
        if (!journal->targetKnown) {
            finish(JobOutcome::Refused,
                   request_.connection + ": the journal of the unfinished load (" + journal->what +
                       ") does not say where it was going; --mute-broken mutes the outputs "
                       "whose rules are broken");
            return;
        }
        std::string note;
        if (!protectionAllows(journal->target, note)) return;
        // Set after the judgement, so that a refusal, which sends nothing, is not reported as a
        // load broken off. The edits are the difference between the live record and the target, so
        // values that reached the unit before the interruption are not part of it.
        journal_ = path;
        const int commands =
            sendJudged(protectedOrder(request_.protection, model_.live,
                                      recordDiff(model_.live, journal->target), journal->target)
                           .edits);
        if (done_) return;
        setReport_ = "finished " + journal->what + " (" + std::to_string(commands) +
                     (commands == 1 ? " command)" : " commands)") +
                     (note.empty() ? "" : "\n" + note);
    }
    session_.WhenAllAnswered([this] {
        closeJournal();
        if (!done_) finish(JobOutcome::Done, setReport_);
    });
}

void DeviceJob::lockPrompt() {
    if (done_) return;
    // Noted even when a password is at hand, because the result's facts report whether the unit
    // was locked.
    locked_ = true;
    if (request_.password) {
        session_.SubmitPassword(*request_.password);
        return;
    }
    finish(JobOutcome::Failed, request_.connection + ": the unit is locked; " + request_.lockHint);
}

void DeviceJob::unlockResult(LDeviceScreen::Unlock result) {
    // Only the two failures end the job here. After any other result it goes on when
    // parametersLoaded arrives.
    if (result == LDeviceScreen::Unlock::Refused)
        finish(JobOutcome::Failed, request_.connection + ": the unit refused the password");
    else if (result == LDeviceScreen::Unlock::TimedOut)
        finish(JobOutcome::Failed,
               request_.connection + ": the unit gave no verdict on the password");
}

void DeviceJob::linkClosed() {
    if (done_) return;
    // The unit restarts at the end of a restore, so a closed link is then the sign of success. The
    // slot has passed kSlotCount only after the last record; a link closed earlier falls through
    // and is reported as a failure with the number of presets written.
    if (restoring_ && session_.downloadSlot() > kSlotCount) {
        finishRestore();
        return;
    }
    // Before the parameters are read only a port that cannot be opened ends here; the other
    // failures of the connect have been reported already.
    finish(
        JobOutcome::Failed,
        request_.connection + (loaded_ ? ": " + brokenCause() + howFar()
                                       : ": the connection could not be opened (no such port, or "
                                         "in use?)"));
}

void DeviceJob::linkBroken() {
    finish(JobOutcome::Failed, request_.connection + ": " + brokenCause() + howFar());
}

// The file was checked before the unit was reached: every stored record names its own slot.
bool DeviceJob::restoreAllowed() {
    if (!loadStoredProtection()) return false;
    // Without rules no stored preset is judged, and --source-silenced is not asked for either.
    if (request_.protection.empty()) return true;
    // Any stored preset may be recalled later, from the unit's own panel too: each must keep
    // the drivers safe on its own.
    std::string list;
    for (int i = 0; i < kSlotCount; ++i) {
        // Empty slots hold nothing to recall and are skipped. For a stored one the preset's image
        // begins one byte into the file's record, hence the + 1 below. Index 0 is reported as
        // preset 1.
        if (!unitFile_.stored(i)) continue;
        const PresetRecord stored =
            recordOfImage(model_.live, unitFile_.records[std::size_t(i)].data() + 1);
        for (ProtectionBreach& b : protectionBreaches(request_.protection, stored)) {
            list += (list.empty() ? "" : "; ") + presetLabel(i + 1) + " " + b.text;
            result_.breaches.push_back(std::move(b));
        }
    }
    if (!list.empty() && !request_.overrideProtection) {
        finish(JobOutcome::Refused, request_.connection + ": refused to protect the speakers: " +
                                        list + "; nothing was sent");
        return false;
    }
    // Asked for even when the breaches are overridden: that override concerns the presets' values,
    // while this concerns the time during the restore when no crossover is active yet.
    if (!request_.sourceSilenced) {
        result_.breaches.clear();  // what is refused here is the unsilenced source
        finish(JobOutcome::Refused,
               request_.connection +
                   ": a restore resets the unit, which bypasses every crossover until the "
                   "file's presets are written: silence the source first and say so with "
                   "--source-silenced; nothing was sent");
        return false;
    }
    if (!list.empty()) protectionNote_ = "protection overridden: " + list;
    return true;
}

void DeviceJob::checkRecall() {
    if (done_) return;
    const int preset = request_.preset;
    // The range is tested first because the preset number indexes slotUsed: preset 5 looks at
    // entry 4, and preset 0 has no entry.
    if (preset < 0 || preset > kSlotCount ||
        (preset > 0 && !model_.slotUsed[std::size_t(preset - 1)])) {
        finish(JobOutcome::Refused, request_.connection + ": " + presetLabel(preset) +
                                        " holds no preset; nothing was sent");
        return;
    }
    // F00 is the unit's factory preset, known without reading; a stored one is read first.
    if (request_.protection.empty() || preset == 0) return recallJudged();
    // The slot arrives later, and the callback goes on with the judgement then. A reason returned
    // at once means that the read did not start and the callback cannot be waited for.
    if (const char* refused = session_.ReadSlot(preset, [this] { recallJudged(); }))
        finish(JobOutcome::Failed,
               request_.connection + ": " + JobScreen::informationText(refused));
}

void DeviceJob::recallJudged() {
    if (done_) return;
    const int preset = request_.preset;
    const PresetRecord after =
        preset == 0
            ? FactoryDefaults()
            : recordOfImage(model_.live, model_.slots[std::size_t(preset - 1)].image.data());
    // The note goes into a member here, not a local: the success message is only put together when
    // parametersLoaded comes for the recalled preset.
    if (!protectionAllows(after, protectionNote_)) return;
    // Set before the recall goes out, so that the next parametersLoaded is taken as its outcome.
    recallSent_ = true;
    if (const char* refused = session_.Recall(preset))
        finish(JobOutcome::Failed,
               request_.connection + ": " + JobScreen::informationText(refused));
}

void DeviceJob::finishRestore() {
    finish(JobOutcome::Done, "restored " + request_.file + " (" +
                                 std::to_string(unitFile_.storedCount()) +
                                 " presets); the unit restarts" +
                                 (protectionNote_.empty() ? "" : "\n" + protectionNote_));
}

// Picks the most specific explanation the evidence allows, so the order of the tests matters: a
// USB device that did not open, another unit's ID, the last link event, then the ignored replies,
// and plain silence last. If a unit with ID 3 answers while ID 1 is wanted, the user learns of ID
// 3 even if the link also reported an event.
std::string DeviceJob::connectCause() const {
    const int id = session_.unitId();
    // A USB unit that is not plugged in, or whose device does not open, is named so.
    if (const ConnectFailure& f = session_.connection().lastFailure();
        f.cause == ConnectCause::OpenFailed && !f.detail.isEmpty() &&
        session_.connection().lastTarget().kind == LinkKindTag::Usb)
        return f.detail.toStdString();
    if (foreignSender_ >= 0)
        return scales::format("a unit with ID %d answered, not ID %d (see --id)", foreignSender_,
                              id);
    switch (session_.lastLinkEvent()) {
        case linkevent::kConnectionFailed:
            if (session_.lastLinkEventValue() == int(QAbstractSocket::ConnectionRefusedError))
                return "the connection was refused (nothing listens at that address and port)";
            return "the connection could not be made (socket error " +
                   std::to_string(session_.lastLinkEventValue()) + ")";
        case linkevent::kConnectionLost:
            return "the unit closed the connection at once (is another editor connected to it?)";
        case linkevent::kPortFailed:
            return "the serial port failed";
        case linkevent::kDeviceRemoved:
            return "the USB unit was unplugged";
        case linkevent::kFlooded:
            return floodCause();
        default:
            break;
    }
    if (staleSinceReply_ > 0)
        return "something answered, but never with the reply asked for (not a unit of this "
               "kind?)";
    if (malformedSinceReply_ > 0)
        return "the replies lacked what was asked for (a field missing or cut short)";
    if (damagedSinceReply_ > 0) return "the replies arrived damaged (checksum or frame errors)";
    return scales::format("no unit with ID %d answered", id);
}

std::string DeviceJob::floodCause() const {
    return scales::format(
        "the unit sent %d packets nobody asked for without answering (a flood); "
        "they were dropped and the connection closed",
        session_.lastLinkEventValue());
}

// Names the cause for a link that had been working. The ignored replies count only for a reply
// timeout, since the other events explain themselves. Stale replies come first: with two stale and
// one damaged, the message says that the unit answered, but not as asked.
std::string DeviceJob::brokenCause() const {
    switch (session_.lastLinkEvent()) {
        case linkevent::kConnectionLost:
            return "the unit closed the connection";
        case linkevent::kConnectionFailed:
            return "the connection failed";
        case linkevent::kPortFailed:
            return "the serial port failed (cable pulled?)";
        case linkevent::kDeviceRemoved:
            return "the USB unit was unplugged";
        case linkevent::kFlooded:
            return floodCause();
        case linkevent::kReplyTimeout:
            if (staleSinceReply_ > 0) return "the unit answered, but not with the reply asked for";
            if (malformedSinceReply_ > 0)
                return "the unit's replies lacked what was asked for (a field missing or cut "
                       "short)";
            if (damagedSinceReply_ > 0) return "the unit's replies kept arriving damaged";
            return "the unit stopped answering";
        default:
            return "the connection broke";
    }
}

// A command that has ended already (its deadline passed, say) writes no file after its report.
std::optional<std::string> DeviceJob::unitFilePath() {
    if (done_) return std::nullopt;
    // Without a file the memory is only read: the caller compares it from model().
    if (request_.file.empty()) {
        // Finishes here because no file will be written, and with that no unitFileWritten will
        // follow to end the job. An empty return tells the caller to write nothing.
        finish(JobOutcome::Done, "read " + std::to_string(presetsReceived()) + " presets");
        return std::nullopt;
    }
    return request_.file;
}

void DeviceJob::unitFileWritten(const std::string& path, bool ok, const std::string& reason) {
    if (ok)
        finish(JobOutcome::Done,
               "wrote " + path + " (" + std::to_string(presetsReceived()) + " presets)");
    else
        finish(JobOutcome::SaveFailed, saveFailedText(path, reason));
}

// ---------------------------------------------------------------- results

void DeviceJob::writeLiveParameters() {
    const std::string path = formFileName(request_.file, "prs");
    std::string reason;
    if (saveFile(path, buildPresetFile(model_.live), &reason))
        finish(JobOutcome::Done, "wrote " + path);
    else
        finish(JobOutcome::SaveFailed, saveFailedText(path, reason));
}

// Gives the tail of a failure message, with its own leading space, or nothing where progress has
// no meaning. Callers build it into the argument of finish, so it is read while the progress bar
// and the session's slots still stand; finish closes the bar.
std::string DeviceJob::howFar() const {
    const JobProgress& p = screen_.progress();
    if (!loaded_) return " while reading the unit's parameters";
    switch (request_.kind) {
        case JobKind::Backup:
            return scales::format(" during the backup, after %d of %d presets; no file was written",
                                  presetsReceived(), p.maximum());
        case JobKind::Restore: {
            // Records before the one being written are on the unit.
            int written = 0;
            // Slots count from 1 and indexes from 0. With slot 5 being written, indexes 0 to 3 are
            // looked at, which are presets 1 to 4; if the file stores only two of them, the
            // message says 2.
            for (int i = 0; i < kSlotCount && i < session_.downloadSlot() - 1; ++i)
                written += unitFile_.stored(i) ? 1 : 0;
            return scales::format(
                " during the restore, after %d of %d presets; the unit holds only those", written,
                unitFile_.storedCount());
        }
        case JobKind::Apply:
            return applySent_ ? scales::format(" during the apply, after sending %d of %d commands",
                                               applyWritten_, applyTotal_)
                              : "";
        default:
            return "";
    }
}

// The session reads the stored slots in order; those before the one it reads now are complete
// (after the last one it points past slot 30). The progress bar moves only when the next slot is
// asked for, so it lags by the last one.
int DeviceJob::presetsReceived() const {
    int n = 0;
    // With slot 4 being read, indexes 0 to 2 are complete, and those in use are counted.
    for (int i = 0; i < kSlotCount && i < session_.uploadSlot() - 1; ++i)
        n += model_.slotUsed[std::size_t(i)] ? 1 : 0;
    return n;
}

// Only the first call counts; later ones, such as a link event caused by the ending itself, are
// dropped. It records the result at once but disconnects and emits `finished` from the event loop,
// so code after a call to finish still runs and must return by itself.
void DeviceJob::finish(JobOutcome outcome, const std::string& message) {
    if (done_) return;
    done_ = true;
    std::string said = message;
    // A successful load has closed its journal before it gets here, and a refusal before the first
    // command has not opened one, so neither receives this advice.
    if (!journal_.isEmpty() && outcome != JobOutcome::Done) {
        // The journal stays for the next connect; the user learns what may be unsafe now.
        std::string muted;
        // The journal numbers the outputs from 0, while the channel labels count the inputs first:
        // output 0 is channel kInputCount.
        for (int o : journalMuted_)
            muted += (muted.empty() ? "" : ", ") + paramChannelLabel(kInputCount + o);
        said += "; the protected load did not finish" +
                (muted.empty() ? std::string() : " (" + muted + " may be left muted)") +
                ": unit resume finishes it, or with --mute-broken mutes the outputs whose rules "
                "are broken";
    }
    watchdog_.stop();
    deadline_.stop();
    screen_.progress().close();
    result_.outcome = outcome;
    result_.message = said;
    // What the unit told of itself, before the disconnect forgets it.
    result_.facts = {session_.unitId(), session_.versionText(), locked_, session_.currentPreset(),
                     session_.presetLists()};
    // Not from inside a session callback: the link may be delivering this very event.
    QTimer::singleShot(0, this, [this] {
        // The link is down before the signal goes out, so a receiver can start another job on the
        // same port or device.
        session_.Disconnect();
        Q_EMIT finished(result_);
    });
}

}  // namespace orv
