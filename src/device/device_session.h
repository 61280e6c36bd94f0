#pragma once
// The editor's protocol side: the open link and the connection values, the one way commands go
// out (SendCommand), the handling of every reply and link event, and the transfers that move
// parameters, presets and the whole unit. It reaches the screen only through LDeviceScreen, so
// everything here runs without widgets.

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "device/device_screen.h"
#include "device/edit_history.h"
#include "device/preset_lists.h"
#include "link/link.h"
#include "link/link_owner.h"
#include "model/file_codec.h"
#include "model/param_edit.h"
#include "model/unit_control.h"

namespace orv {

class HidTransport;
class TrafficLog;
struct LinkKindProfile;

// What the next plain acknowledge continues.
namespace step {
constexpr int kNone = 0, kRecall = 1, kStoreName = 2, kFactoryReset = 3, kSlotSelected = 4,
              kDownloadHeader = 5, kCopy = 6, kLocked = 8, kStoreDone = 9, kDownloadReset = 10;
}

class LDeviceSession : public QObject, public LinkOwner {
    Q_OBJECT
  public:
    enum class LinkKindTag { None, Serial, Usb, Net };

    LDeviceSession(LUnitControl& model, LDeviceScreen& screen, QObject* parent = nullptr);
    ~LDeviceSession() override;

    // --- connection values
    int UnitId = 1;
    bool Connecting = false;
    bool Identified = false;
    bool Online = false;
    int TransferStep = step::kNone;
    int CurrentPreset = 0;
    int UploadSlot = 1;
    int DownloadSlot = 1;
    bool UnitFound = false;  // a unit answered with its version during this connection
    QString PortName;
    // "PORT: reason" when the last serial connection could not open its port; empty otherwise.
    QString SerialOpenFailure;
    // The network unit's IPv4 address, first octet in the most significant byte; 0 = none
    // configured (then the scan has no network step). Set by the ID and address dialog or by
    // --unit-address; nothing is stored between runs.
    quint32 UnitAddress = 0;
    static QString AddressText(quint32 address);  // "%d.%d.%d.%d"
    // Connects to UnitAddress on the unit's port (9761).
    void ConnectNetUnit();

    LUnitControl& model() { return model_; }
    PresetLists& presetLists() { return lists_; }
    LLink* link() const { return link_.get(); }
    LinkKindTag linkKind() const { return linkKind_; }
    // Link timings used for new links (tests shorten them).
    LinkTimings timings;
    // The unit's HID device while one is plugged in (set by the USB device watch).
    std::shared_ptr<HidTransport> HidDevice;
    // The USB device watch found the unit's device at `path`, or saw it go. An open USB link
    // keeps its device and notices a removal by itself.
    void UsbDeviceArrived(const std::string& path);
    void UsbDeviceRemoved();
    // The user switched pages: on a slow serial link the unit may still be answering a command
    // from the old page, so the link's next time-out re-sends once without counting.
    void PageSwitched();
    // Traffic-log sink handed to every new link.
    void setTrafficLog(TrafficLog* log);

    // Sets UnitId (1..254; other values are ignored) and the open link's poll addressee.
    void SetUnitId(int id);

    // While set (the screen is being set from the model), edits change the model but send nothing.
    bool SuppressSend = false;
    // The one edit path: applies `e` to the model (its link group included), sends its command
    // unless SuppressSend, and tells the screen once which channels it touched. Every user edit
    // from every page comes through here, and nothing else sends parameter commands.
    void Edit(const ParamEdit& e);

    // --- undo and redo
    LEditHistory& history() { return history_; }
    const LEditHistory& history() const { return history_; }
    // A step can be undone or redone when one is recorded and no transfer is under way.
    bool CanUndo() const;
    bool CanRedo() const;
    // Takes the parameters back (or forward) one step: the old (new) values go through the edit
    // path, so the model, the screen and, on line, the unit follow; only values that differ from
    // the live ones are sent. False when there was nothing to do.
    bool Undo();
    bool Redo();
    // A change of many values as one step: between BeginStep and EndStep the edit path records
    // nothing, and the step holds the live record from before to after. `awaitUnit`: the unit's
    // parameters are being read back, and the step ends with what it reports.
    void BeginStep(UndoStep::Whole what);
    void EndStep(bool awaitUnit);
    // Brings the live parameters to `to` by sending only the values that differ, as one step.
    // Returns the number of edits made.
    std::size_t SwitchTo(const PresetRecord& to, UndoStep::Whole what);

    // Serialises the record and enqueues it on the open link; false (nothing sent) without one.
    bool SendCommand(const LCmd& record, bool forceAppend);

    // --- connect procedures and disconnect
    void ConnectSerial(const QString& portName);
    void ConnectUsb();
    void ConnectNet(const QString& host, quint16 port);
    void Disconnect();
    // The dialog's view of a scan step: a unit answered (or not), the link broke.
    void reportScanResult(bool found);
    void reportLinkBroken();

