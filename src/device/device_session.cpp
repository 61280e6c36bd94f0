#include "device/device_session.h"

#include <algorithm>

#include "link/comm_proc.h"
#include "link/net_proc.h"
#include "link/usb_proc.h"
#include "protocol/commands.h"

namespace orv {

namespace {
// What the unit's version text must start with.
constexpr const char* kUnitType = "2*6";
constexpr const char* kUnitVersion = "2*6 V010";

// The stated differences of the link kind in use; none in use counts as serial.
const LinkKindProfile& profileOf(LDeviceSession::LinkKindTag kind) {
    switch (kind) {
        case LDeviceSession::LinkKindTag::Usb:
            return linkkind::kUsb;
        case LDeviceSession::LinkKindTag::Net:
            return linkkind::kNet;
        default:
            return linkkind::kSerial;
    }
}

void setupTimer(QTimer& t, int ms, bool single) {
    // The protocol's timers race the link's reply timeout by a round trip; coarse timers would
    // let the link's re-send win.
    t.setTimerType(Qt::PreciseTimer);
    t.setInterval(ms);
    t.setSingleShot(single);
}
}  // namespace

LDeviceSession::LDeviceSession(LUnitControl& model, LDeviceScreen& screen, QObject* parent)
    : QObject(parent), model_(model), screen_(screen) {
    setupTimer(tmDisconnect_, 300, true);
    setupTimer(tmComScan_, 1, true);
    setupTimer(tmLockPrompt_, 1000, true);
    setupTimer(tmProcessShow_, 100, true);
    setupTimer(tmUpload_, 300, true);
    setupTimer(tmInLevelDet_, 300, false);
    setupTimer(tmLinkBroken_, 300, true);
    setupTimer(tmCheck_, 100, true);
    setupTimer(tmCmd_, 100, true);
    setupTimer(tmLockClose_, 100, true);
    setupTimer(tmLevelRestart_, 300, true);

    connect(&tmDisconnect_, &QTimer::timeout, this, [this] {
        if (!link_) return;
        Disconnect();
        reportLinkBroken();
    });
    connect(&tmComScan_, &QTimer::timeout, this, [this] {
        // A reply from another unit: while the scan runs, this candidate is given up, and with
        // it whatever the connection had reached (on line, a parameter upload under way).
        if (!link_) return;
        if (screen_.ConnectionDialogVisible()) {
            Disconnect();
            reportScanResult(false);
            return;
        }
        // On line, another unit answering on this link means ours is no longer there: a
        // transfer waiting for its reply would wait for ever.
        if (Identified) {
            Disconnect();
            screen_.ShowLinkBroken();
            reportLinkBroken();
        }
    });
    connect(&tmLockPrompt_, &QTimer::timeout, this, [this] {
        if (TransferStep == step::kLocked) screen_.LockPrompt();
    });
    connect(&tmProcessShow_, &QTimer::timeout, this, [this] { screen_.ProgressShow(true); });
    connect(&tmUpload_, &QTimer::timeout, this, &LDeviceSession::writeUnitFile);
    connect(&tmInLevelDet_, &QTimer::timeout, this,
            [this] { SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kLevel), false); });
    connect(&tmLinkBroken_, &QTimer::timeout, this, [this] {
        if (!link_) return;
        Disconnect();
        screen_.ShowLinkBroken();
        reportLinkBroken();
    });
    connect(&tmCheck_, &QTimer::timeout, this, &LDeviceSession::checkVerdict);
    connect(&tmCmd_, &QTimer::timeout, this, [this] {
        SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kSlotTable), false);
        screen_.UnlockResult(LDeviceScreen::Unlock::Accepted);
    });
    connect(&tmLockClose_, &QTimer::timeout, this, [this] {
        // The new password must have gone out before the link is dropped: while it (or a level
        // query ahead of it) waits for its answer, look again a little later, up to two seconds.
        if (link_ && link_->RepliesDue() > 0 && ++lockCloseWaits_ < 20) {
            tmLockClose_.start();
            return;
        }
        Disconnect();
    });
    connect(&tmLevelRestart_, &QTimer::timeout, this, &LDeviceSession::StartLevelPolling);
}

