/*
 * Designs biquad sections from a code and its values and draws them on the shared ResponseGrid.
 * DesignSection turns the frequency into K and applies the formula for the code; EvaluateSection
 * then fills the response from the coefficients, in dB or as phase. Phase takes a second pass
 * through unfoldPhase, which reads Code, Gain and Freq again, so the section must still be the one
 * the coefficients came from.
 */
#include "dsp/filter_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv {

namespace {

using Code = SectionCode;

// Peak and shelves: the boost form for Gain >= 0, the cut form (its inverse) below.
Biquad peak(double K, double Q, double gain) {
    // V is the gain as a plain factor, 3.98 for 12 dB. It scales only a K / Q term, so a boost
    // gives V at the centre and 0 dB far from it.
    const double V = std::pow(10.0, std::fabs(gain) / 20.0), K2 = K * K;
    const double loose = 1 + K / Q + K2, tight = 1 - K / Q + K2;
    const double b1 = 2 * (K2 - 1);
    if (gain >= 0) {
        const double D = loose;
        return {(1 + V * K / Q + K2) / D, b1 / D, (1 - V * K / Q + K2) / D, b1 / D, tight / D};
    }
    // Numerator and denominator of the boost trade places, so +6 dB and -6 dB at the same K and Q
    // cancel.
    const double D = 1 + V * K / Q + K2;
    return {loose / D, b1 / D, tight / D, b1 / D, (1 - V * K / Q + K2) / D};
}

Biquad lowShelf(double K, double Q, double gain) {
    // V on the K^2 term lifts the low end: for a boost the ratio is V at 0 Hz and 1 at half the
    // sample rate.
    const double V = std::pow(10.0, std::fabs(gain) / 20.0), sV = std::sqrt(V), K2 = K * K;
    if (gain >= 0) {
        const double D = 1 + K / Q + K2;
        return {(1 + sV * K / Q + V * K2) / D, 2 * (V * K2 - 1) / D, (1 - sV * K / Q + V * K2) / D,
                2 * (K2 - 1) / D, (1 - K / Q + K2) / D};
    }
    const double D = 1 + sV * K / Q + V * K2;
    return {(1 + K / Q + K2) / D, 2 * (K2 - 1) / D, (1 - K / Q + K2) / D, 2 * (V * K2 - 1) / D,
            (1 - sV * K / Q + V * K2) / D};
}

Biquad highShelf(double K, double Q, double gain) {
    const double V = std::pow(10.0, std::fabs(gain) / 20.0), sV = std::sqrt(V), K2 = K * K;
    if (gain >= 0) {
        const double D = 1 + K / Q + K2;
        return {(V + sV * K / Q + K2) / D, 2 * (K2 - V) / D, (V - sV * K / Q + K2) / D,
                2 * (K2 - 1) / D, (1 - K / Q + K2) / D};
    }
    // Dn is V times Dd. The feedback terms are already divided through by V, so they need Dd where
    // the others need Dn.
    const double Dn = V + sV * K / Q + K2, Dd = 1 + K / (sV * Q) + K2 / V;
    return {(1 + K / Q + K2) / Dn, 2 * (K2 - 1) / Dn, (1 - K / Q + K2) / Dn, 2 * (K2 / V - 1) / Dd,
            (1 - K / (sV * Q) + K2 / V) / Dd};
}

// Second-order low-pass and high-pass over the denominator 1 + p*K + r*K^2 (scaled by D).
Biquad secondOrder(bool highPass, double K, double p, double r) {
    // The low-pass has a gain of 1 / r at 0 Hz and so needs r = 1, while the high-pass reaches 1
    // at the top for any r. LOW_PASS_2B therefore works out its own coefficients.
    const double K2 = K * K, D = 1 + p * K + r * K2;
    const double a1 = 2 * (r * K2 - 1) / D, a2 = (1 - p * K + r * K2) / D;
    if (highPass) return {1 / D, -2 / D, 1 / D, a1, a2};
    return {K2 / D, 2 * K2 / D, K2 / D, a1, a2};
}

}  // namespace

