// The whole-unit transfers: every stored preset and the information block read into a unit file,
// and such a file written back to the unit.
#include <algorithm>
#include <utility>

#include "device/device_screen.h"
#include "device/edit_path.h"
#include "device/file_save.h"
#include "device/procedure_events.h"
#include "device/session_link.h"
#include "device/transfers.h"
#include "protocol/commands.h"

namespace orv {

namespace {
// The last chunk carries only what is left of the image: 518 - 500 + 1 = 19 bytes. The chunks
// before it are kChunkSize long.
constexpr int kLastDownloadChunkSize = 19;  // image bytes 500..518
}  // namespace

// ---------------------------------------------------------------- whole-unit upload

const char* LTransfers::startUnitUpload() {
    if (!parts_.events->unitIdentified()) return "SID_INFO_CON_FIRST";
    downloadAfterBackup_.reset();  // a plain upload continues with nothing
    const auto& used = parts_.model.slotUsed;
    const auto first = std::find_if(used.begin(), used.end(), [](Byte b) { return b != 0; });
    if (first == used.end()) return "SID_INFO_NO_SAVE_EXIST";
    // Slot numbers start at 1 and slotUsed at index 0, so a first used entry at index 4 gives slot
    // 5.
    uploadSlot_ = int(first - used.begin()) + 1;
    // onEeprom and onSlotChunk ignore their replies unless this is set. The information block is
    // asked for first, and its reply selects uploadSlot_.
    unitUploadRunning_ = true;
    uploadProgress_ = 0;
    parts_.events->transferStarting();
    send(CM_MCS_READ_EEPROM(parts_.link.id(), 0, kUnitInfoSize), true);
    parts_.screens.connection.ProgressSetup(
        "SID_UPLOAD_PRESET",
        int(std::count_if(used.begin(), used.end(), [](Byte b) { return b != 0; })));
    parts_.screens.connection.ProgressPosition(0);
    parts_.screens.connection.ProgressShow(true);
    return nullptr;
}

// Borrows the reply path of the whole-unit upload for one slot: it skips the information block and
// selects the slot directly. A non-empty slotRead_ is what makes onSlotChunk stop after this slot
// instead of moving to the next used one.
const char* LTransfers::readSlot(int slot, std::function<void()> done) {
    if (!parts_.events->unitIdentified()) return "SID_INFO_CON_FIRST";
    if (slot < 1 || slot > kSlotCount || !parts_.model.slotUsed[std::size_t(slot - 1)])
        return "SID_INFO_NO_SAVE_EXIST";
    downloadAfterBackup_.reset();
    uploadSlot_ = slot;
    unitUploadRunning_ = true;
    slotRead_ = std::move(done);
    parts_.events->transferStarting();
    step_ = TransferStep::SlotSelected;
    send(CM_MCS_CMD(parts_.link.id(), code::kSelectSlot, std::uint8_t(slot)), true);
    return nullptr;
}

void LTransfers::onEeprom(const Bytes& p) {
    if (!unitUploadRunning_) return;
    // The copy is bounded by both sizes: a longer reply is cut at kUnitInfoSize, and a shorter one
    // leaves the rest of unitInfo as it was.
    std::copy_n(p.begin(), std::min<std::size_t>(p.size(), kUnitInfoSize),
                parts_.model.unitInfo.begin());
    step_ = TransferStep::SlotSelected;
    send(CM_MCS_CMD(parts_.link.id(), code::kSelectSlot, std::uint8_t(uploadSlot_)), true);
}

// Drives the upload one reply at a time. Each stored chunk requests the next, and the last one
// completes the image in transferBuffer, which is then copied to the slot. After that the single
// read ends, the next used slot is selected, or the upload closes.
void LTransfers::onSlotChunk(const Bytes& p) {
    int c = 0;
    if (!unitUploadRunning_ || uploadSlot_ < 1 || uploadSlot_ > kSlotCount || !storeChunk(p, c))
        return;
    if (c < kLastChunk) {
        send(CM_MCS_CMD(parts_.link.id(), code::kReadSlotChunk, std::uint8_t(c + 1)), true);
        return;
    }
    StoredSlot& slot = parts_.model.slots[std::size_t(uploadSlot_ - 1)];
    slot.number = std::uint8_t(uploadSlot_);
    std::copy_n(parts_.model.transferBuffer.begin(), kImageSize, slot.image.begin());
    if (slotRead_) {
        unitUploadRunning_ = false;
        send(CM_MCS_CMD(parts_.link.id(), code::kPoll), false);
        parts_.events->transferFinished();
        // slotRead_ is emptied before the callback runs, and the running flag is already clear, so
        // the callback may itself call readSlot without its new callback being wiped afterwards.
        std::exchange(slotRead_, {})();
        return;
    }
    // Steps over empty slots. With slots 3 and 7 used, 3 is followed by 7, and after 7 the loop
    // leaves uploadSlot_ at kSlotCount + 1, which means nothing is left to read.
    do ++uploadSlot_;
    while (uploadSlot_ <= kSlotCount && !parts_.model.slotUsed[std::size_t(uploadSlot_ - 1)]);
    if (uploadSlot_ <= kSlotCount) {
        step_ = TransferStep::SlotSelected;
        ++uploadProgress_;
        parts_.screens.connection.ProgressPosition(uploadProgress_);
        send(CM_MCS_CMD(parts_.link.id(), code::kSelectSlot, std::uint8_t(uploadSlot_)), true);
        return;
    }
    unitUploadRunning_ = false;
    send(CM_MCS_CMD(parts_.link.id(), code::kPoll), false);
    parts_.screens.connection.ProgressClose();
    tmUpload_.start();
}

const char* LTransfers::startBackupThenDownload(const UnitFileContent& file) {
    // The upload has to start before the file is kept, because startUnitUpload clears
    // downloadAfterBackup_. A refusal therefore leaves no download pending.
    if (const char* refused = startUnitUpload()) return refused;
    downloadAfterBackup_ = file;
    return nullptr;
}

void LTransfers::writeUnitFile() {
    // The bytes are built before the name is asked for and copied into the callback, so later
    // changes to the model do not reach the file.
    const Bytes file = buildUnitFile(parts_.model);
    parts_.screens.connection.AskUnitFileName([this, file](std::optional<std::string> chosen) {
        // The download waits for its backup: it goes ahead only once the unit is safe in a file.
        std::optional<UnitFileContent> download = std::exchange(downloadAfterBackup_, std::nullopt);
        bool saved = false;
        if (chosen) {
            const std::string path = formFileName(*chosen, "unt");
            std::string reason;
            saved = saveFile(path, file, &reason);
            if (saved) {
                parts_.edits->markUnchanged();  // the whole unit is kept in the file
                parts_.screens.model.PresetChanged();
            }
            parts_.screens.connection.UnitFileWritten(path, saved, reason);
            if (!saved)
                parts_.screens.messages.ShowInformationDetail("SID_INFO_ERROR_SAVE", reason,
                                                              nullptr);
        }
        // A cancelled dialog and a failed save both leave saved false, so the pending download is
        // dropped and the user is told it did not start.
        if (download) {
            const char* refused =
                saved ? startUnitDownload(*download) : "SID_INFO_DOWNLOAD_NOT_STARTED";
            if (!refused) return;  // the download stops and restarts the levels itself
            parts_.screens.messages.ShowInformation(refused, nullptr);
        }
        // Reached when no download took over: after a plain upload, or when the download was
        // refused.
        if (parts_.events->unitOnline()) parts_.events->unitFileDialogClosed();
    });
}

// ---------------------------------------------------------------- whole-unit download

const char* LTransfers::startUnitDownload(const UnitFileContent& file) {
    if (!parts_.events->unitIdentified()) return "SID_INFO_CON_FIRST";
    // A copy is kept because the records go out over many later replies, when the caller's file
    // may be gone, as the local one in writeUnitFile is.
    download_ = file;
    downloadLoaded_ = true;
    // Every preset and the live parameters are replaced; no recorded step leads back from there.
    parts_.edits->clearHistory(true);
    downloadSlot_ = 1;
    parts_.events->transferStarting();
    parts_.link.setReplyTimeout(10000);
    step_ = TransferStep::DownloadReset;
    send(CM_MCS_CMD(parts_.link.id(), code::kFactoryReset), true);
    parts_.screens.connection.MainWindowEnabled(false);
    parts_.screens.connection.ProgressSetup("SID_DOWNLOAD_PRESET", download_.storedCount());
    parts_.screens.connection.ProgressPosition(0);
    parts_.screens.connection.ProgressShow(false);
    return nullptr;
}

// Sends one chunk of the record at downloadSlot_, which must be within 1..kSlotCount. The record's
// first byte is its slot number counted from 1 and goes out counted from 0, so a record for slot 5
// is sent with 4.
void LTransfers::sendDownloadChunk(int chunk) {
    const auto& rec = download_.records[std::size_t(downloadSlot_ - 1)];
    const int size = chunk < kLastChunk ? kChunkSize : kLastDownloadChunkSize;
    // Image byte i is record byte 1 + i.
    const Byte* data = rec.data() + 1 + kChunkSize * chunk;
    send(CM_MCS_DOWNLOAD(parts_.link.id(), std::uint8_t(chunk), std::uint8_t(rec[0] - 1), data,
                         std::size_t(size)),
         true);
}

// Finds the next usable record from downloadSlot_ on, that slot included, and sends only its chunk
// 0. The remaining chunks follow from onDownloadRequest. When no record is left the download is
// finished, which also happens at once for a file without usable records.
void LTransfers::sendNextDownloadSlot() {
    while (downloadSlot_ <= kSlotCount) {
        // A record counts when it holds a stored preset for a slot the unit has.
        if (download_.slotOf(downloadSlot_ - 1) != 0) {
            sendDownloadChunk(0);
            return;
        }
        ++downloadSlot_;
        parts_.screens.connection.ProgressPosition(downloadSlot_);
    }
    finishDownload();
}

// The first byte of the request is the chunk the unit has dealt with, so 0 is answered with chunk
// 1. From kLastChunk on the record is complete and the search continues one slot further. Requests
// outside a running download are ignored.
void LTransfers::onDownloadRequest(const Bytes& p) {
    if (!downloadLoaded_ || p.empty() || downloadSlot_ < 1 || downloadSlot_ > kSlotCount) return;
    const int c = p[0];
    if (c < kLastChunk) {
        sendDownloadChunk(c + 1);
        return;
    }
    ++downloadSlot_;
    parts_.screens.connection.ProgressPosition(downloadSlot_);
    sendNextDownloadSlot();
}

void LTransfers::finishDownload() {
    // Cleared first, so a late request from the unit no longer sends a chunk.
    downloadLoaded_ = false;
    parts_.screens.connection.ProgressClose();
    parts_.screens.connection.MainWindowEnabled(true);
    send(CM_MCS_MCU_RESET(parts_.link.id()), true);
    parts_.events->unitRestartOrdered();
}

}  // namespace orv
