#include "unit_command.h"

#include <QAbstractSocket>
#include <QJsonArray>
#include <QTimer>
#include <chrono>

#include "device/file_save.h"
#include "device/unit_text.h"
#include "file_fault.h"
#include "json_output.h"
#include "model/file_codec.h"
#include "model/param_ranges.h"
#include "model/scales.h"
#include "model/unit_file_check.h"
#include "preset_fields.h"
#include "preset_report.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"
#include "report_command.h"

namespace orv::cli {

UnitCommand::UnitCommand(const Options& options, std::ostream& out, std::ostream& err,
                         bool progressBar)
    : options_(options),
      out_(out),
      err_(err),
      connection_(connectionName(options)),
      screen_(*this, err, progressBar, connection_),
      session_(model_, screen_) {
    // --verbose prints the traffic; without it the lines are never built.
    if (options.verbose) {
        log_.attach();
        connect(&log_, &TrafficLog::line, this, [this](const QString& line) {
            err_ << line.toStdString() << "\n" << std::flush;
        });
    }
    session_.setTrafficLog(&log_);
    session_.SetUnitId(options.unitId);
    // No meters here: level queries would only be traffic between the steps of a transfer.
    session_.SetPollLevels(false);
    connect(&session_, &LDeviceSession::replyHandled, this, &UnitCommand::onReplyHandled);
    connect(&session_, &LDeviceSession::replyIgnored, this, &UnitCommand::onReplyIgnored);
    connect(&session_, &LDeviceSession::otherUnitAnswered, this,
            [this](int sender) { foreignSender_ = sender; });
    connect(&session_, &LDeviceSession::packetWritten, this, &UnitCommand::onPacketWritten);
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(options.timeoutSeconds * 1000);
    connect(&watchdog_, &QTimer::timeout, this, &UnitCommand::onNoProgress);
    deadline_.setSingleShot(true);
    deadline_.setInterval(std::chrono::seconds(options.deadlineSeconds));
    connect(&deadline_, &QTimer::timeout, this, &UnitCommand::onDeadline);
}

UnitCommand::~UnitCommand() {
    session_.Disconnect();
}

void UnitCommand::start() {
    if (options_.deadlineSeconds > 0) deadline_.start();
    if (!loadInput()) return;
    connectUnit();
}

bool UnitCommand::loadInput() {
    if (options_.command == Command::UnitGet || options_.command == Command::UnitSet)
        return checkParameters();
    if (options_.command != Command::UnitRestore && options_.command != Command::UnitApply)
        return true;
    const std::string& path = options_.files.at(0);
    const bool unitFile = options_.command == Command::UnitRestore;
    // A file longer than a unit file is none, so one byte past that size tells; a preset file is
    // read one byte past its size for the same reason.
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path, (unitFile ? kUnitFileSize : kPresetFileSize) + 1, file, size,
                       reason)) {
        finish(kExitUsage, path + ": " + reason);
        return false;
    }
    if (unitFile) {
        // The whole file is checked before the unit is reached: a restore starts by erasing the
        // unit's stored presets.
        const std::string fault = loadUnitFile(file, size, unitFile_);
        std::vector<std::string> ranges;
        if (fault.empty())
            for (const UnitRangeFault& f : unitFileRangeFaults(unitFile_, options_.clamp))
                ranges.push_back(f.text());
        return acceptRanges(path, fault, ranges);
    }
    presetFile_ = std::move(file);
    const FileResult r = size == kPresetFileSize ? checkPresetFile(presetFile_, &presetBody_)
                                                 : FileResult::WrongSize;
    if (r != FileResult::Ok) {
        finish(kExitUsage, path + ": " +
                               fileFaultText(r, std::size_t(size), "preset file", kPresetFileSize) +
                               "; nothing was sent");
        return false;
    }
    PresetRecord rec;
    applyPresetBody(presetBody_, rec);
    std::vector<std::string> ranges;
    const auto faults = options_.clamp ? clampRanges(rec.bytes.data(), 2, kPresetFileRecordEnd)
                                       : rangeFaults(rec.bytes.data(), 2, kPresetFileRecordEnd);
    for (const RangeFault& f : faults) ranges.push_back(f.text());
    // The body starts with record byte 2.
    std::copy(rec.bytes.begin() + 2, rec.bytes.begin() + kPresetFileRecordEnd,
              presetFile_.begin() + kSignatureSize);
    return acceptRanges(path, "", ranges);
}

