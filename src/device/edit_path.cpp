// LDeviceSession: the one edit path, its undo history, and what the screen reports of the user
// and the USB device.

#include "device/device_session.h"
#include "link/hidapi_transport.h"
#include "model/record_diff.h"
#include "protocol/edit_command.h"

namespace orv {

namespace {
// The values `e` would write, as they stand now on each channel it touches.
std::vector<ParamEdit> valuesOn(const LUnitControl& model, const ParamEdit& e,
                                const std::vector<int>& channels) {
    if (channels.empty()) return {model.current(e)};
    std::vector<ParamEdit> out;
    for (int c : channels) {
        ParamEdit one = e;
        one.channel = c;
        out.push_back(model.current(one));
    }
    return out;
}
}  // namespace

void LDeviceSession::Edit(const ParamEdit& e) {
    applyEdit(e, false);
}

void LDeviceSession::applyEdit(const ParamEdit& e, bool forceAppend) {
    const std::vector<int> channels = model_.touched(e);
    // The test tone is the unit's generator, not a parameter; an edit that changes nothing, or
    // one made while the screen is being set from the model, is not the user's and leaves no step.
    const bool record = !replaying_ && !SuppressSend && stepDepth_ == 0 && editChanges(model_, e);
    std::vector<ParamEdit> before;
    if (record) before = valuesOn(model_, e, channels);
    model_.apply(e);
    if (!SuppressSend)
        if (auto c = commandFor(std::uint8_t(UnitId), e))
            SendCommand(c->record, c->forceAppend || forceAppend);
    if (record) history_.recordEdit(e, channels, std::move(before), valuesOn(model_, e, channels));
    screen_.ParamEdited(e, channels);
    if (record) screen_.HistoryChanged();
}

// ---------------------------------------------------------------- undo and redo

bool LDeviceSession::CanUndo() const {
    return history_.canUndo() && stepDepth_ == 0 && TransferStep == step::kNone &&
           !history_.awaitingUnit();
}

bool LDeviceSession::CanRedo() const {
    return history_.canRedo() && stepDepth_ == 0 && TransferStep == step::kNone &&
           !history_.awaitingUnit();
}

void LDeviceSession::replay(const std::vector<ParamEdit>& edits) {
    replaying_ = true;
    for (const ParamEdit& e : edits)
        if (editChanges(model_, e)) applyEdit(e, true);
    replaying_ = false;
}

bool LDeviceSession::Undo() {
    if (!CanUndo()) return false;
    stepBack(history_.takeUndo(), true);
    return true;
}

bool LDeviceSession::Redo() {
    if (!CanRedo()) return false;
    stepBack(history_.takeRedo(), false);
    return true;
}

// Puts the model and the unit where the step started (undo) or ended (redo).
void LDeviceSession::stepBack(const UndoStep& s, bool undo) {
    if (s.whole == UndoStep::Whole::None) {
        replay(undo ? s.oldValues : s.newValues);
    } else {
        replay(recordDiff(model_.live, undo ? s.before : s.after));
        screen_.ModelReplaced();
    }
    screen_.HistoryChanged();
}

void LDeviceSession::BeginStep(UndoStep::Whole what) {
    if (stepDepth_++ > 0) return;
    stepWhat_ = what;
    stepBefore_ = model_.live;
}

void LDeviceSession::EndStep(bool awaitUnit) {
    if (stepDepth_ == 0 || --stepDepth_ > 0) return;
    history_.recordWhole(stepWhat_, stepBefore_, model_.live, awaitUnit);
    screen_.HistoryChanged();
}

std::size_t LDeviceSession::SwitchTo(const PresetRecord& to, UndoStep::Whole what) {
    const std::vector<ParamEdit> edits = recordDiff(model_.live, to);
    if (edits.empty()) return 0;
    BeginStep(what);
    replay(edits);
    EndStep(false);
    screen_.ModelReplaced();
    return edits.size();
}

void LDeviceSession::clearHistory(bool tell) {
    const bool had = history_.canUndo() || history_.canRedo();
    history_.clear();
    screen_.HistoryChanged();
    if (tell && had) screen_.HistoryCleared();
}

// ---------------------------------------------------------------- the user and the USB device

void LDeviceSession::UsbDeviceArrived(const std::string& path) {
    if (linkKind_ == LinkKindTag::Usb) return;
    HidDevice = HidApiTransport::open(path);
}

void LDeviceSession::UsbDeviceRemoved() {
    if (linkKind_ != LinkKindTag::Usb) HidDevice.reset();
}

void LDeviceSession::PageSwitched() {
    if (linkKind_ == LinkKindTag::Serial && link_) link_->FreeResends.store(1);
}

}  // namespace orv
