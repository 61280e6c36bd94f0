/*
 * Keeps each name at 14 characters, so that a row is a fixed prefix plus the name. The setters
 * ignore an index outside their list, while the row builders read through at(), which throws for
 * one.
 */
#include "device/preset_lists.h"

#include <cstdio>

#include "model/scales.h"

namespace orv {

namespace {
// Cuts or pads to 14: "Hall" gets ten spaces behind it.
std::string fit14(std::string_view name) {
    std::string s(name.substr(0, 14));
    s.resize(14, ' ');
    return s;
}
}  // namespace

void PresetLists::resetUserRows() {
    for (auto& n : store_) n = kDefaultPresetName;
    for (std::size_t i = 1; i < recall_.size(); ++i) recall_[i] = kDefaultPresetName;
}

void PresetLists::SetStoreListName(int row, std::string_view name) {
    if (row >= 0 && row < 30) store_[std::size_t(row)] = fit14(name);
}

void PresetLists::SetRecallListName(int preset, std::string_view name) {
    if (preset >= 0 && preset <= 30) recall_[std::size_t(preset)] = fit14(name);
}

std::string PresetLists::storeRow(int row) const {
    // Row 0 is shown as U01; the recall list needs no such shift, since its index 0 is F00.
    return scales::format("     U%02d=  ", row + 1) + storeName(row);
}

std::string PresetLists::recallRow(int preset) const {
    return (preset == 0 ? std::string("     F00=  ") : scales::format("     U%02d=  ", preset)) +
           recallName(preset);
}

std::string PresetLists::nameFromUnit(const std::uint8_t* bytes, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < 14; ++i) {
        // Nothing is read past `count`, so a short report is padded.
        const std::uint8_t b = i < count ? bytes[i] : ' ';
        s.push_back(b == 0 ? ' ' : char(b));
    }
    return s;
}

}  // namespace orv
