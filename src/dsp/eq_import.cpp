/*
 * Converts between a filter list and the settings of one output, matching filters by their curves
 * in dB. On import each filter becomes a target curve, Estimator turns its values into a starting
 * band, and fitBand and, for the first pass of each side, fitCrossover search around a start for
 * the closest curve. ImportFilterList chooses between the two, gathers edits and placements, and
 * sums the curves of the active filters for the total error. Export runs the same frequency and Q
 * relations backwards. Searches and error figures use the grid points of span(), so their sums
 * compare directly.
 */
#include "dsp/eq_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "dsp/band_section.h"
#include "dsp/cookbook.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv {

namespace {

constexpr double kFs = ResponseGrid::kSampleRateHz;
// Slope entries whose single 12 dB section can stand for a list's second-order pass.
constexpr int kButter12 = 3, kBessel12 = 4, kLinkwitz12 = 5;
// Bessel-12's corner lies below (low-pass) or above (high-pass) the natural frequency of its
// section by the square root of the section's b.
const double kBesselRatio = std::sqrt(0.618);

// Both ends are inclusive, so a span holds hi - lo + 1 points, the count rmsOf divides by.
struct GridSpan {
    int lo, hi;
};

// The points of the shared log-frequency grid from 20 Hz to 20 kHz.
const GridSpan& span() {
    // Rounding up at the bottom and down at the top keeps both end points inside the range.
    static const GridSpan s{int(std::ceil(ResponseGrid::indexOfHz(20.0))),
                            int(std::floor(ResponseGrid::indexOfHz(20000.0)))};
    return s;
}

// A fresh FilterSection has PhaseMode off, so the result is in dB and the coefficients alone
// decide it; the section's default code and values are not read.
Curve evaluate(const Biquad& c) {
    FilterSection s;
    EvaluateSection(s, c);
    return s.Response;
}

// The sum stays undivided, as candidates are compared over the same points. A NaN at one point
// carries through to the result.
double squares(const Curve& a, const Curve& b) {
    double sum = 0;
    for (int i = span().lo; i <= span().hi; ++i) {
        const double d = a[std::size_t(i)] - b[std::size_t(i)];
        sum += d * d;
    }
    return sum;
}

// std::max keeps m when the new difference is NaN, so a NaN does not show here; the sum from
// squares does show it.
double maxDifference(const Curve& a, const Curve& b) {
    double m = 0;
    for (int i = span().lo; i <= span().hi; ++i)
        m = std::max(m, std::fabs(a[std::size_t(i)] - b[std::size_t(i)]));
    return m;
}

bool finiteOnSpan(const Curve& c) {
    for (int i = span().lo; i <= span().hi; ++i)
        if (!std::isfinite(c[std::size_t(i)])) return false;
    return true;
}

// The values of a list filter as written: "PK Fc 1000 Hz Gain 1e+20 dB Q 1".
std::string valuesText(const ListFilter& f) {
    std::string t = scales::format("%s Fc %g Hz", ListTypeToken(f.type), f.freqHz);
    if (f.hasGain()) t += scales::format(" Gain %g dB", f.gainDb);
    if (f.type != ListFilterType::Allpass1) t += scales::format(" Q %g", f.q);
    return t;
}

double rmsOf(double sq) {
    return std::sqrt(sq / double(span().hi - span().lo + 1));
}

// Frequency moved in the pre-warped domain: tan(pi f / fs) times `factor`.
double warpedHz(double hz, double factor) {
    // The tangent has its pole at half the sample rate, so the input is capped just below it, at
    // 47995.2 Hz. Far below that the move is nearly a plain product: 1000 Hz with a factor of
    // 0.708 gives about 708 Hz.
    const double K = std::tan(std::numbers::pi * std::min(hz, kFs / 2 * 0.9999) / kFs) * factor;
    return std::atan(K) * kFs / std::numbers::pi;
}

const char* typeWord(ListFilterType t) {
    switch (t) {
        case ListFilterType::Peak:
            return "peak";
        case ListFilterType::LowShelf:
            return "low shelf";
        case ListFilterType::HighShelf:
            return "high shelf";
        case ListFilterType::LowPass:
            return "low-pass";
        case ListFilterType::HighPass:
            return "high-pass";
        default:
            return "all-pass";
    }
}

// The band a list filter starts from, or why the unit cannot hold it.
struct Estimate {
    // When error is set the band is only partly filled, so error has to be checked first.
    PeqBand band{};
    bool clamped = false;
    std::string error;
};

// Meant for one run() per filter, as e_ gathers the result and is not reset. The filter is held by
// reference and must outlive the estimator.
class Estimator {
  public:
    Estimator(const ListFilter& f, bool clamp) : f_(f), clamp_(clamp) {}