// A file with values beyond the unit's ranges is refused, naming them, unless --clamp brought
// them into range: then it goes on, and says which it changed.
bool UnitCommand::acceptRanges(const std::string& path, const std::string& fault,
                               const std::vector<std::string>& ranges) {
    if (!fault.empty()) {
        finish(kExitUsage, path + ": " + fault + "; nothing was sent");
        return false;
    }
    if (ranges.empty()) return true;
    constexpr std::size_t kNamed = 8;
    std::string list;
    for (std::size_t i = 0; i < ranges.size() && i < kNamed; ++i)
        list += (i ? "; " : "") + ranges[i];
    if (ranges.size() > kNamed) list += "; and " + std::to_string(ranges.size() - kNamed) + " more";
    if (options_.clamp) {
        err_ << "orvanta-cli: " << path << ": brought into the unit's range: " << list << "\n"
             << std::flush;
        return true;
    }
    finish(kExitUsage, path + ": values beyond the unit's range: " + list +
                           "; nothing was sent (--clamp brings them into range)");
    return false;
}

void UnitCommand::connectUnit() {
    screen_.setConnecting(true);
    watchdog_.start();
    switch (options_.link) {
        case LinkChoice::Tcp:
            session_.Connect(
                {LinkKindTag::Net, QString::fromStdString(options_.host), options_.port});
            break;
        case LinkChoice::Serial:
            session_.Connect({LinkKindTag::Serial, QString::fromStdString(options_.device), 0});
            break;
        case LinkChoice::Usb:
            session_.Connect({LinkKindTag::Usb, {}, 0, options_.usbId});
            break;
        default:
            finish(kExitUsage, "no connection given");
            break;
    }
}

