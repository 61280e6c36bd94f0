/*
 * Turns preset records into printed text, JSON and difference lists. The text, JSON and field-diff
 * forms walk the rows presetFields() builds, where a negative step marks a row that holds text
 * instead of a number. The command diff takes another path: recordDiff() yields edits,
 * commandFor() turns them into packets, and the packets are printed in hex. Results go to the
 * caller's stream or return value, and both diffs return how many lines of difference they
 * printed.
 */
#include "preset_report.h"

#include <QJsonArray>
#include <cmath>

#include "device/unit_text.h"
#include "json_output.h"
#include "model/record_diff.h"
#include "model/scales.h"
#include "preset_fields.h"
#include "protocol/edit_command.h"

namespace orv::cli {

namespace {

std::string stepText(const PresetField& f) {
    return f.step < 0 ? "" : std::to_string(f.step);
}

// Values the unit does not take are shown as they are, and marked.
std::string rangeMark(const PresetField& f) {
    return f.outOfRange.empty() ? "" : " (out of range " + f.outOfRange + ")";
}

// A text row is quoted so that an empty name still shows as "". With step 250 and range 0..240 the
// result ends in "(step 250) (out of range 0..240)".
std::string valueWithStep(const PresetField& f) {
    if (f.step < 0) return "\"" + f.text + "\"";
    return f.text + " (step " + std::to_string(f.step) + ")" + rangeMark(f);
}

const char* kindName(ParamKind k) {
    switch (k) {
        case ParamKind::Gain:
            return "gain";
        case ParamKind::Mute:
            return "mute";
        case ParamKind::Polarity:
            return "polarity";
        case ParamKind::Gate:
            return "gate";
        case ParamKind::Comp:
            return "compressor";
        case ParamKind::Delay:
            return "delay";
        case ParamKind::DelayUnit:
            return "delay unit";
        case ParamKind::Matrix:
            return "routing";
        case ParamKind::HighPass:
            return "high pass";
        case ParamKind::LowPass:
            return "low pass";
        case ParamKind::Band:
            return "band";
        case ParamKind::EqBypass:
            return "EQ bypass";
        case ParamKind::ChannelName:
            return "name";
        case ParamKind::LinkMask:
            return "link mask";
        case ParamKind::PresetName:
            return "preset name";
        case ParamKind::TestTone:
            return "test tone";
    }
    // The switch has no default, so compilers that check enum switches can point out a kind
    // without a name; "?" covers values outside the enum.
    return "?";
}

std::string editLabel(const ParamEdit& e) {
    // These two kinds belong to the whole preset, so their channel is not looked at.
    if (e.kind == ParamKind::DelayUnit || e.kind == ParamKind::PresetName)
        return std::string("Preset ") + kindName(e.kind);
    std::string t = channelLabel(e.channel) + " " + kindName(e.kind);
    // Bands count from 0 inside: channel 4, band 2 prints as "Out3 band 3".
    if (e.kind == ParamKind::Band) t += " " + std::to_string(e.band + 1);
    return t;
}

}  // namespace

void printPresetText(std::ostream& out, const PresetRecord& rec) {
    std::string channel;
    for (const PresetField& f : presetFields(rec)) {
        // A heading comes with each change of channel, so a channel's rows must stand together or
        // its heading is printed twice.
        if (f.channel != channel) {
            channel = f.channel;
            out << channel << "\n";
        }
        // The temporary strings live until the whole statement ends, so the c_str() pointers stay
        // valid while format() reads them.
        out << scales::format("  %-18s %6s  %s%s\n", f.name.c_str(), stepText(f).c_str(),
                              f.step < 0 ? ("\"" + f.text + "\"").c_str() : f.text.c_str(),
                              rangeMark(f).c_str());
    }
}

QJsonObject presetJson(const PresetRecord& rec) {
    QJsonArray fields;
    for (const PresetField& f : presetFields(rec)) {
        QJsonObject o{{"channel", jsonText(f.channel)}, {"field", jsonText(f.name)}};
        // Text rows leave the key out, so a reader never sees -1 as a step.
        if (f.step >= 0) o["step"] = qint64(f.step);
        // Six significant digits, as the steps give no more; a value far out of range may
        // stand for no finite number: null then.
        if (f.hasValue)
            o["value"] = std::isfinite(f.value)
                             ? QJsonValue(QString::number(f.value, 'g', 6).toDouble())
                             : QJsonValue();
        if (!f.unit.empty()) o["unit"] = jsonText(f.unit);
        o["text"] = jsonText(f.text);
        if (!f.outOfRange.empty()) {
            o["outOfRange"] = true;
            o["range"] = jsonText(f.outOfRange);
        }
        fields.append(o);
    }
    return {{"preset", jsonText(unitTextToUtf8(rec.presetName()))}, {"fields", fields}};
}

void printPresetJson(std::ostream& out, const PresetRecord& rec) {
    writeJson(out, presetJson(rec));
}

int printPresetDiff(std::ostream& out, const PresetRecord& a, const PresetRecord& b) {
    // Both lists hold the same rows in the same order, the masks included when either needs them.
    const bool masks = strayMuteBits(a) || strayMuteBits(b);
    const auto fa = presetFields(a, masks), fb = presetFields(b, masks);
    int count = 0;
    for (std::size_t i = 0; i < fa.size() && i < fb.size(); ++i) {
        // The step decides for numbers, so two steps count as different even if they print alike;
        // only text rows compare text.
        const bool same = fa[i].step < 0 ? fa[i].text == fb[i].text : fa[i].step == fb[i].step;
        if (same) continue;
        ++count;
        out << fa[i].channel << " " << fa[i].name << ": " << valueWithStep(fa[i]) << " -> "
            << valueWithStep(fb[i]) << "\n";
    }
    if (count == 0) out << "no differences\n";
    return count;
}

int printPresetDiffCommands(std::ostream& out, const PresetRecord& a, const PresetRecord& b) {
    int count = 0;
    static const char* const hex = "0123456789ABCDEF";
    for (const ParamEdit& e : recordDiff(a, b)) {
        const auto cmd = commandFor(1, e);
        // An edit without a command is neither printed nor counted, so the result is the number of
        // lines with a packet.
        if (!cmd) continue;
        ++count;
        out << editLabel(e) << ":";
        for (Byte x : cmd->record.ToBytes(1)) out << ' ' << hex[x >> 4] << hex[x & 15];
        out << "\n";
    }
    if (count == 0) out << "no differences\n";
    return count;
}

}  // namespace orv::cli