    Estimate run() {
        e_.band.type = std::uint8_t(bandTypeOfList(f_.type).type);
        double gain = 0;
        if (f_.hasGain()) {
            // Kept inside int: a gain far beyond the range must fail the range check, not wrap.
            const double tenths = std::clamp(f_.gainDb * 10.0, -1e6, 1e6);
            // Tenths of a dB counted from the 0 dB step: -3 dB lands 30 steps below it.
            int g = scales::bandGainToStep(0) + int(std::lround(tenths));
            if (!fit(
                    g, 0, scales::kBandGainStepMax,
                    scales::format("Gain %+.1f dB is outside the unit's -12 to +12 dB", f_.gainDb)))
                return e_;
            e_.band.gain = std::uint16_t(g);
            // Read back from the step, so that after clamping the Q and corner below suit the gain
            // the unit gets: +15 dB clamped to +12 dB scales a peak's Q by 2.0, not 2.37. Only the
            // size counts, as a cut mirrors the boost.
            gain = std::fabs(scales::bandGainDb(g));
        } else {
            e_.band.gain = std::uint16_t(scales::bandGainToStep(0));
        }
        double hz = f_.freqHz, q = f_.q;
        const int qMax = peq::qPosMaxOfType(e_.band.type);
        switch (f_.type) {
            case ListFilterType::Peak:
                // The cookbook peak splits the gain between numerator and denominator, the unit's
                // puts it all on one side. At 12 dB a list Q of 1 becomes 10^0.3, about 2.0.
                q *= std::pow(10.0, gain / 40.0);
                break;
            case ListFilterType::LowShelf:
                // The cookbook corner lies midway between the shelf's pole and zero frequencies,
                // while the unit's low shelf is set by the lower of the two. At 12 dB, 1000 Hz
                // becomes about 708 Hz.
                hz = warpedHz(hz, std::pow(10.0, -gain / 80.0));
                break;
            case ListFilterType::HighShelf:
                // The high shelf is set by the upper of the two frequencies: at 12 dB, 1000 Hz
                // becomes about 1412 Hz.
                hz = warpedHz(hz, std::pow(10.0, gain / 80.0));
                break;
            default:
                break;
        }
        // From half the sample rate up, hz may be a value capped by warpedHz, so a frequency far
        // above the range goes to the check instead.
        int fs = scales::hzToStep(f_.freqHz >= kFs / 2 ? 1e9 : hz);
        std::string where = scales::format("Fc %g Hz", f_.freqHz);
        // Without the shifted frequency a refusal could look wrong: a +12 dB low shelf at 25 Hz
        // lies inside the stated range, yet needs about 17.7 Hz.
        if (std::fabs(hz - f_.freqHz) > 0.05 * f_.freqHz)
            where += scales::format(" (for this %s the unit's frequency would be %.0f Hz)",
                                    typeWord(f_.type), hz);
        if (!fit(fs, 0, scales::kFreqStepMax,
                 where + " is outside the unit's 19.7 Hz to 20.16 kHz"))
            return e_;
        e_.band.freq = std::uint16_t(fs);
        // A first-order all-pass has no Q, so the field is filled from the factory's first band.
        int qs = f_.type == ListFilterType::Allpass1 ? FactoryDefaults().output(0).band(0).q
                                                     : scales::qToStep(q);
        // Unit Q per list Q. The limits in the message are divided by it to read in the list's
        // terms: for a 12 dB peak they come out at about half the unit's own.
        const double scale = q / f_.q;
        if (!fit(qs, 0, qMax,
                 scales::format("Q %g is outside what the unit's %s holds here (Q %.3g to %.3g)",
                                f_.q, typeWord(f_.type), scales::qFromStep(0) / scale,
                                scales::qFromStep(qMax) / scale)))
            return e_;
        e_.band.q = std::uint8_t(qs);
        return e_;
    }

