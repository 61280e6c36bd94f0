/*
 * Turns one edit into at most one command record, with a flag that says whether the packet may be
 * merged in the queue. commandFor calls mapped, which tests the channel or band against the edit's
 * kind and builds the record, and then lets the edit's own queued mark raise the flag. Nothing is
 * sent and no state is kept here, so the result depends on the arguments alone.
 */
#include "protocol/edit_command.h"

#include "protocol/commands.h"

namespace orv {

namespace {
bool inputChannel(int ch) {
    return ch >= 0 && ch < kInputCount;
}
// Inputs and outputs share one numbering, with the outputs directly after the inputs.
bool outputChannel(int ch) {
    return ch >= kInputCount && ch < kChannelCount;
}
bool anyChannel(int ch) {
    return ch >= 0 && ch < kChannelCount;
}

std::optional<EditCommand> mapped(std::uint8_t unitId, const ParamEdit& e) {
    // The cast wraps: channel -1 becomes 255. So the range tests look at e.channel itself, and ch
    // is used only in cases that have passed one.
    const auto ch = std::uint8_t(e.channel);
    const bool out = outputChannel(e.channel);
    switch (e.kind) {
        case ParamKind::Gain:
            if (!anyChannel(e.channel)) return std::nullopt;
            return EditCommand{CM_MCS_GAIN(unitId, ch, e.value), false};
        case ParamKind::Mute:
            if (!anyChannel(e.channel)) return std::nullopt;
            return EditCommand{CM_MCS_MUTE(unitId, ch, e.value), false};
        case ParamKind::Polarity:
            if (!anyChannel(e.channel)) return std::nullopt;
            return EditCommand{CM_MCS_POLARITY(unitId, ch, e.value), false};
        case ParamKind::Gate:
            if (!inputChannel(e.channel)) return std::nullopt;
            return EditCommand{CM_MCS_GATE(unitId, ch, e.gate), false};
        case ParamKind::Comp:
            if (!out) return std::nullopt;
            return EditCommand{CM_MCS_COMP(unitId, ch, e.comp), false};
        case ParamKind::Delay:
            if (!out) return std::nullopt;
            return EditCommand{CM_MCS_DELAY(unitId, ch, e.value), false};
        // Concerns the unit as a whole, so e.channel is neither tested nor sent.
        case ParamKind::DelayUnit:
            return EditCommand{CM_MCS_DELAYUNIT(unitId, std::uint8_t(e.value)), false};
        case ParamKind::Matrix:
            if (!out) return std::nullopt;
            return EditCommand{CM_MCS_MATRIX(unitId, ch, e.value), false};
        case ParamKind::HighPass:
            if (!out) return std::nullopt;
            return EditCommand{CM_MCS_HIGH_PASS(unitId, ch, e.value, e.extra), false};
        case ParamKind::LowPass:
            if (!out) return std::nullopt;
            return EditCommand{CM_MCS_LOW_PASS(unitId, ch, e.value, e.extra), false};
        case ParamKind::Band:
            // The band is tested as an int before it is narrowed; band 256 would otherwise wrap to
            // 0 and change the wrong band.
            if (!out || e.band < 0 || e.band >= kBandCount) return std::nullopt;
            return EditCommand{CM_MCS_PEQ(unitId, ch, std::uint8_t(e.band), e.peq, e.extra != 0),
                               e.dragged};
        case ParamKind::EqBypass:
            if (!out) return std::nullopt;
            return EditCommand{CM_MCS_CMD(unitId, code::kEqBypass, ch, e.value ? 1 : 0), false};
        case ParamKind::ChannelName:
            if (!anyChannel(e.channel)) return std::nullopt;
            return EditCommand{CM_MCS_CHANNEL_NAME(unitId, ch, e.text), true};
        case ParamKind::LinkMask:
            if (!anyChannel(e.channel)) return std::nullopt;
            // Only the low eight bits travel: 0x1FF is sent as 0xFF.
            return EditCommand{
                CM_MCS_CMD(unitId, code::kLinkMask, ch, std::uint8_t(e.value & 0xFF)), true};
        case ParamKind::PresetName:
            return EditCommand{CM_MCS_PRESETNAME(unitId, e.text), true};
        case ParamKind::TestTone:
            return EditCommand{
                CM_MCS_WORK_MODE(unitId, std::uint8_t(e.value), std::uint8_t(e.extra)), true};
    }
    // Reached only when e.kind holds none of the values above, since every case returns.
    return std::nullopt;
}

}  // namespace

std::optional<EditCommand> commandFor(std::uint8_t unitId, const ParamEdit& e) {
    std::optional<EditCommand> c = mapped(unitId, e);
    // queued can only raise the flag. An edit without it keeps what mapped chose, so names and
    // link masks are still appended.
    if (c && e.queued) c->forceAppend = true;
    return c;
}

}  // namespace orv
