/*
 * Reads a protection profile from text and measures parameter records against it. Each word of a
 * line ends up as a role or as one limit in an OutputProtection, and the caller's profile is
 * replaced only once the whole text has been read. protectionBreaches turns the record's stored
 * steps into Hz, dB and slopes through scales and gives each broken rule an amount.
 * protectionWorsened runs it on two records and pairs the results by output and rule name, so
 * those names must stay the same from call to call.
 */
#include "model/protection_profile.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/text_words.h"

namespace orv {

namespace {

// Infinity ranks a bypassed filter above any finite shortfall, so going from a badly set filter to
// a bypassed one counts as worse. Bypassed before and after compares equal, which is no worsening.
constexpr double kWithoutMeasure = std::numeric_limits<double>::infinity();

constexpr std::array<std::pair<const char*, OutputRole>, 5> kRoles = {{
    {"full", OutputRole::Full},
    {"sub", OutputRole::Sub},
    {"low", OutputRole::Low},
    {"mid", OutputRole::Mid},
    {"hf", OutputRole::Hf},
}};

// A number with one of `units` after it (or none), a '+' allowed in front.
std::optional<double> numberWithUnit(std::string text,
                                     std::initializer_list<std::string_view> units,
                                     double kiloScale = 0) {
    // `text` is a copy, stripped from the back: "1.2khz" loses "hz", then "k" sets the scale to
    // 1000, and 1.2 becomes 1200. Units match in lower case only, which holds because the parser
    // lowers every word first.
    double scale = 1;
    for (std::string_view unit : units)
        if (text.ends_with(unit)) {
            text.erase(text.size() - unit.size());
            break;
        }
    if (kiloScale > 0 && text.ends_with("k")) {
        text.pop_back();
        scale = kiloScale;
    }
    // std::from_chars takes a minus sign but no plus, so "+3" would fail without this.
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    double x = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // Stopping before the end means trailing characters, as in "12abc". The finite test is needed
    // because from_chars also accepts "inf" and "nan".
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(x))
        return std::nullopt;
    return x * scale;
}

std::optional<double> frequency(const std::string& v) {
    const auto hz = numberWithUnit(v, {"hz"}, 1000);
    // The bounds are the ends of the step scale, so a limit always lies where a stored filter
    // frequency can be.
    if (!hz || *hz < scales::stepToHz(0) || *hz > scales::stepToHz(scales::kFreqStepMax))
        return std::nullopt;
    return hz;
}

std::optional<double> level(const std::string& v) {
    const auto db = numberWithUnit(v, {"db"});
    if (!db || std::abs(*db) > 200) return std::nullopt;
    return db;
}

std::optional<int> slope(const std::string& v) {
    const auto db = numberWithUnit(v, {"db/oct", "db"});
    // The remainder test leaves only multiples of 6, so the cast to int loses nothing: 24 passes,
    // 20 leaves 2 and is refused.
    if (!db || *db < 6 || *db > 48 || std::fmod(*db, 6) != 0) return std::nullopt;
    return int(*db);
}

// One "rule=value" or "hpf-required" into `o`; the reason when it is no such thing.
std::string readRule(const std::string& word, OutputProtection& o) {
    // An empty return means success. A rule given twice on one line is not refused; the later
    // value replaces the earlier.
    if (word == "hpf-required") {
        o.highPassRequired = true;
        return {};
    }
    const auto eq = word.find('=');
    // Without '=' the name is the whole word and the value is empty, so a bare "min-hpf" gets the
    // message about what it takes, not the one about an unknown word.
    const std::string name = word.substr(0, eq),
                      value = eq == std::string::npos ? "" : word.substr(eq + 1);
    const auto bad = [&](const char* takes) {
        return "\"" + word + "\": " + name + " takes " + takes;
    };
    if (name == "min-hpf") {
        o.minHighPassHz = frequency(value);
        return o.minHighPassHz ? "" : bad("a frequency, 19.7Hz to 20.16kHz");
    }
    if (name == "max-lpf") {
        o.maxLowPassHz = frequency(value);
        return o.maxLowPassHz ? "" : bad("a frequency, 19.7Hz to 20.16kHz");
    }
    if (name == "min-slope") {
        o.minSlopeDb = slope(value);
        return o.minSlopeDb ? "" : bad("a slope in dB per octave: 6, 12 ... 48");
    }
    if (name == "max-gain") {
        o.maxGainDb = level(value);
        return o.maxGainDb ? "" : bad("a level in dB");
    }
    if (name == "max-limit") {
        o.maxLimitDb = level(value);
        return o.maxLimitDb ? "" : bad("a level in dB");
    }
    return "\"" + word +
           "\" is no role (full, sub, low, mid, hf) nor rule (min-hpf=, min-slope=, max-lpf=, "
           "max-gain=, max-limit=, hpf-required)";
}

std::string hzText(double hz) {
    return scales::format("%.1fHz", hz);
}
// Levels carry a sign and one decimal ("+0.0dB"); other values drop needless zeros ("1200Hz").
std::string ruleValue(double v, const char* unit) {
    return scales::format(std::string(unit) == "dB" ? "%+.1f%s" : "%g%s", v, unit);
}

}  // namespace

