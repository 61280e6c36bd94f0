#pragma once
// The editor's picture of the whole unit: the live parameter record, the slot table, the unit's
// information block, the receiving area of an image transfer and the uploaded preset images.
// Setters write values (into the whole link group where the group follows links); they never send.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/param_edit.h"
#include "model/preset_record.h"

namespace orv {

constexpr int kSlotCount = 30;
constexpr int kImageSize = 530;
constexpr int kChunkCount = 11;
constexpr int kLastChunk = kChunkCount - 1;  // 10, shorter than the others
constexpr int kChunkSize = 50;
constexpr int kUnitInfoSize = 18;
constexpr int kTransferBufferSize = kChunkCount * kChunkSize;  // 550

inline bool isInput(int ch) {
    return ch >= 0 && ch < kInputCount;
}
inline bool isOutput(int ch) {
    return ch >= kInputCount && ch < kChannelCount;
}
// The channels of ch's kind: inputs 0..1, outputs 2..7.
inline int firstOfKind(int ch) {
    return isInput(ch) ? 0 : kInputCount;
}
inline int lastOfKind(int ch) {
    return isInput(ch) ? kInputCount - 1 : kChannelCount - 1;
}

struct StoredSlot {
    Byte number = 0;                       // preset number 1..30 once uploaded
    std::array<Byte, kImageSize> image{};  // the image as received
};

// The channels an edit of `ch` applies to in `rec`, lowest first (the channel alone when it is
// not linked; nothing for a channel the unit has not). The unit follows the same rule.
std::vector<int> linkGroup(const PresetRecord& rec, int ch);

// The live record `live` as it would be after `e` (its link group included), for judging an
// edit before it is made.
PresetRecord recordAfter(const PresetRecord& live, const ParamEdit& e);
// The live record a stored preset's 530-byte image makes of `live` once recalled.
PresetRecord recordOfImage(const PresetRecord& live, const Byte* image);
// "F00" for the factory preset, "U05" for a stored one.
std::string presetLabel(int preset);

class LUnitControl {
  public:
    LUnitControl();

    PresetRecord live;
    std::array<Byte, kSlotCount> slotUsed{};
    std::array<Byte, kUnitInfoSize> unitInfo{};
    std::array<Byte, kTransferBufferSize> transferBuffer{};
    std::array<StoredSlot, kSlotCount> slots{};

    // Read access by channel number; inputs answer neutral values for output-only fields and
    // channels outside 0..7 answer neutral values for everything.
    std::string channelName(int ch) const;
    std::uint16_t gain(int ch) const;
    bool polarity(int ch) const;
    bool muted(int ch) const;
    std::uint16_t linkMask(int ch) const;
    std::uint16_t delay(int ch) const;
    std::uint16_t matrix(int ch) const;
    GateSettings gate(int ch) const;
    CompSettings comp(int ch) const;
    CrossoverSettings crossover(int ch) const;
    PeqBand band(int ch, int b) const;
    bool bandBypassed(int ch, int b) const;
    bool eqBypassed(int ch) const;
    static PeqBand defaultBand(int ch, int b);

    // The channels an edit of `ch` applies to, lowest first (the channel alone when not linked).
    std::vector<int> group(int ch) const;

    // Setters of the groups that follow links write every channel of the group.
    void setGain(int ch, std::uint16_t v);
    void setPolarity(int ch, bool inverted);
    void setMute(int ch, bool muted);
    void setGate(int ch, const GateSettings& g);
    void setComp(int ch, const CompSettings& c);
    void setDelay(int ch, std::uint16_t samples);
    void setHighPass(int ch, std::uint16_t freq, std::uint8_t slope);
    void setLowPass(int ch, std::uint16_t freq, std::uint8_t slope);
    void setBand(int ch, int b, const PeqBand& band);
    void setBandBypass(int ch, int b, bool bypassed);
    void setEqBypass(int ch, bool bypassed);
    // These apply to the edited channel only.
    void setMatrix(int ch, std::uint16_t v);
    void setChannelName(int ch, std::string_view name);
    void setLinkMask(int ch, std::uint16_t mask);
    void setDelayUnit(std::uint16_t unit);

    // One edit through the setters above (link group included where the kind follows links).
    // Edits for channels, bands or kinds the unit has not are ignored. The test tone is the unit's
    // generator, not part of the stored parameters, so applying it changes nothing here.
    void apply(const ParamEdit& e);
    // The edit that would restore what `e` replaces: same kind, channel and band, today's value.
    ParamEdit current(const ParamEdit& e) const;
    // The channels `e` writes, lowest first; empty for the unit-wide kinds.
    std::vector<int> touched(const ParamEdit& e) const;

    // Copies the processing settings of `src` onto every channel of the group of `dst` (same kind
    // only; names, routing and link masks stay). Returns false when nothing was copied.
    bool copyChannel(int src, int dst);

    // Takes bytes 2..527 of a 530-byte image into the live record; `reserved0` stays.
    void parseImage(const Byte* image);

  private:
    template <typename F>
    void forGroup(int ch, F&& f) {
        for (int c : group(ch)) f(c);
    }
};

}  // namespace orv
