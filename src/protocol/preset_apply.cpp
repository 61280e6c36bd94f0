#include "protocol/preset_apply.h"

#include "model/param_edit.h"
#include "protocol/edit_command.h"

namespace orv {

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec) {
    std::vector<LCmd> out;
    for (const ParamEdit& e : recordEdits(rec))
        if (auto c = commandFor(unitId, e)) out.push_back(std::move(c->record));
    return out;
}

}  // namespace orv
