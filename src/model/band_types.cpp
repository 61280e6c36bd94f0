/*
 * Finds rows of the band type table by unit number, filter-list type or typed name. Names are
 * compared in upper case, with the table text's padding removed.
 */
#include "model/band_types.h"

#include <cctype>
#include <string>

namespace orv {

namespace {

std::string upperWithoutSpaces(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != ' ') out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const BandTypeInfo* bandTypeInfo(int type) {
    return type >= 0 && type < kBandTypeCount ? &kBandTypes[std::size_t(type)] : nullptr;
}

const BandTypeInfo& bandTypeOfList(ListFilterType type) {
    for (const BandTypeInfo& t : kBandTypes)
        if (t.listType == type) return t;
    return kBandTypes[0];
}

std::optional<int> bandTypeNamed(std::string_view name) {
    const std::string u = upperWithoutSpaces(name);
    // Stripping shortens a name with blanks, so "Low Shelf" is refused while "lowshelf" gives 1.
    if (u.size() != name.size()) return std::nullopt;  // a name holds no spaces
    for (const BandTypeInfo& t : kBandTypes)
        if (u == t.token || u == upperWithoutSpaces(t.text)) return t.type;
    return std::nullopt;
}

}  // namespace orv
