#pragma once
// What a link needs from the object that owns it (the device session). The owner lives on the
// main thread; every call below arrives on that thread.

#include <QString>
#include <cstdint>

#include "protocol/frame.h"

namespace orv {

// Link event codes passed to LinkOwner::onLinkEvent.
namespace linkevent {
constexpr int kReplyTimeout = 0;   // retries used up, no reply came; value: addressee of the packet
constexpr int kPortFailed = 1;     // the port failed and the worker has ended; value: sender byte
constexpr int kCloseTimeout = 5;   // Close waited and the worker had not ended; value: 0
constexpr int kWaitFailed = 6;     // the worker's wait failed and it has ended; value: addressee
constexpr int kDeviceRemoved = 7;  // the USB device went away while its link was open; value: 0
// Network link; value: the socket's error (QAbstractSocket::SocketError).
constexpr int kConnectionFailed = 8;  // the connection could not be made (refused, unreachable)
constexpr int kConnectionLost = 9;    // the unit closed or reset the connection
// The peer sent so many packets nobody asked for, without the answer, that the link gave up and
// is closed; value: the packets passed over since the last answer.
constexpr int kFlooded = 10;
}  // namespace linkevent

// Why a link passed over a complete packet instead of delivering it.
enum class IgnoredReply {
    Damaged,      // fails the frame or checksum test: the request goes out again at once
    Stale,        // not the answer to the request in flight (an earlier one's, or none at all)
    Malformed,    // the right answer, but not the shape its request expects
    Unconfirmed,  // a data reply held until a second copy agrees with it
};

class LinkOwner {
  public:
    virtual ~LinkOwner() = default;

    // A complete reply, with the milliseconds from sending the packet in flight to its arrival
    // (saturated at UINT32_MAX). Called synchronously: the link's worker waits until this returns
    // (with the link lock released), then sends the next queued packet, so packets enqueued here
    // go out after the reply that caused them. The packet is only valid during the call.
    virtual void onReply(const BSTM& packet, std::uint32_t elapsedMs) = 0;

    // A link event (codes above), posted: it arrives later through the event loop. Events still
    // pending when the link is deleted are dropped, since the owner has forgotten the link then.
    virtual void onLinkEvent(int code, int value) = 0;

    // A complete packet the link did not deliver, and why (the sender is in the packet: a unit
    // with another ID shows there). Posted like link events, and in order with the replies: what
    // was passed over before a reply arrives before it. Owners that do not count these ignore them.
    virtual void onReplyIgnored(IgnoredReply why, const BSTM& packet) {
        (void)why;
        (void)packet;
    }
    // A packet went to the transport; `resend`: again, after a time-out or a reply that was no
    // answer. Posted, in order with the replies.
    virtual void onPacketWritten(const BSTM& packet, bool resend) {
        (void)packet;
        (void)resend;
    }

    // Network link only: the socket started connecting / is connected to `peer` (status texts).
    // Connection failures arrive as link events (kConnectionFailed, kConnectionLost).
    virtual void onNetConnecting() {}
    virtual void onNetConnected(const QString& peer) { (void)peer; }
};

}  // namespace orv
