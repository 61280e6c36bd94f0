// Preset files and unit files as they come from disk: the readers, then everything that reads
// the values of a preset the file put in the model (what the pages show, the commands a send
// builds). A file is outside input: no value in it may index past a table.
//
// Filter lists of measurement programs go through the same reader and EQ import as in the editor:
// an accepted list must give a finite quantisation and edits of the output asked for.
//
// Measurements and site files are read as they come too: an accepted measurement must give
// finite errors, and no site-file error may carry a control byte to the terminal.
//
// Input: a selector byte (odd: unit file; 0 mod 4: preset file; 0x0A: measurement; 0x0E: site
// file; any other 2 mod 4: filter list, clamped when the selector's bit 2 is set), then the file.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "dsp/eq_fit.h"
#include "dsp/eq_import.h"
#include "dsp/measurement.h"
#include "fuzz_support.h"
#include "model/file_codec.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/site_file.h"
#include "model/unit_file_check.h"
#include "protocol/preset_apply.h"

using namespace orv;
using namespace orv::scales;

namespace {

void showAll(const PresetRecord& rec) {
    LUnitControl model;
    model.live = rec;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        (void)model.channelName(ch);
        (void)channelGainText(model.gain(ch));
        (void)model.polarity(ch);
        (void)model.muted(ch);
        (void)model.group(ch);
        (void)model.matrix(ch);
        const int unit = rec.delayUnit();
        (void)delayText(model.delay(ch), unit);
        const GateSettings g = model.gate(ch);
        (void)thresholdText(g.threshold);
        (void)gateTimeText(g.attack);
        (void)gateTimeText(g.release);
        (void)gateTimeText(g.hold);
        const CompSettings c = model.comp(ch);
        (void)ratioText(c.ratio);
        (void)ratioValue(c.ratio);
        (void)kneeText(c.knee);
        (void)compTimeText(c.attack);
        (void)compTimeText(c.release);
        (void)thresholdText(c.threshold);
        const CrossoverSettings x = model.crossover(ch);
        (void)freqStepText(x.lowCutFreq);
        (void)freqStepText(x.highCutFreq);
        (void)slopeName(x.lowCutSlope);
        (void)slopeName(x.highCutSlope);
        (void)model.eqBypassed(ch);
        for (int b = 0; b < kBandCount; ++b) {
            const PeqBand band = model.band(ch, b);
            (void)eqPageGainText(bandGainDb(band.gain));
            (void)freqStepText(band.freq);
            (void)qFromStep(band.q);
            (void)peqTypeText(band.type, model.bandBypassed(ch, b));
        }
    }
    (void)toneFreqText(rec.testToneFreq());
    for (const LCmd& cmd : presetApplyCommands(1, rec)) (void)cmd.ToBytes(1);
}

void importList(std::string_view bytes, bool clamp) {
    const FilterListParse parsed = ParseFilterList(bytes);
    if (!parsed.ok) return;
    for (const ListFilter& f : parsed.list.filters)
        if (!std::isfinite(f.freqHz) || !std::isfinite(f.gainDb) || !std::isfinite(f.q))
            std::abort();
    const int output = int(bytes.size() % kOutputCount);
    const EqImport r = ImportFilterList(parsed.list, output, clamp);
    if (!r.ok) return;
    if (!std::isfinite(r.maxErrorDb) || !std::isfinite(r.rmsErrorDb)) std::abort();
    for (const ParamEdit& e : r.edits)
        if (e.channel != output + kInputCount) std::abort();
    (void)EqImportReport(r);
}

void readMeasurement(std::string_view bytes) {
    const MeasurementParse p = ParseMeasurement(bytes);
    if (!p.ok) return;
    for (std::size_t i = 0; i < p.m.freqHz.size(); ++i)
        if (!std::isfinite(p.m.freqHz[i]) || !(std::fabs(p.m.levelDb[i]) <= kMeasurementMaxAbsDb))
            std::abort();
    EqFitOptions o;
    o.output = int(bytes.size() % kOutputCount);
    const EqFit check = EqFitCheck(FactoryDefaults(), p.m, {}, o);
    if (check.ok && (!std::isfinite(check.before.rmsDb) || !std::isfinite(check.before.maxDb)))
        std::abort();
}

void readSite(std::string_view bytes) {
    for (const SiteError& e : parseSiteFile(bytes).errors)
        for (const char c : e.text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

// Each catalogue field of a record in range: its text, and that text typed back.
void showCatalogue(const PresetRecord& rec) {
    for (const ParamSpec& f : paramCatalogue()) {
        if (f.offset + std::size_t(f.width) > kPresetFileRecordEnd) continue;
        const int step = fieldValue(rec.bytes.data(), f);
        (void)f.value(step);
        const auto back = f.parse(f.format(step));
        if (!back || back->step != step) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietQt();
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] == 0x0A) {
        readMeasurement(rest);
        return 0;
    }
    if (data[0] == 0x0E) {
        readSite(rest);
        return 0;
    }
    if ((data[0] & 3) == 2) {
        importList(rest, (data[0] & 4) != 0);
        return 0;
    }
    const Bytes file(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        const Byte* body = nullptr;
        if (checkPresetFile(file, &body) != FileResult::Ok) return 0;
        PresetRecord rec = FactoryDefaults();
        applyPresetBody(body, rec);
        showAll(rec);
        // Brought into range, nothing is out of range any more, and every field's shown text
        // reads back to its step.
        clampRanges(rec.bytes.data(), 2, kPresetFileRecordEnd);
        if (!rangeFaults(rec.bytes.data(), 2, kPresetFileRecordEnd).empty()) std::abort();
        showCatalogue(rec);
        return 0;
    }
    static UnitFileContent content;  // 16 KB: kept off the stack
    content = UnitFileContent{};
    // A file the whole-file check lets through is one the reader takes.
    const bool passes = unitFileFault(file, file.size()).empty();
    if (parseUnitFile(file, content) != FileResult::Ok) {
        if (passes) std::abort();
        return 0;
    }
    if (passes) {
        unitFileRangeFaults(content, true);
        if (!unitFileRangeFaults(content, false).empty()) std::abort();
    }
    (void)content.storedCount();
    for (int i = 0; i < kSlotCount; ++i) {
        const int slot = content.slotOf(i);
        if (slot < 0 || slot > kSlotCount) std::abort();
        if (!content.stored(i)) continue;
        // Whatever the image holds, taken as a preset, reaches the same readers.
        PresetRecord rec;
        std::copy_n(content.records[std::size_t(i)].begin() + 1, PresetRecord::kSize,
                    rec.bytes.begin());
        showAll(rec);
    }
    return 0;
}
