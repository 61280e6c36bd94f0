#pragma once
// The editor's protocol side, as a small facade: it owns the open link and one object per
// procedure (connection, transfers, lock, level polling, the edit path), routes each reply and
// link event to the procedure waiting for it, and keeps their state private: readers get const
// accessors and signals. It reaches the screen only through LDeviceScreen, so everything here
// runs without widgets, and many sessions can live in one process.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "device/connection.h"
#include "device/connection_scan.h"
#include "device/device_screen.h"
#include "device/edit_path.h"
#include "device/level_polling.h"
#include "device/operation_lock.h"
#include "device/preset_lists.h"
#include "device/procedure_events.h"
#include "device/session_link.h"
#include "device/session_parts.h"
#include "device/transfers.h"
#include "link/link_owner.h"
#include "model/file_codec.h"
#include "model/param_edit.h"
#include "model/unit_control.h"

namespace orv {

class HidTransport;
class TrafficLog;

class LDeviceSession : public QObject, public LinkOwner, private ProcedureEvents {
    Q_OBJECT
  public:
    using LinkKindTag = orv::LinkKindTag;

    // The screen in four parts (the window's presenters), or in one object.
    LDeviceSession(LUnitControl& model, const SessionScreens& screens, QObject* parent = nullptr);
    LDeviceSession(LUnitControl& model, LDeviceScreen& screen, QObject* parent = nullptr)
        : LDeviceSession(model, SessionScreens::of(screen), parent) {}
    ~LDeviceSession() override;

    LUnitControl& model() { return model_; }
    PresetLists& presetLists() { return lists_; }
    const LConnection& connection() const { return connection_; }
    // The scan for a unit, a chosen link, and the reconnect after a download.
    LConnectionScan& scan() { return scan_; }
    const LTransfers& transfers() const { return transfers_; }
    LLink* link() const { return link_.get(); }
    LinkKindTag linkKind() const { return link_.kind(); }

    // --- the connection's state
    int unitId() const { return link_.unitId(); }
    // Sets the unit ID (1..254; other values are ignored) and the open link's poll addressee.
    void SetUnitId(int id) { link_.setUnitId(id); }
    bool connecting() const { return connection_.connecting(); }
    bool identified() const { return connection_.identified(); }
    bool online() const { return connection_.online(); }
    std::optional<std::chrono::steady_clock::time_point> lockPromptDue() const {
        return connection_.lockPromptDue();
    }
    bool unitFound() const { return connection_.unitFound(); }
    // What the transfers wait for (also what the procedures ask).
    TransferStep transferStep() const override { return transfers_.step(); }
    int currentPreset() const { return transfers_.currentPreset(); }
    int uploadSlot() const { return transfers_.uploadSlot(); }
    int downloadSlot() const { return transfers_.downloadSlot(); }
    const QString& portName() const { return connection_.portName(); }
    const QString& serialOpenFailure() const { return connection_.serialOpenFailure(); }
    // The last link event, code and value (-1: none yet), kept so that a caller can name the
    // cause of a failure (a refused or closed connection, a unit that stopped answering).
    int lastLinkEvent() const { return connection_.lastLinkEvent(); }
    int lastLinkEventValue() const { return connection_.lastLinkEventValue(); }
    // The version text the unit reported on this connection (empty before its answer).
    const std::string& versionText() const { return connection_.versionText(); }
    bool waitingForLevelReport() const { return transfers_.waitingForLevelReport(); }
    int lockVerdict() const { return lock_.verdict(); }
    // For tests and fuzz targets that start from a given state.
    void SetConnectionState(const LConnection::State& s) { connection_.setState(s); }
    void SetTransferStep(TransferStep s) { transfers_.setStep(s); }

    // The network unit's IPv4 address, first octet in the most significant byte; 0 = none
    // configured (then the scan has no network step). Set by the ID and address dialog or by
    // --unit-address; nothing is stored between runs.
    quint32 unitAddress() const { return connection_.unitAddress(); }
    void SetUnitAddress(quint32 address) { connection_.setUnitAddress(address); }
    static QString AddressText(quint32 address) { return addressText(address); }
    // The unit's HID device while one is plugged in (set by the USB device watch).
    const std::shared_ptr<HidTransport>& hidDevice() const { return connection_.hidDevice(); }
    void SetHidDevice(std::shared_ptr<HidTransport> d) { connection_.setHidDevice(std::move(d)); }
    // Link timings used for new links (tests shorten them).
    const LinkTimings& linkTimings() const { return link_.timings(); }
    void SetLinkTimings(const LinkTimings& t) { link_.setTimings(t); }
    // Traffic-log sink handed to every new link.
    void setTrafficLog(TrafficLog* log) { link_.setTrafficLog(log); }
    // When false, level polling never starts (a caller that shows no meters).
    void SetPollLevels(bool poll) { levels_.setEnabled(poll); }

