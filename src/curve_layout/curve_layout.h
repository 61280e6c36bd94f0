#pragma once
// Which curve of a response plot goes under which number, and where its markers sit: one table
// for the curve holder (dsp's Plot) that fills the slots, the plot control that draws them and
// the handover report that prints them. Plain C++, so that the filter maths (no Qt) and the
// report (no widgets) can both include it.

#include <string>

namespace orv::curve_layout {

// Slots of a channel's curve holder; a slot's curve and marker are drawn under its number.
//   0..6    EQ bands 1..7
//   7..9    unused (flat)
//   10, 11  the whole high-pass and low-pass crossover filter
//   12      the channel sum of slots 0..11
//   13..17  the working sections of a crossover design
//   18..23  copies of the sums of Out1..Out6 (channels 2..7) laid over another output's plot,
//           and the six copies of the gain page's overview
//   24..26  unused
constexpr int kSlotCount = 27;
constexpr int kBandSlots = 7;
constexpr int kHighPassSlot = 10;
constexpr int kLowPassSlot = 11;
constexpr int kSumSlot = 12;
constexpr int kFirstWorkSlot = 13;
constexpr int kOverlayBase = 16;  // channel 2 (Out1) is slot 18

constexpr int crossoverSlot(bool highPass) {
    return highPass ? kHighPassSlot : kLowPassSlot;
}
constexpr int overlaySlot(int channel) {
    return kOverlayBase + channel;
}

// Curves an output page draws beyond the slots: a measurement laid under the output's curve.
// Drawn in the order predicted, target, measured, so the measured curve lies lowest.
constexpr int kMeasuredCurve = 40, kTargetCurve = 41, kPredictedCurve = 42;

// The report paints higher numbers on top: its EQ-alone and crossover-alone curves above the
// slots, a measurement's measured and target levels under everything and its predicted result
// on top.
constexpr int kReportEqCurve = 30, kReportCrossoverCurve = 31;
constexpr int kReportMeasuredCurve = -2, kReportTargetCurve = -1, kReportPredictedCurve = 32;

// Marker kinds: how a slot's marker looks.
constexpr int kSquareMarker = 0, kBandMarker = 1, kLowPassMarker = 2, kHighPassMarker = 3;

constexpr bool isCrossoverMarker(int kind) {
    return kind == kLowPassMarker || kind == kHighPassMarker;
}
constexpr int crossoverMarker(bool highPass) {
    return highPass ? kHighPassMarker : kLowPassMarker;
}
// A crossover's marker sits on the 0 dB line at its frequency; a band's at its own gain.
constexpr double kCrossoverMarkerDb = 0.0;

// The text beside a marker: a band's number (slot + 1), "LPF" or "HPF", nothing for other kinds.
inline std::string markerLabel(int slot, int kind) {
    if (kind == kSquareMarker || kind == kBandMarker) return std::to_string(slot + 1);
    if (kind == kLowPassMarker) return "LPF";
    if (kind == kHighPassMarker) return "HPF";
    return {};
}

}  // namespace orv::curve_layout
