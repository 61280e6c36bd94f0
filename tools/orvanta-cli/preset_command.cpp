#include "preset_command.h"

#include "channel_response.h"
#include "preset_fields.h"
#include "preset_report.h"

namespace orv::cli {

int runPresetCommand(const Options& o, std::ostream& out, std::ostream& err) {
    std::vector<PresetRecord> records(o.files.size());
    for (std::size_t i = 0; i < o.files.size(); ++i) {
        std::string error;
        if (!loadPresetFile(o.files[i], records[i], error)) {
            err << "orvanta-cli: " << error << "\n";
            return kExitUsage;
        }
    }
    switch (o.command) {
        case Command::PresetShow:
            if (o.json)
                printPresetJson(out, records[0]);
            else
                printPresetText(out, records[0]);
            break;
        case Command::PresetDiff:
            if (o.commands)
                printPresetDiffCommands(out, records[0], records[1]);
            else
                printPresetDiff(out, records[0], records[1]);
            break;
        case Command::PresetResponse:
            printResponse(out, outputResponse(records[0], o.output - 1, o.phase), o.phase, o.csv);
            break;
        default:
            return kExitUsage;
    }
    out.flush();
    return kExitOk;
}

}  // namespace orv::cli
