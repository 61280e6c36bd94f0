#include "protocol/preset_apply.h"

#include "model/param_edit.h"
#include "model/record_diff.h"
#include "protocol/edit_command.h"

namespace orv {

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec) {
    std::vector<LCmd> out;
    for (const ParamEdit& e : recordEdits(rec))
        if (auto c = commandFor(unitId, e)) out.push_back(std::move(c->record));
    return out;
}

std::vector<LCmd> presetDiffCommands(std::uint8_t unitId, const PresetRecord& from,
                                     const PresetRecord& to) {
    std::vector<LCmd> out;
    for (const ParamEdit& e : recordDiff(from, to))
        if (auto c = commandFor(unitId, e)) out.push_back(std::move(c->record));
    return out;
}

}  // namespace orv
