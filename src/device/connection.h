#pragma once
// The connection: opening a serial, USB or network link to the unit, identifying it and checking
// its version, the scan's view of each candidate, what a link event means, and disconnecting.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

#include "device/session_parts.h"
#include "protocol/frame.h"

namespace orv {

class HidTransport;
struct LinkKindProfile;

// "a.b.c.d", first octet in the most significant byte.
QString addressText(quint32 address);

class LConnection : public QObject {
    Q_OBJECT
  public:
    explicit LConnection(SessionParts& parts);

    bool connecting() const { return connecting_; }
    bool identified() const { return identified_; }
    bool online() const { return online_; }
    // A unit answered with its version during this connection.
    bool unitFound() const { return unitFound_; }
    // The serial port of the last serial connection.
    const QString& portName() const { return portName_; }
    // "PORT: reason" when the last serial connection could not open its port; empty otherwise.
    const QString& serialOpenFailure() const { return serialOpenFailure_; }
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

    void connectSerial(const QString& portName);
    void connectUsb();
    void connectNet(const QString& host, quint16 port);
    void connectNetUnit();
    void disconnect();
    // Drops the link a little later (the unit was told to restart, or was refused).
    void disconnectSoon() { tmDisconnect_.start(); }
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
    void onOtherUnit() { tmComScan_.start(); }
    void onLinkEvent(int code, int value);
    void linkEvent(int code);
    void onNetPeer(const QString& host) { netPeer_ = host; }

  private:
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
    int lastLinkEvent_ = -1;
    int lastLinkEventValue_ = 0;
    std::shared_ptr<HidTransport> hidDevice_;
    QTimer tmDisconnect_, tmComScan_, tmLockPrompt_, tmLinkBroken_;
};

}  // namespace orv