  private:
    // False comes only with clamping off, and run() must then stop. With clamping on, step is
    // changed in place, so it is stored only after the call.
    bool fit(int& step, int lo, int hi, const std::string& why) {
        if (step >= lo && step <= hi) return true;
        if (!clamp_) {
            e_.error = why;
            return false;
        }
        step = std::clamp(step, lo, hi);
        e_.clamped = true;
        return true;
    }

    const ListFilter& f_;
    bool clamp_;
    Estimate e_;
};

// The infinite start lets the first finite candidate win and shows when a search found none. The
// brace lists in both searches fill these fields by position, so their order matters.
struct Fit {
    double sq = std::numeric_limits<double>::infinity();
    Curve curve{};
    PeqBand band{};  // band fits
    int slope = 0;   // crossover fits
    int freqStep = 0;
};

// The band near `start` whose curve is closest to `target`; ties keep the nearer setting.
Fit fitBand(const PeqBand& start, const Curve& target, bool hasGain, int qMax) {
    Fit best;
    // Scored before the loops, so that an equally good neighbour cannot displace the start.
    best.band = start;
    best.curve = BandCurve(start);
    best.sq = squares(best.curve, target);
    const int gainReach = hasGain ? 1 : 0;
    // Shelves search one frequency step further: 3 x 7 x 7 = 147 combinations against 3 x 5 x 7 =
    // 105 for a peak. Type 5, the first-order all-pass, keeps its Q.
    const int freqReach = (start.type == 1 || start.type == 2) ? 3 : 2;
    const int qReach = start.type == 5 ? 0 : 3;
    for (int dg = -gainReach; dg <= gainReach; ++dg)
        for (int df = -freqReach; df <= freqReach; ++df)
            for (int dq = -qReach; dq <= qReach; ++dq) {
                // Held as int, so a step below 0 shows as negative and is skipped instead of
                // wrapping in the unsigned fields.
                const int g = start.gain + dg, f = start.freq + df, q = start.q + dq;
                if (g < 0 || g > scales::kBandGainStepMax || f < 0 || f > scales::kFreqStepMax ||
                    q < 0 || q > qMax)
                    continue;
                PeqBand b = start;
                b.gain = std::uint16_t(g);
                b.freq = std::uint16_t(f);
                b.q = std::uint8_t(q);
                const Curve c = BandCurve(b);
                const double sq = squares(c, target);
                // The small margin keeps rounding noise in the sums from counting as an
                // improvement.
                if (sq < best.sq - 1e-12) best = {sq, c, b, 0, 0};
            }
    return best;
}

// Tries three slopes at up to seven frequency steps each. With no step in range sq stays infinite,
// and the caller has to test for that before using the slope or step.
Fit fitCrossover(Plot& plot, bool highPass, const ListFilter& f, const Curve& target) {
    Fit best;
    const int slot = highPass ? curve_layout::kHighPassSlot : curve_layout::kLowPassSlot;
    for (int entry : {kButter12, kLinkwitz12, kBessel12}) {
        double hz = f.freqHz;
        // The list gives the natural frequency, the unit takes the Bessel corner. With a ratio of
        // 0.786, a 1000 Hz low-pass starts from 786 Hz and a high-pass from 1272 Hz.
        if (entry == kBessel12) hz = highPass ? hz / kBesselRatio : hz * kBesselRatio;
        const int start = scales::hzToStep(hz);
        for (int step = start - 3; step <= start + 3; ++step) {
            if (step < 0 || step > scales::kFreqStepMax) continue;
            plot.BuildCrossover(highPass, entry, FreqStepHz(step));
            // A reference into the plot, which is rebuilt for the next candidate; best therefore
            // keeps a copy.
            const Curve& c = plot.Section(slot).Response;
            const double sq = squares(c, target);
            if (sq < best.sq - 1e-12) best = {sq, c, {}, entry, step};
        }
    }
    return best;
}

}  // namespace

