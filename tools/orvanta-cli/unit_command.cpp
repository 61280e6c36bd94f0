#include "unit_command.h"

#include <QTimer>

#include "file_fault.h"
#include "link/hidapi_transport.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"
#include "traffic_line.h"

namespace orv::cli {

UnitCommand::UnitCommand(const Options& options, std::ostream& out, std::ostream& err,
                         bool progressBar)
    : options_(options),
      out_(out),
      err_(err),
      connection_(connectionName(options)),
      screen_(*this, err, progressBar, connection_),
      session_(model_, screen_) {
    // The unit's version text is read from the traffic, so the log is always attached;
    // --verbose only decides whether its lines are printed.
    log_.attach();
    connect(&log_, &TrafficLog::line, this, &UnitCommand::onLogLine);
    session_.setTrafficLog(&log_);
    session_.SetUnitId(options.unitId);
}

UnitCommand::~UnitCommand() {
    session_.Disconnect();
}

void UnitCommand::start() {
    if (!loadInput()) return;
    connectUnit();
}

bool UnitCommand::loadInput() {
    if (options_.command != Command::UnitRestore && options_.command != Command::UnitApply)
        return true;
    const std::string& path = options_.files.at(0);
    Bytes file;
    if (!readWholeFile(path, file)) {
        finish(kExitUsage, path + ": cannot be read");
        return false;
    }
    if (options_.command == Command::UnitRestore) {
        const FileResult r = parseUnitFile(file, unitFile_);
        if (r != FileResult::Ok)
            finish(kExitUsage,
                   path + ": " + fileFaultText(r, file.size(), "unit file", kUnitFileSize));
        return r == FileResult::Ok;
    }
    presetFile_ = std::move(file);
    const FileResult r = checkPresetFile(presetFile_, &presetBody_);
    if (r != FileResult::Ok)
        finish(kExitUsage,
               path + ": " + fileFaultText(r, presetFile_.size(), "preset file", kPresetFileSize));
    return r == FileResult::Ok;
}

void UnitCommand::connectUnit() {
    screen_.setConnecting(true);
    switch (options_.link) {
        case LinkChoice::Tcp:
            session_.ConnectNet(QString::fromStdString(options_.host), options_.port);
            break;
        case LinkChoice::Serial:
            session_.ConnectSerial(QString::fromStdString(options_.device));
            break;
        case LinkChoice::Usb:
            connectUsb();
            break;
        default:
            finish(kExitUsage, "no connection given");
            break;
    }
}

void UnitCommand::connectUsb() {
    const auto paths = enumerateHid(options_.usbId.vendorId, options_.usbId.productId);
    if (paths.empty()) {
        finish(kExitUnit, scales::format("USB: no unit with USB ID %04X:%04X is plugged in",
                                         options_.usbId.vendorId, options_.usbId.productId));
        return;
    }
    std::shared_ptr<HidTransport> device = HidApiTransport::open(paths.front());
    if (!device) {
        finish(kExitUnit, "USB: " + paths.front() + " cannot be opened (permissions?)");
        return;
    }
    session_.HidDevice = device;
    session_.ConnectUsb();
}

void UnitCommand::onLogLine(const QString& line) {
    if (options_.verbose) err_ << line.toStdString() << "\n" << std::flush;
    const auto traffic = parseTrafficLine(line);
    if (!traffic) return;
    const LCmd packet(traffic->bytes, true);
    if (!traffic->written && packet.valid() && packet.code == code::kVersion)
        version_.assign(packet.payload.begin(), packet.payload.end());
    if (traffic->written && applySent_ && packet.code != code::kLevel &&
        packet.code != code::kPoll) {
        ++applyWritten_;
        screen_.progress().position(applyWritten_);
    }
}

// ---------------------------------------------------------------- session events

void UnitCommand::failed(int exitCode, const std::string& message) {
    finish(exitCode, message);
}

void UnitCommand::parametersLoaded() {
    if (done_ || loaded_) return;
    loaded_ = true;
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
        default:
            break;  // apply waits for the level readings
    }
}

void UnitCommand::levelsArrived() {
    if (done_ || !loaded_ || options_.command != Command::UnitApply) return;
    if (!applyScheduled_) {
        // Sent right after a level reply, when nothing else is on its way, so that the level
        // reply that ends the apply answers a query queued behind every command of the file.
        applyScheduled_ = true;
        QTimer::singleShot(0, this, &UnitCommand::sendPresetFile);
        return;
    }
    // The first reading after the file clears the session's wait; one more proves that every
    // command before it has been answered.
    if (applySent_ && !session_.waitingForLevelReport())
        finish(kExitOk,
               "applied " + options_.files[0] + " (" + std::to_string(applyTotal_) + " commands)");
}