    // The USB device watch found the unit's device at `path`, or saw it go. An open USB link
    // keeps its device and notices a removal by itself.
    void UsbDeviceArrived(const std::string& path) { connection_.usbDeviceArrived(path); }
    void UsbDeviceRemoved() { connection_.usbDeviceRemoved(); }
    // The user switched pages: on a slow serial link the unit may still be answering a command
    // from the old page, so the link's next time-out re-sends once without counting.
    void PageSwitched();

    // --- the one edit path
    // Applies `e` to the model (its link group included), sends its command, records the step,
    // and tells the screen once which channels it touched. Every user edit from every page comes
    // through here, and nothing else sends parameter commands.
    EditResult Edit(const ParamEdit& e) { return edits_.edit(e); }
    // The unit's protection profile, which every edit is checked against (an empty one checks
    // nothing); the next edit alone may pass it after OverrideProtectionOnce.
    void SetProtection(const ProtectionProfile& profile) { edits_.setProtection(profile); }
    const ProtectionProfile& protection() const { return edits_.protection(); }
    void OverrideProtectionOnce() { edits_.overrideOnce(); }
    // A load judged whole against the profile is being sent (see LEditPath::JudgedWhole).
    [[nodiscard]] LEditPath::JudgedWhole JudgedWhole() { return LEditPath::JudgedWhole(edits_); }
    // While the returned guard lives, the screen is being set from the model: edits change the
    // model but send nothing and record nothing.
    [[nodiscard]] LEditPath::ShowingModel ShowingModel() { return LEditPath::ShowingModel(edits_); }
    bool showingModel() const { return edits_.showingModel(); }

    // --- undo and redo
    LEditHistory& history() { return edits_.history(); }
    const LEditHistory& history() const { return edits_.history(); }
    // A step can be undone or redone when one is recorded and no transfer is under way.
    bool CanUndo() const { return edits_.canUndo(); }
    bool CanRedo() const { return edits_.canRedo(); }
    // Takes the parameters back (or forward) one step: the old (new) values go through the edit
    // path, so the model, the screen and, on line, the unit follow; only values that differ from
    // the live ones are sent. False when there was nothing to do.
    bool Undo() { return edits_.undo(); }
    bool Redo() { return edits_.redo(); }
    // A change of many values as one step: between BeginStep and EndStep the edit path records
    // nothing, and the step holds the live record from before to after. `awaitUnit`: the unit's
    // parameters are being read back, and the step ends with what it reports.
    // Whether the parameters changed since the last recall, open, store or upload.
    bool ChangedSinceRecall() const { return edits_.changedSinceRecall(); }
    // `channel`: the output of an EqReset step.
    void BeginStep(UndoStep::Whole what, int channel = 0) { edits_.beginStep(what, channel); }
    void EndStep(bool awaitUnit) { edits_.endStep(awaitUnit); }
    // Brings the live parameters to `to` by sending only the values that differ, as one step.
    // Returns the number of edits made.
    std::size_t SwitchTo(const PresetRecord& to, UndoStep::Whole what) {
        return edits_.switchTo(to, what);
    }

    // `done` runs once the unit has answered every command sent so far (a preset file's too).
    void WhenAllAnswered(std::function<void()> done) {
        transfers_.whenAllAnswered(std::move(done));
    }
    // The policy every command passes on its way to the unit; null: every command may go.
    void SetSendPolicy(const SendPolicy* policy) { link_.setPolicy(policy); }
    // Why the policy last refused a command ("" when it never did).
    const std::string& lastSendRefusal() const { return link_.lastRefusal(); }

    // --- connect procedures and disconnect
    void ConnectSerial(const QString& portName) { connection_.connectSerial(portName); }
    void ConnectUsb(std::optional<linkset::UsbId> id = std::nullopt) { connection_.connectUsb(id); }
    // Any link kind in one call: the scan, the command line and the fleet connect this way.
    void Connect(const LinkTarget& target) { connection_.connectTo(target); }
    void ConnectNet(const QString& host, quint16 port) { connection_.connectNet(host, port); }
    // Connects to the unit address on the unit's port (9761).
    void ConnectNetUnit() { connection_.connectNetUnit(); }
    void Disconnect() { connection_.disconnect(); }
    // The dialog's view of a scan step: a unit answered (or not), the link broke.
    void reportScanResult(bool found) { connection_.reportScanResult(found); }
    void reportLinkBroken() { connection_.reportLinkBroken(); }