// Being listed or having a role is not a rule: a profile holding just "out3 full" is empty, and
// protectedOrder then leaves the edits in their order.
bool ProtectionProfile::empty() const {
    for (const OutputProtection& o : outputs)
        if (o.minHighPassHz || o.minSlopeDb || o.maxLowPassHz || o.maxGainDb || o.maxLimitDb ||
            o.highPassRequired)
            return false;
    return true;
}

bool parseProtectionProfile(std::string_view text, ProtectionProfile& out, std::string& error) {
    // Filled apart from `out`, so a failure on a later line leaves the caller's profile as it was.
    ProtectionProfile p;
    int number = 0;
    while (!text.empty()) {
        std::string_view line = takeLine(text);
        // Blank and comment lines count too, so that the number in an error matches the text.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        const std::string head = lowerCase(w[0]);
        int k = -1;
        for (int i = 0; i < kOutputCount; ++i)
            if (head == "out" + std::to_string(i + 1)) k = i;
        if (k < 0) return fail("\"" + std::string(w[0]) + "\" is no output out1 .. out6");
        OutputProtection& o = p.outputs[std::size_t(k)];
        // A second line for the same output is refused, not merged, so limits cannot be silently
        // overridden further down.
        if (o.listed) return fail(head + " is listed twice");
        o.listed = true;
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::string word = lowerCase(w[i]);
            bool role = false;
            for (const auto& [name, r] : kRoles)
                if (word == name) {
                    // Position 1 is the word after the output's name; this also rules out a second
                    // role on the line.
                    if (i != 1) return fail("the role \"" + word + "\" comes right after " + head);
                    o.role = r;
                    role = true;
                }
            if (role) continue;
            if (const std::string why = readRule(word, o); !why.empty()) return fail(why);
        }
    }
    out = p;
    return true;
}