void UnitCommand::sendPresetFile() {
    if (done_) return;
    PresetRecord after = model_.live;
    applyPresetBody(presetBody_, after);
    applyTotal_ = int(presetApplyCommands(std::uint8_t(session_.UnitId), after).size());
    applySent_ = true;
    screen_.progress().setup("Applying preset", applyTotal_);
    session_.SendPresetFile(presetBody_);
}

void UnitCommand::lockPrompt() {
    if (done_) return;
    locked_ = true;
    if (options_.password) {
        session_.SubmitPassword(*options_.password);
        return;
    }
    if (options_.command == Command::UnitInfo) printInfo(false);
    finish(kExitUnit, connection_ + ": the unit is locked; give its password with --password");
}

void UnitCommand::unlockResult(LDeviceScreen::Unlock result) {
    if (result == LDeviceScreen::Unlock::Refused)
        finish(kExitUnit, connection_ + ": the unit refused the password");
    else if (result == LDeviceScreen::Unlock::TimedOut)
        finish(kExitUnit, connection_ + ": the unit gave no verdict on the password");
}

void UnitCommand::linkClosed() {
    if (done_) return;
    if (restoring_ && session_.DownloadSlot > kSlotCount) {
        finish(kExitOk, "restored " + options_.files[0] + " (" +
                            std::to_string(unitFile_.storedCount()) +
                            " presets); the unit restarts");
        return;
    }
    // Before the parameters are read only a port that cannot be opened ends here; the other
    // failures of the connect have been reported already.
    finish(kExitUnit, connection_ + (loaded_ ? ": the connection closed" + howFar()
                                             : ": the connection could not be opened"));
}

void UnitCommand::linkBroken() {
    finish(kExitUnit, connection_ + ": the connection broke" + howFar());
}

std::optional<std::string> UnitCommand::unitFilePath() {
    return options_.files.at(0);
}

void UnitCommand::unitFileWritten(const std::string& path, bool ok) {
    if (ok)
        finish(kExitOk,
               "wrote " + path + " (" + std::to_string(screen_.progress().maximum()) + " presets)");
    else
        finish(kExitUsage, path + ": cannot be written");
}

// ---------------------------------------------------------------- results

void UnitCommand::writeLiveParameters() {
    const std::string path = formFileName(options_.files.at(0), "prs");
    if (writeFileAtomic(path, buildPresetFile(model_.live)))
        finish(kExitOk, "wrote " + path);
    else
        finish(kExitUsage, path + ": cannot be written");
}

void UnitCommand::printInfo(bool full) {
    out_ << "Connection: " << connection_ << "\n"
         << "Unit ID: " << session_.UnitId << "\n"
         << "Version: " << version_ << "\n"
         << "Lock: " << (locked_ ? "locked" : "not locked") << "\n";
    if (!full) return;
    // The unit reports its running preset as a byte: only 0 (F00) and 1..30 have names.
    const int current = session_.CurrentPreset;
    out_ << "Running preset: ";
    if (current >= 0 && current <= kSlotCount)
        out_ << (current == 0 ? std::string("F00") : scales::format("U%02d", current)) << " "
             << session_.presetLists().recallName(current) << "\n";
    else
        out_ << "unknown (" << current << ")\n";
    int stored = 0;
    for (Byte used : model_.slotUsed) stored += used ? 1 : 0;
    out_ << "Stored presets: " << stored << " of " << kSlotCount << "\n";
    for (int i = 0; i < kSlotCount; ++i)
        if (model_.slotUsed[std::size_t(i)])
            out_ << scales::format("  U%02d  ", i + 1) << session_.presetLists().storeName(i)
                 << "\n";
    out_.flush();
}

std::string UnitCommand::howFar() const {
    const ProgressLine& p = screen_.progress();
    if (!loaded_) return " while reading the unit's parameters";
    switch (options_.command) {
        case Command::UnitBackup:
            return scales::format(" during the backup, after %d of %d presets; no file was written",
                                  p.value(), p.maximum());
        case Command::UnitRestore: {
            // Records before the one being written are on the unit.
            int written = 0;
            for (int i = 0; i < kSlotCount && i < session_.DownloadSlot - 1; ++i)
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

void UnitCommand::finish(int exitCode, const std::string& message) {
    if (done_) return;
    done_ = true;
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
