/*
 * Computes the responses of a channel's filter slots, adds them to the channel sum and passes
 * curves and markers to the canvas. SetSection designs and evaluates one slot, while
 * BuildCrossover composes a steeper filter from work slots and stores the cascade in its main
 * slot. Fresh flags and crossover keys let repeated calls with unchanged values skip that work, so
 * code that alters a response or the mode by another way must clear them. SumChannel reads what
 * the slots hold at that moment, so it belongs after the sections and crossovers are set.
 */
#include "dsp/plot.h"

#include <algorithm>

#include "dsp/crossover_tables.h"

namespace orv {

namespace {

constexpr double kCrossoverQ = 0.05;  // carried by crossover sections, read by none
constexpr double kPassFreqHz = 1000.0;

// The order is tested before `withB`, which therefore matters only for sections that are neither
// idle nor first order.
int crossoverCode(bool highPass, const ProtoSection& p) {
    using C = SectionCode;
    if (p.order == 0) return C::PASS;
    if (p.order == 1) return highPass ? C::HIGH_PASS_1 : C::LOW_PASS_1;
    if (p.withB) return highPass ? C::HIGH_PASS_2B : C::LOW_PASS_2B;
    return highPass ? C::HIGH_PASS_2 : C::LOW_PASS_2;
}

}  // namespace

// With a half turn of 18, a sum of 40 becomes 4, and 60 takes two turns: 24, then -12. Exactly 18
// or -18 stays as it is. Two turns reach sums up to 90 either way.
double WrapPhaseSum(double s) {
    const double turn = 2 * kPhaseHalfTurn;
    if (s > kPhaseHalfTurn) {
        s -= turn;
        if (s > kPhaseHalfTurn) s -= turn;
    } else if (s < -kPhaseHalfTurn) {
        s += turn;
        if (s < -kPhaseHalfTurn) s += turn;
    }
    return s;
}

namespace {

// The start section of every slot: a 0 dB high shelf at 1 kHz, flat in either mode.
const FilterSection& flatSection(bool phase) {
    // Built once and shared by all plots, so these are only read; a slot about to change gets its
    // own copy through writable.
    static const FilterSection magnitude;
    static const FilterSection phaseMode = [] {
        FilterSection s;
        s.PhaseMode = true;
        return s;
    }();
    return phase ? phaseMode : magnitude;
}

}  // namespace

Plot::Plot(PlotCanvas& drawer) : drawer_(drawer) {}

// Makes the slot's own section on first use, starting from the flat one in the current mode. The
// section is held by pointer, so the reference stays good while other slots are created.
FilterSection& Plot::writable(int slot) {
    auto& s = sections_[std::size_t(slot)];
    if (!s) s = std::make_unique<FilterSection>(flatSection(phaseMode_));
    return *s;
}

// Nothing is recomputed here. Clearing the flags and keys makes the next set or build run even
// with unchanged values, because the stored responses still belong to the old mode. Slots never
// written switch at once, as they read the shared flat section.
void Plot::SetPhaseMode(bool phase) {
    phaseMode_ = phase;
    for (auto& s : sections_)
        if (s) s->PhaseMode = phase;
    fresh_.fill(false);
    for (CrossoverKey& k : crossovers_) k.valid = false;
}

bool Plot::designAndEvaluate(FilterSection& s) {
    // Pass-through is flat in both modes; skip the trigonometry on the crossover's idle slots.
    if (s.Code == SectionCode::PASS) {
        // The kept design is reset too, so an unknown code set after a pass-through is evaluated
        // with the default Biquad, not an older filter.
        scratch_ = Biquad{};
        s.Response.fill(0.0);
        return true;
    }
    const bool known = DesignSection(s, scratch_);
    EvaluateSection(s, scratch_);
    return known;
}

// Work is skipped only when the slot is fresh and all four values are exactly equal. The prototype
// values are not compared here, which is why SetPrototypeSection looks at them first.
void Plot::SetSection(int slot, double gainDb, double freqHz, double q, int code) {
    if (!validSlot(slot)) return;
    FilterSection& s = writable(slot);
    // A whole channel is reloaded after every edit; only the sections that changed cost work.
    if (fresh_[std::size_t(slot)] && s.Gain == gainDb && s.Freq == freqHz && s.Q == q &&
        s.Code == code)
        return;
    s.Gain = gainDb;
    s.Freq = freqHz;
    s.Q = q;
    s.Code = code;
    // An unknown code is evaluated with the last design, which a later call may change.
    fresh_[std::size_t(slot)] = designAndEvaluate(s);
}

void Plot::SetPrototypeSection(int slot, double gainDb, double freqHz, double q, int code,
                               float protoA, float protoB) {
    if (!validSlot(slot)) return;
    FilterSection& s = writable(slot);
    // This must precede the SetSection call, whose early return would otherwise keep a response
    // made with the old prototype values.
    if (s.ProtoA != protoA || s.ProtoB != protoB) fresh_[std::size_t(slot)] = false;
    s.ProtoA = protoA;
    s.ProtoB = protoB;
    SetSection(slot, gainDb, freqHz, q, code);
}

// Sets each part of the slope's row in a work slot, then adds their responses into the main slot.
// Both crossovers use the same work slots, so after a build only the main slot still holds the
// result for good.
void Plot::buildWorkSections(bool highPass, int row, double fcHz) {
    const CrossoverSections parts = CrossoverRowSections(row);
    const ProtoSection* last = nullptr;
    for (int k = 0; k < kCrossoverWorkSections; ++k) {
        const ProtoSection& p = parts[std::size_t(k)];
        // Idle parts get a fixed frequency instead of fc, so moving fc leaves them fresh and costs
        // nothing for them.
        const int code = crossoverCode(highPass, p);
        SetPrototypeSection(curve_layout::kFirstWorkSlot + k, 0.0,
                            code == SectionCode::PASS ? kPassFreqHz : fcHz, kCrossoverQ, code, p.a,
                            p.b);
        if (p.order != 0) last = &p;
    }
    // The main slot carries the parameters of the last real section (so its Freq is fc) and,
    // as its response, the whole cascade. Its own design would be thrown away, so it is skipped.
    FilterSection& main = writable(curve_layout::crossoverSlot(highPass));
    // The response stored below is the cascade, not that of the main slot's own parameters. Left
    // fresh, a later SetSection with equal values would return early and keep the cascade.
    fresh_[std::size_t(curve_layout::crossoverSlot(highPass))] = false;
    const ProtoSection lastPart = last ? *last : ProtoSection{};
    main.ProtoA = lastPart.a;
    main.ProtoB = lastPart.b;
    main.Code = crossoverCode(highPass, lastPart);
    main.Freq = fcHz;
    main.Gain = 0.0;
    main.Q = kCrossoverQ;
    // Filters in series multiply, so their levels in dB add, as do their phases. The copy replaces
    // the previous result before the other parts are added.
    main.Response = Section(curve_layout::kFirstWorkSlot).Response;
    for (int k = 1; k < kCrossoverWorkSections; ++k) {
        const auto& r = Section(curve_layout::kFirstWorkSlot + k).Response;
        for (std::size_t i = 0; i < r.size(); ++i) main.Response[i] += r[i];
    }
}

void Plot::BuildCrossover(bool highPass, int slopeEntry, double fcHz) {
    const int main = curve_layout::crossoverSlot(highPass);
    const int row = SlopeRow(slopeEntry);
    CrossoverKey& key = crossovers_[highPass ? 0 : 1];
    // The key holds the table row rather than the slope entry, so entries sharing a row count as
    // unchanged. The marker is placed again even when the curve is reused.
    if (key.valid && key.row == row && key.fcHz == fcHz) {
        ShowBlock(main, curve_layout::kCrossoverMarkerDb, curve_layout::crossoverMarker(highPass));
        return;
    }
    key = {true, row, fcHz};
    if (row == 0) {
        // The bypassed filter is flat but keeps fc, which ShowBlock needs to place the marker.
        SetPrototypeSection(main, 0.0, fcHz, kCrossoverQ, SectionCode::PASS, 0.0f, 0.0f);
    } else if (row == 1) {
        // One first-order section is the whole filter, so it is designed directly in the main slot
        // without the work slots.
        SetPrototypeSection(main, 0.0, fcHz, kCrossoverQ, crossoverCode(highPass, {1, 1.0f}), 1.0f,
                            0.0f);
    } else {
        buildWorkSections(highPass, row, fcHz);
    }
    ShowBlock(main, curve_layout::kCrossoverMarkerDb, curve_layout::crossoverMarker(highPass));
}

// Starting by assignment from slot 0 discards the previous sum, and slots never written are
// skipped because they add nothing.
void Plot::SumChannel(int channel) {
    FilterSection& sum = writable(curve_layout::kSumSlot);
    sum.Response = Section(0).Response;
    for (int k = 1; k < curve_layout::kSumSlot; ++k) {
        if (!sections_[std::size_t(k)]) continue;  // flat
        const auto& r = sections_[std::size_t(k)]->Response;
        for (std::size_t i = 0; i < r.size(); ++i) sum.Response[i] += r[i];
    }
    // Wrapping waits until every slot is added, and applies to phase only; a level sum is drawn as
    // it is.
    if (phaseMode_) {
        for (double& v : sum.Response) v = WrapPhaseSum(v);
    }
    drawer_.FFTDraw(sum.Response.data(), ResponseGrid::kPoints, curve_layout::kSumSlot,
                    channelColour(channel), 0);
}

// Frequency and parameters come from the stored section, so the slot has to be set before its
// marker is placed.
void Plot::ShowBlock(int slot, double y, int kind) {
    if (!validSlot(slot)) return;
    const FilterSection& s = Section(slot);
    drawer_.DrawBlock(y, ResponseGrid::indexOfHz(s.Freq), markerColour(slot), slot, false, kind);
    drawer_.SetBlockParameter(slot, s.Freq, s.Gain, s.Q, s.Code);
}

void Plot::ShowBlockParameters(int typeIndex, int slot, double gainDb, double q, bool show) {
    if (!show) {
        drawer_.SetCurveDisplay(false);
        return;
    }
    // A negative slot shows slot 0, as does one past the end through Section. Gain and Q are the
    // caller's, whereas the frequency and the fill come from the stored section.
    const FilterSection& s = Section(std::max(slot, 0));
    drawer_.DrawParam(typeIndex, gainDb, ResponseGrid::indexOfHz(s.Freq), float(s.Freq), q,
                      colour::kYellow);
    drawer_.DrawCurveFill(typeIndex, s.Response.data(), ResponseGrid::kPoints);
    drawer_.SetCurveDisplay(true);
}

// The slot number doubles as the plot number, which is how HideOverlay finds the curve again.
void Plot::ShowOverlay(int slot, Rgb colour) {
    if (!validSlot(slot)) return;
    drawer_.FFTDraw(Section(slot).Response.data(), ResponseGrid::kPoints, slot, colour, 0);
}

void Plot::HideOverlay(int slot) {
    drawer_.RemovePlot(slot);
}

// Only the response is copied; the slot keeps its own parameters, which no longer describe it.
// Clearing the fresh flag, and the key when the slot is a crossover's, makes the next set or build
// compute it anew.
void Plot::CopyResponse(int slot, const Plot& source, int sourceSlot) {
    if (!validSlot(slot)) return;
    writable(slot).Response = source.Section(sourceSlot).Response;
    fresh_[std::size_t(slot)] = false;
    if (slot == curve_layout::kHighPassSlot || slot == curve_layout::kLowPassSlot)
        crossovers_[slot - curve_layout::kHighPassSlot].valid = false;
}

// The reference may be to the shared flat section, so it does not follow a slot that is first
// written later.
const FilterSection& Plot::Section(int slot) const {
    const auto& s = sections_[std::size_t(validSlot(slot) ? slot : 0)];
    return s ? *s : flatSection(phaseMode_);
}

}  // namespace orv