LDeviceSession::~LDeviceSession() {
    closeLink();
}

void LDeviceSession::setTrafficLog(TrafficLog* log) {
    log_ = log;
    if (link_) link_->SetTrafficLog(log);
}

void LDeviceSession::SetUnitId(int id) {
    if (id < 1 || id > 254) return;
    UnitId = id;
    if (link_) link_->SetUnitId(std::uint8_t(id));
}

bool LDeviceSession::SendCommand(const LCmd& record, bool forceAppend) {
    if (!link_ || !link_->isOpen()) return false;
    link_->Enqueue(record.ToBytes(1), forceAppend);
    return true;
}

void LDeviceSession::setReplyTimeout(std::uint32_t ms) {
    if (link_) link_->SetReplyTimeout(ms);
}

// ---------------------------------------------------------------- connect and disconnect

bool LDeviceSession::installLink(std::unique_ptr<LLink> link, LinkKindTag kind) {
    link_ = std::move(link);
    linkKind_ = kind;
    version_.clear();
    if (log_) link_->SetTrafficLog(log_);
    return true;
}

void LDeviceSession::closeLink() {
    if (!link_) return;
    link_->Close();
    link_.reset();
    linkKind_ = LinkKindTag::None;
    // A step still waiting for the unit's parameters ends with what the editor holds.
    if (history_.unitReported(model_.live)) screen_.HistoryChanged();
}

void LDeviceSession::afterOpen(const LinkKindProfile& kind) {
    link_->SetReplyTimeout(kind.identifyReplyTimeoutMs);
    link_->RetryLimit = kind.identifyRetries;
    Connecting = true;
    SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kIdentify), true);
}

void LDeviceSession::ConnectSerial(const QString& portName) {
    closeLink();
    Identified = false;
    PortName = portName;
    SerialOpenFailure.clear();
    auto link = std::make_unique<LCommProc>(*this, std::uint8_t(UnitId),
                                            linkkind::kSerial.timings(timings));
    if (portName.isEmpty() || !link->Open(portName)) {
        if (!link->OpenError().isEmpty()) SerialOpenFailure = portName + ": " + link->OpenError();
        link->Close();
        reportLinkBroken();
        return;
    }
    installLink(std::move(link), LinkKindTag::Serial);
    afterOpen(linkkind::kSerial);
}

void LDeviceSession::ConnectUsb() {
    closeLink();
    Identified = false;
    auto link =
        std::make_unique<LUsbProc>(*this, std::uint8_t(UnitId), linkkind::kUsb.timings(timings));
    if (!HidDevice || !link->Open(HidDevice)) {
        link->Close();
        reportScanResult(false);
        return;
    }
    installLink(std::move(link), LinkKindTag::Usb);
    afterOpen(linkkind::kUsb);
}

void LDeviceSession::ConnectNet(const QString& host, quint16 port) {
    closeLink();
    Identified = false;
    auto link =
        std::make_unique<LNetProc>(*this, std::uint8_t(UnitId), linkkind::kNet.timings(timings));
    netPeer_ = host;
    const QHostAddress address(host);
    if (address.isNull() || !link->Open(address, port)) {
        link->Close();
        reportScanResult(false);
        return;
    }
    installLink(std::move(link), LinkKindTag::Net);
    afterOpen(linkkind::kNet);
}

