/*
 * Translates between what a user types, such as out3.gain=-3.5dB, and the stored steps of a unit's
 * parameters. parseSetting() splits the text, lets parseSelector() find the parameter and
 * parseValue() read the value into a Setting; settingEdit() then fills in from the unit's model
 * what the user left out and makes one edit of it. The other way, paramStep() and paramText() read
 * the model. Catalogue fields are looked up by the names ParamName::text() builds, so those names
 * must match the catalogue's. Channels 0 and 1 are inputs, 2 to 7 outputs.
 */
#include "unit_params.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/band_types.h"
#include "model/param_catalogue.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv::cli {

namespace {

// One row ties a parameter to the name typed after the channel and says which side has it. An
// input has 7 of the 16 rows, an output 12; gain, mute and polarity are on both. Bands have no
// row: parseSelector() and text() handle them apart.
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
    // The lambda takes an unsigned char because std::tolower is undefined for most negative
    // values, which a plain char can give for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs of spaces give no empty words, and a text of spaces alone gives an empty list, which the
// callers refuse.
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

// Expects text already in lower case. Outputs follow the two inputs: "out3" gives '3' - '1' + 2 =
// channel 4, while "out7" and "out10" match nothing.
std::optional<int> channelOf(const std::string& t) {
    if (t == "ina") return 0;
    if (t == "inb") return 1;
    if (t.size() == 4 && t.starts_with("out") && t[3] >= '1' && t[3] <= '6') return t[3] - '1' + 2;
    return std::nullopt;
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

// Whether the step a typed value asks for lies in the named field's range: refused with `why`
// (what the field takes), or with `clamp` noted and let through (the entry rule's value is the
// nearest one in range).
bool inRange(double step, const std::string& field, const std::string& typed, Setting& s,
             bool clamp, const std::string& takes, std::string& why) {
    // A field without a catalogue entry has no range to check and passes. Both ends of a range
    // belong to it.
    const ParamSpec* r = paramNamed(field);
    if (!r || (step >= r->min && step <= r->max)) return true;
    if (clamp) {
        s.clamped.push_back(typed);
        return true;
    }
    why = takes;
    return false;
}

// A value, or one part of a band or crossover side, read by its catalogue field
// ("out3.gain", "out3.eq2.gain"): refused with `why` or noted when it lies beyond the range.
enum class Part { Read, NotThis, Beyond };
// NotThis means the text is no such value and leaves the message to the caller; Beyond means
// inRange() has already written it. The result is stored only on Read. The range test uses
// p->asked, what the text asks for, because p->step is already the nearest value in range and
// would pass.
Part readPart(const std::string& field, const std::string& token, Setting& s, bool clamp,
              const char* takes, std::string& why, std::optional<int>& into) {
    const ParamSpec* f = paramNamed(field);
    const auto p = f ? f->parse(token) : std::nullopt;
    if (!p) return Part::NotThis;
    if (!inRange(p->asked, field, token, s, clamp, takes, why)) return Part::Beyond;
    into = p->step;
    return Part::Read;
}

constexpr const char* kFreqWords = "a frequency is 19.7Hz to 20.16KHz";

// The parts of a band: a type name, "1000Hz"/"1.5k", "-3dB", "Q1.41", "bypass"/"on".
bool bandParts(const std::string& v, Setting& s, bool clamp, std::string& why) {
    const std::string band = s.name.text() + ".";
    const auto w = words(v);
    if (w.empty()) return why = "give the band's type, frequency, gain or Q", false;
    // Words may come in any order and each fills its own optional field; parts not named stay
    // empty for settingEdit() to fill in. If a part is named twice the last one wins: "1k 2k" ends
    // at 2k.
    for (const std::string& token : w) {
        const std::string l = lower(token);
        Part read = Part::Read;
        const char* what = "";
        // A type by its short name or the band table's name without spaces ("LowShelf").
        if (const auto type = bandTypeNamed(token)) {
            s.type = *type;
        } else if (l == "bypass" || l == "off" || l == "on") {
            s.bypass = l != "on";
        } else if (l.size() > 1 && l[0] == 'q') {
            // The letter is cut off before parsing, so "Q1.41" is read as "1.41"; the length test
            // keeps a lone "q" out of this branch.
            read = readPart(band + "q", token.substr(1), s, clamp, "a Q is 0.4 to 128", why, s.q);
            what = "a Q";
        } else if (endsWith(l, "db")) {
            read = readPart(band + "gain", token, s, clamp, "a band gain is -12dB to +12dB", why,
                            s.gain);
            what = "a gain";
        } else if (endsWith(l, "hz") || endsWith(l, "k")) {
            read = readPart(band + "freq", token, s, clamp, kFreqWords, why, s.freq);
            what = "a frequency";
        } else {
            why = "\"" + token +
                  "\" is no band type (PK, LS, HS, LP, HP, AP1, AP2), frequency (Hz), "
                  "gain (dB), Q (Q1.41) or bypass/on";
            return false;
        }
        // After Beyond the range text is already in place and must not be overwritten; only
        // NotThis gets its message here.
        if (read == Part::NotThis) why = "\"" + token + "\" is not " + what;
        if (read != Part::Read) return false;
    }
    return true;
}

// A crossover side: a slope name ("LINK/R-24dB") or "off"/"bypass", and a frequency.
bool crossoverParts(const std::string& v, Setting& s, bool clamp, std::string& why) {
    const auto w = words(v);
    if (w.empty()) return why = "give a slope (e.g. LINK/R-24dB) or off, and a frequency", false;
    const std::string side = s.name.text() + ".";
    for (const std::string& token : w) {
        const std::string l = lower(token);
        // Slope names are tried before frequencies. "off" goes this way too, so switching a side
        // off is one of the slope steps.
        if (const auto slope = paramNamed(side + "slope")->parse(token)) {
            s.slope = slope->step;
            continue;
        }
        const Part read = endsWith(l, "hz") || endsWith(l, "k")
                              ? readPart(side + "freq", token, s, clamp, kFreqWords, why, s.freq)
                              : Part::NotThis;
        // Words that do not end like a frequency and frequencies that cannot be read share this
        // message; a Beyond result keeps the one inRange() wrote.
        if (read == Part::NotThis)
            why = "\"" + token +
                  "\" is no slope (BUTTER-12dB ... LINK/R-48dB), off or frequency (Hz)";
        if (read != Part::Read) return false;
    }
    return true;
}

// What each single-value parameter takes, said when a value lies beyond it.
const char* rangeWords(Param p) {
    // These texts are only words for the user; the limits that decide are the catalogue's, so a
    // change there needs the text changed here too.
    switch (p) {
        case Param::Gain:
            return "a gain is -60dB to +12dB";
        case Param::GateThreshold:
            return "a gate threshold is -70dB to 0dB";
        case Param::CompThreshold:
            return "a compressor threshold is -90dB to +20dB";
        case Param::GateAttack:
            return "a gate attack is 1ms to 999ms";
        case Param::GateRelease:
            return "a gate release is 10ms to 3000ms";
        case Param::GateHold:
            return "a gate hold is 10ms to 999ms";
        case Param::CompAttack:
            return "a compressor attack is 1ms to 999ms";
        case Param::CompRelease:
            return "a compressor release is 10ms to 3000ms";
        case Param::CompKnee:
            return "a knee is 0dB to 12dB";
        case Param::Delay:
            return "a delay is 0ms to 680ms (233.5m, 766.3ft)";
        case Param::Polarity:
            return "give normal or inverted";
        default:
            return "not a valid value";
    }
}

bool parseValue(const std::string& v, Setting& s, bool clamp, std::string& why) {
    // On success single values land in the setting's step, while crossovers and bands fill their
    // own optional fields and leave the step alone. settingEdit() reads them by the same split.
    switch (s.name.param) {
        case Param::Mute:
        case Param::EqBypass:
            if (const auto b = onOff(v)) {
                s.step = *b ? 1 : 0;
                return true;
            }
            why = "give on or off";
            return false;
        case Param::HighPass:
        case Param::LowPass:
            return crossoverParts(v, s, clamp, why);
        case Param::Band:
            return bandParts(v, s, clamp, why);
        default:
            break;
    }
    // A single value: its catalogue field reads the text and knows the range.
    std::optional<int> step;
    const Part read = readPart(s.name.text(), v, s, clamp, rangeWords(s.name.param), why, step);
    if (read == Part::NotThis) {
        // A gain or a polarity that is no such value is told what it takes.
        const bool says = s.name.param == Param::Gain || s.name.param == Param::Polarity;
        why = says ? rangeWords(s.name.param) : "not a valid value";
    }
    if (read != Part::Read) return false;
    s.step = *step;
    return true;
}

}  // namespace

// Builds the name that parseSelector() reads and the catalogue is searched by: channel 4 with band
// 1 gives "out3.eq2". Parameters other than a band need a row in kParams, because the search
// result is used directly.
std::string ParamName::text() const {
    if (param == Param::Band) return paramChannelKey(channel) + ".eq" + std::to_string(band + 1);
    const auto it = std::find_if(kParams.begin(), kParams.end(),
                                 [this](const ParamInfo& i) { return i.param == param; });
    return paramChannelKey(channel) + "." + it->name;
}

// Appends to the list without clearing it, which allParams() relies on to gather the channels in
// one list. A bare channel name adds each parameter that channel has, a name with a dot adds a
// single one, and on failure nothing is added.
bool parseSelector(std::string_view text, std::vector<ParamName>& out, std::string& error) {
    const std::string t = lower(text);
    // Only the first dot splits, so "ina.gate.threshold" becomes "ina" and "gate.threshold";
    // without a dot the head is the whole text.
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
        // "eq3" gives band 2. The length test above keeps longer endings such as "eq10" out.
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
    // The keys come from paramChannelKey() and not from a user, so the error text is not needed.
    for (int ch = 0; ch < kChannelCount; ++ch) parseSelector(paramChannelKey(ch), out, unused);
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
    // A bare channel such as "out3" selects many, but one setting changes one parameter. names[0]
    // exists, since a successful parse adds at least one.
    if (names.size() != 1) {
        error = "\"" + std::string(name) + "\": name one parameter, e.g. " + names[0].text();
        return false;
    }
    // Starts from an empty Setting so that parts left by an earlier call cannot slip in as if
    // typed. From here on a failure can leave it partly filled, so use it only after a true
    // result.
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

// Gate, compressor, crossover and band edits carry all of their values at once, so the ones not
// typed are copied from the unit's model. Two settings of one gate, say attack and hold, must
// therefore reach the model one after the other: a second edit made from the old model would put
// the first change back.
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
            // The part left untyped stays as the unit has it: "hpf=LINK/R-24dB" changes the slope
            // and keeps lowCutFreq.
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
    // The comparison above needs the old type, so the new one is stored only after it; naming the
    // type the band already has does not reset its Q.
    if (s.type) band.type = std::uint8_t(*s.type);
    if (s.freq) band.freq = std::uint16_t(*s.freq);
    if (s.gain) band.gain = std::uint16_t(*s.gain);
    // Comes after the type's default so that a typed Q wins; the limit below then applies to it in
    // turn.
    if (s.q) band.q = std::uint8_t(*s.q);
    band.q = std::uint8_t(std::min<int>(band.q, peq::qPosMaxOfType(band.type)));
    return ParamEdit::bandOf(ch, b, band, s.bypass.value_or(unit.bandBypassed(ch, b)));
}

// High pass, low pass and band hold several values, so they have no single step and give nothing.
// On and off read as 1 and 0, the same numbers parseValue() stores.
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
    const int ch = p.channel;
    switch (p.param) {
        case Param::Mute:
        case Param::EqBypass:
            return paramStep(p, unit).value_or(0) ? "on" : "off";
        case Param::HighPass:
        case Param::LowPass: {
            const CrossoverSettings x = unit.crossover(ch);
            const bool hp = p.param == Param::HighPass;
            const int slope = hp ? x.lowCutSlope : x.highCutSlope;
            // A step read from the unit may lie beyond the scale, so it is brought into
            // 0..kFreqStepMax before it is turned into text.
            const int freq =
                scales::clampStep(hp ? x.lowCutFreq : x.highCutFreq, 0, scales::kFreqStepMax);
            // An empty slope name is shown as "off"; the frequency is still printed after it.
            const std::string name = scales::slopeName(slope);
            return (name.empty() ? std::string("off") : name) + " " + scales::freqStepText(freq);
        }
        case Param::Band: {
            // The model's frequency and gain steps carry offsets that the band table's positions
            // do not, so both are subtracted first.
            const PeqBand b = unit.band(ch, p.band);
            // The band table's field texts, which its typed-entry rules read back.
            std::string t = std::string(typeToken(b.type)) + " " +
                            peq::freqPosText(b.freq - peq::kFreqIndexOffset) + " " +
                            peq::gainPosText(b.gain - scales::bandGainToStep(0)) + " Q" +
                            peq::qPosText(b.q);
            if (unit.bandBypassed(ch, p.band)) t += " bypass";
            return t;
        }
        default:
            break;
    }
    // Steps from the unit are outside input: shown, as the page's control shows them, within
    // the field's range.
    const ParamSpec* f = paramNamed(p.text());
    if (!f) return {};
    return f->format(f->clamp(paramStep(p, unit).value_or(0)));
}

}  // namespace orv::cli
