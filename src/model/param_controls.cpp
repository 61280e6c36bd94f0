/*
 * Turns a "NAME=VALUE" argument into a checked setting, the setting into an edit, and a unit's
 * values back into text. parseControlSetting has selectControls look the name up in kControls,
 * then parseValue picks a reader by the control's form; up to there no unit is touched. Parts that
 * were not typed stay empty in the ControlSetting and controlEdit fills them from the unit, so the
 * unit's values must have been read by then. controlText and controlStep go the other way.
 */
#include "model/param_controls.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/band_types.h"
#include "model/param_catalogue.h"
#include "model/peq_entry.h"
#include "model/scales.h"
#include "model/text_words.h"

namespace orv {

namespace {

using Form = ControlForm;

// The tail is matched against what follows the first dot of a lower-cased name, so it must be
// lower case itself. The two flags say which kind of channel offers the row.
struct ControlName {
    const char* tail;
    Form form;
    bool input, output;
};

// The order a whole channel is listed in; the bands follow the outputs' list. A field's text,
// range and edit are the catalogue's.
constexpr std::array<ControlName, 16> kControls = {{
    {"gain", Form::Field, true, true},
    {"mute", Form::Mute, true, true},
    {"polarity", Form::Field, true, true},
    {"gate.threshold", Form::Field, true, false},
    {"gate.attack", Form::Field, true, false},
    {"gate.release", Form::Field, true, false},
    {"gate.hold", Form::Field, true, false},
    {"delay", Form::Field, false, true},
    {"comp.threshold", Form::Field, false, true},
    {"comp.ratio", Form::Field, false, true},
    {"comp.knee", Form::Field, false, true},
    {"comp.attack", Form::Field, false, true},
    {"comp.release", Form::Field, false, true},
    {"hpf", Form::HighPass, false, true},
    {"lpf", Form::LowPass, false, true},
    {"eq.bypass", Form::EqBypass, false, true},
}};

// A Field row is bound to its catalogue entry by full name: channel 4 with "gain" looks up
// "out3.gain". Other forms keep a null field.
ParamControl controlOf(int ch, const ControlName& n) {
    ParamControl c{ch, n.form, nullptr, 0};
    if (n.form == Form::Field) c.field = paramNamed(paramChannelKey(ch) + "." + n.tail);
    return c;
}

// Expects lower-case text. Outputs are numbered after the two inputs, so "out3" gives '3' - '1' +
// 2 = 4; the exact length keeps "out10" from passing as out1.
std::optional<int> channelOf(const std::string& t) {
    if (t == "ina") return 0;
    if (t == "inb") return 1;
    if (t.size() == 4 && t.starts_with("out") && t[3] >= '1' && t[3] <= '6') return t[3] - '1' + 2;
    return std::nullopt;
}

// A type number the band table does not know prints as "?", so an odd value from the unit still
// gives a text.
const char* typeToken(int type) {
    const BandTypeInfo* info = bandTypeInfo(type);
    return info ? info->token : "?";
}

std::optional<bool> onOff(const std::string& v) {
    const std::string t = lowerCase(v);
    if (t == "on") return true;
    if (t == "off") return false;
    return std::nullopt;
}

// Whether the step a typed value asks for lies in the named field's range: refused with `why`
// (what the field takes), or with `clamp` noted and let through (the entry rule's value is the
// nearest one in range).
bool inRange(double step, const std::string& field, const std::string& typed, ControlSetting& s,
             bool clamp, const std::string& takes, std::string& why) {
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
Part readPart(const std::string& field, const std::string& token, ControlSetting& s, bool clamp,
              const char* takes, std::string& why, std::optional<int>& into) {
    const ParamSpec* f = paramNamed(field);
    const auto p = f ? f->parse(token) : std::nullopt;
    // NotThis leaves `why` untouched because the caller words that message; with Beyond it is
    // already set.
    if (!p) return Part::NotThis;
    // The limits are tested on the step the text asked for, not on the one stored below: the entry
    // rule may already have brought that one into range, and the excess would go unnoticed.
    if (!inRange(p->asked, field, token, s, clamp, takes, why)) return Part::Beyond;
    into = p->step;
    return Part::Read;
}

constexpr const char* kFreqWords = "a frequency is 19.7Hz to 20.16KHz";

// The parts of a band: a type name, "1000Hz"/"1.5k", "-3dB", "Q1.41", "bypass"/"on".
bool bandParts(const std::string& v, ControlSetting& s, bool clamp, std::string& why) {
    const std::string band = s.control.name() + ".";
    const auto w = words(v);
    // Without this a blank value would skip the loop and pass as a setting that changes nothing.
    if (w.empty()) return why = "give the band's type, frequency, gain or Q", false;
    // Parts may come in any order, and one given twice keeps the later value. "PK 1000Hz -3dB
    // Q1.41" fills type, freq, gain and q and leaves bypass empty.
    for (const std::string_view part : w) {
        const std::string token(part);
        const std::string l = lowerCase(token);
        // Type and bypass words do not go through readPart, so starting at Read lets them pass the
        // checks at the end of the loop.
        Part read = Part::Read;
        const char* what = "";
        // A type by its short name or the band table's name without spaces ("LowShelf").
        if (const auto type = bandTypeNamed(token)) {
            s.type = *type;
        } else if (l == "bypass" || l == "off" || l == "on") {
            s.bypass = l != "on";
        } else if (l.size() > 1 && l[0] == 'q') {
            // The letter is cut off, so "Q1.41" is parsed as "1.41"; a lone "Q" is too short for
            // this branch.
            read = readPart(band + "q", token.substr(1), s, clamp, "a Q is 0.4 to 128", why, s.q);
            what = "a Q";
        } else if (l.ends_with("db")) {
            read = readPart(band + "gain", token, s, clamp, "a band gain is -12dB to +12dB", why,
                            s.gain);
            what = "a gain";
        } else if (l.ends_with("hz") || l.ends_with("k")) {
            read = readPart(band + "freq", token, s, clamp, kFreqWords, why, s.freq);
            what = "a frequency";
        } else {
            why = "\"" + token +
                  "\" is no band type (PK, LS, HS, LP, HP, AP1, AP2), frequency (Hz), "
                  "gain (dB), Q (Q1.41) or bypass/on";
            return false;
        }
        if (read == Part::NotThis) why = "\"" + token + "\" is not " + what;
        if (read != Part::Read) return false;
    }
    return true;
}

// A crossover side: a slope name ("LINK/R-24dB") or "off"/"bypass", and a frequency.
bool crossoverParts(const std::string& v, ControlSetting& s, bool clamp, std::string& why) {
    const auto w = words(v);
    if (w.empty()) return why = "give a slope (e.g. LINK/R-24dB) or off, and a frequency", false;
    const std::string side = s.control.name() + ".";
    for (const std::string_view part : w) {
        const std::string token(part);
        const std::string l = lowerCase(token);
        // The slope is tried first and only what it does not parse is looked at as a frequency.
        // The field is used without a null check, so the catalogue must hold a slope for both
        // sides.
        if (const auto slope = paramNamed(side + "slope")->parse(token)) {
            s.slope = slope->step;
            continue;
        }
        const Part read = l.ends_with("hz") || l.ends_with("k")
                              ? readPart(side + "freq", token, s, clamp, kFreqWords, why, s.freq)
                              : Part::NotThis;
        if (read == Part::NotThis)
            why = "\"" + token +
                  "\" is no slope (BUTTER-12dB ... LINK/R-48dB), off or frequency (Hz)";
        if (read != Part::Read) return false;
    }
    return true;
}

// What each single-value control takes, said when a value lies beyond it.
const char* rangeWords(const std::string& tail) {
    static const std::array<std::pair<const char*, const char*>, 11> words = {{
        {"gain", "a gain is -60dB to +12dB"},
        {"gate.threshold", "a gate threshold is -70dB to 0dB"},
        {"comp.threshold", "a compressor threshold is -90dB to +20dB"},
        {"gate.attack", "a gate attack is 1ms to 999ms"},
        {"gate.release", "a gate release is 10ms to 3000ms"},
        {"gate.hold", "a gate hold is 10ms to 999ms"},
        {"comp.attack", "a compressor attack is 1ms to 999ms"},
        {"comp.release", "a compressor release is 10ms to 3000ms"},
        {"comp.knee", "a knee is 0dB to 12dB"},
        {"delay", "a delay is 0ms to 680ms (233.5m, 766.3ft)"},
        {"polarity", "give normal or inverted"},
    }};
    for (const auto& [name, text] : words)
        if (tail == name) return text;
    // Of the Field tails in kControls only comp.ratio has no entry above and ends here.
    return "not a valid value";
}

// A control name's part after the channel: "gate.threshold".
std::string tailOf(const ParamControl& c) {
    // Cutting at the first dot keeps the later ones: "ina.gate.threshold" gives "gate.threshold".
    const std::string n = c.name();
    return n.substr(n.find('.') + 1);
}

// Switches and single fields leave their result in s.step, bands and crossover sides in the
// optional parts. When a later part is refused, the parts read before it stay set in `s`.
bool parseValue(const std::string& v, ControlSetting& s, bool clamp, std::string& why) {
    switch (s.control.form) {
        case Form::Mute:
        case Form::EqBypass:
            if (const auto b = onOff(v)) {
                // "on" is 1 for both forms, so eq.bypass=on means that the EQ is bypassed.
                s.step = *b ? 1 : 0;
                return true;
            }
            why = "give on or off";
            return false;
        case Form::HighPass:
        case Form::LowPass:
            return crossoverParts(v, s, clamp, why);
        case Form::Band:
            return bandParts(v, s, clamp, why);
        case Form::Field:
            break;
    }
    // A single value: its catalogue field reads the text and knows the range.
    const std::string tail = tailOf(s.control);
    std::optional<int> step;
    const Part read = readPart(s.control.name(), v, s, clamp, rangeWords(tail), why, step);
    if (read == Part::NotThis) {
        // A gain or a polarity that is no such value is told what it takes.
        const bool says = tail == "gain" || tail == "polarity";
        why = says ? rangeWords(tail) : "not a valid value";
    }
    if (read != Part::Read) return false;
    // readPart fills the step whenever it returns Read, so it may be dereferenced only after the
    // check above.
    s.step = *step;
    return true;
}

}  // namespace

// Bands are stored from 0 and written from 1: band 1 of out1 is "out1.eq2". A Field control
// without a catalogue entry falls back to the bare channel key.
std::string ParamControl::name() const {
    const std::string key = paramChannelKey(channel);
    switch (form) {
        case Form::Field:
            return field ? field->name : key;
        case Form::Band:
            return key + ".eq" + std::to_string(band + 1);
        case Form::Mute:
        case Form::HighPass:
        case Form::LowPass:
        case Form::EqBypass:
            break;
    }
    // Finding the tail by form works because these forms have one row each in kControls; a second
    // row of the same form would get the first one's name.
    for (const ControlName& n : kControls)
        if (n.form == form) return key + "." + n.tail;
    return key;
}

// Matches are appended without clearing `out`, which allControls relies on, and a failure leaves
// it unchanged. Case is ignored, but the error quotes the text as typed.
bool selectControls(std::string_view text, std::vector<ParamControl>& out, std::string& error) {
    const std::string t = lowerCase(text);
    const std::string head = t.substr(0, t.find('.'));
    const auto ch = channelOf(head);
    if (!ch) {
        error = "\"" + std::string(text) + "\": no channel ina, inb, out1 .. out6";
        return false;
    }
    const bool input = *ch < kInputCount;
    // With no dot the head is the whole text, which marks a bare channel: an input lists 7 rows,
    // an output 12 and then its bands. "out3." does not count as one and is refused for its empty
    // tail.
    if (head.size() == t.size()) {
        for (const ControlName& n : kControls)
            if (input ? n.input : n.output) out.push_back(controlOf(*ch, n));
        if (!input)
            for (int b = 0; b < kBandCount; ++b) out.push_back({*ch, Form::Band, nullptr, b});
        return true;
    }
    const std::string rest = t.substr(head.size() + 1);
    for (const ControlName& n : kControls)
        if (rest == n.tail && (input ? n.input : n.output)) {
            out.push_back(controlOf(*ch, n));
            return true;
        }
    // "eq2" gives band 1; inputs have no bands.
    if (!input && rest.size() == 3 && rest.starts_with("eq") && rest[2] >= '1' && rest[2] <= '7') {
        out.push_back({*ch, Form::Band, nullptr, rest[2] - '1'});
        return true;
    }
    // Lists just the tails this kind of channel has, so "ina.delay" is answered with the input
    // controls.
    std::string names;
    for (const ControlName& n : kControls)
        if (input ? n.input : n.output) names += std::string(names.empty() ? "" : ", ") + n.tail;
    if (!input) names += ", eq1 .. eq7";
    error = "\"" + std::string(text) + "\": " + head + " has no \"" + rest + "\" (it has " + names +
            ")";
    return false;
}

std::vector<ParamControl> allControls() {
    std::vector<ParamControl> out;
    std::string unused;
    // A bare channel key selects the whole channel, and as each call appends, the list comes out
    // in channel order.
    for (int ch = 0; ch < kChannelCount; ++ch) selectControls(paramChannelKey(ch), out, unused);
    return out;
}

bool parseControlSetting(std::string_view arg, ControlSetting& out, std::string& error,
                         bool clamp) {
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos) {
        error = "\"" + std::string(arg) + "\": write NAME=VALUE, e.g. out3.gain=-3.5dB";
        return false;
    }
    const std::string_view name = arg.substr(0, eq);
    std::vector<ParamControl> names;
    if (!selectControls(name, names, error)) return false;
    // A bare channel selects several controls, but a setting takes one. On success the list has at
    // least one entry, so names[0] exists; gain heads the table, so "out3=1" is answered with
    // out3.gain.
    if (names.size() != 1) {
        error = "\"" + std::string(name) + "\": name one parameter, e.g. " + names[0].name();
        return false;
    }
    // The reset drops parts and clamped notes left from an earlier argument. If the value is then
    // refused, `out` may be partly filled, so use it only after true.
    out = ControlSetting{};
    out.control = names[0];
    std::string why;
    const std::string value(arg.substr(eq + 1));
    if (!parseValue(value, out, clamp, why)) {
        error = out.control.name() + ": \"" + value + "\": " + why;
        return false;
    }
    return true;
}

// There is no way to report a failure here, so `s` has to come from a parseControlSetting that
// returned true.
ParamEdit controlEdit(const ControlSetting& s, const LUnitControl& unit) {
    const int ch = s.control.channel;
    const CrossoverSettings x = unit.crossover(ch);
    switch (s.control.form) {
        case Form::Field:
            if (s.control.field)
                if (const auto e = s.control.field->edit(unit, s.step)) return *e;
            break;
        case Form::Mute:
            return ParamEdit::mute(ch, s.step != 0);
        case Form::EqBypass:
            return ParamEdit::eqBypass(ch, s.step != 0);
        case Form::HighPass:
            // "out2.hpf=80Hz" fills only the frequency, so the slope sent along is the one the
            // unit has now.
            return ParamEdit::highPass(ch, std::uint16_t(s.freq.value_or(x.lowCutFreq)),
                                       std::uint8_t(s.slope.value_or(x.lowCutSlope)));
        case Form::LowPass:
            return ParamEdit::lowPass(ch, std::uint16_t(s.freq.value_or(x.highCutFreq)),
                                      std::uint8_t(s.slope.value_or(x.highCutSlope)));
        case Form::Band:
            break;
    }
    const int b = s.control.band;
    // Starting from the unit's band keeps what was not typed: "out1.eq2=-3dB" changes the gain
    // alone.
    PeqBand band = unit.band(ch, b);
    // A new type brings the Q the band table gives it, unless a Q is named; a shelf or cut
    // never takes more than Q 3.0.
    if (s.type && *s.type != band.type)
        band.q = std::uint8_t(peq::keepsItsQ(*s.type) ? LUnitControl::defaultBand(ch, b).q
                                                      : peq::kShelfQPosStart);
    if (s.type) band.type = std::uint8_t(*s.type);
    if (s.freq) band.freq = std::uint16_t(*s.freq);
    if (s.gain) band.gain = std::uint16_t(*s.gain);
    // Set after the new type's own Q, so that a typed Q wins.
    if (s.q) band.q = std::uint8_t(*s.q);
    // Comes last because the limit depends on the final type and must hold wherever the Q came
    // from: typed, brought by the type or already in the unit.
    band.q = std::uint8_t(std::min<int>(band.q, peq::qPosMaxOfType(band.type)));
    return ParamEdit::bandOf(ch, b, band, s.bypass.value_or(unit.bandBypassed(ch, b)));
}

std::optional<int> controlStep(const ParamControl& p, const LUnitControl& unit) {
    switch (p.form) {
        case Form::Field:
            // This is the step as read, not clamped; controlText clamps it before formatting.
            if (p.field) return p.field->read(unit.live);
            return std::nullopt;
        case Form::Mute:
            return unit.muted(p.channel) ? 1 : 0;
        case Form::EqBypass:
            return unit.eqBypassed(p.channel) ? 1 : 0;
        case Form::HighPass:
        case Form::LowPass:
        case Form::Band:
            break;
    }
    return std::nullopt;
}

std::string controlText(const ParamControl& p, const LUnitControl& unit) {
    const int ch = p.channel;
    switch (p.form) {
        case Form::Mute:
        case Form::EqBypass:
            return controlStep(p, unit).value_or(0) ? "on" : "off";
        case Form::HighPass:
        case Form::LowPass: {
            const CrossoverSettings x = unit.crossover(ch);
            const bool hp = p.form == Form::HighPass;
            const int slope = hp ? x.lowCutSlope : x.highCutSlope;
            const int freq =
                scales::clampStep(hp ? x.lowCutFreq : x.highCutFreq, 0, scales::kFreqStepMax);
            // A slope step without a name prints as "off", so the text still has a slope part and
            // a frequency.
            const std::string name = scales::slopeName(slope);
            return (name.empty() ? std::string("off") : name) + " " + scales::freqStepText(freq);
        }
        case Form::Band: {
            // The position texts count from another origin than the stored steps, hence the
            // subtractions below: a gain step equal to bandGainToStep(0) becomes position 0.
            const PeqBand b = unit.band(ch, p.band);
            // The band table's field texts, which its typed-entry rules read back.
            std::string t = std::string(typeToken(b.type)) + " " +
                            peq::freqPosText(b.freq - peq::kFreqIndexOffset) + " " +
                            peq::gainPosText(b.gain - scales::bandGainToStep(0)) + " Q" +
                            peq::qPosText(b.q);
            if (unit.bandBypassed(ch, p.band)) t += " bypass";
            return t;
        }
        case Form::Field:
            break;
    }
    // Steps from the unit are outside input: shown, as the page's control shows them, within
    // the field's range.
    if (!p.field) return {};
    return p.field->format(p.field->clamp(p.field->read(unit.live)));
}

}  // namespace orv
