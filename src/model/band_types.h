#pragma once
// The EQ band types 0..6 as the unit numbers them, with every name a type goes by: the short
// token the command line reads and prints, the band table's text, and the filter-list forms.
// One row a type, so that no two places can name a type differently.

#include <array>
#include <optional>
#include <string_view>

namespace orv {

// The filter kinds of a filter-list text; each is one of the unit's band types.
enum class ListFilterType {
    Peak,       // PK
    LowShelf,   // LS, LSC
    HighShelf,  // HS, HSC
    LowPass,    // LP (Q 0.7071), LPQ
    HighPass,   // HP (Q 0.7071), HPQ
    Allpass2,   // AP: second-order all-pass
    Allpass1,   // AP1: first-order all-pass (this editor's own token)
};

struct BandTypeInfo {
    int type;           // the unit's band type
    const char* token;  // the command line's short name ("PK", "AP2")
    const char* text;   // the band table's text, 12 characters (" Low Shelf  ")
    ListFilterType listType;
    const char* listToken;       // the token a filter-list export writes ("LSC", "AP")
    bool listQRequired;          // a list line of `listToken` must give a Q
    const char* listPlainToken;  // the list's form without a Q ("LS", "LP"), or nullptr
};

constexpr int kBandTypeCount = 7;

// Indexed by the unit's band type. Shelves without a Q and plain passes are the Butterworth Q
// (0.7071) of the cookbook forms; the unit's "Low Cut" is a low-pass, its "High Cut" a high-pass.
inline constexpr std::array<BandTypeInfo, kBandTypeCount> kBandTypes = {{
    {0, "PK", " Peak       ", ListFilterType::Peak, "PK", true, nullptr},
    {1, "LS", " Low Shelf  ", ListFilterType::LowShelf, "LSC", false, "LS"},
    {2, "HS", " High Shelf ", ListFilterType::HighShelf, "HSC", false, "HS"},
    {3, "LP", " Low Cut    ", ListFilterType::LowPass, "LPQ", true, "LP"},
    {4, "HP", " High Cut   ", ListFilterType::HighPass, "HPQ", true, "HP"},
    {5, "AP1", " Allpass 1  ", ListFilterType::Allpass1, "AP1", false, nullptr},
    {6, "AP2", " Allpass 2  ", ListFilterType::Allpass2, "AP", true, nullptr},
}};

// The row of a band type; nullptr outside 0..6 (a type from the unit or a file may be anything).
const BandTypeInfo* bandTypeInfo(int type);
// The row of a filter-list type.
const BandTypeInfo& bandTypeOfList(ListFilterType type);
// The band type a command line names, in any case: its short token ("ls") or its band-table
// text without spaces ("LowShelf", "allpass2").
std::optional<int> bandTypeNamed(std::string_view name);

}  // namespace orv