bool ListFilterResponse(const ListFilter& f, Curve& response, std::string& error) {
    response = evaluate(CookbookBiquad(f.type, f.freqHz, f.gainDb, f.q));
    if (finiteOnSpan(response)) return true;
    error = scales::format("line %d: %s has no finite response", f.line, valuesText(f).c_str());
    return false;
}

EqImport ImportFilterList(const FilterList& list, int output, bool clamp) {
    // ok stays false until the end, so each early return is a refusal, even if edits and
    // placements gathered before it are still present.
    EqImport r;
    if (output < 0 || output >= kOutputCount) {
        r.error = "no such output";
        return r;
    }
    const int ch = output + kInputCount;
    // The plot serves only to build crossover sections for fitCrossover, so its canvas need not
    // show anything.
    NullPlotCanvas canvas;
    Plot plot(canvas);
    Curve listSum{}, unitSum{};
    std::vector<ParamEdit> bands;
    std::vector<int> bandLines;
    // Only the first pass of each side may go onto the crossover: the export writes the
    // crossover first, so the passes of bands that follow come back onto bands.
    bool sideSeen[2] = {false, false};  // high-pass, low-pass

    auto add = [](Curve& sum, const Curve& c) {
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += c[i];
    };
    for (const ListFilter& f : list.filters) {
        // A filter without a curve would be fitted by an arbitrary band, with an infinite
        // difference reported.
        Curve target;
        if (!ListFilterResponse(f, target, r.error)) return r;
        // An error here is not final: a pass whose Q or frequency no band can hold may still fit
        // the crossover.
        const Estimate est = Estimator(f, clamp).run();
        const bool pass = f.type == ListFilterType::LowPass || f.type == ListFilterType::HighPass;
        const bool highPass = f.type == ListFilterType::HighPass;
        std::optional<Fit> cross;
        if (pass && !sideSeen[highPass ? 0 : 1]) cross = fitCrossover(plot, highPass, f, target);
        // The side is used up even when a band wins below, so a second high-pass does not try the
        // crossover.
        if (pass) sideSeen[highPass ? 0 : 1] = true;
        std::optional<Fit> band;
        if (est.error.empty())
            band = fitBand(est.band, target, f.hasGain(), peq::qPosMaxOfType(est.band.type));
        // The crossover frees a band: it wins when it draws the filter about as well.
        const double kCrossoverSlackDb = 0.02;
        // Against a band at 0.010 dB RMS, a crossover fit of up to 0.030 dB wins. Without a usable
        // band the crossover must come within 0.1 dB by itself.
        const bool useCross = cross && cross->sq < std::numeric_limits<double>::infinity() &&
                              (band ? rmsOf(cross->sq) <= rmsOf(band->sq) + kCrossoverSlackDb
                                    : rmsOf(cross->sq) < 0.1);
        if (!useCross && !band) {
            r.error = "line " + std::to_string(f.line) + ": " + est.error;
            return r;
        }
        EqPlacement p;
        p.line = f.line;
        // Clamping concerns the band estimate only; fitCrossover starts from the values as
        // written.
        p.clamped = est.clamped && !useCross;
        const Fit& chosen = useCross ? *cross : *band;
        p.maxErrorDb = maxDifference(chosen.curve, target);
        if (useCross) {
            // A crossover side that is OFF in the list is bypassed at its frequency.
            const auto slope = std::uint8_t(f.on ? chosen.slope : 0);
            const auto freq = std::uint16_t(chosen.freqStep);
            p.where = highPass ? "high-pass" : "low-pass";
            // The text names the fitted slope even for a filter that is off, whose edit carries
            // slope 0.
            p.unitText = scales::slopeName(chosen.slope) + " " + scales::freqStepText(freq);
            r.edits.push_back(highPass ? ParamEdit::highPass(ch, freq, slope)
                                       : ParamEdit::lowPass(ch, freq, slope));
        } else {
            // Bands are handed out in list order, and a bypassed filter takes one too.
            const int b = int(bands.size());
            if (b == kBandCount) {
                std::string lines;
                for (int l : bandLines) lines += (lines.empty() ? "" : ", ") + std::to_string(l);
                r.error = scales::format(
                    "line %d: an eighth band; the unit has seven per output "
                    "(lines %s hold them)",
                    f.line, lines.c_str());
                return r;
            }
            bands.push_back(ParamEdit::bandOf(ch, b, chosen.band, !f.on));
            bandLines.push_back(f.line);
            p.where = "band " + std::to_string(b + 1);
            p.unitText = BandSettingText(chosen.band);
        }
        if (!f.on) p.unitText += " (bypassed)";
        // Bypassed filters stay out of both sums, so the totals compare only what is active.
        if (f.on) {
            add(listSum, target);
            add(unitSum, chosen.curve);
        }
        r.placements.push_back(p);
    }
    if (list.preampDb) {
        int step = scales::channelGainToStep(*list.preampDb);
        EqPlacement p;
        p.line = list.preampLine;
        p.where = "gain";
        if (step < 0 || step > scales::kChannelGainStepMax) {
            if (!clamp) {
                r.error = scales::format(
                    "line %d: Preamp %+.1f dB is outside the unit's gain of -60 to +12 dB",
                    list.preampLine, *list.preampDb);
                return r;
            }
            step = std::clamp(step, 0, scales::kChannelGainStepMax);
            p.clamped = true;
        }
        // Read back from the step, so rounding and clamping both show in the error: a preamp of
        // +15 dB clamped to +12 dB reports 3 dB.
        const double db = scales::channelGainDb(step);
        p.unitText = scales::channelGainText(step);
        p.maxErrorDb = std::fabs(db - *list.preampDb);
        for (int i = span().lo; i <= span().hi; ++i) {
            listSum[std::size_t(i)] += *list.preampDb;
            unitSum[std::size_t(i)] += db;
        }
        r.placements.push_back(p);
        r.edits.push_back(ParamEdit::gain(ch, std::uint16_t(step)));
    }
    // The bands the list does not use become the factory's flat bands, as EQ Reset makes them.
    for (int b = int(bands.size()); b < kBandCount; ++b)
        bands.push_back(ParamEdit::bandOf(ch, b, FactoryDefaults().output(output).band(b), false));
    // Goes in front of the edits gathered so far, which gives the order bands, crossover sides,
    // gain.
    r.edits.insert(r.edits.begin(), bands.begin(), bands.end());
    // Seven band edits in a row share one command code: none may replace another on its way.
    for (ParamEdit& e : r.edits) e.queued = true;

    r.maxErrorDb = maxDifference(listSum, unitSum);
    // Where both sums are infinite the difference is NaN, which maxDifference drops and squares
    // keeps, so both figures are tested.
    r.rmsErrorDb = rmsOf(squares(listSum, unitSum));
    // Each filter's curve is finite; only sums of values near the largest double can overflow.
    if (!std::isfinite(r.maxErrorDb) || !std::isfinite(r.rmsErrorDb)) {
        r = EqImport{};
        r.error = "the list's values add up to no finite response";
        return r;
    }
    // The strict comparison keeps the first of equal placements; with no placements worst stays
    // -1.
    for (std::size_t i = 0; i < r.placements.size(); ++i)
        if (r.worst < 0 ||
            r.placements[i].maxErrorDb > r.placements[std::size_t(r.worst)].maxErrorDb)
            r.worst = int(i);
    r.ok = true;
    return r;
}

