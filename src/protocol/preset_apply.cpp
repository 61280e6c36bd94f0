/*
 * Turns lists of edits into command records in sending order. The preset functions differ only in
 * how they obtain their edits; all of them end in editCommands, which maps one edit at a time
 * through commandFor.
 */
#include "protocol/preset_apply.h"

#include "model/param_edit.h"
#include "model/protection_order.h"
#include "model/record_diff.h"
#include "protocol/edit_command.h"

namespace orv {

std::vector<LCmd> editCommands(std::uint8_t unitId, const std::vector<ParamEdit>& edits) {
    std::vector<LCmd> out;
    // An edit without a command is skipped silently, so the result can be shorter than edits. Only
    // the record is kept; forceAppend is dropped.
    for (const ParamEdit& e : edits)
        if (auto c = commandFor(unitId, e)) out.push_back(std::move(c->record));
    return out;
}

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec) {
    return editCommands(unitId, recordEdits(rec));
}

std::vector<LCmd> protectedApplyCommands(std::uint8_t unitId, const ProtectionProfile& profile,
                                         const PresetRecord& from, const PresetRecord& rec) {
    return editCommands(unitId, protectedOrder(profile, from, recordEdits(rec), rec).edits);
}

std::vector<LCmd> presetDiffCommands(std::uint8_t unitId, const PresetRecord& from,
                                     const PresetRecord& to) {
    return editCommands(unitId, recordDiff(from, to));
}

}  // namespace orv
