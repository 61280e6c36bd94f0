// The reply-driven transfers: the parameter upload, recall, store, factory reset, the whole-unit
// upload and download, channel copy and the sending of a preset file.
#include <algorithm>

#include "device/device_session.h"
#include "device/file_save.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"

namespace orv {

namespace {
constexpr int kLastChunk = kChunkCount - 1;  // 10
constexpr int kLastDownloadChunkSize = 19;   // image bytes 500..518

std::uint8_t u8(int v) {
    return std::uint8_t(v);
}
}  // namespace

// ---------------------------------------------------------------- acknowledge continuation

void LDeviceSession::onAcknowledge() {
    const int state = TransferStep;
    TransferStep = step::kNone;
    const auto id = u8(UnitId);
    switch (state) {
        case step::kRecall:
            setReplyTimeout(5000);
            SendCommand(CM_MCS_CMD(id, code::kReadLiveChunk, 0), true);
            break;
        case step::kStoreName:
            setReplyTimeout(10000);
            SendCommand(CM_MCS_CMD(id, code::kStore, u8(CurrentPreset)), true);
            TransferStep = step::kStoreDone;
            screen_.ProgressPosition(1);
            break;
        case step::kStoreDone:
            screen_.ProgressPosition(2);
            SendCommand(CM_MCS_CMD(id, code::kPoll), false);
            screen_.ProgressClose();
            StartLevelPolling();
            break;
        case step::kFactoryReset:
        case step::kCopy:
            setReplyTimeout(5000);
            SendCommand(CM_MCS_CMD(id, code::kSlotTable), true);
            break;
        case step::kSlotSelected:
            setReplyTimeout(5000);
            SendCommand(CM_MCS_CMD(id, code::kReadSlotChunk, 0), true);
            break;
        case step::kDownloadReset:
            TransferStep = step::kDownloadHeader;
            // The unit keeps byte 0 of its information block; bytes 1..17 are written back.
            SendCommand(CM_MCS_WRITE_EEPROM(id, 1, download_.header.data() + 1, 17), true);
            break;
        case step::kDownloadHeader:
            sendNextDownloadSlot();
            break;
        default:
            break;  // step::kLocked and anything else: the state is cleared
    }
}

// ---------------------------------------------------------------- parameter upload

void LDeviceSession::onSlotReport(const Bytes& p) {
    SendCommand(CM_MCS_CMD(u8(UnitId), code::kCurrentPreset), true);
    // A short report leaves the missing slots empty.
    for (int i = 0; i < kSlotCount; ++i)
        model_.slotUsed[std::size_t(i)] =
            (std::size_t(i) < p.size() && p[std::size_t(i)] == 0xFF) ? 1 : 0;
    lists_.resetUserRows();
    screen_.PresetNamesChanged();
    screen_.ProgressSetup("SID_UPLOAD_PARAMETER", kChunkCount);
    screen_.ProgressPosition(0);
    tmProcessShow_.start();
}

void LDeviceSession::onCurrentPreset(const Bytes& p) {
    CurrentPreset = p.empty() ? 0 : p[0];
    SendCommand(CM_MCS_CMD(u8(UnitId), code::kReadName, 0), true);
}

void LDeviceSession::onPresetName(const Bytes& p) {
    if (p.empty()) return;
    const int n = p[0];
    // Rows are U01..U30: an index of 30 or more has no row and asks for nothing further.
    if (n >= kSlotCount) return;
    const std::string name = PresetLists::nameFromUnit(p.data() + 1, p.size() - 1);
    lists_.SetStoreListName(n, name);
    lists_.SetRecallListName(n + 1, name);
    screen_.PresetNamesChanged();
    if (n + 1 <= kSlotCount - 1)
        SendCommand(CM_MCS_CMD(u8(UnitId), code::kReadName, u8(n + 1)), true);
    else
        SendCommand(CM_MCS_CMD(u8(UnitId), code::kReadLiveChunk, 0), true);
}

bool LDeviceSession::storeChunk(const Bytes& p, int& chunk) {
    if (p.empty() || p[0] > kLastChunk) return false;  // no such chunk: nothing is written
    chunk = p[0];
    const std::size_t count = std::min<std::size_t>(p.size() - 1, kChunkSize);
    std::copy_n(p.begin() + 1, count, model_.transferBuffer.begin() + kChunkSize * chunk);
    return true;
}

void LDeviceSession::onLiveChunk(const Bytes& p) {
    int c = 0;
    if (!storeChunk(p, c)) return;
    if (c < kLastChunk) {
        SendCommand(CM_MCS_CMD(u8(UnitId), code::kReadLiveChunk, u8(c + 1)), true);
        screen_.ProgressPosition(c);
        return;
    }
    model_.parseImage(model_.transferBuffer.data());
    // A recall, copy or link step ends with what the unit now holds. Any other reading (a new
    // connection, a factory reset) starts from a state the recorded steps do not lead to.
    if (!history_.unitReported(model_.live)) clearHistory(false);
    screen_.HistoryChanged();
    screen_.ProgressPosition(kChunkCount);
    SendCommand(CM_MCS_CMD(u8(UnitId), code::kPoll), false);
    tmProcessShow_.stop();
    screen_.ProgressClose();
    screen_.ModelReplaced();
    screen_.PresetChanged();
    StartLevelPolling();
    screen_.ParametersLoaded();
}

// ---------------------------------------------------------------- presets on the unit

const char* LDeviceSession::Recall(int preset) {
    if (!Identified) return "SID_INFO_CON_FIRST";
    if (preset < 0 || preset > kSlotCount) return nullptr;
    StopLevelPolling();
    setReplyTimeout(10000);
    CurrentPreset = preset;
    if (SendCommand(CM_MCS_CMD(u8(UnitId), code::kRecall, u8(preset)), true)) {
        BeginStep(UndoStep::Whole::Recall);
        EndStep(true);
        TransferStep = step::kRecall;
        screen_.ProgressSetup("SID_LOAD_PRESET", kChunkCount);
        screen_.ProgressPosition(0);
        screen_.ProgressShow(true);
    }
    return nullptr;
}

const char* LDeviceSession::Store(int slot, const std::string& name14) {
    if (slot < 1 || slot > kSlotCount) return nullptr;
    lists_.SetStoreListName(slot - 1, name14);
    lists_.SetRecallListName(slot, name14);
    screen_.PresetNamesChanged();
    if (!Identified) return nullptr;
    CurrentPreset = slot;
    model_.slotUsed[std::size_t(slot - 1)] = 1;
    model_.live.setPresetName(name14);
    screen_.PresetChanged();
    StopLevelPolling();
    setReplyTimeout(10000);
    if (SendCommand(CM_MCS_PRESETNAME(u8(UnitId), model_.live.presetName()), true)) {
        TransferStep = step::kStoreName;
        screen_.ProgressSetup("SID_STORE_PRESET", 2);
        screen_.ProgressPosition(0);
        screen_.ProgressShow(true);
    }
    return nullptr;
}

const char* LDeviceSession::FactoryReset() {
    if (!Identified) return "SID_INFO_CON_FIRST";
    StopLevelPolling();
    setReplyTimeout(10000);
    if (SendCommand(CM_MCS_CMD(u8(UnitId), code::kFactoryReset), true)) {
        TransferStep = step::kFactoryReset;
        clearHistory(true);
    }
    return nullptr;
}

// ---------------------------------------------------------------- channel copy and link masks

void LDeviceSession::CopyChannel(int src, int dst, bool lastOfBatch) {
    if (src == dst) return;
    // One copy is one undo step; the copies of a link change belong to the link's step.
    BeginStep(UndoStep::Whole::Copy);
    if (Identified) {
        const bool sent =
            SendCommand(CM_MCS_CMD(u8(UnitId), code::kCopyChannel, u8(src), u8(dst)), true);
        if (sent && lastOfBatch) TransferStep = step::kCopy;
        // The unit's parameters are read back after the last copy, and the step ends with them.
        EndStep(sent && lastOfBatch);
        return;
    }
    model_.copyChannel(src, dst);
    EndStep(false);
    if (lastOfBatch) screen_.ModelReplaced();
}

void LDeviceSession::SetLinkMask(int ch, std::uint16_t mask) {
    Edit(ParamEdit::linkMask(ch, mask));
}

void LDeviceSession::ReloadAfterLinks() {
    if (!Identified) return;
    StopLevelPolling();
    if (SendCommand(CM_MCS_CMD(u8(UnitId), code::kPoll), true)) TransferStep = step::kCopy;
}

// ---------------------------------------------------------------- preset file

void LDeviceSession::SendPresetFile(const Byte* body) {
    BeginStep(UndoStep::Whole::File);
    applyPresetBody(body, model_.live);
    // Replies still due for what was sent before (not the link's busy mark: it stays set while
    // the reply just handled here is handed over, and that reply is counted already).
    const std::uint64_t ahead = link_ ? link_->RepliesDue() : 0;
    const std::vector<LCmd> commands = presetApplyCommands(u8(UnitId), model_.live);
    for (const LCmd& c : commands) SendCommand(c, true);
    fileRepliesDue_ = repliesDelivered_ + ahead + commands.size();
    // The level report that ends the wait is asked for here too: level polling may not be
    // running (a transfer or the lock stopped it), and the wait must end all the same.
    if (Identified) SendCommand(CM_MCS_CMD(u8(UnitId), code::kLevel), true);
    EndStep(false);
    screen_.ModelReplaced();
    waitLevelAfterFile_ = true;
    if (Identified) screen_.ProgressShow(true);
}

// ---------------------------------------------------------------- whole-unit upload

const char* LDeviceSession::StartUnitUpload() {
    if (!Identified) return "SID_INFO_CON_FIRST";
    const auto& used = model_.slotUsed;
    const auto first = std::find_if(used.begin(), used.end(), [](Byte b) { return b != 0; });
    if (first == used.end()) return "SID_INFO_NO_SAVE_EXIST";
    UploadSlot = int(first - used.begin()) + 1;
    unitUploadRunning_ = true;
    uploadProgress_ = 0;
    StopLevelPolling();
    SendCommand(CM_MCS_READ_EEPROM(u8(UnitId), 0, kUnitInfoSize), true);
    screen_.ProgressSetup("SID_UPLOAD_PRESET", int(std::count_if(used.begin(), used.end(),
                                                                 [](Byte b) { return b != 0; })));
    screen_.ProgressPosition(0);
    screen_.ProgressShow(true);
    return nullptr;
}

void LDeviceSession::onEeprom(const Bytes& p) {
    if (!unitUploadRunning_) return;
    std::copy_n(p.begin(), std::min<std::size_t>(p.size(), kUnitInfoSize), model_.unitInfo.begin());
    TransferStep = step::kSlotSelected;
    SendCommand(CM_MCS_CMD(u8(UnitId), code::kSelectSlot, u8(UploadSlot)), true);
}

void LDeviceSession::onSlotChunk(const Bytes& p) {
    int c = 0;
    if (!unitUploadRunning_ || UploadSlot < 1 || UploadSlot > kSlotCount || !storeChunk(p, c))
        return;
    if (c < kLastChunk) {
        SendCommand(CM_MCS_CMD(u8(UnitId), code::kReadSlotChunk, u8(c + 1)), true);
        return;
    }
    StoredSlot& slot = model_.slots[std::size_t(UploadSlot - 1)];
    slot.number = u8(UploadSlot);
    std::copy_n(model_.transferBuffer.begin(), kImageSize, slot.image.begin());
    do ++UploadSlot;
    while (UploadSlot <= kSlotCount && !model_.slotUsed[std::size_t(UploadSlot - 1)]);
    if (UploadSlot <= kSlotCount) {
        TransferStep = step::kSlotSelected;
        ++uploadProgress_;
        screen_.ProgressPosition(uploadProgress_);
        SendCommand(CM_MCS_CMD(u8(UnitId), code::kSelectSlot, u8(UploadSlot)), true);
        return;
    }
    unitUploadRunning_ = false;
    SendCommand(CM_MCS_CMD(u8(UnitId), code::kPoll), false);
    screen_.ProgressClose();
    tmUpload_.start();
}

void LDeviceSession::writeUnitFile() {
    const Bytes file = buildUnitFile(model_);
    screen_.AskUnitFileName([this, file](std::optional<std::string> chosen) {
        if (chosen) {
            const std::string path = formFileName(*chosen, "unt");
            const bool ok = saveFile(path, file);
            screen_.UnitFileWritten(path, ok);
            if (!ok) screen_.ShowInformation("SID_INFO_ERROR_SAVE", nullptr);
        }
        if (Online) tmLevelRestart_.start();
    });
}

// ---------------------------------------------------------------- whole-unit download

const char* LDeviceSession::StartUnitDownload(const UnitFileContent& file) {
    if (!Identified) return "SID_INFO_CON_FIRST";
    download_ = file;
    downloadLoaded_ = true;
    // Every preset and the live parameters are replaced; no recorded step leads back from there.
    clearHistory(true);
    DownloadSlot = 1;
    StopLevelPolling();
    setReplyTimeout(10000);
    TransferStep = step::kDownloadReset;
    SendCommand(CM_MCS_CMD(u8(UnitId), code::kFactoryReset), true);
    screen_.MainWindowEnabled(false);
    screen_.ProgressSetup("SID_DOWNLOAD_PRESET", download_.storedCount());
    screen_.ProgressPosition(0);
    screen_.ProgressShow(false);
    return nullptr;
}

void LDeviceSession::sendDownloadChunk(int chunk) {
    const auto& rec = download_.records[std::size_t(DownloadSlot - 1)];
    const int size = chunk < kLastChunk ? kChunkSize : kLastDownloadChunkSize;
    // Image byte i is record byte 1 + i.
    const Byte* data = rec.data() + 1 + kChunkSize * chunk;
    SendCommand(CM_MCS_DOWNLOAD(u8(UnitId), u8(chunk), u8(rec[0] - 1), data, std::size_t(size)),
                true);
}

void LDeviceSession::sendNextDownloadSlot() {
    while (DownloadSlot <= kSlotCount) {
        // A record counts when it holds a stored preset for a slot the unit has.
        if (download_.slotOf(DownloadSlot - 1) != 0) {
            sendDownloadChunk(0);
            return;
        }
        ++DownloadSlot;
        screen_.ProgressPosition(DownloadSlot);
    }
    finishDownload();
}

void LDeviceSession::onDownloadRequest(const Bytes& p) {
    if (!downloadLoaded_ || p.empty() || DownloadSlot < 1 || DownloadSlot > kSlotCount) return;
    const int c = p[0];
    if (c < kLastChunk) {
        sendDownloadChunk(c + 1);
        return;
    }
    ++DownloadSlot;
    screen_.ProgressPosition(DownloadSlot);
    sendNextDownloadSlot();
}

void LDeviceSession::finishDownload() {
    downloadLoaded_ = false;
    screen_.ProgressClose();
    screen_.MainWindowEnabled(true);
    SendCommand(CM_MCS_MCU_RESET(u8(UnitId)), true);
    tmDisconnect_.start();
}

}  // namespace orv
