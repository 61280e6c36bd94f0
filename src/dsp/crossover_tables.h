#pragma once
// The crossover designs behind the slope list: which analogue prototype sections each entry
// cascades. Butterworth and Bessel rows come from their classic normalised tables; a
// Linkwitz-Riley filter is a Butterworth filter squared (two identical cascades).

#include <array>

namespace orv {

constexpr int kSlopeEntryMax = 20;  // slope list entries 0 (bypass) .. 20
constexpr int kCrossoverWorkSections = 5;

// Design rows: 0 pass-through; 1..8 Butterworth order 1..8; 9..16 Bessel order 1..8;
// 17..20 Linkwitz-Riley order 2, 4, 6, 8. An entry outside 0..20 (from a file or the unit)
// selects row 0: such a filter is drawn as bypassed.
int SlopeRow(int entry);

struct ButterworthRow {
    bool firstOrder;  // one first-order section with a = 1.0
    int pairs;        // second-order sections 1 + a s + s^2
    std::array<float, 4> a;
};
// Orders 2..8 (index = order - 2).
extern const std::array<ButterworthRow, 7> ButterworthTable;

struct BesselRow {
    float firstA;  // first-order section 1 + a s, or 0 for none
    int pairs;     // second-order sections 1 + a s + b s^2
    std::array<float, 4> a, b;
};
// Orders 1..8 (index = order - 1).
extern const std::array<BesselRow, 8> BesselTable;

// One working section of a crossover: order 0 is pass-through, 1 first order (1 + a s),
// 2 second order (1 + a s + b s^2; withB false means b = 1 and the plain second-order codes).
struct ProtoSection {
    int order = 0;
    float a = 0;
    float b = 0;
    bool withB = false;
};
using CrossoverSections = std::array<ProtoSection, kCrossoverWorkSections>;

// The working sections of a row 2..20; every other row gives five pass-through sections.
CrossoverSections CrossoverRowSections(int row);

}  // namespace orv