bool DesignSection(const FilterSection& s, Biquad& out) {
    // K is 0.0327 at 1000 Hz and 1 at 24 kHz. Freq has to stay below 48 kHz, where the tangent has
    // its pole.
    const double K = std::tan(std::numbers::pi * s.Freq / ResponseGrid::kSampleRateHz);
    const double Q = s.Q, a = s.ProtoA, b = s.ProtoB, K2 = K * K;
    switch (s.Code) {
        case Code::PEAK:
            out = peak(K, Q, s.Gain);
            return true;
        case Code::LOW_SHELF:
            out = lowShelf(K, Q, s.Gain);
            return true;
        case Code::HIGH_SHELF:
            out = highShelf(K, Q, s.Gain);
            return true;
        case Code::HIGH_PASS_Q:
            out = secondOrder(true, K, 1 / Q, 1);
            return true;
        case Code::LOW_PASS_Q:
            out = secondOrder(false, K, 1 / Q, 1);
            return true;
        case Code::ALLPASS_1: {
            const double c = (1 - K) / (1 + K);
            out = {c, -1, 0, -c, 0};
            return true;
        }
        case Code::PASS:
            out = Biquad{};
            return true;
        case Code::LOW_PASS_1: {
            const double u = K / a;
            out = {u / (1 + u), u / (1 + u), 0, (u - 1) / (1 + u), 0};
            return true;
        }
        case Code::LOW_PASS_2:
            out = secondOrder(false, K, a, 1);
            return true;
        case Code::LOW_PASS_2B: {
            // 1/(1 + a s + b s^2) with the s^2 term normalised to one: K^2/b stands for K^2.
            const double Cb = K2 / b, D = 1 + (a / b) * K + Cb;
            out = {Cb / D, 2 * Cb / D, Cb / D, 2 * (Cb - 1) / D, (1 - (a / b) * K + Cb) / D};
            return true;
        }
        case Code::HIGH_PASS_1: {
            const double D = 1 + a * K;
            out = {1 / D, -1 / D, 0, (a * K - 1) / D, 0};
            return true;
        }
        case Code::HIGH_PASS_2:
            out = secondOrder(true, K, a, 1);
            return true;
        case Code::HIGH_PASS_2B:
            out = secondOrder(true, K, a, b);
            return true;
        case Code::ALLPASS_2: {
            const double D = 1 + K / Q + K2;
            // The numerator repeats the denominator in reverse order, which keeps the magnitude at
            // 1; Q only sets how fast the phase turns around Freq.
            const double b0 = (1 - K / Q + K2) / D, b1 = 2 * (K2 - 1) / D;
            out = {b0, b1, 1, b1, b0};
            return true;
        }
        default:
            return false;
    }
}

namespace {

// The plain arctangent only sees (-9, 9); each code knows on which side of the half turn its
// phase really lies and moves the value there.
void unfoldPhase(FilterSection& s) {
    auto& r = s.Response;
    const double half = kPhaseHalfTurn;
    auto each = [&r](auto fix) {
        for (double& p : r) p = fix(p);
    };
    switch (s.Code) {
        case Code::HIGH_PASS_Q:
        case Code::HIGH_PASS_2:
        case Code::HIGH_PASS_2B:
        case Code::ALLPASS_1:
            // These phases run from 18 down to 0. At 120 degrees the arctangent gives -6.0, and
            // adding 18 restores 12.0.
            each([half](double p) { return p < 0 ? p + half : p; });
            break;
        case Code::LOW_PASS_Q:
        case Code::LOW_PASS_2:
        case Code::LOW_PASS_2B:
            each([half](double p) { return p > 0 ? p - half : p; });
            break;
        case Code::ALLPASS_2: {
            const auto& grid = ResponseGrid::instance();
            for (int i = 0; i < ResponseGrid::kPoints; ++i) {
                double& p = r[std::size_t(i)];
                // Below Freq the phase falls from 0 to -18. Above it the value is kept a whole
                // turn higher, so the curve goes on from 18 down to 0.
                if (p > 0) p -= half;
                if (grid.freqHz(i) > s.Freq) p += half;
            }
            break;
        }
        case Code::LOW_SHELF:
            // A low boost has negative phase and a low cut positive. A strong shelf can pass a
            // quarter turn, where the arctangent flips sign; at 0 dB neither test holds.
            if (s.Gain > 0) each([half](double p) { return p > 0 ? p - half : p; });
            if (s.Gain < 0) each([half](double p) { return p < 0 ? p + half : p; });
            break;
        case Code::HIGH_SHELF:
            if (s.Gain > 0) each([half](double p) { return p < 0 ? p + half : p; });
            if (s.Gain < 0) each([half](double p) { return p > 0 ? p - half : p; });
            break;
        default:
            break;
    }
}

}  // namespace

