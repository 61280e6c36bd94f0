#pragma once
// The reply-driven transfers: the parameter read on connect, recall, store, factory reset, the
// whole-unit upload and download, channel copy and link changes, and the sending of a preset file.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/session_parts.h"
#include "device/transfer_step.h"
#include "model/file_codec.h"
#include "model/preset_record.h"
#include "protocol/frame.h"

namespace orv {

class PresetLists;

class LTransfers : public QObject {
    Q_OBJECT
  public:
    LTransfers(SessionParts& parts, PresetLists& lists);

    TransferStep step() const { return step_; }
    // For the fuzz targets and tests that start from a given step.
    void setStep(TransferStep s) { step_ = s; }
    int currentPreset() const { return currentPreset_; }
    int uploadSlot() const { return uploadSlot_; }
    int downloadSlot() const { return downloadSlot_; }
    bool waitingForLevelReport() const { return waitLevelAfterFile_; }

    // Each returns the "SID_" key of its refusal, or nullptr when it started.
    const char* recall(int preset);
    const char* store(int slot, const std::string& name14);
    const char* factoryReset();
    const char* startUnitUpload();
    const char* startUnitDownload(const UnitFileContent& file);
    // The whole unit to a file first (the user names it) and, once it is saved, `file` to the
    // unit; when the backup is not saved the download does not start and the screen is told.
    const char* startBackupThenDownload(const UnitFileContent& file);
    // One stored preset (1..30) read into the model's slots; `done` runs once it is there.
    const char* readSlot(int slot, std::function<void()> done);
    void sendPresetFile(const Byte* body);
    void copyChannel(int src, int dst, bool lastOfBatch);
    void reloadAfterLinks();

    // Replies routed here by the session.
    void onReplyDelivered() { ++repliesDelivered_; }
    void onAcknowledge();
    void onSlotReport(const Bytes& p);
    void onCurrentPreset(const Bytes& p);
    void onPresetName(const Bytes& p);
    void onLiveChunk(const Bytes& p);
    void onEeprom(const Bytes& p);
    void onSlotChunk(const Bytes& p);
    void onDownloadRequest(const Bytes& p);
    // A level report arrived: it may end the wait after a preset file, and the waits of
    // whenAllAnswered.
    void onLevelReport();
    // `done` runs once the unit has answered every command sent so far (a preset file's included):
    // a level query goes out behind them, and its report ends the wait. Dropped when the
    // connection ends.
    void whenAllAnswered(std::function<void()> done);
    // The connection ended: nothing cut off continues on the next connection.
    void connectionEnded();

  private:
    bool storeChunk(const Bytes& p, int& chunk);
    void sendDownloadChunk(int chunk);
    void sendNextDownloadSlot();
    void finishDownload();
    void writeUnitFile();
    bool send(const LCmd& record, bool forceAppend);

    SessionParts& parts_;
    PresetLists& lists_;
    TransferStep step_ = TransferStep::None;
    int currentPreset_ = 0;
    int uploadSlot_ = 1;
    int downloadSlot_ = 1;
    UnitFileContent download_;
    bool downloadLoaded_ = false;
    std::optional<UnitFileContent> downloadAfterBackup_;
    std::function<void()> slotRead_;  // a single preset is being read
    bool unitUploadRunning_ = false;
    int uploadProgress_ = 0;
    // Where the parameter chunks start in the progress: after the 30 names when they were read
    // first, at 0 for a recall.
    int chunkBase_ = 0;
    bool waitLevelAfterFile_ = false;
    // Replies delivered so far, and how many must have come before the level report that ends a
    // preset-file send (everything in flight or queued then, plus the file's own commands).
    std::uint64_t repliesDelivered_ = 0;
    std::uint64_t fileRepliesDue_ = 0;
    QTimer tmProcessShow_, tmUpload_;
    struct AllAnswered {
        std::uint64_t repliesBefore;  // replies delivered plus those owed when it was asked
        std::function<void()> done;
    };
    std::vector<AllAnswered> allAnswered_;
};

}  // namespace orv