void UnitCommand::onReplyIgnored(IgnoredReply why) {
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
void UnitCommand::onPacketWritten(const BSTM& packet, bool resend) {
    if (resend || !applySent_) return;
    const LCmd cmd(packet, true);
    if (cmd.code == code::kLevel || cmd.code == code::kPoll) return;
    ++applyWritten_;
    screen_.progress().position(applyWritten_);
}

void UnitCommand::onReplyHandled() {
    staleSinceReply_ = damagedSinceReply_ = malformedSinceReply_ = 0;
    if (!done_) watchdog_.start();
}

void UnitCommand::onNoProgress() {
    std::string why;
    if (staleSinceReply_ > 0) why = ": the unit answers, but not with the replies asked for";
    finish(kExitUnit, connection_ + ": no progress for " + std::to_string(options_.timeoutSeconds) +
                          " s" + why + howFar());
}

// The whole command ran too long, however it moved on. Whatever it writes is written only at its
// end, so nothing is half-written; a restore or apply cut off says how far it got.
void UnitCommand::onDeadline() {
    finish(kExitUnit, connection_ + ": the deadline of " +
                          std::to_string(options_.deadlineSeconds) + " s (--deadline) passed" +
                          howFar());
}

// ---------------------------------------------------------------- session events

void UnitCommand::failed(int exitCode, const std::string& message) {
    finish(exitCode, message);
}

void UnitCommand::scanFailed() {
    finish(kExitUnit, connection_ + ": " + connectCause());
}

void UnitCommand::parametersLoaded() {
    if (done_ || loaded_) return;
    loaded_ = true;
    // Nothing waits between the steps here, so idle polls would only look like progress.
    if (LLink* link = session_.link()) link->HoldPoll = true;
    switch (options_.command) {
        case Command::UnitInfo:
            printInfo(true);
            finish(kExitOk, "");
            break;
        case Command::UnitRead:
            writeLiveParameters();
            break;
        case Command::UnitBackup:
            if (const char* refused = session_.StartUnitUpload())
                finish(kExitUnit, connection_ + ": " + CliScreen::informationText(refused));
            break;
        case Command::UnitRestore:
            restoring_ = true;
            if (const char* refused = session_.StartUnitDownload(unitFile_))
                finish(kExitUnit, connection_ + ": " + CliScreen::informationText(refused));
            break;
        case Command::UnitApply:
            QTimer::singleShot(0, this, &UnitCommand::sendPresetFile);
            break;
        case Command::UnitGet:
            printParameters();
            finish(kExitOk, "");
            break;
        case Command::UnitSet:
            QTimer::singleShot(0, this, &UnitCommand::sendSettings);
            break;
        case Command::UnitReport:
            writeReport();
            break;
        default:
            break;
    }
}

void UnitCommand::sendPresetFile() {
    if (done_) return;
    PresetRecord after = model_.live;
    applyPresetBody(presetBody_, after);
    applyTotal_ = int(presetApplyCommands(std::uint8_t(session_.unitId()), after).size());
    applySent_ = true;
    screen_.progress().setup("Applying preset", applyTotal_);
    session_.SendPresetFile(presetBody_);
    session_.WhenAllAnswered([this] {
        if (!done_)
            finish(kExitOk, "applied " + options_.files[0] + " (" + std::to_string(applyTotal_) +
                                " commands)");
    });
}

// Every name and value is checked before the unit is reached: a refused one sends nothing.
bool UnitCommand::checkParameters() {
    std::string error;
    if (options_.command == Command::UnitGet) {
        for (const std::string& name : options_.files)
            if (!selectControls(name, getNames_, error)) {
                finish(kExitUsage, error + "; nothing was sent");
                return false;
            }
        if (options_.files.empty()) getNames_ = allControls();
        return true;
    }
    for (const std::string& arg : options_.files) {
        ControlSetting setting;
        if (!parseControlSetting(arg, setting, error, options_.clamp)) {
            finish(kExitUsage, error + "; nothing was sent");
            return false;
        }
        settings_.push_back(setting);
    }
    return true;
}

void UnitCommand::printParameters() {
    if (!options_.json) {
        for (const ParamControl& p : getNames_)
            out_ << p.name() << "=" << controlText(p, model_) << "\n";
        return;
    }
    QJsonArray parameters;
    for (const ParamControl& p : getNames_) {
        QJsonObject o{{"name", jsonText(p.name())}, {"text", jsonText(controlText(p, model_))}};
        if (const auto step = controlStep(p, model_)) o["step"] = *step;
        parameters.append(o);
    }
    writeJson(out_, {{"parameters", parameters}});
}

// Each setting goes the editor's one edit path: the model (link group included) and one command.
void UnitCommand::sendSettings() {
    if (done_) return;
    int commands = 0;
    for (const ControlSetting& s : settings_) {
        ParamEdit e = controlEdit(s, model_);
        // Two settings of one kind (two bands, two gains) must both reach the unit.
        e.queued = true;
        const EditResult done = session_.Edit(e);
        const std::vector<int>& channels = done.channels;
        commands += int(done.packetsQueued);
        setReport_ += s.control.name() + "=" + controlText(s.control, model_);
        for (const std::string& typed : s.clamped) setReport_ += " (" + typed + " clamped)";
        if (channels.size() > 1) {
            std::string linked;
            for (int ch : channels)
                if (ch != s.control.channel)
                    linked += (linked.empty() ? "" : ", ") + channelLabel(ch);
            setReport_ += " (linked: " + linked + " too)";
        }
        setReport_ += "\n";
    }
    setReport_ += "sent " + std::to_string(commands) + (commands == 1 ? " command" : " commands");
    session_.WhenAllAnswered([this] {
        if (!done_) finish(kExitOk, setReport_);
    });
}

void UnitCommand::lockPrompt() {
    if (done_) return;
    locked_ = true;
    if (options_.password) {
        session_.SubmitPassword(*options_.password);
        return;
    }
    if (options_.command == Command::UnitInfo) printInfo(false);
    if (!options_.lockHint.empty()) {
        finish(kExitUnit, connection_ + ": the unit is locked; " + options_.lockHint);
        return;
    }
    finish(kExitUnit, connection_ +
                          ": the unit is locked; give its password in the environment "
                          "variable " +
                          std::string(kPasswordVariable) +
                          " or with --password-stdin (--password shows it in the process list)");
}

void UnitCommand::unlockResult(LDeviceScreen::Unlock result) {
    if (result == LDeviceScreen::Unlock::Refused)
        finish(kExitUnit, connection_ + ": the unit refused the password");
    else if (result == LDeviceScreen::Unlock::TimedOut)
        finish(kExitUnit, connection_ + ": the unit gave no verdict on the password");
}

void UnitCommand::linkClosed() {
    if (done_) return;
    if (restoring_ && session_.downloadSlot() > kSlotCount) {
        finishRestore();
        return;
    }
    // Before the parameters are read only a port that cannot be opened ends here; the other
    // failures of the connect have been reported already.
    finish(kExitUnit,
           connection_ + (loaded_ ? ": " + brokenCause() + howFar()
                                  : ": the connection could not be opened (no such port, or "
                                    "in use?)"));
}

void UnitCommand::linkBroken() {
    finish(kExitUnit, connection_ + ": " + brokenCause() + howFar());
}

// The file was checked before the unit was reached: every stored record names its own slot.
void UnitCommand::finishRestore() {
    finish(kExitOk, "restored " + options_.files[0] + " (" +
                        std::to_string(unitFile_.storedCount()) + " presets); the unit restarts");
}

std::string UnitCommand::connectCause() const {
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

std::string UnitCommand::floodCause() const {
    return scales::format(
        "the unit sent %d packets nobody asked for without answering (a flood); "
        "they were dropped and the connection closed",
        session_.lastLinkEventValue());
}

std::string UnitCommand::brokenCause() const {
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
std::optional<std::string> UnitCommand::unitFilePath() {
    if (done_) return std::nullopt;
    // Without a file the memory is only read: the caller compares it from model().
    if (options_.files.empty()) {
        finish(kExitOk, "read " + std::to_string(presetsReceived()) + " presets");
        return std::nullopt;
    }
    return options_.files.at(0);
}

void UnitCommand::unitFileWritten(const std::string& path, bool ok, const std::string& reason) {
    if (ok)
        finish(kExitOk, "wrote " + path + " (" + std::to_string(presetsReceived()) + " presets)");
    else
        finish(kExitSaveFailed, saveFailedText(path, reason));
}

// ---------------------------------------------------------------- results

void UnitCommand::writeLiveParameters() {
    const std::string path = formFileName(options_.files.at(0), "prs");
    std::string reason;
    if (saveFile(path, buildPresetFile(model_.live), &reason))
        finish(kExitOk, "wrote " + path);
    else
        finish(kExitSaveFailed, saveFailedText(path, reason));
}

void UnitCommand::writeReport() {
    report::UnitFacts facts;
    facts.version = QString::fromStdString(session_.versionText());
    facts.unitId = session_.unitId();
    for (int i = 0; i < kSlotCount; ++i)
        if (model_.slotUsed[std::size_t(i)])
            facts.stored.push_back({i + 1, fromUnitText(session_.presetLists().storeName(i))});
    // The running preset's number is a byte from the unit: only 0..30 name a preset.
    const int current = session_.currentPreset();
    std::string message;
    const bool ok =
        writeReportFile(options_,
                        reportRequest(options_, model_.live, connection_, facts,
                                      current >= 0 && current <= kSlotCount ? current : -1),
                        message);
    finish(ok ? kExitOk : kExitSaveFailed, message);
}

void UnitCommand::printInfo(bool full) {
    out_ << "Connection: " << connection_ << "\n"
         << "Unit ID: " << session_.unitId() << "\n"
         << "Version: " << session_.versionText() << "\n"
         << "Lock: " << (locked_ ? "locked" : "not locked") << "\n";
    if (!full) return;
    // The unit reports its running preset as a byte: only 0 (F00) and 1..30 have names.
    const int current = session_.currentPreset();
    out_ << "Running preset: ";
    if (current >= 0 && current <= kSlotCount)
        out_ << (current == 0 ? std::string("F00") : scales::format("U%02d", current)) << " "
             << unitTextToUtf8(session_.presetLists().recallName(current)) << "\n";
    else
        out_ << "unknown (" << current << ")\n";
    int stored = 0;
    for (Byte used : model_.slotUsed) stored += used ? 1 : 0;
    out_ << "Stored presets: " << stored << " of " << kSlotCount << "\n";
    for (int i = 0; i < kSlotCount; ++i)
        if (model_.slotUsed[std::size_t(i)])
            out_ << scales::format("  U%02d  ", i + 1)
                 << unitTextToUtf8(session_.presetLists().storeName(i)) << "\n";
    out_.flush();
}

std::string UnitCommand::howFar() const {
    const ProgressLine& p = screen_.progress();
    if (!loaded_) return " while reading the unit's parameters";
    switch (options_.command) {
        case Command::UnitBackup:
            return scales::format(" during the backup, after %d of %d presets; no file was written",
                                  presetsReceived(), p.maximum());
        case Command::UnitRestore: {
            // Records before the one being written are on the unit.
            int written = 0;
            for (int i = 0; i < kSlotCount && i < session_.downloadSlot() - 1; ++i)
                written += unitFile_.stored(i) ? 1 : 0;
            return scales::format(
                " during the restore, after %d of %d presets; the unit holds only those", written,
                unitFile_.storedCount());
        }
        case Command::UnitApply:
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
int UnitCommand::presetsReceived() const {
    int n = 0;
    for (int i = 0; i < kSlotCount && i < session_.uploadSlot() - 1; ++i)
        n += model_.slotUsed[std::size_t(i)] ? 1 : 0;
    return n;
}

void UnitCommand::finish(int exitCode, const std::string& message) {
    if (done_) return;
    done_ = true;
    message_ = message;
    watchdog_.stop();
    deadline_.stop();
    screen_.progress().close();
    if (exitCode == kExitOk) {
        if (!message.empty()) out_ << message << "\n";
    } else {
        err_ << "orvanta-cli: " << message << "\n";
    }
    out_.flush();
    err_.flush();
    // Not from inside a session callback: the link may be delivering this very event.
    QTimer::singleShot(0, this, [this, exitCode] {
        session_.Disconnect();
        Q_EMIT finished(exitCode);
    });
}

}  // namespace orv::cli
