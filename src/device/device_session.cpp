#include "device/device_session.h"

#include "protocol/commands.h"

namespace orv {

LDeviceSession::LDeviceSession(LUnitControl& model, const SessionScreens& screens, QObject* parent)
    : QObject(parent),
      model_(model),
      screens_(screens),
      parts_{model, screens_, link_},
      edits_(parts_),
      levels_(parts_),
      lock_(parts_),
      transfers_(parts_, lists_),
      connection_(parts_) {
    parts_.owner = this;
    parts_.connection = &connection_;
    parts_.transfers = &transfers_;
    parts_.levels = &levels_;
    parts_.lock = &lock_;
    parts_.edits = &edits_;
}

LDeviceSession::~LDeviceSession() {
    connection_.closeLink();
}

void LDeviceSession::PageSwitched() {
    if (link_.kind() == LinkKindTag::Serial && link_.get()) link_.get()->FreeResends.store(1);
}

void LDeviceSession::onNetConnecting() {
    parts_.screens.connection.NetStatus("Network Connecting");
}

void LDeviceSession::onNetConnected(const QString& peer) {
    parts_.screens.connection.NetStatus("Connecting IP:" + peer.toStdString());
}

// ---------------------------------------------------------------- replies and link events

void LDeviceSession::onReply(const BSTM& packet, std::uint32_t) {
    checkSender(packet);
    ReplyDispatch(packet);
    Q_EMIT replyHandled();
}

void LDeviceSession::onLinkEvent(int code, int value) {
    connection_.onLinkEvent(code, value);
}

void LDeviceSession::onReplyIgnored(IgnoredReply why, const BSTM& packet) {
    checkSender(packet);
    Q_EMIT replyIgnored(why);
}

void LDeviceSession::onPacketWritten(const BSTM& packet, bool resend) {
    Q_EMIT packetWritten(packet, resend);
}

// A damaged packet may still be framed well enough to name its sender.
void LDeviceSession::checkSender(const BSTM& packet) {
    const LCmd cmd(packet, true);
    if (cmd.valid() && cmd.unitId != link_.unitId()) Q_EMIT otherUnitAnswered(cmd.unitId);
}

void LDeviceSession::ReplyDispatch(const BSTM& packet) {
    const LCmd reply(packet, true);
    // A run that fails the frame test counts as coming from some other unit.
    if (!reply.valid() || reply.unitId != link_.unitId()) {
        connection_.onOtherUnit(reply.valid() ? reply.unitId : -1);
        return;
    }
    transfers_.onReplyDelivered();
    const Bytes& p = reply.payload;
    switch (reply.code) {
        case code::kAck:
            transfers_.onAcknowledge();
            break;
        case code::kIdentify:
            connection_.onIdentify();
            break;
        case code::kVersion:
            connection_.onVersion(p);
            break;
        case code::kCurrentPreset:
            transfers_.onCurrentPreset(p);
            break;
        case code::kReadEeprom:
            transfers_.onEeprom(p);
            break;
        case code::kSlotTable:
            transfers_.onSlotReport(p);
            break;
        case code::kLiveChunkReply:
            transfers_.onLiveChunk(p);
            break;
        case code::kDownload:
            transfers_.onDownloadRequest(p);
            break;
        case code::kReadSlotChunk:
            transfers_.onSlotChunk(p);
            break;
        case code::kReadName:
            transfers_.onPresetName(p);
            break;
        case code::kWorkModeQuery:
            connection_.onWorkMode(p);
            break;
        case code::kPassSubmit:
            lock_.onVerdict(p);
            break;
        case code::kLevel:
            levels_.onLevels(p);
            transfers_.onLevelReport();
            break;
        default:
            break;
    }
}

}  // namespace orv
