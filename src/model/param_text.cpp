// The catalogue's texts: each field's step as the screen shows it, and typed text read back with
// that field's typed-entry rule.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "model/band_types.h"
#include "model/delay_entry.h"
#include "model/entry_rules.h"
#include "model/param_catalogue.h"
#include "model/peq_entry.h"
#include "model/scales.h"
#include "model/text_words.h"

namespace orv {

namespace {

using T = ParamText;

// Only the space character is removed, wherever it stands, so the spacing inside a typed band type
// makes no difference.
std::string withoutSpaces(std::string_view s) {
    std::string out(s);
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

// The number of a typed value, its unit ("db", "ms", "hz" with an optional "k", "m", "ft") and a
// plus sign dropped. The entry rules have judged the text already; this is only what it asks for
// before they bring it into range, so a number too large for a double is just very large.
std::optional<double> typedNumber(std::string_view typed,
                                  std::initializer_list<std::string_view> units) {
    std::string t = lowerCase(blanksTrimmed(typed));
    double scale = 1;
    // At most one unit is dropped, the first in the list that ends the text, and the blank before
    // it goes too: "50 ms" leaves "50". A number typed without a unit is taken as it is.
    for (std::string_view unit : units)
        if (t.ends_with(unit)) {
            t = blanksTrimmed(t.substr(0, t.size() - unit.size()));
            break;
        }
    // The k counts only for fields that list hz, and only once the unit is gone: "1.5kHz" has
    // become "1.5k" here and yields 1.5 x 1000 = 1500.
    if (std::find(units.begin(), units.end(), "hz") != units.end() && t.ends_with("k")) {
        t.pop_back();
        scale = 1000;
    }
    // std::from_chars does not accept a leading plus sign, so it has to go before the conversion.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double x = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
    // Text left over after the number, as in "12x", means no value. The words "inf" and "nan" do
    // convert, which is why callers test with std::isfinite.
    if (t.empty() || ptr != t.data() + t.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return t.front() == '-' ? -1e300 : 1e300;
    if (ec != std::errc()) return std::nullopt;
    return x * scale;
}

// Caps the magnitude so that the scaling done on the result stays finite; an infinite value
// becomes the limit itself.
double bounded(double x, double limit = 1e6) {
    return std::clamp(x, -limit, limit);
}

// A link mask as the link dialog names its channels: bit k is the k-th channel of the group.
std::string linkText(int mask, int first, int count) {
    // Bits at or above count are ignored. With first 2, count 6 and mask 5, bits 0 and 2 are set,
    // which gives the labels of channels 2 and 4 joined by a plus sign.
    std::string t;
    for (int k = 0; k < count; ++k)
        if ((mask >> k) & 1) t += (t.empty() ? "" : "+") + paramChannelLabel(first + k);
    return t.empty() ? "none" : t;
}

// Reverse of linkText: splits at the plus signs, finds each piece among the labels of the group
// and sets its bit. Case and blanks around a piece do not matter, a repeated name sets the same
// bit again, and one unknown piece refuses the whole text.
std::optional<int> linkMask(const std::string& text, int first, int count) {
    if (lowerCase(text) == "none") return 0;
    int mask = 0;
    std::size_t at = 0;
    // Equality is included so that the empty piece after a trailing plus sign is looked up too.
    // The last piece runs to the end of the text and leaves at one past the size, which ends the
    // loop.
    while (at <= text.size()) {
        const std::size_t plus = std::min(text.find('+', at), text.size());
        const std::string part = lowerCase(blanksTrimmed(text.substr(at, plus - at)));
        int bit = -1;
        for (int k = 0; k < count; ++k)
            if (part == lowerCase(paramChannelLabel(first + k))) bit = k;
        if (bit < 0) return std::nullopt;
        mask |= 1 << bit;
        at = plus + 1;
    }
    return mask;
}

// Samples per typed unit of delay (0 ms, 1 m, 2 ft).
double samplesPer(int unit) {
    // Samples per second divided by the metres sound travels in a second gives samples per metre.
    const double perMetre = scales::kSamplesPerMs * 1000 / scales::kSpeedOfSound;
    return unit == 0   ? scales::kSamplesPerMs
           : unit == 1 ? perMetre
                       : perMetre * scales::kMetresPerFoot;
}

// typedDelaySamples decides whether the text is accepted and which sample it names. The asked
// value is worked out beside it from the same number, without the field's maximum.
std::optional<ParsedStep> delayParse(const std::string& t, int max) {
    const std::string l = lowerCase(t);
    // Text without a unit counts as milliseconds, the unit in which format() writes a delay.
    const int unit = l.ends_with("ms") ? 0 : l.ends_with("ft") ? 2 : l.ends_with("m") ? 1 : 0;
    const auto samples = typedDelaySamples(t, unit);
    if (!samples) return std::nullopt;
    const double x = typedNumber(t, {"ms", "ft", "m"}).value_or(0);
    ParsedStep p{*samples, std::isfinite(x) ? std::floor(bounded(x, 1e12) * samplesPer(unit)) : x};
    // The typed rule cuts to the sample below; the screen's three decimals sit a little under
    // the sample they were shown for, so a text the screen shows names that sample.
    const auto shown = [unit](double v) { return scales::format("%.3f", v); };
    // If a millisecond held 48 samples, sample 4 would be 0.08333 ms and show as 0.083. Read back,
    // that is 3.984 samples, cut to 3; its text equals that of sample 4, so the step moves up to
    // 4. The test against max keeps this from leaving the field's range.
    if (p.step < max && shown(x) == shown(scales::delayInUnit(p.step + 1, unit))) {
        ++p.step;
        // The asked value was cut down in the same way, so it is raised too and does not end up
        // below the step.
        p.asked = std::max(p.asked, double(p.step));
    }
    return p;
}

// Turns trimmed text into a step plus the step the text asked for. For most numeric fields an
// entry rule accepts or refuses the text and gives the step in range, while typedNumber supplies
// the asked value; where the two differ, the entry was brought into range.
std::optional<ParsedStep> parseText(const ParamSpec& f, const std::string& t) {
    using namespace entry;
    const std::string l = lowerCase(t);
    const int th = scales::kThresholdZero;
    // A refusal by the entry rule wins, whatever number was read for the asked value.
    const auto ruled = [](std::optional<int> step, double asked) -> std::optional<ParsedStep> {
        if (!step) return std::nullopt;
        return ParsedStep{*step, asked};
    };
    // For fields picked from a list of choices there is nothing to bring into range, so the asked
    // value is the step itself.
    const auto same = [](std::optional<int> step) -> std::optional<ParsedStep> {
        if (!step) return std::nullopt;
        return ParsedStep{*step, double(*step)};
    };
    // Both readings are made before the field kind is known. The fallbacks 0 and 1 stand in when
    // the text is no such number, and matter only if the field's rule accepts it anyway.
    const double db = bounded(typedNumber(t, {"db"}).value_or(0));
    const double ms = std::min(typedNumber(t, {"ms"}).value_or(1), 1e9);
    switch (f.text) {
        case T::Number: {
            // The number is the step. It must be a plain integer: a unit, a plus sign, a decimal
            // point or a value too large for int is refused rather than clamped.
            int v = 0;
            const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
            return ParsedStep{f.clamp(v), double(v)};
        }
        case T::ChannelGain: {
            // No entry rule is involved here, so an unreadable, infinite or NaN value has to be
            // refused on the spot.
            const auto gain = typedNumber(t, {"db"});
            if (!gain || !std::isfinite(*gain)) return std::nullopt;
            // Far outside the scale the conversion would overflow: any such value is beyond it.
            const int step = scales::channelGainToStep(std::clamp(*gain, -1000.0, 1000.0));
            return ParsedStep{f.clamp(step), double(step)};
        }
        case T::GateThreshold:
        case T::CompThreshold: {
            const DecibelField field = f.text == T::GateThreshold ? DecibelField::GateThreshold
                                                                  : DecibelField::CompThreshold;
            // The rule works in half-decibel positions around 0 dB, so the limits are shifted by
            // th on the way in and the result is shifted back. For -10.3 dB, trunc(-20.6) asks for
            // step th - 20.
            const auto pos = decibelEntry(t, field, {f.min - th, f.max - th});
            // A threshold is cut to half a decibel toward zero.
            return ruled(pos ? std::optional<int>(*pos + th) : std::nullopt,
                         std::trunc(db * 2) + th);
        }
        case T::GateTime:
        case T::CompTime: {
            const TimeField field = f.text == T::GateTime ? TimeField::Gate : TimeField::Comp;
            // Time steps start at 1 ms, so a step is one less than its milliseconds: "50 ms" asks
            // for step 49.
            return ruled(millisecondEntry(t, field, {f.min, f.max}),
                         std::isfinite(ms) ? std::floor(ms) - 1 : ms);
        }
        case T::Knee:
            return ruled(decibelEntry(t, DecibelField::Knee, {f.min, f.max}), std::trunc(db));
        case T::Ratio:
            // "limit" is the name of the last ratio step and is matched here, before the number
            // rule sees the text.
            return same(l == "limit" ? std::optional<int>(scales::kRatioStepMax) : ratioEntry(t));
        case T::Delay:
            return delayParse(t, f.max);
        case T::Freq: {
            // Zero or less has no place on the scale and asks for -1, just below the first step.
            // The clamp keeps the other values within what hzToStep can turn into an int.
            const double hz = typedNumber(t, {"hz"}).value_or(1000);
            return ruled(peq::freqEntryIndex(t),
                         hz > 0 ? scales::hzToStep(std::clamp(hz, 1e-3, 1e9)) : -1);
        }
        case T::BandGain: {
            // The band table shows no plus sign, but a boost is often written with one.
            const auto pos = peq::gainEntryPos(t.starts_with('+') ? t.substr(1) : t);
            // The rule returns tenths of a decibel from 0 dB, and zero moves them onto the step
            // scale. "15dB" gives step zero + 120, the rule's limit, with zero + 150 asked.
            const int zero = scales::bandGainToStep(0);
            return ruled(pos ? std::optional<int>(*pos + zero) : std::nullopt,
                         std::trunc(db * 10) + zero);
        }
        case T::Q: {
            const double q = typedNumber(t, {}).value_or(1);
            return ruled(peq::qEntryPos(t), q > 0 ? scales::qToStep(std::clamp(q, 1e-6, 1e6)) : -1);
        }
        case T::BandType:
            return same(bandTypeNamed(withoutSpaces(t)));
        case T::Slope: {
            // Step 0 is not among the named slopes, whose codes start at 1, so it has words of its
            // own.
            if (l == "bypassed" || l == "bypass" || l == "off") return ParsedStep{0, 0};
            for (int code = 1; code <= scales::kSlopeCount; ++code)
                if (l == lowerCase(scales::slopeName(code))) return ParsedStep{code, double(code)};
            return std::nullopt;
        }
        case T::Polarity:
            if (l == "normal") return ParsedStep{0, 0};
            if (l == "inverted" || l == "invert") return ParsedStep{1, 1};
            return std::nullopt;
        case T::InputLink:
            return same(linkMask(t, 0, kInputCount));
        case T::OutputLink:
            return same(linkMask(t, kInputCount, kOutputCount));
        // Only the exact text of a listed tone frequency is taken, apart from case; a value in
        // between is not moved to the nearest one.
        case T::ToneFreq:
            for (int i = 0; i < scales::kToneFreqCount; ++i)
                if (l == lowerCase(scales::toneFreqText(i))) return ParsedStep{i, double(i)};
            return std::nullopt;
        case T::DelayUnit:
            for (int u = 0; u <= 2; ++u)
                if (l == (u == 0 ? "ms" : u == 1 ? "m" : "ft")) return ParsedStep{u, double(u)};
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Counterpart of parseText: a case added or reworded here needs its match there, or a shown text
// will no longer read back. Steps without a name show as "unknown", which the parser does not
// offer as a choice.
std::string ParamSpec::format(int step) const {
    using namespace scales;
    switch (text) {
        case T::Number:
            return std::to_string(step);
        case T::ChannelGain:
            return channelGainText(step);
        case T::GateThreshold:
        case T::CompThreshold:
            return thresholdText(step);
        case T::GateTime:
        case T::CompTime:
            // The compressor page pads its times to three digits; the text is the same number.
            return gateTimeText(step);
        case T::Knee:
            return kneeText(step);
        case T::Ratio:
            return ratioText(step);
        case T::Delay:
            // Unit 0 is milliseconds, in line with value() and unit(), whichever delay unit is
            // chosen for display.
            return delayText(step, 0);
        case T::Freq:
            return freqStepText(clampStep(step, 0, kFreqStepMax));
        case T::BandGain:
            return eqPageGainText(bandGainDb(step));
        case T::Q:
            // The scales:: prefix is needed: inside this member the plain name format finds
            // ParamSpec::format first.
            return scales::format("%3.2f", qFromStep(step));
        case T::BandType: {
            const std::string t = blanksTrimmed(peqTypeText(step, false));
            return t.empty() ? "unknown" : t;
        }
        case T::Slope:
            if (step == 0) return "bypassed";
            return slopeName(step).empty() ? "unknown" : slopeName(step);
        case T::Polarity:
            return step != 0 ? "inverted" : "normal";
        case T::InputLink:
            return linkText(step, 0, kInputCount);
        case T::OutputLink:
            return linkText(step, kInputCount, kOutputCount);
        case T::ToneFreq:
            return toneFreqText(step).empty() ? "unknown" : toneFreqText(step);
        case T::DelayUnit:
            return step == 0 ? "ms" : step == 1 ? "m" : step == 2 ? "ft" : "unknown";
    }
    return {};
}

// Blanks are trimmed here once, so the tests in parseText for a leading sign or a whole word see
// the text itself.
std::optional<ParsedStep> ParamSpec::parse(std::string_view typed) const {
    return parseText(*this, blanksTrimmed(typed));
}

// The step as a quantity in the unit that unit() names. Kinds that are choices, masks, plain
// numbers or ratios have none; Q has a value but an empty unit.
std::optional<double> ParamSpec::value(int step) const {
    using namespace scales;
    switch (text) {
        case T::ChannelGain:
            return channelGainDb(step);
        case T::GateThreshold:
        case T::CompThreshold:
            return thresholdDb(step);
        case T::GateTime:
        case T::CompTime:
            return timeMs(step);
        case T::Knee:
            return step;
        case T::Delay:
            return delayMs(step);
        case T::Freq:
            return stepToHz(clampStep(step, 0, kFreqStepMax));
        case T::BandGain:
            return bandGainDb(step);
        case T::Q:
            return qFromStep(step);
        default:
            return std::nullopt;
    }
}

const char* ParamSpec::unit() const {
    switch (text) {
        case T::ChannelGain:
        case T::GateThreshold:
        case T::CompThreshold:
        case T::Knee:
        case T::BandGain:
            return "dB";
        case T::GateTime:
        case T::CompTime:
        case T::Delay:
            return "ms";
        case T::Freq:
            return "Hz";
        default:
            return "";
    }
}

}  // namespace orv