QString LDeviceSession::AddressText(quint32 a) {
    return QString("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

void LDeviceSession::ConnectNetUnit() {
    ConnectNet(AddressText(UnitAddress), linkset::kNetPort);
}

void LDeviceSession::reportScanResult(bool found) {
    UnitFound = found;
    screen_.ReportScanResult(found);
}

void LDeviceSession::reportLinkBroken() {
    UnitFound = false;
    screen_.ReportLinkBroken();
}

void LDeviceSession::Disconnect() {
    closeLink();
    if (!UnitFound) return;  // between two candidates of a scan: only the link goes
    Identified = false;
    Connecting = false;
    Online = false;
    // A procedure cut off by the disconnect must not be continued by the first acknowledge of
    // the next connection, nor leave its progress window up.
    TransferStep = step::kNone;
    unitUploadRunning_ = false;
    downloadLoaded_ = false;
    waitLevelAfterFile_ = false;
    // A password check still running goes on: the unlock dialog reports its time-out itself.
    tmCmd_.stop();
    tmUpload_.stop();
    tmProcessShow_.stop();
    screen_.ProgressClose();
    screen_.OnlineChanged(false, "Disconnected");
    screen_.MainWindowEnabled(true);
    StopLevelPolling();
}

std::string LDeviceSession::statusText() const {
    switch (linkKind_) {
        case LinkKindTag::Serial:
            return PortName.toStdString();
        case LinkKindTag::Usb:
            return "USB";
        case LinkKindTag::Net:
            return "IP : " + netPeer_.toStdString();
        default:
            return {};
    }
}

void LDeviceSession::onNetConnecting() {
    screen_.NetStatus("Network Connecting");
}

void LDeviceSession::onNetConnected(const QString& peer) {
    screen_.NetStatus("Connecting IP:" + peer.toStdString());
}

// ---------------------------------------------------------------- replies and link events

void LDeviceSession::onReply(const BSTM& packet, std::uint32_t) {
    checkSender(packet);
    ReplyDispatch(packet);
    Q_EMIT replyHandled();
}

void LDeviceSession::onLinkEvent(int code, int value) {
    LastLinkEvent = code;
    LastLinkEventValue = value;
    LinkEvent(code);
}

void LDeviceSession::onReplyIgnored(IgnoredReply why, const BSTM& packet) {
    checkSender(packet);
    Q_EMIT replyIgnored(why);
}

void LDeviceSession::onPacketWritten(const BSTM& packet, bool resend) {
    Q_EMIT packetWritten(packet, resend);
}

// A damaged packet may still be framed well enough to name its sender.
void LDeviceSession::checkSender(const BSTM& packet) {
    const LCmd cmd(packet, true);
    if (cmd.valid() && cmd.unitId != UnitId) Q_EMIT otherUnitAnswered(cmd.unitId);
}

void LDeviceSession::ReplyDispatch(const BSTM& packet) {
    const LCmd reply(packet, true);
    // A run that fails the frame test counts as coming from some other unit.
    if (!reply.valid() || reply.unitId != UnitId) {
        tmComScan_.start();
        return;
    }
    ++repliesDelivered_;
    const Bytes& p = reply.payload;
    switch (reply.code) {
        case code::kAck:
            onAcknowledge();
            break;
        case code::kIdentify:
            OnIdentify();
            break;
        case code::kVersion:
            reportScanResult(true);
            OnVersion(p);
            break;
        case code::kCurrentPreset:
            onCurrentPreset(p);
            break;
        case code::kReadEeprom:
            onEeprom(p);
            break;
        case code::kSlotTable:
            onSlotReport(p);
            break;
        case code::kLiveChunkReply:
            onLiveChunk(p);
            break;
        case code::kDownload:
            onDownloadRequest(p);
            break;
        case code::kReadSlotChunk:
            onSlotChunk(p);
            break;
        case code::kReadName:
            onPresetName(p);
            break;
        case code::kWorkModeQuery:
            OnWorkMode(p);
            break;
        case code::kPassSubmit:
            onPasswordVerdict(p);
            break;
        case code::kLevel:
            onLevels(p);
            break;
        default:
            break;
    }
}

void LDeviceSession::LinkEvent(int code) {
    if (code == linkevent::kDeviceRemoved) {
        // The USB unit was unplugged: the link-broken path runs a little later, off this event.
        HidDevice.reset();
        if (link_) tmLinkBroken_.start();
        return;
    }
    // A disconnect is on its way already (the unit was told to restart or was refused): a unit
    // that drops the connection first is doing what it was told.
    if (tmDisconnect_.isActive()) return;
    // Whatever ended the link while connecting (no answer, a refused or closed connection, a
    // failed port), this candidate is given up at once.
    if (Connecting && code != linkevent::kCloseTimeout) {
        Connecting = false;
        closeLink();
        reportScanResult(false);
    }
    if (Identified) {
        Disconnect();
        // A unit that went between its identify and its version answer leaves no connection
        // either: nothing stays identified without a link.
        Identified = false;
        screen_.ShowLinkBroken();
        reportLinkBroken();
    }
}

void LDeviceSession::OnIdentify() {
    setReplyTimeout(100);
    Connecting = false;
    Identified = true;
    SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kVersion), true);
    if (link_) {
        link_->HoldPoll = false;
        link_->RetryLimit = 1;
    }
    setReplyTimeout(5000);
}