    // --- procedures started by the user
    // Each returns the "SID_" key of its refusal, or nullptr when it started.
    const char* Recall(int preset);
    const char* Store(int slot, const std::string& name14);
    const char* FactoryReset();
    const char* StartUnitUpload();
    const char* StartUnitDownload(const UnitFileContent& file);
    // Applies a preset file's body to the model and sends every value (the file must have been
    // checked). On line the progress window stays up until the next level report.
    void SendPresetFile(const Byte* body);
    void CopyChannel(int src, int dst, bool lastOfBatch);
    void SetLinkMask(int ch, std::uint16_t mask);
    // After the link window changed groups on line: the unit's acknowledgement of a poll starts
    // a parameter upload, so the screen shows what the unit now holds.
    void ReloadAfterLinks();
    // Lock setup: sends the new password, then disconnects 100 ms later.
    void SetLock(const std::string& password4);
    // Unlock: submits the password and checks for the verdict every 100 ms, 31 times at most.
    void SubmitPassword(const std::string& password4);
    void CancelUnlock();
    int lockVerdict() const { return verdict_; }
    // The version text the unit reported on this connection (empty before its answer).
    const std::string& versionText() const { return version_; }
    bool waitingForLevelReport() const { return waitLevelAfterFile_; }

    // The last link event, code and value (-1: none yet), kept so that a caller can name the
    // cause of a failure (a refused or closed connection, a unit that stopped answering).
    int LastLinkEvent = -1;
    int LastLinkEventValue = 0;
    // When false, level polling never starts (a caller that shows no meters).
    bool PollLevels = true;

    // --- level polling
    void StartLevelPolling();
    void StopLevelPolling();  // also resets the meters

    // --- link owner
    void onReply(const BSTM& packet, std::uint32_t elapsedMs) override;
    void onLinkEvent(int code, int value) override;
    void onReplyIgnored(IgnoredReply why, const BSTM& packet) override;
    void onPacketWritten(const BSTM& packet, bool resend) override;
    void onNetConnecting() override;
    void onNetConnected(const QString& peer) override;

    // The reply routing, public so that it can be driven directly.
    void ReplyDispatch(const BSTM& packet);
    void LinkEvent(int code);

  Q_SIGNALS:
    // The open link delivered a reply to the request in flight (any code).
    void replyHandled();
    // The open link passed over a packet instead of delivering it, and why. Signals of the link
    // come on this object's thread, in the order the link saw them: a packet passed over before
    // a reply is reported before replyHandled.
    void replyIgnored(orv::IgnoredReply why);
    // A well-framed packet came from a unit with another ID than UnitId (delivered or passed
    // over): the sender byte.
    void otherUnitAnswered(int sender);
    // The open link wrote a packet to the unit; `resend`: the same packet again.
    void packetWritten(const orv::BSTM& packet, bool resend);

  private:
    void checkSender(const BSTM& packet);
    void applyEdit(const ParamEdit& e, bool forceAppend);
    // Edits that restore a state: appended to the link queue one by one (none may replace
    // another of its code), recorded by nobody.
    void replay(const std::vector<ParamEdit>& edits);
    void stepBack(const UndoStep& s, bool undo);
    void clearHistory(bool tell);

    bool installLink(std::unique_ptr<LLink> link, LinkKindTag kind);
    void closeLink();
    void afterOpen(const LinkKindProfile& kind);
    void setReplyTimeout(std::uint32_t ms);

    void OnIdentify();
    void OnVersion(const Bytes& payload);
    void OnWorkMode(const Bytes& payload);
    void rejectUnit(const char* sidKey);
    void onAcknowledge();

    // Parameter upload and the whole-unit transfers.
    void onSlotReport(const Bytes& p);
    void onCurrentPreset(const Bytes& p);
    void onPresetName(const Bytes& p);
    void onLiveChunk(const Bytes& p);
    void onEeprom(const Bytes& p);
    void onSlotChunk(const Bytes& p);
    void onDownloadRequest(const Bytes& p);
    void onPasswordVerdict(const Bytes& p);
    void onLevels(const Bytes& p);
    bool storeChunk(const Bytes& p, int& chunk);
    void sendDownloadChunk(int chunk);
    void sendNextDownloadSlot();
    void finishDownload();
    void writeUnitFile();
    void checkVerdict();
    std::string statusText() const;

    LUnitControl& model_;
    LDeviceScreen& screen_;
    LEditHistory history_;
    int stepDepth_ = 0;
    UndoStep::Whole stepWhat_ = UndoStep::Whole::None;
    PresetRecord stepBefore_{};
    bool replaying_ = false;
    PresetLists lists_;
    std::unique_ptr<LLink> link_;
    LinkKindTag linkKind_ = LinkKindTag::None;
    TrafficLog* log_ = nullptr;
    QString netPeer_;

    UnitFileContent download_;
    bool downloadLoaded_ = false;
    bool unitUploadRunning_ = false;
    int uploadProgress_ = 0;
    bool waitLevelAfterFile_ = false;
    // Replies delivered so far, and how many must have come before the level report that ends a
    // preset-file send (everything in flight or queued then, plus the file's own commands).
    std::uint64_t repliesDelivered_ = 0;
    std::uint64_t fileRepliesDue_ = 0;
    std::string version_;
    int verdict_ = 255;
    int checkCount_ = 0;
    int lockCloseWaits_ = 0;

    QTimer tmDisconnect_, tmComScan_, tmLockPrompt_, tmProcessShow_, tmUpload_, tmInLevelDet_,
        tmLinkBroken_, tmCheck_, tmCmd_, tmLockClose_, tmLevelRestart_;
};

}  // namespace orv
