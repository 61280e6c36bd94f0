#include "preset_report.h"

#include <cmath>

#include "device/unit_text.h"
#include "model/scales.h"
#include "preset_fields.h"

namespace orv::cli {

namespace {

std::string stepText(const PresetField& f) {
    return f.step < 0 ? "" : std::to_string(f.step);
}

std::string valueWithStep(const PresetField& f) {
    if (f.step < 0) return "\"" + f.text + "\"";
    return f.text + " (step " + std::to_string(f.step) + ")";
}

}  // namespace

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += scales::format("\\u%04x", c);
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

void printPresetText(std::ostream& out, const PresetRecord& rec) {
    std::string channel;
    for (const PresetField& f : presetFields(rec)) {
        if (f.channel != channel) {
            channel = f.channel;
            out << channel << "\n";
        }
        out << scales::format("  %-18s %6s  %s\n", f.name.c_str(), stepText(f).c_str(),
                              f.step < 0 ? ("\"" + f.text + "\"").c_str() : f.text.c_str());
    }
}

void printPresetJson(std::ostream& out, const PresetRecord& rec) {
    out << "{\"preset\": " << jsonString(unitTextToUtf8(rec.presetName())) << ", \"fields\": [";
    bool first = true;
    for (const PresetField& f : presetFields(rec)) {
        out << (first ? "\n" : ",\n") << "  {\"channel\": " << jsonString(f.channel)
            << ", \"field\": " << jsonString(f.name);
        if (f.step >= 0) out << ", \"step\": " << f.step;
        if (f.hasValue)
            out << ", \"value\": "
                << scales::format("%.6g", std::isfinite(f.value) ? f.value : 0.0);
        if (!f.unit.empty()) out << ", \"unit\": " << jsonString(f.unit);
        out << ", \"text\": " << jsonString(f.text) << "}";
        first = false;
    }
    out << "\n]}\n";
}

int printPresetDiff(std::ostream& out, const PresetRecord& a, const PresetRecord& b) {
    const auto fa = presetFields(a), fb = presetFields(b);
    int count = 0;
    for (std::size_t i = 0; i < fa.size() && i < fb.size(); ++i) {
        const bool same = fa[i].step < 0 ? fa[i].text == fb[i].text : fa[i].step == fb[i].step;
        if (same) continue;
        ++count;
        out << fa[i].channel << " " << fa[i].name << ": " << valueWithStep(fa[i]) << " -> "
            << valueWithStep(fb[i]) << "\n";
    }
    if (count == 0) out << "no differences\n";
    return count;
}

}  // namespace orv::cli