void LDeviceSession::OnVersion(const Bytes& payload) {
    // Zero bytes after the text are padding, not part of it.
    std::string text(payload.begin(), payload.end());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    version_ = text;
    if (text.compare(0, 3, kUnitType) != 0 || text.size() < 3) {
        rejectUnit("SID_INFO_ERROR_UNIT");
        return;
    }
    if (text.size() < 8 || text.compare(0, 8, kUnitVersion) != 0) {
        rejectUnit("SID_INFO_ERROR_VERSION");
        return;
    }
    Online = true;
    screen_.OnlineChanged(true, statusText());
    setReplyTimeout(profileOf(linkKind_).onlineReplyTimeoutMs);
    SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kWorkModeQuery), true);
}

void LDeviceSession::rejectUnit(const char* sidKey) {
    SendCommand(CM_MCS_CMD(255, code::kRelease), true);
    if (link_) link_->HoldPoll = true;
    screen_.HideConnectionDialog();
    Identified = false;
    screen_.ShowInformation(sidKey, [this] { tmDisconnect_.start(); });
}

void LDeviceSession::OnWorkMode(const Bytes& payload) {
    const bool locked = payload.size() > 5 && payload[5] != 0;
    if (locked) {
        TransferStep = step::kLocked;
        // A second report (the answer to the query sent again while the link idles) must not
        // put the prompt off: the idle poll's acknowledge would then come first and cancel it.
        if (!tmLockPrompt_.isActive()) tmLockPrompt_.start();
        return;
    }
    SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kSlotTable), false);
}

void LDeviceSession::onPasswordVerdict(const Bytes& p) {
    if (p.empty() || p[0] != 0) return;  // only the operation lock's verdicts
    verdict_ = p.size() > 1 ? p[1] : 255;
}

void LDeviceSession::onLevels(const Bytes& p) {
    screen_.Levels(decodeLevels(p, model_));
    // A level query already on its way when the file was sent answers before the file's
    // commands: only a report after all of them ends the wait.
    if (waitLevelAfterFile_ && repliesDelivered_ > fileRepliesDue_) {
        // The unit has answered every command of the preset file sent before this query.
        waitLevelAfterFile_ = false;
        SendCommand(CM_MCS_CMD(std::uint8_t(UnitId), code::kPoll), false);
        screen_.ProgressClose();
    }
}

void LDeviceSession::StartLevelPolling() {
    if (PollLevels && !tmInLevelDet_.isActive()) tmInLevelDet_.start();
}

void LDeviceSession::StopLevelPolling() {
    tmInLevelDet_.stop();
    tmLevelRestart_.stop();
    screen_.MetersReset();
}

// ---------------------------------------------------------------- operation lock

void LDeviceSession::SetLock(const std::string& password4) {
    StopLevelPolling();
    SendCommand(CM_MCS_SET_LOCK(std::uint8_t(UnitId), password4), true);
    lockCloseWaits_ = 0;
    tmLockClose_.start();
}

void LDeviceSession::SubmitPassword(const std::string& password4) {
    SendCommand(CM_MCS_PASS_SUBMIT(std::uint8_t(UnitId), 0, password4), true);
    checkCount_ = 0;
    verdict_ = 255;
    tmCheck_.start();
}

void LDeviceSession::checkVerdict() {
    ++checkCount_;
    switch (verdict_) {
        case 0:
            screen_.UnlockResult(LDeviceScreen::Unlock::Refused);
            break;
        case 1:
            tmCmd_.start();
            break;
        case 255:
            if (checkCount_ <= 30) {
                tmCheck_.start();
            } else {
                screen_.UnlockResult(LDeviceScreen::Unlock::TimedOut);
                CancelUnlock();
            }
            break;
        default:
            break;
    }
}

void LDeviceSession::CancelUnlock() {
    tmCheck_.stop();
    tmCmd_.stop();
    Disconnect();
}

}  // namespace orv
