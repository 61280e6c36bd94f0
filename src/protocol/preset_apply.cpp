#include "protocol/preset_apply.h"

#include <string_view>

#include "protocol/commands.h"

namespace orv {

namespace {
std::string_view rawName(const Byte* p, std::size_t width) {
    return {reinterpret_cast<const char*>(p), width};
}
}  // namespace

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec) {
    std::vector<LCmd> out;
    out.push_back(CM_MCS_PRESETNAME(unitId, rawName(rec.bytes.data() + PresetRecord::kPresetName,
                                                     kPresetNameSize)));
    for (int k = 0; k < kInputCount; ++k) {
        const ConstInputRecord in = rec.input(k);
        const auto ch = std::uint8_t(k);
        out.push_back(CM_MCS_CHANNEL_NAME(unitId, ch, rawName(in.data(), kChannelNameSize)));
        out.push_back(CM_MCS_GATE(unitId, ch, in.gate()));
        out.push_back(CM_MCS_GAIN(unitId, ch, in.gain()));
        out.push_back(CM_MCS_POLARITY(unitId, ch, in.phase()));
        out.push_back(CM_MCS_CMD(unitId, code::kLinkMask, ch, std::uint8_t(in.linkMask() & 0xFF)));
    }
    for (int k = 0; k < kOutputCount; ++k) {
        const ConstOutputRecord o = rec.output(k);
        const auto ch = std::uint8_t(k + 2);
        const CrossoverSettings x = o.crossover();
        out.push_back(CM_MCS_CHANNEL_NAME(unitId, ch, rawName(o.data(), kChannelNameSize)));
        out.push_back(CM_MCS_MATRIX(unitId, ch, o.matrix()));
        out.push_back(CM_MCS_HIGH_PASS(unitId, ch, x.lowCutFreq, x.lowCutSlope));
        out.push_back(CM_MCS_LOW_PASS(unitId, ch, x.highCutFreq, x.highCutSlope));
        out.push_back(CM_MCS_COMP(unitId, ch, o.comp()));
        out.push_back(CM_MCS_GAIN(unitId, ch, o.gain()));
        out.push_back(CM_MCS_POLARITY(unitId, ch, o.phase()));
        out.push_back(CM_MCS_DELAY(unitId, ch, o.delay()));
        out.push_back(CM_MCS_CMD(unitId, code::kLinkMask, ch, std::uint8_t(o.linkMask() & 0xFF)));
    }
    for (int k = 0; k < kInputCount; ++k)
        out.push_back(CM_MCS_MUTE(unitId, std::uint8_t(k), (rec.inputMuteMask() >> k) & 1));
    for (int k = 0; k < kOutputCount; ++k)
        out.push_back(CM_MCS_MUTE(unitId, std::uint8_t(k + 2), (rec.outputMuteMask() >> k) & 1));
    for (int k = 0; k < kOutputCount; ++k) {
        const std::uint16_t bypass = rec.bandBypassMask(k);
        for (int b = 0; b < kBandCount; ++b)
            out.push_back(CM_MCS_PEQ(unitId, std::uint8_t(k + 2), std::uint8_t(b),
                                     rec.output(k).band(b), (bypass >> b) & 1));
    }
    return out;
}

}  // namespace orv
