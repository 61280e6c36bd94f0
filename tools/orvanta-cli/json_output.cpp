/*
 * Turns the result of an equaliser fit into a JSON object and writes JSON objects to a stream.
 * eqFitJson reads the finished EqFit without changing it, passes most measured values through
 * rounded and texts through jsonText, and its result goes to writeJson. QJsonObject keeps its keys
 * sorted, so the order of the insertions does not set the order of the output.
 */
#include "json_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "dsp/band_section.h"
#include "model/scales.h"

namespace orv::cli {

namespace {

// Measured errors carry no meaning past a thousandth of a dB.
double rounded(double v, double step) {
    // Goes to the nearest multiple of step, halves away from zero: 1.2346 with step 0.001 is
    // 1234.6 steps, so 1235 and 1.235. NaN and infinity pass through, and QJsonDocument writes
    // them as null.
    return std::isfinite(v) ? std::round(v / step) * step : v;
}

QJsonObject errorJson(const FitError& e) {
    return {{"rms_db", rounded(e.rmsDb, 0.001)}, {"max_db", rounded(e.maxDb, 0.001)}};
}

}  // namespace

QJsonValue jsonText(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

void writeJson(std::ostream& out, const QJsonObject& object) {
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    out.write(text.constData(), std::streamsize(text.size()));
}

QJsonObject eqFitJson(const EqFit& fit) {
    QJsonArray bands;
    for (int b = 0; b < kBandCount; ++b) {
        const PeqBand& band = fit.bands[std::size_t(b)];
        // A clear fittedMask bit wins whatever usedMask says. With fittedMask 0x7B and usedMask
        // 0x03, bands 1 and 2 are "fitted", band 3 is "locked" and band 4 is "flat".
        const char* state = !((fit.fittedMask >> b) & 1) ? "locked"
                            : ((fit.usedMask >> b) & 1)  ? "fitted"
                                                         : "flat";
        bands.append(QJsonObject{
            {"band", b + 1},
            {"state", state},
            {"text", jsonText(BandSettingText(band))},
            {"type", band.type},
            {"freq_hz", rounded(FreqStepHz(band.freq), 0.001)},
            {"gain_db", rounded(BandMarkerGainDb(band), 0.1)},
            {"q", rounded(scales::qFromStep(band.q), 0.0001)},
            {"freq_step", band.freq},
            {"gain_step", band.gain},
            {"q_step", band.q},
        });
    }
    QJsonObject o{
        {"bands", bands},
        {"range_hz", QJsonArray{rounded(fit.loHz, 0.001), rounded(fit.hiHz, 0.001)}},
        {"range_narrowed", fit.rangeNarrowed},
        {"target_level_db", rounded(fit.targetLevelDb, 0.01)},
        {"before", errorJson(fit.before)},
        {"after", errorJson(fit.after)},
    };
    // These two keys exist only for a narrowed range, so a reader tests range_narrowed first.
    if (fit.rangeNarrowed) {
        o["asked_range_hz"] = QJsonArray{fit.askedLoHz, fit.askedHiHz};
        o["note"] = jsonText(EqFitRangeNote(fit));
    }
    o["level_offset_db"] = rounded(fit.levelOffsetDb, 0.01);
    o["level_applied"] = fit.levelApplied;
    o["gain_change_db"] = rounded(fit.gainChangeDb, 0.01);
    o["usable_range_hz"] =
        QJsonArray{rounded(fit.usableLoHz, 0.001), rounded(fit.usableHiHz, 0.001)};
    o["eq_range_db"] = QJsonArray{rounded(fit.eqMinDb, 0.01), rounded(fit.eqMaxDb, 0.01)};
    QJsonArray shortfalls;
    for (const FitShortfall& f : fit.shortfalls) {
        // The last arm takes every reason not tested before it, so a new reason needs its own arm
        // or it comes out as "not_usable".
        const char* reason = f.reason == FitShortfall::BoostLimit ? "boost_limit"
                             : f.reason == FitShortfall::CutLimit ? "cut_limit"
                                                                  : "not_usable";
        shortfalls.append(QJsonObject{
            {"range_hz", QJsonArray{rounded(f.loHz, 0.001), rounded(f.hiHz, 0.001)}},
            {"error_db", rounded(f.errorDb, 0.01)},
            {"reason", reason},
        });
    }
    o["shortfalls"] = shortfalls;
    QJsonArray notes;
    for (const std::string& note : EqFitNotes(fit)) notes.append(jsonText(note));
    o["notes"] = notes;
    return o;
}

}  // namespace orv::cli
