/*
 * Turns an entry of the slope list into the prototype sections its filter cascades. SlopeRow picks
 * the design row, and CrossoverRowSections expands that row into a fixed set of slots, where an
 * unfilled slot stays pass-through. Butterworth and Bessel rows come from the coefficient tables,
 * while Linkwitz-Riley rows are built by a helper.
 */
#include "dsp/crossover_tables.h"

namespace orv {

namespace {

// The list runs by rising order across the families, while rows are grouped by family: entry 5
// gives row 17, Linkwitz-Riley order 2.
constexpr std::array<int, kSlopeEntryMax + 1> kSlopeRows = {
    0, 1, 9, 2, 10, 17, 3, 11, 4, 12, 18, 5, 13, 6, 14, 19, 7, 15, 8, 16, 20};

constexpr int kFirstButterworthRow = 1, kFirstBesselRow = 9, kFirstLinkwitzRow = 17;

ProtoSection first(float a) {
    return {1, a, 0, false};
}
ProtoSection second(float a) {
    return {2, a, 0, false};
}
ProtoSection secondB(float a, float b) {
    return {2, a, b, true};
}

CrossoverSections linkwitzRiley(int order) {
    switch (order) {
        case 2:
            return {first(1.0f), first(1.0f), {}, {}, {}};
        case 4:
            return {second(1.4142f), second(1.4142f), {}, {}, {}};
        case 6:
            return {first(1.0f), first(1.0f), second(1.0f), second(1.0f), {}};
        // Order 8, the one value left that the caller passes: the order 4 Butterworth pairs, each
        // twice.
        default:
            return {second(1.8478f), second(1.8478f), second(0.7654f), second(0.7654f), {}};
    }
}

}  // namespace

const std::array<ButterworthRow, 7> ButterworthTable = {{
    {false, 1, {1.4142f}},
    {true, 1, {1.0f}},
    {false, 2, {0.7654f, 1.8478f}},
    {true, 2, {0.618f, 1.618f}},
    {false, 3, {0.5176f, 1.4142f, 1.9319f}},
    {true, 3, {0.445f, 1.247f, 1.8019f}},
    {false, 4, {0.3902f, 1.1111f, 1.6629f, 1.9616f}},
}};

const std::array<BesselRow, 8> BesselTable = {{
    {1.0f, 0, {}, {}},
    {0.0f, 1, {1.3617f}, {0.618f}},
    {0.756f, 1, {0.9996f}, {0.4772f}},
    {0.0f, 2, {1.3397f, 0.7743f}, {0.4889f, 0.389f}},
    {0.6656f, 2, {1.1402f, 0.6216f}, {0.4128f, 0.3245f}},
    {0.0f, 3, {1.2217f, 0.9686f, 0.5131f}, {0.3887f, 0.3505f, 0.2756f}},
    {0.5937f, 3, {1.0944f, 0.8304f, 0.4332f}, {0.3395f, 0.3011f, 0.2381f}},
    {0.0f, 4, {1.1112f, 0.9754f, 0.7202f, 0.3728f}, {0.3126f, 0.2979f, 0.2621f, 0.2087f}},
}};

int SlopeRow(int entry) {
    return entry >= 0 && entry <= kSlopeEntryMax ? kSlopeRows[std::size_t(entry)] : 0;
}

CrossoverSections CrossoverRowSections(int row) {
    CrossoverSections out{};
    if (row > kFirstButterworthRow && row < kFirstBesselRow) {
        // The table starts at order 2, so row 4 reads index 2, the two pairs of order 4.
        const ButterworthRow& r = ButterworthTable[std::size_t(row - kFirstButterworthRow - 1)];
        if (r.firstOrder) out[0] = first(1.0f);
        // Pairs start at slot 1 even without a first-order section, so order 8 fills slots 1 to 4
        // and slot 0 passes through.
        for (int k = 0; k < r.pairs; ++k) out[std::size_t(k + 1)] = second(r.a[std::size_t(k)]);
    } else if (row >= kFirstBesselRow && row < kFirstLinkwitzRow) {
        const BesselRow& r = BesselTable[std::size_t(row - kFirstBesselRow)];
        if (r.firstA != 0.0f) out[0] = first(r.firstA);
        for (int k = 0; k < r.pairs; ++k) {
            const auto i = std::size_t(k);
            out[i + 1] = secondB(r.a[i], r.b[i]);
        }
    } else if (row >= kFirstLinkwitzRow && row <= kFirstLinkwitzRow + 3) {
        // Row 19 gives 2 * (19 - 17 + 1) = 6.
        out = linkwitzRiley(2 * (row - kFirstLinkwitzRow + 1));
    }
    return out;
}

}  // namespace orv