std::string EqImportReport(const EqImport& r) {
    std::string out;
    for (const EqPlacement& p : r.placements)
        out += scales::format("line %3d -> %-9s %s%s  (max %.2f dB)\n", p.line, p.where.c_str(),
                              p.unitText.c_str(), p.clamped ? " [clamped]" : "", p.maxErrorDb);
    out += scales::format("Quantisation, 20 Hz to 20 kHz: max %.2f dB, RMS %.2f dB", r.maxErrorDb,
                          r.rmsErrorDb);
    // Below what the report shows, no filter stands out.
    if (r.worst >= 0 && r.placements[std::size_t(r.worst)].maxErrorDb >= 0.005) {
        const EqPlacement& w = r.placements[std::size_t(r.worst)];
        out += scales::format("; most from %s (line %d, %.2f dB)", w.where.c_str(), w.line,
                              w.maxErrorDb);
    }
    return out + "\n";
}

EqExport ExportFilterList(const PresetRecord& rec, int output) {
    EqExport e;
    if (output < 0 || output >= kOutputCount) return e;
    const ConstOutputRecord out = rec.output(output);
    e.text = "Filter Settings file\n\nEqualiser: Generic\n";
    e.text += FormatPreamp(scales::channelGainDb(
                  scales::clampStep(out.gain(), 0, scales::kChannelGainStepMax))) +
              "\n";
    // The crossover first: the first pass of each side goes back onto it.
    int number = 0;
    const CrossoverSettings x = out.crossover();
    const struct {
        bool highPass;
        int slope;
        int freq;
    } sides[] = {{true, x.lowCutSlope, x.lowCutFreq}, {false, x.highCutSlope, x.highCutFreq}};
    for (const auto& s : sides) {
        const double hz = FreqStepHz(s.freq);
        ListFilter f;
        f.type = s.highPass ? ListFilterType::HighPass : ListFilterType::LowPass;
        f.freqHz = hz;
        f.on = s.slope != 0;
        // Slope 0 means the side is off. It is still written, as an OFF Butterworth filter, which
        // keeps its frequency in the text.
        if (s.slope == kButter12 || s.slope == 0) {
            f.q = kButterworthQ;
        } else if (s.slope == kLinkwitz12) {
            f.q = 0.5;
        } else if (s.slope == kBessel12) {
            // For 1 + a s + b s^2 the Q is the square root of b over a, here 0.786 / 1.3617 =
            // 0.577. The frequency undoes the shift in fitCrossover: a 1000 Hz corner is written
            // as 786 Hz for a high-pass and 1272 Hz for a low-pass.
            f.q = std::sqrt(0.618) / 1.3617;
            f.freqHz = s.highPass ? hz * kBesselRatio : hz / kBesselRatio;
        } else {
            const std::string name = scales::slopeName(s.slope);
            e.notes.push_back(scales::format(
                "the %s (%s at %s) has no single filter-list form; not written",
                s.highPass ? "high-pass" : "low-pass",
                name.empty() ? "unknown slope" : name.c_str(), scales::freqText(hz).c_str()));
            // Skips the numbering too, so the filters written are numbered without a gap.
            continue;
        }
        e.text += FormatListFilter(++number, f) + "\n";
    }
    for (int b = 0; b < kBandCount; ++b) {
        const PeqBand band = out.band(b);
        ++number;
        // Checked before the band's values are worked out; the OFF line keeps the later bands on
        // their numbers.
        if (band.type >= scales::kPeqTypeCount) {
            e.notes.push_back(scales::format(
                "band %d has an unknown type (%d); written as OFF None", b + 1, band.type));
            e.text += scales::format("Filter %2d: OFF None\n", number);
            continue;
        }
        const SectionValues v = BandSectionValues(band, false);
        ListFilter f;
        f.on = !rec.bandBypassed(output, b);
        const double gain = std::fabs(v.gainDb);
        f.freqHz = v.freqHz;
        f.gainDb = v.gainDb;
        f.q = v.q;
        switch (band.type) {
            case 0:
                f.type = ListFilterType::Peak;
                // Undoes the scaling in Estimator: at 12 dB a unit Q of 2 is written as about 1.0.
                f.q = v.q / std::pow(10.0, gain / 40.0);
                break;
            case 1:
                f.type = ListFilterType::LowShelf;
                // The shelf factors are the reciprocals of those in Estimator, so 708 Hz at 12 dB
                // returns to about 1000 Hz.
                f.freqHz = warpedHz(v.freqHz, std::pow(10.0, gain / 80.0));
                break;
            case 2:
                f.type = ListFilterType::HighShelf;
                f.freqHz = warpedHz(v.freqHz, std::pow(10.0, -gain / 80.0));
                break;
            case 3:
                f.type = ListFilterType::LowPass;
                break;
            case 4:
                f.type = ListFilterType::HighPass;
                break;
            case 5:
                f.type = ListFilterType::Allpass1;
                break;
            default:
                f.type = ListFilterType::Allpass2;
                break;
        }
        e.text += FormatListFilter(number, f) + "\n";
    }
    return e;
}

}  // namespace orv
