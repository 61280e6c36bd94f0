// Typed text: the gate, compressor and delay entry rules, and the name codec that turns what the
// user types into the unit's 8-bit text and back. A rule's answer must lie in the range it was
// given; an encoded name must fit its width.
//
// Selectors 128 and up read the text as a value of one catalogue field (chosen by the two range
// bytes): its step must lie in the field's range, and the field's text for that step must read
// back to it.
//
// Input: a selector byte, two range bytes, then the text.

#include <QString>
#include <cstdlib>
#include <string>

#include "device/unit_text.h"
#include "fuzz_support.h"
#include "model/delay_entry.h"
#include "model/entry_rules.h"
#include "model/param_catalogue.h"

using namespace orv;

namespace {

void within(const std::optional<int>& p, int lo, int hi) {
    if (p && (*p < lo || *p > hi)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietQt();
    fuzz::Input in(data, size);
    const std::uint8_t selector = in.byte();
    const int a = in.byte(), b = in.byte();
    const std::string_view text(reinterpret_cast<const char*>(in.rest()), in.restSize());
    // Ranges as the controls have them: from below zero to a few hundred positions.
    const entry::Range range{std::min(a, b) - 200, std::max(a, b) + 60};
    if (selector >= 128) {
        const auto& catalogue = paramCatalogue();
        const ParamSpec& f = catalogue[std::size_t(a * 256 + b) % catalogue.size()];
        const auto p = f.parse(text);
        if (!p) return 0;
        if (!f.contains(p->step)) std::abort();
        const auto back = f.parse(f.format(p->step));
        if (!back || back->step != p->step) std::abort();
        return 0;
    }
    switch (selector % 7) {
        case 0:
            within(entry::decibelEntry(text, entry::DecibelField(b % 3), range), range.min,
                   range.max);
            break;
        case 1:
            within(entry::millisecondEntry(text, entry::TimeField(b % 2), range), range.min,
                   range.max);
            break;
        case 2:
            within(entry::ratioEntry(text), 0, paramNamed("out1.comp.ratio")->max);
            break;
        case 3:
            // 3: no such unit
            within(typedDelaySamples(text, a % 4), 0, paramNamed("out1.delay")->max);
            break;
        case 4: {
            const std::size_t width = a % 20;
            const std::string bytes =
                toUnitText(QString::fromUtf8(text.data(), qsizetype(text.size())), width);
            if (bytes.size() > width) std::abort();
            (void)fromUnitText(bytes);
            break;
        }
        case 5:
            (void)unitShownText(QString::fromUtf8(text.data(), qsizetype(text.size())), a % 20);
            break;
        default:
            (void)fromUnitText(std::string(text));
            (void)unitTextToUtf8(std::string(text));
            break;
    }
    return 0;
}