    // --- procedures started by the user
    // Each returns the "SID_" key of its refusal, or nullptr when it started.
    const char* Recall(int preset) { return transfers_.recall(preset); }
    const char* Store(int slot, const std::string& name14) {
        return transfers_.store(slot, name14);
    }
    const char* FactoryReset() { return transfers_.factoryReset(); }
    const char* StartUnitUpload() { return transfers_.startUnitUpload(); }
    const char* ReadSlot(int slot, std::function<void()> done) {
        return transfers_.readSlot(slot, std::move(done));
    }
    const char* StartUnitDownload(const UnitFileContent& f) {
        return transfers_.startUnitDownload(f);
    }
    const char* StartBackupThenDownload(const UnitFileContent& f) {
        return transfers_.startBackupThenDownload(f);
    }
    // Applies a preset file's body to the model and sends every value (the file must have been
    // checked). On line the progress window stays up until the next level report.
    void SendPresetFile(const Byte* body) { transfers_.sendPresetFile(body); }
    void CopyChannel(int src, int dst, bool lastOfBatch) {
        transfers_.copyChannel(src, dst, lastOfBatch);
    }
    void SetLinkMask(int ch, std::uint16_t mask) { Edit(ParamEdit::linkMask(ch, mask)); }
    // After the link window changed groups on line: the unit's acknowledgement of a poll starts
    // a parameter upload, so the screen shows what the unit now holds.
    void ReloadAfterLinks() { transfers_.reloadAfterLinks(); }
    // Lock setup: sends the new password, then disconnects once it has gone out.
    void SetLock(const std::string& password4) { lock_.setLock(password4); }
    // Unlock: submits the password and checks for the verdict every 100 ms, 31 times at most.
    void SubmitPassword(const std::string& password4) { lock_.submitPassword(password4); }
    void CancelUnlock() { lock_.cancelUnlock(); }

    // --- level polling
    void StartLevelPolling() { levels_.start(); }
    void StopLevelPolling() { levels_.stop(); }  // also resets the meters

    // --- link owner
    void onReply(const BSTM& packet, std::uint32_t elapsedMs) override;
    void onLinkEvent(int code, int value) override;
    void onReplyIgnored(IgnoredReply why, const BSTM& packet) override;
    void onPacketWritten(const BSTM& packet, bool resend) override;
    void onNetConnecting() override;
    void onNetConnected(const QString& peer) override;

    // The reply routing, public so that it can be driven directly.
    void ReplyDispatch(const BSTM& packet);
    void LinkEvent(int code) { connection_.linkEvent(code); }

  Q_SIGNALS:
    // The open link delivered a reply to the request in flight (any code).
    void replyHandled();
    // The open link passed over a packet instead of delivering it, and why. Signals of the link
    // come on this object's thread, in the order the link saw them: a packet passed over before
    // a reply is reported before replyHandled.
    void replyIgnored(orv::IgnoredReply why);
    // A well-framed packet came from a unit with another ID than the session's (delivered or
    // passed over): the sender byte.
    void otherUnitAnswered(int sender);
    // The open link wrote a packet to the unit; `resend`: the same packet again.
    void packetWritten(const orv::BSTM& packet, bool resend);

  private:
    void checkSender(const BSTM& packet);

    // --- what the procedures report, and what follows
    void lockPasswordSending() override { levels_.stop(); }
    // The unit drops the link after a new password; the editor does not wait for that.
    void lockPasswordSent() override { connection_.disconnect(); }
    void unlockAbandoned() override { connection_.disconnect(); }
    void linkClosed() override;
    void connectionEnded() override;
    // The meters poll the unit only while no transfer keeps it busy.
    void transferStarting() override { levels_.stop(); }
    void transferFinished() override { levels_.start(); }
    void unitFileDialogClosed() override { levels_.restartSoon(); }
    void unitRestartOrdered() override { connection_.disconnectForRestart(); }
    bool unitIdentified() const override { return connection_.identified(); }
    bool unitOnline() const override { return connection_.online(); }
    void unitLocked() override { transfers_.setStep(TransferStep::Locked); }

    // One reply code and the procedure call that handles it.
    struct ReplyRoute {
        std::uint8_t code;
        void (*handle)(LDeviceSession& session, const Bytes& payload);
    };
    static const ReplyRoute kReplyRoutes[];

    LUnitControl& model_;
    SessionScreens screens_;
    PresetLists lists_;
    SessionLink link_;
    SessionParts parts_;
    LEditPath edits_;
    LLevelPolling levels_;
    LOperationLock lock_;
    LTransfers transfers_;
    LConnection connection_;
    LConnectionScan scan_{connection_};
};

}  // namespace orv
