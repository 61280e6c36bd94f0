#include "preset_command.h"

#include "channel_response.h"
#include "device/file_save.h"
#include "dsp/eq_import.h"
#include "model/file_codec.h"
#include "model/unit_control.h"
#include "preset_fields.h"
#include "preset_report.h"

namespace orv::cli {

namespace {

// Filter lists are a few kilobytes; anything far larger is not one.
constexpr std::size_t kFilterListMaxBytes = 1 << 20;

bool readText(const std::string& path, std::string& text, std::string& error) {
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path, kFilterListMaxBytes + 1, file, size, reason)) {
        error = path + ": " + reason;
        return false;
    }
    if (size > kFilterListMaxBytes) {
        error = path + ": too large for a filter list";
        return false;
    }
    text.assign(file.begin(), file.end());
    return true;
}

int importEq(const Options& o, const PresetRecord& rec, std::ostream& out, std::ostream& err) {
    const std::string& listPath = o.files[1];
    std::string text, error;
    if (!readText(listPath, text, error)) {
        err << "orvanta-cli: " << error << "\n";
        return kExitUsage;
    }
    const FilterListParse parsed = ParseFilterList(text);
    const EqImport r =
        parsed.ok ? ImportFilterList(parsed.list, o.output - 1, o.clamp) : EqImport{};
    if (!parsed.ok || !r.ok) {
        err << "orvanta-cli: " << listPath << ": " << (parsed.ok ? r.error : parsed.error)
            << "; nothing written\n";
        return kExitUsage;
    }
    LUnitControl model;
    model.live = rec;
    for (const ParamEdit& e : r.edits) model.apply(e);
    const std::string path = formFileName(o.outFile, "prs");
    std::string reason;
    if (!saveFile(path, buildPresetFile(model.live), &reason)) {
        err << "orvanta-cli: " << path << ": cannot be written (" << reason << ")\n";
        return kExitUsage;
    }
    out << EqImportReport(r);
    const std::vector<int> group = linkGroup(rec, o.output + 1);
    if (group.size() > 1) {
        std::string names;
        for (int ch : group) names += (names.empty() ? "" : ", ") + channelLabel(ch);
        out << "Linked: " << names << " took the same settings\n";
    }
    out << "wrote " << path << "\n";
    return kExitOk;
}

}  // namespace

int runPresetCommand(const Options& o, std::ostream& out, std::ostream& err) {
    // The filter list of import-eq is text; every other file is a preset file.
    const std::size_t presets = o.command == Command::PresetImportEq ? 1 : o.files.size();
    std::vector<PresetRecord> records(presets);
    for (std::size_t i = 0; i < presets; ++i) {
        std::string error;
        if (!loadPresetFile(o.files[i], records[i], error)) {
            err << "orvanta-cli: " << error << "\n";
            return kExitUsage;
        }
    }
    int code = kExitOk;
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
        case Command::PresetImportEq:
            code = importEq(o, records[0], out, err);
            break;
        case Command::PresetExportEq: {
            const EqExport e = ExportFilterList(records[0], o.output - 1);
            out << e.text;
            for (const std::string& note : e.notes)
                err << "orvanta-cli: Out" << o.output << ": " << note << "\n";
            break;
        }
        default:
            return kExitUsage;
    }
    out.flush();
    return code;
}

}  // namespace orv::cli