std::vector<ProtectionBreach> protectionBreaches(const ProtectionProfile& profile,
                                                 const PresetRecord& rec) {
    std::vector<ProtectionBreach> out;
    for (int k = 0; k < kOutputCount; ++k) {
        const OutputProtection& o = profile.outputs[std::size_t(k)];
        if (!o.listed) continue;
        const ConstOutputRecord r = rec.output(k);
        const std::string name = paramChannelLabel(kInputCount + k);
        // Amounts are in the rule's own unit (Hz, dB or dB per octave), so two of them compare
        // only within one rule.
        const auto add = [&](const char* rule, double amount, const std::string& what) {
            out.push_back({k, rule, amount, name + ": " + what});
        };
        const CrossoverSettings x = r.crossover();
        // A slope code without a name gives 0 dB per octave, which counts as bypassed here.
        const bool hpOff = scales::slopeDbPerOctave(x.lowCutSlope) == 0;
        const bool lpOff = scales::slopeDbPerOctave(x.highCutSlope) == 0;
        // Stored steps are brought into the scale first, so one beyond either end is judged as
        // that end.
        const double hp =
            scales::stepToHz(scales::clampStep(x.lowCutFreq, 0, scales::kFreqStepMax));
        const double lp =
            scales::stepToHz(scales::clampStep(x.highCutFreq, 0, scales::kFreqStepMax));
        // Each rule is tested by itself: one bypassed high-pass can break hpf-required, min-hpf
        // and min-slope together.
        if (o.highPassRequired && hpOff)
            add("hpf-required", kWithoutMeasure, "the high-pass is bypassed, against hpf-required");
        // The 0.05 Hz margin allows for limits typed as rounded readings. Step 0 is about 19.686
        // Hz and shows as 19.7Hz; min-hpf=19.7 compares with 19.65, so that step passes. The
        // amount is still measured from the limit itself.
        if (o.minHighPassHz) {
            if (hpOff)
                add("min-hpf", kWithoutMeasure,
                    "the high-pass is bypassed, against min-hpf=" +
                        ruleValue(*o.minHighPassHz, "Hz"));
            else if (hp < *o.minHighPassHz - 0.05)
                add("min-hpf", *o.minHighPassHz - hp,
                    "the high-pass is at " + hzText(hp) +
                        ", below min-hpf=" + ruleValue(*o.minHighPassHz, "Hz"));
        }
        // The amount is the missing steepness: 12 dB per octave against min-slope=24 gives 12.
        if (o.minSlopeDb) {
            const int db = scales::slopeDbPerOctave(x.lowCutSlope);
            if (hpOff)
                add("min-slope", kWithoutMeasure,
                    "the high-pass is bypassed, against min-slope=" +
                        std::to_string(*o.minSlopeDb));
            else if (db < *o.minSlopeDb)
                add("min-slope", *o.minSlopeDb - db,
                    "the high-pass falls " + std::to_string(db) +
                        "dB per octave, less than min-slope=" + std::to_string(*o.minSlopeDb));
        }
        // The mirror of min-hpf: a bypassed low-pass has no upper end, so it breaks the rule
        // without measure.
        if (o.maxLowPassHz) {
            if (lpOff)
                add("max-lpf", kWithoutMeasure,
                    "the low-pass is bypassed, against max-lpf=" +
                        ruleValue(*o.maxLowPassHz, "Hz"));
            else if (lp > *o.maxLowPassHz + 0.05)
                add("max-lpf", lp - *o.maxLowPassHz,
                    "the low-pass is at " + hzText(lp) +
                        ", above max-lpf=" + ruleValue(*o.maxLowPassHz, "Hz"));
        }
        // The tiny margin absorbs binary rounding: three gain steps above zero come to 3 * 0.1,
        // slightly more than 0.3, and would otherwise break max-gain=0.3dB.
        if (o.maxGainDb) {
            const double db = scales::channelGainDb(r.gain());
            if (db > *o.maxGainDb + 1e-9)
                add("max-gain", db - *o.maxGainDb,
                    "the gain is " + scales::channelGainText(r.gain()) +
                        ", above max-gain=" + ruleValue(*o.maxGainDb, "dB"));
        }
        // Only the threshold is judged; the compressor's other settings play no part.
        if (o.maxLimitDb) {
            const CompSettings c = r.comp();
            const double db = scales::thresholdDb(c.threshold);
            if (db > *o.maxLimitDb + 1e-9)
                add("max-limit", db - *o.maxLimitDb,
                    "the limiter's threshold is " + scales::thresholdText(c.threshold) +
                        ", above max-limit=" + ruleValue(*o.maxLimitDb, "dB"));
        }
    }
    return out;
}

std::vector<ProtectionBreach> protectionWorsened(const ProtectionProfile& profile,
                                                 const PresetRecord& before,
                                                 const PresetRecord& after) {
    // Muted outputs are included on both sides, so a breach made worse behind a mute is still
    // reported.
    const std::vector<ProtectionBreach> was = protectionBreaches(profile, before);
    const auto muted = [](const PresetRecord& r, int output) {
        return (r.outputMuteMask() >> output) & 1;
    };
    std::vector<ProtectionBreach> out;
    for (ProtectionBreach& b : protectionBreaches(profile, after)) {
        // Zero stands for "not broken before". Every reported amount is above zero, so a new
        // breach always exceeds it.
        double old = 0;
        for (const ProtectionBreach& w : was)
            if (w.output == b.output && w.rule == b.rule) old = w.amount;
        // Unmuting an output lets its driver hear a breach it was spared.
        const bool nowHeard = muted(before, b.output) && !muted(after, b.output);
        // With min-hpf=1200Hz, moving a high-pass from about 800 to 900 Hz cuts the amount from
        // 400 to 300 and passes, unless the same change unmutes the output.
        if (b.amount > old || nowHeard) out.push_back(std::move(b));
    }
    return out;
}

}  // namespace orv
