#include "unit_params.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "model/band_types.h"
#include "model/delay_entry.h"
#include "model/entry_rules.h"
#include "model/param_ranges.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv::cli {

namespace {

struct ParamInfo {
    Param param;
    const char* name;
    bool input, output;
};

// The order "unit get CHANNEL" prints in; the bands follow the outputs' list.
constexpr std::array<ParamInfo, 16> kParams = {{
    {Param::Gain, "gain", true, true},
    {Param::Mute, "mute", true, true},
    {Param::Polarity, "polarity", true, true},
    {Param::GateThreshold, "gate.threshold", true, false},
    {Param::GateAttack, "gate.attack", true, false},
    {Param::GateRelease, "gate.release", true, false},
    {Param::GateHold, "gate.hold", true, false},
    {Param::Delay, "delay", false, true},
    {Param::CompThreshold, "comp.threshold", false, true},
    {Param::CompRatio, "comp.ratio", false, true},
    {Param::CompKnee, "comp.knee", false, true},
    {Param::CompAttack, "comp.attack", false, true},
    {Param::CompRelease, "comp.release", false, true},
    {Param::HighPass, "hpf", false, true},
    {Param::LowPass, "lpf", false, true},
    {Param::EqBypass, "eq.bypass", false, true},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

std::optional<int> channelOf(const std::string& t) {
    if (t == "ina") return 0;
    if (t == "inb") return 1;
    if (t.size() == 4 && t.starts_with("out") && t[3] >= '1' && t[3] <= '6') return t[3] - '1' + 2;
    return std::nullopt;
}

std::string channelName(int ch) {
    return ch < kInputCount ? (ch == 0 ? "ina" : "inb") : "out" + std::to_string(ch - 1);
}

const char* typeToken(int type) {
    const BandTypeInfo* info = bandTypeInfo(type);
    return info ? info->token : "?";
}

std::optional<bool> onOff(const std::string& v) {
    const std::string t = lower(v);
    if (t == "on") return true;
    if (t == "off") return false;
    return std::nullopt;
}

// The number of a value as typed, its unit ("dB", "ms", "Hz", "k", "m", "ft") and a plus sign
// dropped: the typed-entry rules have accepted the text already, and bring what lies beyond the
// range into it; this is what was asked for before that.
std::optional<double> typedNumber(const std::string& v,
                                  std::initializer_list<std::string_view> units) {
    std::string t = lower(v);
    double scale = 1;
    for (std::string_view unit : units)
        if (endsWith(t, unit)) {
            t.resize(t.size() - unit.size());
            break;
        }
    if (std::find(units.begin(), units.end(), "hz") != units.end() && endsWith(t, "k")) {
        t.pop_back();
        scale = 1000;
    }
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double x = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
    if (t.empty() || ptr != t.data() + t.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return t.front() == '-' ? -1e300 : 1e300;
    if (ec != std::errc()) return std::nullopt;
    return x * scale;
}

// A step as a double, so that any typed number compares without overflow.
double floorStep(double x) {
    return std::isfinite(x) ? std::floor(x) : x;
}

// Whether the step a typed value asks for lies in the named field's range: refused with `why`
// (what the field takes), or with `clamp` noted and let through (the entry rule's value is the
// nearest one in range).
bool inRange(double step, const std::string& field, const std::string& typed, Setting& s,
             bool clamp, const std::string& takes, std::string& why) {
    const ParamRange* r = paramRangeNamed(field);
    if (!r || (step >= r->min && step <= r->max)) return true;
    if (clamp) {
        s.clamped.push_back(typed);
        return true;
    }
    why = takes;
    return false;
}

// The channel gain in dB: a number with an optional "dB", -60 to +12.
std::optional<int> gainStep(const std::string& v, Setting& s, bool clamp, std::string& why) {
    const auto db = typedNumber(v, {"db"});
    if (!db || !std::isfinite(*db)) return why = "a gain is -60dB to +12dB", std::nullopt;
    // Far outside the scale the conversion would overflow: any such value is beyond it.
    const int step = scales::channelGainToStep(std::clamp(*db, -1000.0, 1000.0));
    if (!inRange(step, s.name.text(), v, s, clamp, "a gain is -60dB to +12dB", why))
        return std::nullopt;
    return std::clamp(step, 0, scales::kChannelGainStepMax);
}

// "1.5ms", "2m", "3ft" or a plain number of milliseconds.
std::optional<int> delaySamples(const std::string& v, Setting& s, bool clamp, std::string& why) {
    const std::string t = lower(v);
    const int unit = endsWith(t, "ms") ? 0 : endsWith(t, "ft") ? 2 : endsWith(t, "m") ? 1 : 0;
    const auto samples = typedDelaySamples(v, unit);
    if (!samples) return std::nullopt;
    const double x = typedNumber(v, {"ms", "ft", "m"}).value_or(0);
    const double perUnit =
        unit == 0   ? scales::kSamplesPerMs
        : unit == 1 ? scales::kSamplesPerMs * 1000 / scales::kSpeedOfSound
                    : scales::kSamplesPerMs * 1000 / scales::kSpeedOfSound * scales::kMetresPerFoot;
    if (!inRange(floorStep(x * perUnit), s.name.text(), v, s, clamp,
                 "a delay is 0ms to 680ms (233.5m, 766.3ft)", why))
        return std::nullopt;
    return samples;
}

bool freqInRange(const std::string& token, const std::string& field, Setting& s, bool clamp,
                 std::string& why) {
    const double hz = typedNumber(token, {"hz"}).value_or(1000);
    const double step = hz > 0 ? scales::hzToStep(std::clamp(hz, 1e-3, 1e9)) : -1;
    return inRange(step, field, token, s, clamp, "a frequency is 19.7Hz to 20.16KHz", why);
}

// The parts of a band: a type name, "1000Hz"/"1.5k", "-3dB", "Q1.41", "bypass"/"on".
bool bandParts(const std::string& v, Setting& s, bool clamp, std::string& why) {
    const std::string band = s.name.text() + ".";
    const auto w = words(v);
    if (w.empty()) return why = "give the band's type, frequency, gain or Q", false;
    for (const std::string& token : w) {
        const std::string l = lower(token);
        // A type by its short name or the band table's name without spaces ("LowShelf").
        if (const auto type = bandTypeNamed(token)) {
            s.type = *type;
        } else if (l == "bypass" || l == "off" || l == "on") {
            s.bypass = l != "on";
        } else if (l.size() > 1 && l[0] == 'q') {
            if (!(s.q = peq::qEntryPos(token.substr(1))))
                return why = "\"" + token + "\" is not a Q", false;
            const double q = typedNumber(token.substr(1), {}).value_or(1);
            const double step = q > 0 ? scales::qToStep(std::clamp(q, 1e-6, 1e6)) : -1;
            if (!inRange(step, band + "q", token, s, clamp, "a Q is 0.4 to 128", why)) return false;
        } else if (endsWith(l, "db")) {
            // The band table shows no plus sign, but a boost is often written with one.
            const auto pos = peq::gainEntryPos(token.starts_with('+') ? token.substr(1) : token);
            if (!pos) return why = "\"" + token + "\" is not a gain", false;
            const double db = typedNumber(token, {"db"}).value_or(0);
            if (!inRange(std::trunc(std::clamp(db, -1e6, 1e6) * 10) + scales::bandGainToStep(0),
                         band + "gain", token, s, clamp, "a band gain is -12dB to +12dB", why))
                return false;
            s.gain = *pos + scales::bandGainToStep(0);
        } else if (endsWith(l, "hz") || endsWith(l, "k")) {
            if (!(s.freq = peq::freqEntryIndex(token)))
                return why = "\"" + token + "\" is not a frequency", false;
            if (!freqInRange(token, band + "freq", s, clamp, why)) return false;
        } else {
            why = "\"" + token +
                  "\" is no band type (PK, LS, HS, LP, HP, AP1, AP2), frequency (Hz), "
                  "gain (dB), Q (Q1.41) or bypass/on";
            return false;
        }
    }
    return true;
}

// A crossover side: a slope name ("LINK/R-24dB") or "off"/"bypass", and a frequency.
bool crossoverParts(const std::string& v, Setting& s, bool clamp, std::string& why) {
    const auto w = words(v);
    if (w.empty()) return why = "give a slope (e.g. LINK/R-24dB) or off, and a frequency", false;
    for (const std::string& token : w) {
        const std::string u = upper(token), l = lower(token);
        if (l == "off" || l == "bypass") {
            s.slope = 0;
            continue;
        }
        bool slope = false;
        for (int code = 1; code <= scales::kSlopeCount; ++code)
            if (u == upper(scales::slopeName(code))) {
                s.slope = code;
                slope = true;
            }
        if (slope) continue;
        const auto freq = peq::freqEntryIndex(token);
        if (!freq || !(endsWith(l, "hz") || endsWith(l, "k")))
            return why = "\"" + token +
                         "\" is no slope (BUTTER-12dB ... LINK/R-48dB), off or "
                         "frequency (Hz)",
                   false;
        if (!freqInRange(token, s.name.text() + ".freq", s, clamp, why)) return false;
        s.freq = freq;
    }
    return true;
}

// Thresholds are cut to half a decibel toward zero, times typed in milliseconds: the step each
// asks for before the entry rule brings it into range.
double thresholdStep(const std::string& v) {
    const double db = std::clamp(typedNumber(v, {"db"}).value_or(0), -1e6, 1e6);
    return std::trunc(db * 2) + scales::kThresholdZero;
}
double timeStep(const std::string& v) {
    return floorStep(std::min(typedNumber(v, {"ms"}).value_or(1), 1e9) - 1);
}

bool parseValue(const std::string& v, Setting& s, bool clamp, std::string& why) {
    using namespace entry;
    std::optional<int> p;
    // The named field's range, for the values the entry rules would bring into it unasked.
    const std::string field = s.name.text();
    const auto within = [&](double step, const std::string& takes) {
        return !p || inRange(step, field, v, s, clamp, takes, why);
    };
    switch (s.name.param) {
        case Param::Gain:
            p = gainStep(v, s, clamp, why);
            break;
        case Param::Mute:
        case Param::EqBypass:
            if (const auto b = onOff(v)) p = *b ? 1 : 0;
            if (!p) why = "give on or off";
            break;
        case Param::Polarity: {
            const std::string t = lower(v);
            if (t == "normal") p = 0;
            if (t == "inverted" || t == "invert") p = 1;
            if (!p) why = "give normal or inverted";
            break;
        }
        case Param::GateThreshold:
            if ((p = decibelEntry(v, DecibelField::GateThreshold, kGateThresholdRange)))
                p = scales::thresholdFromPosition(*p);
            if (!within(thresholdStep(v), "a gate threshold is -70dB to 0dB")) return false;
            break;
        case Param::CompThreshold:
            if ((p = decibelEntry(v, DecibelField::CompThreshold, kCompThresholdRange)))
                p = scales::thresholdFromPosition(*p);
            if (!within(thresholdStep(v), "a compressor threshold is -90dB to +20dB")) return false;
            break;
        case Param::GateAttack:
            p = millisecondEntry(v, TimeField::Gate, kGateAttackRange);
            if (!within(timeStep(v), "a gate attack is 1ms to 999ms")) return false;
            break;
        case Param::GateRelease:
            p = millisecondEntry(v, TimeField::Gate, kGateReleaseRange);
            if (!within(timeStep(v), "a gate release is 10ms to 3000ms")) return false;
            break;
        case Param::GateHold:
            p = millisecondEntry(v, TimeField::Gate, kGateHoldRange);
            if (!within(timeStep(v), "a gate hold is 10ms to 999ms")) return false;
            break;
        case Param::CompAttack:
            p = millisecondEntry(v, TimeField::Comp, kCompAttackRange);
            if (!within(timeStep(v), "a compressor attack is 1ms to 999ms")) return false;
            break;
        case Param::CompRelease:
            p = millisecondEntry(v, TimeField::Comp, kCompReleaseRange);
            if (!within(timeStep(v), "a compressor release is 10ms to 3000ms")) return false;
            break;
        case Param::CompKnee:
            p = decibelEntry(v, DecibelField::Knee, {0, scales::kKneeStepMax});
            if (!within(std::trunc(std::clamp(typedNumber(v, {"db"}).value_or(0), -1e6, 1e6)),
                        "a knee is 0dB to 12dB"))
                return false;
            break;
        case Param::CompRatio:
            p = lower(v) == "limit" ? std::optional<int>(scales::kRatioStepMax) : ratioEntry(v);
            break;
        case Param::Delay:
            p = delaySamples(v, s, clamp, why);
            if (!p && !why.empty()) return false;
            break;
        case Param::HighPass:
        case Param::LowPass:
            return crossoverParts(v, s, clamp, why);
        case Param::Band:
            return bandParts(v, s, clamp, why);
    }
    if (!p) {
        if (why.empty()) why = "not a valid value";
        return false;
    }
    s.step = *p;
    return true;
}

}  // namespace

std::string ParamName::text() const {
    if (param == Param::Band) return channelName(channel) + ".eq" + std::to_string(band + 1);
    const auto it = std::find_if(kParams.begin(), kParams.end(),
                                 [this](const ParamInfo& i) { return i.param == param; });
    return channelName(channel) + "." + it->name;
}

bool parseSelector(std::string_view text, std::vector<ParamName>& out, std::string& error) {
    const std::string t = lower(text);
    const std::string head = t.substr(0, t.find('.'));
    const auto ch = channelOf(head);
    if (!ch) {
        error = "\"" + std::string(text) + "\": no channel ina, inb, out1 .. out6";
        return false;
    }
    const bool input = *ch < kInputCount;
    if (head.size() == t.size()) {
        for (const ParamInfo& i : kParams)
            if (input ? i.input : i.output) out.push_back({*ch, i.param, 0});
        if (!input)
            for (int b = 0; b < kBandCount; ++b) out.push_back({*ch, Param::Band, b});
        return true;
    }
    const std::string rest = t.substr(head.size() + 1);
    for (const ParamInfo& i : kParams)
        if (rest == i.name && (input ? i.input : i.output)) {
            out.push_back({*ch, i.param, 0});
            return true;
        }
    if (!input && rest.size() == 3 && rest.starts_with("eq") && rest[2] >= '1' && rest[2] <= '7') {
        out.push_back({*ch, Param::Band, rest[2] - '1'});
        return true;
    }
    std::string names;
    for (const ParamInfo& i : kParams)
        if (input ? i.input : i.output) names += std::string(names.empty() ? "" : ", ") + i.name;
    if (!input) names += ", eq1 .. eq7";
    error = "\"" + std::string(text) + "\": " + head + " has no \"" + rest + "\" (it has " + names +
            ")";
    return false;
}

std::vector<ParamName> allParams() {
    std::vector<ParamName> out;
    std::string unused;
    for (int ch = 0; ch < kChannelCount; ++ch) parseSelector(channelName(ch), out, unused);
    return out;
}

bool parseSetting(std::string_view arg, Setting& out, std::string& error, bool clamp) {
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos) {
        error = "\"" + std::string(arg) + "\": write NAME=VALUE, e.g. out3.gain=-3.5dB";
        return false;
    }
    const std::string_view name = arg.substr(0, eq);
    std::vector<ParamName> names;
    if (!parseSelector(name, names, error)) return false;
    if (names.size() != 1) {
        error = "\"" + std::string(name) + "\": name one parameter, e.g. " + names[0].text();
        return false;
    }
    out = Setting{};
    out.name = names[0];
    std::string why;
    const std::string value(arg.substr(eq + 1));
    if (!parseValue(value, out, clamp, why)) {
        error = out.name.text() + ": \"" + value + "\": " + why;
        return false;
    }
    return true;
}

ParamEdit settingEdit(const Setting& s, const LUnitControl& unit) {
    const int ch = s.name.channel;
    const auto step = std::uint16_t(s.step);
    GateSettings g = unit.gate(ch);
    CompSettings c = unit.comp(ch);
    const CrossoverSettings x = unit.crossover(ch);
    switch (s.name.param) {
        case Param::Gain:
            return ParamEdit::gain(ch, step);
        case Param::Mute:
            return ParamEdit::mute(ch, s.step != 0);
        case Param::Polarity:
            return ParamEdit::polarity(ch, s.step != 0);
        case Param::GateThreshold:
            g.threshold = step;
            return ParamEdit::gateOf(ch, g);
        case Param::GateAttack:
            g.attack = step;
            return ParamEdit::gateOf(ch, g);
        case Param::GateRelease:
            g.release = step;
            return ParamEdit::gateOf(ch, g);
        case Param::GateHold:
            g.hold = step;
            return ParamEdit::gateOf(ch, g);
        case Param::Delay:
            return ParamEdit::delay(ch, step);
        case Param::CompThreshold:
            c.threshold = step;
            return ParamEdit::compOf(ch, c);
        case Param::CompRatio:
            c.ratio = step;
            return ParamEdit::compOf(ch, c);
        case Param::CompKnee:
            c.knee = step;
            return ParamEdit::compOf(ch, c);
        case Param::CompAttack:
            c.attack = step;
            return ParamEdit::compOf(ch, c);
        case Param::CompRelease:
            c.release = step;
            return ParamEdit::compOf(ch, c);
        case Param::HighPass:
            return ParamEdit::highPass(ch, std::uint16_t(s.freq.value_or(x.lowCutFreq)),
                                       std::uint8_t(s.slope.value_or(x.lowCutSlope)));
        case Param::LowPass:
            return ParamEdit::lowPass(ch, std::uint16_t(s.freq.value_or(x.highCutFreq)),
                                      std::uint8_t(s.slope.value_or(x.highCutSlope)));
        case Param::EqBypass:
            return ParamEdit::eqBypass(ch, s.step != 0);
        case Param::Band:
            break;
    }
    const int b = s.name.band;
    PeqBand band = unit.band(ch, b);
    // A new type brings the Q the band table gives it, unless a Q is named; a shelf or cut
    // never takes more than Q 3.0.
    if (s.type && *s.type != band.type)
        band.q = std::uint8_t(peq::keepsItsQ(*s.type) ? LUnitControl::defaultBand(ch, b).q
                                                      : peq::kShelfQPosStart);
    if (s.type) band.type = std::uint8_t(*s.type);
    if (s.freq) band.freq = std::uint16_t(*s.freq);
    if (s.gain) band.gain = std::uint16_t(*s.gain);
    if (s.q) band.q = std::uint8_t(*s.q);
    band.q = std::uint8_t(std::min<int>(band.q, peq::qPosMaxOfType(band.type)));
    return ParamEdit::bandOf(ch, b, band, s.bypass.value_or(unit.bandBypassed(ch, b)));
}

std::optional<int> paramStep(const ParamName& p, const LUnitControl& unit) {
    const int ch = p.channel;
    const GateSettings g = unit.gate(ch);
    const CompSettings c = unit.comp(ch);
    switch (p.param) {
        case Param::Gain:
            return unit.gain(ch);
        case Param::Mute:
            return unit.muted(ch) ? 1 : 0;
        case Param::Polarity:
            return unit.polarity(ch) ? 1 : 0;
        case Param::GateThreshold:
            return g.threshold;
        case Param::GateAttack:
            return g.attack;
        case Param::GateRelease:
            return g.release;
        case Param::GateHold:
            return g.hold;
        case Param::Delay:
            return unit.delay(ch);
        case Param::CompThreshold:
            return c.threshold;
        case Param::CompRatio:
            return c.ratio;
        case Param::CompKnee:
            return c.knee;
        case Param::CompAttack:
            return c.attack;
        case Param::CompRelease:
            return c.release;
        case Param::EqBypass:
            return unit.eqBypassed(ch) ? 1 : 0;
        default:
            return std::nullopt;
    }
}

std::string paramText(const ParamName& p, const LUnitControl& unit) {
    using namespace scales;
    const int ch = p.channel;
    const int step = paramStep(p, unit).value_or(0);
    // Steps from the unit are outside input: each text function clamps to its table.
    switch (p.param) {
        case Param::Gain:
            return channelGainText(clampStep(step, 0, kChannelGainStepMax));
        case Param::Mute:
        case Param::EqBypass:
            return step ? "on" : "off";
        case Param::Polarity:
            return step ? "inverted" : "normal";
        case Param::GateThreshold:
        case Param::CompThreshold:
            return thresholdText(step);
        case Param::GateAttack:
        case Param::GateRelease:
        case Param::GateHold:
        case Param::CompAttack:
        case Param::CompRelease:
            return gateTimeText(step);
        case Param::CompRatio:
            return ratioText(step);
        case Param::CompKnee:
            return kneeText(step);
        case Param::Delay: {
            // The page's three decimals do not always type back to the same sample (the typed
            // value is cut, not rounded): four decimals, a little above the sample, always do.
            const int samples = clampStep(step, 0, kDelayMaxSamples);
            return format("%.4fms", (samples + 0.005) / kSamplesPerMs);
        }
        case Param::HighPass:
        case Param::LowPass: {
            const CrossoverSettings x = unit.crossover(ch);
            const bool hp = p.param == Param::HighPass;
            const int slope = hp ? x.lowCutSlope : x.highCutSlope;
            const int freq = clampStep(hp ? x.lowCutFreq : x.highCutFreq, 0, kFreqStepMax);
            const std::string name = slopeName(slope);
            return (name.empty() ? std::string("off") : name) + " " + freqStepText(freq);
        }
        case Param::Band: {
            const PeqBand b = unit.band(ch, p.band);
            // The band table's field texts, which its typed-entry rules read back.
            std::string t = std::string(typeToken(b.type)) + " " +
                            peq::freqPosText(b.freq - peq::kFreqIndexOffset) + " " +
                            peq::gainPosText(b.gain - bandGainToStep(0)) + " Q" +
                            peq::qPosText(b.q);
            if (unit.bandBypassed(ch, p.band)) t += " bypass";
            return t;
        }
    }
    return {};
}

}  // namespace orv::cli
