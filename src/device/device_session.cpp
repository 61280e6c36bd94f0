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
    parts_.events = this;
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

// ---------------------------------------------------------------- what the procedures report

void LDeviceSession::linkClosed() {
    // A step still waiting for the unit's parameters ends with what the editor holds.
    if (edits_.unitReported()) screens_.model.HistoryChanged();
}

void LDeviceSession::connectionEnded() {
    // A procedure cut off by the disconnect must not be continued by the first acknowledge of
    // the next connection, nor leave its progress window up.
    transfers_.connectionEnded();
    lock_.connectionEnded();
    screens_.connection.ProgressClose();
    screens_.connection.OnlineChanged(false, "Disconnected");
    screens_.connection.MainWindowEnabled(true);
    levels_.stop();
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

// Which procedure hears each reply code: the one table of them. A level report also ends the
// waits of the transfers (after a preset file, and WhenAllAnswered).
const LDeviceSession::ReplyRoute LDeviceSession::kReplyRoutes[] = {
    {code::kAck, [](LDeviceSession& s, const Bytes&) { s.transfers_.onAcknowledge(); }},
    {code::kIdentify, [](LDeviceSession& s, const Bytes&) { s.connection_.onIdentify(); }},
    {code::kVersion, [](LDeviceSession& s, const Bytes& p) { s.connection_.onVersion(p); }},
    {code::kCurrentPreset,
     [](LDeviceSession& s, const Bytes& p) { s.transfers_.onCurrentPreset(p); }},
    {code::kReadEeprom, [](LDeviceSession& s, const Bytes& p) { s.transfers_.onEeprom(p); }},
    {code::kSlotTable, [](LDeviceSession& s, const Bytes& p) { s.transfers_.onSlotReport(p); }},
    {code::kLiveChunkReply, [](LDeviceSession& s, const Bytes& p) { s.transfers_.onLiveChunk(p); }},
    {code::kDownload, [](LDeviceSession& s, const Bytes& p) { s.transfers_.onDownloadRequest(p); }},
    {code::kReadSlotChunk, [](LDeviceSession& s, const Bytes& p) { s.transfers_.onSlotChunk(p); }},
    {code::kReadName, [](LDeviceSession& s, const Bytes& p) { s.transfers_.onPresetName(p); }},
    {code::kWorkModeQuery, [](LDeviceSession& s, const Bytes& p) { s.connection_.onWorkMode(p); }},
    {code::kPassSubmit, [](LDeviceSession& s, const Bytes& p) { s.lock_.onVerdict(p); }},
    {code::kLevel,
     [](LDeviceSession& s, const Bytes& p) {
         s.levels_.onLevels(p);
         s.transfers_.onLevelReport();
     }},
};

void LDeviceSession::ReplyDispatch(const BSTM& packet) {
    const LCmd reply(packet, true);
    // A run that fails the frame test counts as coming from some other unit.
    if (!reply.valid() || reply.unitId != link_.unitId()) {
        connection_.onOtherUnit(reply.valid() ? reply.unitId : -1);
        return;
    }
    transfers_.onReplyDelivered();
    for (const ReplyRoute& r : kReplyRoutes) {
        if (r.code == reply.code) {
            r.handle(*this, reply.payload);
            return;
        }
    }
    // Any other code continues nothing.
}

}  // namespace orv
