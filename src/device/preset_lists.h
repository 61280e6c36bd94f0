#pragma once
// The two lists of preset names the unit holds: the store list (U01..U30) and the recall list
// (F00, U01..U30). Each row is "     U01=  " followed by the 14-character name.

#include <array>
#include <string>
#include <string_view>

namespace orv {

constexpr const char* kDefaultPresetName = "Default Preset";

class PresetLists {
  public:
    PresetLists() {
        resetUserRows();
        recall_[0] = kDefaultPresetName;
    }

    // Resets the thirty user rows of both lists to "Default Preset"; F00 keeps its row.
    void resetUserRows();
    // Row 0..29 = U01..U30; rows outside are ignored.
    void SetStoreListName(int row, std::string_view name);
    // Preset 0 = F00, 1..30 = U01..U30; others are ignored.
    void SetRecallListName(int preset, std::string_view name);

    const std::string& storeName(int row) const { return store_.at(std::size_t(row)); }
    const std::string& recallName(int preset) const { return recall_.at(std::size_t(preset)); }
    // "     U01=  Default Preset"
    std::string storeRow(int row) const;
    std::string recallRow(int preset) const;

    // Names from the unit: 14 bytes, zero bytes shown as spaces, padded with spaces.
    static std::string nameFromUnit(const std::uint8_t* bytes, std::size_t count);

  private:
    std::array<std::string, 30> store_;
    std::array<std::string, 31> recall_;
};

}  // namespace orv
