/*
 * Converts between the two forms a preset takes: the live parameters, split into a record and its
 * tail bytes, and the slots, each a whole image whose byte 0 tells whether it is stored.
 * slotName() leaves the range of its index, 0..29, to the caller.
 */
#include "unit_memory.h"

#include <algorithm>

#include "model/scales.h"

namespace orv::sim {

namespace {
// A recognisable information block: format byte, a serial text, then zeros.
constexpr std::array<Byte, kUnitInfoSize> kDefaultInfo = {
    0x01, 'O', 'R', 'V', '-', 'S', 'I', 'M', '-', '0', '0', '0', '1', 0x00, 0x00, 0x00, 0x00, 0x00};
}  // namespace

UnitMemory::UnitMemory() : live(FactoryDefaults()) {
    std::copy(kDefaultInfo.begin(), kDefaultInfo.end(), eeprom.begin());
    slots.fill(emptySlot());
}

Image UnitMemory::liveImage() const {
    Image out{};
    std::copy(live.bytes.begin(), live.bytes.end(), out.begin());
    std::copy(liveTail.begin(), liveTail.end(), out.begin() + PresetRecord::kSize);
    return out;
}

// Bytes 0 and 1 are left out, so the stored mark of a recalled slot does not end up in the live
// record.
void UnitMemory::setLiveImage(const Image& image) {
    std::copy(image.begin() + 2, image.begin() + PresetRecord::kSize, live.bytes.begin() + 2);
    std::copy(image.begin() + PresetRecord::kSize, image.end(), liveTail.begin());
}

std::string UnitMemory::slotName(int slotIndex) const {
    const Image& s = slots[std::size_t(slotIndex)];
    return std::string(s.begin() + PresetRecord::kPresetName,
                       s.begin() + PresetRecord::kPresetName + kPresetNameSize);
}

Image UnitMemory::factoryImage() {
    Image out{};
    const PresetRecord& f = FactoryDefaults();
    std::copy(f.bytes.begin(), f.bytes.end(), out.begin());
    return out;
}

// Reads as empty only while byte 0 of the factory record differs from the stored mark.
Image UnitMemory::emptySlot() {
    return factoryImage();
}

void UnitMemory::seedSlot(int n) {
    if (n < 1 || n > kSlotCount) return;
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName(scales::format("Sim Preset %02d", n));
    // For n = 3 the values are gain 277, delay 144, band gain 123 and ratio 3. The ratio wraps, so
    // n = 16 gives 0.
    rec.input(0).setGain(std::uint16_t(280 - n));
    OutputRecord out1 = rec.output(0);
    out1.setDelay(std::uint16_t(48 * n));
    PeqBand b = out1.band(0);
    b.gain = std::uint16_t(120 + n);
    out1.setBand(0, b);
    CompSettings c = out1.comp();
    c.ratio = std::uint8_t(n % 16);
    out1.setComp(c);
    Image& slot = slots[std::size_t(n - 1)];
    slot.fill(0);
    std::copy(rec.bytes.begin(), rec.bytes.end(), slot.begin());
    // Has to follow the copy, which overwrites byte 0.
    slot[0] = kStoredMark;
}

void UnitMemory::factoryReset() {
    live = FactoryDefaults();
    liveTail.fill(0);
    slots.fill(emptySlot());
    currentPreset = 0;
}

}  // namespace orv::sim
