#pragma once
// One digital biquad section at 96 kHz and its response on the shared grid. Design (bilinear
// transform with pre-warping, K = tan(pi * freqHz / 96000)) is kept apart from evaluation: the
// coefficients travel in a Biquad, and a failed design leaves the caller's Biquad untouched.

#include <array>

#include "dsp/response_grid.h"

namespace orv {

// Section design codes. Crossover codes read the analogue prototype 1 + a*s + b*s^2 from
// ProtoA/ProtoB; the EQ codes read Gain and Q.
struct SectionCode {
    enum : int {
        PEAK = 1,
        LOW_SHELF = 2,
        HIGH_SHELF = 3,
        HIGH_PASS_Q = 4,
        LOW_PASS_Q = 5,
        ALLPASS_1 = 7,
        PASS = 10,
        LOW_PASS_1 = 11,
        LOW_PASS_2 = 12,
        LOW_PASS_2B = 13,
        HIGH_PASS_1 = 14,
        HIGH_PASS_2 = 15,
        HIGH_PASS_2B = 16,
        ALLPASS_2 = 17,
    };
};

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Phase values are in units of ten degrees: 18.0 is 180 degrees.
inline constexpr double kPhaseHalfTurn = 18.0;

struct FilterSection {
    float ProtoA = 0;
    float ProtoB = 0;
    bool PhaseMode = false;
    int Code = SectionCode::HIGH_SHELF;
    double Freq = 1000.0;  // Hz
    double Gain = 0.0;     // dB
    double Q = 0.4;
    std::array<double, ResponseGrid::kPoints> Response{};
};

// Coefficients of `s` into `out`; false (and `out` as it was) for a code outside the table.
bool DesignSection(const FilterSection& s, Biquad& out);

// The coefficients of a section given by its values (pass-through for an unknown code): for
// searches that try sections off the unit's grids.
Biquad SectionBiquad(int code, double freqHz, double gainDb, double q);

// Fills s.Response from `c`: magnitude in dB, or in phase mode the phase in tens of degrees with
// the per-code corrections that unfold the plain arctangent into the filter's real phase course.
void EvaluateSection(FilterSection& s, const Biquad& c);

// The magnitude in dB that EvaluateSection gives, at grid points from, from + stride, ... up to
// `to` only (clamped to the grid), written to out[0], out[1], ...: for searches that try many
// sections on part of the grid.
void EvaluateMagnitudeAt(const Biquad& c, int from, int to, int stride, double* out);

}  // namespace orv
