#pragma once
// The connection: opening a serial, USB or network link to the unit, identifying it and checking
// its version, the scan's view of each candidate, what a link event means, and disconnecting.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "device/session_link.h"
#include "device/session_parts.h"
#include "link/link_settings.h"
#include "protocol/frame.h"

namespace orv {

class HidTransport;
struct LinkKindProfile;

// Why a connection attempt or an open link failed, as far as the editor can tell.
enum class ConnectCause {
    None,
    OpenFailed,  // the port, device or address could not be opened; detail: the system's reason
    NoAnswer,    // nothing answered in time
    Refused,     // the network connection was refused: nothing listens there
    NetError,    // the network connection failed otherwise; value: the socket error
    Closed,      // the unit closed the connection
    PortFailed,  // the serial port failed
    OtherUnit,   // a unit with another ID answered; value: its ID
    Unreadable,  // what came back was not a well-formed reply
    Unplugged,   // the USB unit was unplugged
};

struct ConnectFailure {
    ConnectCause cause = ConnectCause::None;
    int value = 0;
    QString detail;
};

// The link a connection was made on, so that it can be made again.
struct LinkTarget {
    LinkTarget() = default;
    LinkTarget(LinkKindTag k, QString n, quint16 p, std::optional<linkset::UsbId> id = std::nullopt)
        : kind(k), name(std::move(n)), port(p), usbId(id) {}

    LinkKindTag kind = LinkKindTag::None;
    QString name;      // serial: the port; network: the host address
    quint16 port = 0;  // network: the TCP port
    // USB: the unit's USB ID when the connection finds and opens the device itself; without
    // one, the device handed over by the USB watch is used.
    std::optional<linkset::UsbId> usbId;
};

// "a.b.c.d", first octet in the most significant byte.
QString addressText(quint32 address);

class LConnection : public QObject {
    Q_OBJECT
  public:
    explicit LConnection(SessionParts& parts);

    bool connecting() const { return connecting_; }
    bool identified() const { return identified_; }
    bool online() const { return online_; }
    // When the locked unit's password prompt comes, while one is on its way.
    std::optional<std::chrono::steady_clock::time_point> lockPromptDue() const;
    // A unit answered with its version during this connection.
    bool unitFound() const { return unitFound_; }
    // The serial port of the last serial connection.
    const QString& portName() const { return portName_; }
    // "PORT: reason" when the last serial connection could not open its port; empty otherwise.
    const QString& serialOpenFailure() const { return serialOpenFailure_; }
    // Why the last connection attempt or link failed (None while nothing has failed since the
    // last connect).
    const ConnectFailure& lastFailure() const { return failure_; }
    // The link of the last connect procedure.
    const LinkTarget& lastTarget() const { return target_; }
    // The version text the unit reported on this connection (empty before its answer).
    const std::string& versionText() const { return version_; }
    // The last link event, code and value (-1: none yet).
    int lastLinkEvent() const { return lastLinkEvent_; }
    int lastLinkEventValue() const { return lastLinkEventValue_; }
    // The network unit's IPv4 address, first octet in the most significant byte; 0 = none.
    quint32 unitAddress() const { return unitAddress_; }
    void setUnitAddress(quint32 address) { unitAddress_ = address; }
    const std::shared_ptr<HidTransport>& hidDevice() const { return hidDevice_; }
    void setHidDevice(std::shared_ptr<HidTransport> device) { hidDevice_ = std::move(device); }
    // The status the screen shows on line: the port name, "USB" or "IP : a.b.c.d".
    std::string statusText() const;

    // For the connection dialog's own scan states and for tests that start from a given state.
    struct State {
        bool connecting = false, identified = false, online = false, unitFound = false;
    };
    State state() const { return {connecting_, identified_, online_, unitFound_}; }
    void setState(const State& s);

    // Any link kind in one call.
    void connectTo(const LinkTarget& target);
    void connectSerial(const QString& portName);
    // With an ID, the first device plugged in with that ID; its absence or a device that does
    // not open fails as OpenFailed, the detail saying which.
    void connectUsb(std::optional<linkset::UsbId> id = std::nullopt);
    void connectNet(const QString& host, quint16 port);
    void connectNetUnit();
    void disconnect();
    // Drops the link a little later (the unit was refused).
    void disconnectSoon() { tmDisconnect_.start(); }
    // Drops the link a little later because the unit was told to restart; unitRestarting
    // follows the disconnect.
    void disconnectForRestart() {
        restarting_ = true;
        tmDisconnect_.start();
    }
    // Closes the link only; a step waiting for the unit's parameters ends with the model's.
    void closeLink();
    void usbDeviceArrived(const std::string& path);
    void usbDeviceRemoved();

    void reportScanResult(bool found);
    void reportLinkBroken();

    // Replies and events routed here by the session.
    void onIdentify();
    void onVersion(const Bytes& payload);
    void onWorkMode(const Bytes& payload);
    // A reply from another unit (its ID), or -1 for one that was not well formed.
    void onOtherUnit(int sender) {
        otherSender_ = sender;
        tmComScan_.start();
    }
    void onLinkEvent(int code, int value);
    void linkEvent(int code);
    void onNetPeer(const QString& host) { netPeer_ = host; }

  Q_SIGNALS:
    // The same moments as the screen's ReportScanResult and ReportLinkBroken, for the scan.
    void scanResultReported(bool found);
    void linkBrokenReported();
    // The link was dropped because the unit restarts (after a whole-unit download).
    void unitRestarting();

  private:
    void beginConnect(LinkTarget target);
    void fail(ConnectCause cause, int value = 0, QString detail = {});
    void afterOpen(const LinkKindProfile& kind);
    void rejectUnit(const char* sidKey);

    SessionParts& parts_;
    bool connecting_ = false;
    bool identified_ = false;
    bool online_ = false;
    bool unitFound_ = false;
    QString portName_;
    QString serialOpenFailure_;
    QString netPeer_;
    quint32 unitAddress_ = 0;
    std::string version_;
    ConnectFailure failure_;
    LinkTarget target_;
    int otherSender_ = -1;
    bool restarting_ = false;
    int lastLinkEvent_ = -1;
    int lastLinkEventValue_ = 0;
    std::shared_ptr<HidTransport> hidDevice_;
    QTimer tmDisconnect_, tmComScan_, tmLockPrompt_, tmLinkBroken_;
    std::chrono::steady_clock::time_point lockPromptAt_;
};

}  // namespace orv
