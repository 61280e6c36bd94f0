/*
 * Runs the preset subcommands on files: it loads the presets named on the command line, then
 * prints, compares, exports or edits them. The three editing paths share one shape: read the text
 * or curves, compute a list of edits, save the edited copy through writePresetWith, and only then
 * report. Input that cannot be read or used therefore ends with kExitUsage before a preset is
 * saved, and a failed save ends with kExitSaveFailed before a report is printed. Results go to out
 * and errors to err.
 */
#include "preset_command.h"

#include "channel_response.h"
#include "device/file_fault.h"
#include "device/file_save.h"
#include "dsp/eq_fit.h"
#include "dsp/eq_import.h"
#include "dsp/output_measurements.h"
#include "json_output.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "preset_fields.h"
#include "preset_report.h"
#include "report_command.h"

namespace orv::cli {

namespace {

// Filter lists are a few kilobytes; anything far larger is not one.
constexpr std::size_t kFilterListMaxBytes = 1 << 20;

// Fills text only on success; otherwise error names the file and the reason. The limit itself is
// allowed: a size of 1048576 bytes passes and 1048577 is refused.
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

// The edits go to a copy of rec inside a local model, so the caller's record stays as loaded. On
// failure the message has already gone to err and the caller only picks the exit code. On success
// path holds the name formFileName made from outFile, which is the one to report.
bool writePresetWith(const std::string& outFile, const PresetRecord& rec,
                     const std::vector<ParamEdit>& edits, std::string& path, std::ostream& err) {
    LUnitControl model;
    // The record has to be in place before the first edit, because the edits change model.live and
    // that is what gets saved.
    model.live = rec;
    for (const ParamEdit& e : edits) model.apply(e);
    path = formFileName(outFile, "prs");
    std::string reason;
    if (!saveFile(path, buildPresetFile(model.live), &reason)) {
        err << "orvanta-cli: " << saveFailedText(path, reason) << "\n";
        return false;
    }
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
    // A list that did not parse is not imported; the empty EqImport only stands in so that the
    // check below can pick the parser's error over the importer's.
    const EqImport r =
        parsed.ok ? ImportFilterList(parsed.list, o.output - 1, o.clamp) : EqImport{};
    if (!parsed.ok || !r.ok) {
        err << "orvanta-cli: " << listPath << ": " << (parsed.ok ? r.error : parsed.error)
            << "; nothing written\n";
        return kExitUsage;
    }
    std::string path;
    if (!writePresetWith(o.outFile, rec, r.edits, path, err)) return kExitSaveFailed;
    out << EqImportReport(r);
    // Outputs are counted in two ways here. The import takes the output index, o.output - 1, while
    // linkGroup takes a channel number, in which the two inputs come first: --output 1 is output
    // index 0 and channel 2.
    const std::vector<int> group = linkGroup(rec, o.output + 1);
    if (group.size() > 1) {
        std::string names;
        for (int ch : group) names += (names.empty() ? "" : ", ") + channelLabel(ch);
        out << "Linked: " << names << " took the same settings\n";
    }
    out << "wrote " << path << "\n";
    return kExitOk;
}

// m is replaced only when the file parses, so a failed read leaves the caller's measurement as it
// was.
bool readCurve(const std::string& path, Measurement& m, std::string& error) {
    MeasurementParse p = ReadMeasurementFile(path);
    if (!p.ok) {
        error = path + ": " + p.error;
        return false;
    }
    m = std::move(p.m);
    return true;
}

int fitEq(const Options& o, const PresetRecord& rec, std::ostream& out, std::ostream& err) {
    Measurement m, targetCurve;
    std::string error;
    const bool withTarget = !o.targetFile.empty();
    // The target is read only when one was asked for and the measurement was read, so error
    // describes the first file that failed.
    if (!readCurve(o.measurementFile, m, error) ||
        (withTarget && !readCurve(o.targetFile, targetCurve, error))) {
        err << "orvanta-cli: " << error << "; nothing written\n";
        return kExitUsage;
    }
    // The output's measurement, target and settings, held as the editor holds them.
    const int output = o.output - 1;
    // The curves are moved in, so m and targetCurve must not be read after this. The measurement,
    // the target and the settings must all be set for the same output index before fit is called.
    OutputMeasurements measured;
    measured.setMeasurement(output, std::move(m), o.measurementFile);
    if (withTarget) measured.setTargetFile(output, std::move(targetCurve), o.targetFile);
    FitSettings s;
    s.loHz = o.rangeLoHz;
    s.hiHz = o.rangeHiHz;
    s.tiltDbPerOctave = o.tiltDbPerOctave;
    s.maxBoostDb = o.maxBoostDb;
    s.maxCutDb = o.maxCutDb;
    s.fileTarget = withTarget;
    s.absoluteTarget = o.absoluteTarget;
    s.bands = o.bands;
    s.lockedMask = o.lockMask;
    s.applyLevel = o.applyLevel;
    measured.setSettings(output, s);
    const EqFit fit = measured.fit(output, rec);
    if (!fit.ok) {
        err << "orvanta-cli: " << o.measurementFile << ": " << fit.error << "; nothing written\n";
        return kExitUsage;
    }
    std::string path;
    if (!writePresetWith(o.outFile, rec, fit.edits, path, err)) return kExitSaveFailed;
    // With --json the "wrote" line is left out, so that standard output holds one JSON object and
    // nothing else.
    if (o.json) {
        writeJson(out, eqFitJson(fit));
    } else {
        out << EqFitReport(fit) << "wrote " << path << "\n";
    }
    return kExitOk;
}

// import-eq --fit: a list of any length drawn by the seven bands.
int importEqFit(const Options& o, const PresetRecord& rec, std::ostream& out, std::ostream& err) {
    const std::string& listPath = o.files[1];
    std::string text, error;
    if (!readText(listPath, text, error)) {
        err << "orvanta-cli: " << error << "\n";
        return kExitUsage;
    }
    const FilterListParse parsed = ParseFilterList(text);
    // As in importEq, an unparsed list gives an empty result and the parser's error is the one
    // shown.
    const EqFit fit = parsed.ok ? FitFilterList(parsed.list, o.output - 1, o.clamp) : EqFit{};
    if (!parsed.ok || !fit.ok) {
        err << "orvanta-cli: " << listPath << ": " << (parsed.ok ? fit.error : parsed.error)
            << "; nothing written\n";
        return kExitUsage;
    }
    std::string path;
    if (!writePresetWith(o.outFile, rec, fit.edits, path, err)) return kExitSaveFailed;
    out << scales::format("%zu filters fitted with the unit's seven bands:\n",
                          parsed.list.filters.size());
    std::string report = EqFitReport(fit);
    // Cuts the report from its last "Error," to the end; the "Fit," line below takes the place of
    // that part. The text of EqFitReport must keep this word, because erase throws
    // std::out_of_range when rfind finds nothing.
    report.erase(report.rfind("Error,"));
    out << report;
    // Printed only when the list has a preamp. The value is turned into a gain step and clamped to
    // 0 to kChannelGainStepMax first, so the text shows the gain of that step, which can differ
    // from the number in the list.
    if (parsed.list.preampDb)
        out << scales::format(
            "gain    %s (preamp, line %d)\n",
            scales::channelGainText(
                scales::clampStep(scales::channelGainToStep(*parsed.list.preampDb), 0,
                                  scales::kChannelGainStepMax))
                .c_str(),
            parsed.list.preampLine);
    out << scales::format("Fit, 20 Hz to 20 kHz: max %.2f dB, RMS %.2f dB\n", fit.after.maxDb,
                          fit.after.rmsDb);
    out << "wrote " << path << "\n";
    return kExitOk;
}

}  // namespace

int runPresetCommand(const Options& o, std::ostream& out, std::ostream& err) {
    // The filter list of import-eq is text; every other file is a preset file.
    const std::size_t presets = o.command == Command::PresetImportEq ? 1 : o.files.size();
    // fit-eq reads its measurement and target by option.
    std::vector<PresetRecord> records(presets);
    // All presets are loaded before anything is printed, so a bad second file of a diff leaves out
    // empty. The cases below use records[0], and a diff records[1], without a check, so o.files
    // must hold that many names.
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
            printResponse(out, channelResponse(records[0], o.output - 1), o.phase, o.csv);
            break;
        case Command::PresetImportEq:
            code = o.fit ? importEqFit(o, records[0], out, err) : importEq(o, records[0], out, err);
            break;
        case Command::PresetFitEq:
            code = fitEq(o, records[0], out, err);
            break;
        case Command::PresetReport: {
            std::string message;
            // message carries the outcome either way; ok decides which stream gets it and whether
            // it has the tool's prefix.
            const bool ok = writeReportFile(
                o, reportRequest(o, records[0], o.files[0], std::nullopt, -1), message);
            (ok ? out : err) << (ok ? "" : "orvanta-cli: ") << message << "\n";
            if (!ok) code = kExitSaveFailed;
            break;
        }
        // The notes go to err, so that redirected output holds the filter list alone.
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