namespace {

double magnitudeDb(const ResponseGrid& g, const Biquad& c, std::size_t i) {
    const auto &c1 = g.cos1(), &s1 = g.sin1(), &c2 = g.cos2(), &s2 = g.sin2();
    const double reB = c.b0 + c.b1 * c1[i] + c.b2 * c2[i], imB = c.b1 * s1[i] + c.b2 * s2[i];
    const double reA = 1 + c.a1 * c1[i] + c.a2 * c2[i], imA = c.a1 * s1[i] + c.a2 * s2[i];
    // 20 log10(|B| / |A|) with one logarithm and no square roots; the natural logarithm, scaled,
    // as log10 costs a logarithm and more (the fit evaluates millions of points).
    constexpr double kDbPerNeper = 10.0 / std::numbers::ln10;
    // A power ratio of 4 gives 6.02 dB; a zero numerator gives minus infinity.
    return kDbPerNeper * std::log((reB * reB + imB * imB) / (reA * reA + imA * imA));
}

}  // namespace

Biquad SectionBiquad(int code, double freqHz, double gainDb, double q) {
    FilterSection s;
    // ProtoA and ProtoB stay 0, so this suits the codes that work from Freq, Gain and Q.
    s.Code = code;
    s.Freq = freqHz;
    s.Gain = gainDb;
    s.Q = q;
    Biquad c;
    DesignSection(s, c);
    return c;
}

void EvaluateMagnitudeAt(const Biquad& c, int from, int to, int stride, double* out) {
    const auto& g = ResponseGrid::instance();
    // Values are packed from the clamped start: from = -3 with stride 4 gives points 0, 4, 8.
    from = std::max(from, 0);
    to = std::min(to, ResponseGrid::kPoints - 1);
    for (int i = from; i <= to && stride > 0; i += stride)
        *out++ = magnitudeDb(g, c, std::size_t(i));
}

void EvaluateSection(FilterSection& s, const Biquad& c) {
    const auto& g = ResponseGrid::instance();
    const auto &c1 = g.cos1(), &s1 = g.sin1(), &c2 = g.cos2(), &s2 = g.sin2();
    auto& r = s.Response;
    if (!s.PhaseMode) {
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = magnitudeDb(g, c, i);
        return;
    }
    // Radians to tens of degrees: the factor is 18 / pi, about 5.73, so a quarter turn becomes 9.
    const double toPhaseUnits = 18.0 / 180.0 * 180 / std::numbers::pi;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const double reB = c.b0 + c.b1 * c1[i] + c.b2 * c2[i], imB = c.b1 * s1[i] + c.b2 * s2[i];
        const double reA = 1 + c.a1 * c1[i] + c.a2 * c2[i], imA = c.a1 * s1[i] + c.a2 * s2[i];
        r[i] = -std::atan((imA * reB - reA * imB) / (reA * reB + imA * imB)) * toPhaseUnits;
    }
    unfoldPhase(s);
}

}  // namespace orv
