/*
 * Carries a connection from opening a serial, USB or network link to a unit that is on line, and
 * takes it down again. Each connect method closes the old link, opens and installs a new one and
 * sends the identify command; the replies then lead from onIdentify through onVersion to
 * onWorkMode, each step sending the next query. Link events and timers end the attempt or the
 * connection, with the cause stored first. The flags connecting_, identified_, online_ and
 * unitFound_ hold the stage reached and decide how much a failure has to undo.
 */
#include "device/connection.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <algorithm>
#include <utility>

#include "device/device_screen.h"
#include "device/procedure_events.h"
#include "device/session_link.h"
#include "link/comm_proc.h"
#include "link/hidapi_transport.h"
#include "link/link_owner.h"
#include "link/net_proc.h"
#include "link/usb_proc.h"
#include "protocol/commands.h"
#include "protocol/reply_match.h"

namespace orv {

namespace {
// What the unit's version text must start with.
constexpr std::string_view kUnitType = kUnitTypeText;
constexpr std::string_view kUnitVersion = kUnitVersionText;
}  // namespace

LConnection::LConnection(SessionParts& parts) : parts_(parts) {
    setupSessionTimer(tmDisconnect_, 300, true);
    setupSessionTimer(tmComScan_, 1, true);
    setupSessionTimer(tmLockPrompt_, 1000, true);
    setupSessionTimer(tmLinkBroken_, 300, true);

    connect(&tmDisconnect_, &QTimer::timeout, this, [this] {
        // The flag is cleared even when the link has already gone, so that a later, unrelated
        // disconnect does not announce a restart.
        const bool restart = std::exchange(restarting_, false);
        if (!parts_.link.get()) return;
        // This order matters: disconnect() resets the connection flags only while unitFound_ is
        // true, and reportLinkBroken() clears it. The other way round, online_ would stay set and
        // connectionEnded() would not be called.
        disconnect();
        reportLinkBroken();
        if (restart) Q_EMIT unitRestarting();
    });
    connect(&tmComScan_, &QTimer::timeout, this, [this] {
        // A reply from another unit: while the scan runs, this candidate is given up, and with
        // it whatever the connection had reached (on line, a parameter upload under way).
        if (!parts_.link.get()) return;
        // beginConnect() resets otherSender_ to -1, so zero or more is a sender number to report,
        // and a negative value means that no sender is known.
        if (otherSender_ >= 0)
            fail(ConnectCause::OtherUnit, otherSender_);
        else
            fail(ConnectCause::Unreadable);
        if (parts_.screens.connection.ConnectionDialogVisible()) {
            disconnect();
            reportScanResult(false);
            return;
        }
        // On line, another unit answering on this link means ours is no longer there: a
        // transfer waiting for its reply would wait for ever.
        if (identified_) {
            disconnect();
            parts_.screens.connection.ShowLinkBroken();
            reportLinkBroken();
        }
    });
    connect(&tmLockPrompt_, &QTimer::timeout, this, [this] {
        // The step is tested again when the timer fires: a unit that left the locked state during
        // the delay gets no prompt.
        if (parts_.events->transferStep() == TransferStep::Locked)
            parts_.screens.connection.LockPrompt();
    });
    connect(&tmLinkBroken_, &QTimer::timeout, this, [this] {
        if (!parts_.link.get()) return;
        disconnect();
        parts_.screens.connection.ShowLinkBroken();
        reportLinkBroken();
    });
}

// Overwrites the four flags only: no signal is emitted, no screen is told and the link is left as
// it is.
void LConnection::setState(const State& s) {
    connecting_ = s.connecting;
    identified_ = s.identified;
    online_ = s.online;
    unitFound_ = s.unitFound;
}

// ---------------------------------------------------------------- connect and disconnect

void LConnection::closeLink() {
    if (parts_.link.close()) parts_.events->linkClosed();
}

// Common start of the connect methods. What the last attempt left behind (failure, foreign sender,
// identified state) is wiped before the new target is stored, so a later failure belongs to this
// target.
void LConnection::beginConnect(LinkTarget target) {
    closeLink();
    identified_ = false;
    failure_ = {};
    otherSender_ = -1;
    target_ = std::move(target);
}

void LConnection::fail(ConnectCause cause, int value, QString detail) {
    failure_ = {cause, value, std::move(detail)};
}

// Needs an installed link, as it writes through the link pointer unchecked. connecting_ is set
// before the identify command goes out, so a failure from then on makes linkEvent() give up this
// candidate.
void LConnection::afterOpen(const LinkKindProfile& kind) {
    version_.clear();
    parts_.link.setReplyTimeout(kind.identifyReplyTimeoutMs);
    parts_.link.get()->RetryLimit = kind.identifyRetries;
    connecting_ = true;
    parts_.link.send(CM_MCS_CMD(parts_.link.id(), code::kIdentify), true);
}

void LConnection::connectSerial(const QString& portName) {
    beginConnect({LinkKindTag::Serial, portName, 0});
    portName_ = portName;
    serialOpenFailure_.clear();
    auto link = std::make_unique<LCommProc>(*parts_.owner, parts_.link.id(),
                                            linkkind::kSerial.timings(parts_.link.timings()));
    // An empty port name fails here without an attempt to open it. The link is installed only
    // after it has opened; a failed one is closed here and dropped on return.
    if (portName.isEmpty() || !link->Open(portName)) {
        if (!link->OpenError().isEmpty()) serialOpenFailure_ = portName + ": " + link->OpenError();
        fail(ConnectCause::OpenFailed, 0, link->OpenError());
        link->Close();
        reportLinkBroken();
        return;
    }
    parts_.link.install(std::move(link), LinkKindTag::Serial);
    afterOpen(linkkind::kSerial);
}

// A target of another kind does nothing, and the present link stays open, because beginConnect()
// is not reached.
void LConnection::connectTo(const LinkTarget& target) {
    switch (target.kind) {
        case LinkKindTag::Serial:
            connectSerial(target.name);
            break;
        case LinkKindTag::Usb:
            connectUsb(target.usbId);
            break;
        case LinkKindTag::Net:
            connectNet(target.name, target.port);
            break;
        default:
            break;
    }
}

// With an ID, the first matching device is opened and replaces hidDevice_, which becomes null when
// none matches. Without one, the device that usbDeviceArrived() left in hidDevice_ is used, and a
// failure carries no explanation.
void LConnection::connectUsb(std::optional<linkset::UsbId> id) {
    beginConnect({LinkKindTag::Usb, {}, 0, id});
    QString why;
    if (id) {
        const std::vector<std::string> paths = enumerateHid(id->vendorId, id->productId);
        hidDevice_ = paths.empty() ? nullptr : HidApiTransport::open(paths.front());
        if (paths.empty())
            why = QString::asprintf("no unit with USB ID %04X:%04X is plugged in", id->vendorId,
                                    id->productId);
        else if (!hidDevice_)
            why = QString::fromStdString(paths.front()) + " cannot be opened (permissions?)";
    }
    auto link = std::make_unique<LUsbProc>(*parts_.owner, parts_.link.id(),
                                           linkkind::kUsb.timings(parts_.link.timings()));
    if (!hidDevice_ || !link->Open(hidDevice_)) {
        fail(ConnectCause::OpenFailed, 0, why);
        link->Close();
        reportScanResult(false);
        return;
    }
    parts_.link.install(std::move(link), LinkKindTag::Usb);
    afterOpen(linkkind::kUsb);
}

void LConnection::connectNet(const QString& host, quint16 port) {
    beginConnect({LinkKindTag::Net, host, port});
    auto link = std::make_unique<LNetProc>(*parts_.owner, parts_.link.id(),
                                           linkkind::kNet.timings(parts_.link.timings()));
    netPeer_ = host;
    // QHostAddress only parses a numeric address and looks up no names, so a host name gives a
    // null address and fails as an open error.
    const QHostAddress address(host);
    if (address.isNull() || !link->Open(address, port)) {
        fail(ConnectCause::OpenFailed);
        link->Close();
        reportScanResult(false);
        return;
    }
    parts_.link.install(std::move(link), LinkKindTag::Net);
    afterOpen(linkkind::kNet);
}

// The most significant byte comes first: a value whose top byte is 0x0A gives a text starting with
// "10.".
QString addressText(quint32 a) {
    return QString("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

void LConnection::connectNetUnit() {
    connectNet(addressText(unitAddress_), linkset::kNetPort);
}

void LConnection::reportScanResult(bool found) {
    // The flag is set before the screen and the signal, so whoever reacts to them finds the new
    // state. It also decides whether a later disconnect() resets the whole connection or only
    // closes the link.
    unitFound_ = found;
    parts_.screens.connection.ReportScanResult(found);
    Q_EMIT scanResultReported(found);
}

void LConnection::reportLinkBroken() {
    unitFound_ = false;
    parts_.screens.connection.ReportLinkBroken();
    Q_EMIT linkBrokenReported();
}

void LConnection::disconnect() {
    closeLink();
    if (!unitFound_) return;  // between two candidates of a scan: only the link goes
    // The flags are down before connectionEnded() is called. unitFound_ is left alone here; the
    // report that callers make afterwards clears it.
    identified_ = false;
    connecting_ = false;
    online_ = false;
    parts_.events->connectionEnded();
}

std::string LConnection::statusText() const {
    switch (parts_.link.kind()) {
        case LinkKindTag::Serial:
            return portName_.toStdString();
        case LinkKindTag::Usb:
            return "USB";
        case LinkKindTag::Net:
            return "IP : " + netPeer_.toStdString();
        default:
            return {};
    }
}

// While a USB link is in use, a newly plugged device must not replace the handle. Otherwise it is
// opened now and kept for the next connectUsb() without an ID.
void LConnection::usbDeviceArrived(const std::string& path) {
    if (parts_.link.kind() == LinkKindTag::Usb) return;
    hidDevice_ = HidApiTransport::open(path);
}

void LConnection::usbDeviceRemoved() {
    // With a USB link installed, the handle is left to the link's own kDeviceRemoved event, for
    // which linkEvent() drops it.
    if (parts_.link.kind() != LinkKindTag::Usb) hidDevice_.reset();
}

// ---------------------------------------------------------------- replies and link events

void LConnection::onLinkEvent(int code, int value) {
    // The cause is stored before linkEvent() acts, so failure_ is already filled in when the
    // reports go out. Codes without a case keep the previous cause.
    lastLinkEvent_ = code;
    lastLinkEventValue_ = value;
    switch (code) {
        case linkevent::kReplyTimeout:
            fail(ConnectCause::NoAnswer);
            break;
        case linkevent::kPortFailed:
        case linkevent::kWaitFailed:
            fail(ConnectCause::PortFailed);
            break;
        case linkevent::kConnectionFailed:
            // For this event the value is a socket error number; a refused connection gets a cause
            // of its own, and the number is kept for both.
            fail(value == int(QAbstractSocket::ConnectionRefusedError) ? ConnectCause::Refused
                                                                       : ConnectCause::NetError,
                 value);
            break;
        case linkevent::kConnectionLost:
            fail(ConnectCause::Closed);
            break;
        case linkevent::kDeviceRemoved:
            fail(ConnectCause::Unplugged);
            break;
        case linkevent::kFlooded:
            fail(ConnectCause::Unreadable, value);
            break;
        default:
            break;
    }
    linkEvent(code);
}

void LConnection::linkEvent(int code) {
    if (code == linkevent::kDeviceRemoved) {
        // The USB unit was unplugged: the link-broken path runs a little later, off this event.
        hidDevice_.reset();
        if (parts_.link.get()) tmLinkBroken_.start();
        return;
    }
    // A disconnect is on its way already (the unit was told to restart or was refused): a unit
    // that drops the connection first is doing what it was told.
    if (tmDisconnect_.isActive()) return;
    // Whatever ended the link while connecting (no answer, a refused or closed connection, a
    // failed port), this candidate is given up at once.
    if (connecting_ && code != linkevent::kCloseTimeout) {
        // Cleared before the report, so a handler that starts the next candidate at once does not
        // have its own connecting_ flag wiped afterwards.
        connecting_ = false;
        closeLink();
        reportScanResult(false);
    }
    if (identified_) {
        disconnect();
        // A unit that went between its identify and its version answer leaves no connection
        // either: nothing stays identified without a link.
        identified_ = false;
        parts_.screens.connection.ShowLinkBroken();
        reportLinkBroken();
    }
}

void LConnection::onIdentify() {
    // 100 is in force while the version query is sent, and 5000 stays set after it until
    // onVersion() accepts the unit and sets the online value.
    parts_.link.setReplyTimeout(100);
    connecting_ = false;
    identified_ = true;
    parts_.link.send(CM_MCS_CMD(parts_.link.id(), code::kVersion), true);
    // The pointer is fetched after the send and tested, so a link that has gone by then is not
    // touched.
    if (LLink* link = parts_.link.get()) {
        link->HoldPoll = false;
        link->RetryLimit = 1;
    }
    parts_.link.setReplyTimeout(5000);
}

void LConnection::onVersion(const Bytes& payload) {
    // Reported before the checks, so even a unit refused below counts as found. The delayed
    // disconnect() after a refusal needs that to reset the flags and call connectionEnded().
    reportScanResult(true);
    // Zero bytes after the text are padding, not part of it.
    std::string text(payload.begin(), payload.end());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    version_ = text;
    // compare() cuts the count to the text's length and accepts position 0 on an empty text, so a
    // short answer is a mismatch and not an exception. The cut text is compared with the whole
    // constant: kUnitType must have exactly 3 characters, and kUnitVersion 8, for a unit to pass.
    if (text.compare(0, 3, kUnitType) != 0 || text.size() < 3) {
        rejectUnit("SID_INFO_ERROR_UNIT");
        return;
    }
    if (text.size() < 8 || text.compare(0, 8, kUnitVersion) != 0) {
        rejectUnit("SID_INFO_ERROR_VERSION");
        return;
    }
    online_ = true;
    parts_.screens.connection.OnlineChanged(true, statusText());
    parts_.link.setReplyTimeout(parts_.link.profile().onlineReplyTimeoutMs);
    parts_.link.send(CM_MCS_CMD(parts_.link.id(), code::kWorkModeQuery), true);
}

void LConnection::rejectUnit(const char* sidKey) {
    parts_.link.send(CM_MCS_CMD(255, code::kRelease), true);
    if (LLink* link = parts_.link.get()) link->HoldPoll = true;
    parts_.screens.connection.HideConnectionDialog();
    // With connecting_ and identified_ both false, a connection lost while the message is up goes
    // through linkEvent() without a second report. The disconnect timer starts only from the
    // message's callback.
    identified_ = false;
    parts_.screens.messages.ShowInformation(sidKey, [this] { tmDisconnect_.start(); });
}

void LConnection::onWorkMode(const Bytes& payload) {
    // The sixth byte holds the lock state. A payload of five bytes or fewer counts as unlocked,
    // and the slot table is requested.
    const bool locked = payload.size() > 5 && payload[5] != 0;
    if (locked) {
        parts_.events->unitLocked();
        // A second report (the answer to the query sent again while the link idles) must not
        // put the prompt off: the idle poll's acknowledge would then come first and cancel it.
        if (!tmLockPrompt_.isActive()) {
            tmLockPrompt_.start();
            lockPromptAt_ = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(tmLockPrompt_.interval());
        }
        return;
    }
    parts_.link.send(CM_MCS_CMD(parts_.link.id(), code::kSlotTable), false);
}

std::optional<std::chrono::steady_clock::time_point> LConnection::lockPromptDue() const {
    // The same condition as in the timer's handler, so no due time is given for a prompt that
    // would not be shown.
    if (!tmLockPrompt_.isActive() || parts_.events->transferStep() != TransferStep::Locked)
        return std::nullopt;
    return lockPromptAt_;
}

}  // namespace orv
