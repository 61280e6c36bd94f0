#include "device/transfers.h"

#include <algorithm>
#include <utility>

#include "device/device_screen.h"
#include "device/edit_path.h"
#include "device/preset_lists.h"
#include "device/procedure_events.h"
#include "device/session_link.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"

namespace orv {

namespace {

std::uint8_t u8(int v) {
    return std::uint8_t(v);
}
}  // namespace

LTransfers::LTransfers(SessionParts& parts, PresetLists& lists) : parts_(parts), lists_(lists) {
    setupSessionTimer(tmProcessShow_, 100, true);
    setupSessionTimer(tmUpload_, 300, true);
    connect(&tmProcessShow_, &QTimer::timeout, this,
            [this] { parts_.screens.connection.ProgressShow(true); });
    connect(&tmUpload_, &QTimer::timeout, this, &LTransfers::writeUnitFile);
}

bool LTransfers::send(const LCmd& record, bool forceAppend) {
    return parts_.link.send(record, forceAppend);
}

void LTransfers::connectionEnded() {
    step_ = TransferStep::None;
    unitUploadRunning_ = false;
    downloadLoaded_ = false;
    downloadAfterBackup_.reset();
    slotRead_ = nullptr;
    allAnswered_.clear();
    waitLevelAfterFile_ = false;
    tmUpload_.stop();
    tmProcessShow_.stop();
}

void LTransfers::onLevelReport() {
    // A level query already on its way when the file was sent answers before the file's
    // commands: only a report after all of them ends the wait.
    if (waitLevelAfterFile_ && repliesDelivered_ > fileRepliesDue_) {
        // The unit has answered every command of the preset file sent before this query.
        waitLevelAfterFile_ = false;
        send(CM_MCS_CMD(parts_.link.id(), code::kPoll), false);
        parts_.screens.connection.ProgressClose();
    }
    if (allAnswered_.empty()) return;
    std::vector<std::function<void()>> due;
    for (auto it = allAnswered_.begin(); it != allAnswered_.end();) {
        if (repliesDelivered_ > it->repliesBefore) {
            due.push_back(std::move(it->done));
            it = allAnswered_.erase(it);
        } else {
            ++it;
        }
    }
    // A report that came too early (a query already on its way, or one the link merged with
    // ours) asks for one more.
    if (!allAnswered_.empty()) send(CM_MCS_CMD(parts_.link.id(), code::kLevel), false);
    for (auto& done : due) done();
}

void LTransfers::whenAllAnswered(std::function<void()> done) {
    // Every reply owed now comes before the answer to the query sent behind them.
    allAnswered_.push_back({repliesDelivered_ + parts_.link.repliesDue(), std::move(done)});
    send(CM_MCS_CMD(parts_.link.id(), code::kLevel), false);
}

// ---------------------------------------------------------------- acknowledge continuation

void LTransfers::onAcknowledge() {
    const TransferStep state = step_;
    step_ = TransferStep::None;
    const auto id = parts_.link.id();
    switch (state) {
        case TransferStep::Recall:
            parts_.link.setReplyTimeout(5000);
            send(CM_MCS_CMD(id, code::kReadLiveChunk, 0), true);
            break;
        case TransferStep::StoreName:
            parts_.link.setReplyTimeout(10000);
            send(CM_MCS_CMD(id, code::kStore, u8(currentPreset_)), true);
            step_ = TransferStep::StoreDone;
            parts_.screens.connection.ProgressPosition(1);
            break;
        case TransferStep::StoreDone:
            parts_.screens.connection.ProgressPosition(2);
            send(CM_MCS_CMD(id, code::kPoll), false);
            parts_.screens.connection.ProgressClose();
            parts_.events->transferFinished();
            break;
        case TransferStep::FactoryReset:
        case TransferStep::Copy:
            parts_.link.setReplyTimeout(5000);
            send(CM_MCS_CMD(id, code::kSlotTable), true);
            break;
        case TransferStep::SlotSelected:
            parts_.link.setReplyTimeout(5000);
            send(CM_MCS_CMD(id, code::kReadSlotChunk, 0), true);
            break;
        case TransferStep::DownloadReset:
            step_ = TransferStep::DownloadHeader;
            // The unit keeps byte 0 of its information block; bytes 1..17 are written back.
            send(CM_MCS_WRITE_EEPROM(id, 1, download_.header.data() + 1, 17), true);
            break;
        case TransferStep::DownloadHeader:
            sendNextDownloadSlot();
            break;
        default:
            break;  // None and Locked: the state is cleared
    }
}

// ---------------------------------------------------------------- parameter upload

void LTransfers::onSlotReport(const Bytes& p) {
    send(CM_MCS_CMD(parts_.link.id(), code::kCurrentPreset), true);
    // A short report leaves the missing slots empty.
    for (int i = 0; i < kSlotCount; ++i)
        parts_.model.slotUsed[std::size_t(i)] =
            (std::size_t(i) < p.size() && p[std::size_t(i)] == 0xFF) ? 1 : 0;
    lists_.resetUserRows();
    parts_.screens.model.PresetNamesChanged();
    // The preset names are read first: they count in the progress, one step each, before the
    // parameter chunks.
    chunkBase_ = kSlotCount;
    parts_.screens.connection.ProgressSetup("SID_UPLOAD_PARAMETER", kSlotCount + kChunkCount);
    parts_.screens.connection.ProgressPosition(0);
    tmProcessShow_.start();
}

void LTransfers::onCurrentPreset(const Bytes& p) {
    currentPreset_ = p.empty() ? 0 : p[0];
    send(CM_MCS_CMD(parts_.link.id(), code::kReadName, 0), true);
}

void LTransfers::onPresetName(const Bytes& p) {
    if (p.empty()) return;
    const int n = p[0];
    // Rows are U01..U30: an index of 30 or more has no row and asks for nothing further.
    if (n >= kSlotCount) return;
    const std::string name = PresetLists::nameFromUnit(p.data() + 1, p.size() - 1);
    lists_.SetStoreListName(n, name);
    lists_.SetRecallListName(n + 1, name);
    parts_.screens.model.PresetNamesChanged();
    parts_.screens.connection.ProgressPosition(n + 1);
    if (n + 1 <= kSlotCount - 1)
        send(CM_MCS_CMD(parts_.link.id(), code::kReadName, u8(n + 1)), true);
    else
        send(CM_MCS_CMD(parts_.link.id(), code::kReadLiveChunk, 0), true);
}

bool LTransfers::storeChunk(const Bytes& p, int& chunk) {
    if (p.empty() || p[0] > kLastChunk) return false;  // no such chunk: nothing is written
    chunk = p[0];
    const std::size_t count = std::min<std::size_t>(p.size() - 1, kChunkSize);
    std::copy_n(p.begin() + 1, count, parts_.model.transferBuffer.begin() + kChunkSize * chunk);
    return true;
}

void LTransfers::onLiveChunk(const Bytes& p) {
    int c = 0;
    if (!storeChunk(p, c)) return;
    if (c < kLastChunk) {
        send(CM_MCS_CMD(parts_.link.id(), code::kReadLiveChunk, u8(c + 1)), true);
        parts_.screens.connection.ProgressPosition(chunkBase_ + c);
        return;
    }
    parts_.model.parseImage(parts_.model.transferBuffer.data());
    // A recall, copy or link step ends with what the unit now holds. Any other reading (a new
    // connection, a factory reset) starts from a state the recorded steps do not lead to.
    if (!parts_.edits->unitReported()) {
        parts_.edits->clearHistory(false);
        parts_.edits->markUnchanged();  // what the unit holds, as uploaded
    }
    parts_.screens.model.HistoryChanged();
    parts_.screens.connection.ProgressPosition(chunkBase_ + kChunkCount);
    send(CM_MCS_CMD(parts_.link.id(), code::kPoll), false);
    tmProcessShow_.stop();
    parts_.screens.connection.ProgressClose();
    parts_.screens.model.ModelReplaced();
    parts_.screens.model.PresetChanged();
    parts_.events->transferFinished();
    parts_.screens.connection.ParametersLoaded();
}

// ---------------------------------------------------------------- presets on the unit

const char* LTransfers::recall(int preset) {
    if (!parts_.events->unitIdentified()) return "SID_INFO_CON_FIRST";
    if (preset < 0 || preset > kSlotCount) return nullptr;
    parts_.events->transferStarting();
    parts_.link.setReplyTimeout(10000);
    currentPreset_ = preset;
    if (send(CM_MCS_CMD(parts_.link.id(), code::kRecall, u8(preset)), true)) {
        parts_.edits->beginStep(UndoStep::Whole::Recall);
        parts_.edits->endStep(true);
        step_ = TransferStep::Recall;
        chunkBase_ = 0;
        parts_.screens.connection.ProgressSetup("SID_LOAD_PRESET", kChunkCount);
        parts_.screens.connection.ProgressPosition(0);
        parts_.screens.connection.ProgressShow(true);
    }
    return nullptr;
}

const char* LTransfers::store(int slot, const std::string& name14) {
    if (slot < 1 || slot > kSlotCount) return nullptr;
    lists_.SetStoreListName(slot - 1, name14);
    lists_.SetRecallListName(slot, name14);
    parts_.screens.model.PresetNamesChanged();
    if (!parts_.events->unitIdentified()) return nullptr;
    currentPreset_ = slot;
    parts_.model.slotUsed[std::size_t(slot - 1)] = 1;
    parts_.model.live.setPresetName(name14);
    parts_.edits->markUnchanged();
    parts_.screens.model.PresetChanged();
    parts_.events->transferStarting();
    parts_.link.setReplyTimeout(10000);
    if (send(CM_MCS_PRESETNAME(parts_.link.id(), parts_.model.live.presetName()), true)) {
        step_ = TransferStep::StoreName;
        parts_.screens.connection.ProgressSetup("SID_STORE_PRESET", 2);
        parts_.screens.connection.ProgressPosition(0);
        parts_.screens.connection.ProgressShow(true);
    }
    return nullptr;
}

const char* LTransfers::factoryReset() {
    if (!parts_.events->unitIdentified()) return "SID_INFO_CON_FIRST";
    parts_.events->transferStarting();
    parts_.link.setReplyTimeout(10000);
    if (send(CM_MCS_CMD(parts_.link.id(), code::kFactoryReset), true)) {
        step_ = TransferStep::FactoryReset;
        parts_.edits->clearHistory(true);
    }
    return nullptr;
}

// ---------------------------------------------------------------- channel copy and link masks

void LTransfers::copyChannel(int src, int dst, bool lastOfBatch) {
    if (src == dst) return;
    // One copy is one undo step; the copies of a link change belong to the link's step.
    parts_.edits->beginStep(UndoStep::Whole::Copy);
    if (parts_.events->unitIdentified()) {
        const bool sent =
            send(CM_MCS_CMD(parts_.link.id(), code::kCopyChannel, u8(src), u8(dst)), true);
        if (sent && lastOfBatch) step_ = TransferStep::Copy;
        // The unit's parameters are read back after the last copy, and the step ends with them.
        parts_.edits->endStep(sent && lastOfBatch);
        return;
    }
    parts_.model.copyChannel(src, dst);
    parts_.edits->endStep(false);
    if (lastOfBatch) parts_.screens.model.ModelReplaced();
}

void LTransfers::reloadAfterLinks() {
    if (!parts_.events->unitIdentified()) return;
    parts_.events->transferStarting();
    if (send(CM_MCS_CMD(parts_.link.id(), code::kPoll), true)) step_ = TransferStep::Copy;
}

// ---------------------------------------------------------------- preset file

void LTransfers::sendPresetFile(const Byte* body) {
    parts_.edits->beginStep(UndoStep::Whole::File);
    const PresetRecord from = parts_.model.live;
    applyPresetBody(body, parts_.model.live);
    // Replies still due for what was sent before (not the link's busy mark: it stays set while
    // the reply just handled here is handed over, and that reply is counted already).
    const std::uint64_t ahead = parts_.link.repliesDue();
    const std::vector<LCmd> commands = protectedApplyCommands(
        parts_.link.id(), parts_.edits->protection(), from, parts_.model.live);
    for (const LCmd& c : commands) send(c, true);
    fileRepliesDue_ = repliesDelivered_ + ahead + commands.size();
    // The level report that ends the wait is asked for here too: level polling may not be
    // running (a transfer or the lock stopped it), and the wait must end all the same.
    if (parts_.events->unitIdentified()) send(CM_MCS_CMD(parts_.link.id(), code::kLevel), true);
    parts_.edits->endStep(false);
    parts_.screens.model.ModelReplaced();
    waitLevelAfterFile_ = true;
    if (parts_.events->unitIdentified()) parts_.screens.connection.ProgressShow(true);
}

}  // namespace orv
