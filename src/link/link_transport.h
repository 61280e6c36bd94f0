#pragma once
// The I/O of one link kind as the shared worker sees it. A transport is created, used and
// destroyed on the link's worker thread only.

#include <functional>
#include <utility>

#include "protocol/frame.h"

namespace orv {

class LinkWorker;

class LinkTransport {
  public:
    virtual ~LinkTransport() = default;
    // Sets up the I/O. Received bytes go to worker.received(), a failed port to worker.fail().
    // Returns false when the port or device cannot be used.
    virtual bool start(LinkWorker& worker) = 0;
    // Writes one packet; `resend` is set for a re-send after a timeout. Called with the link
    // lock held, so a re-send never interleaves with the write of a new packet.
    virtual void write(const Bytes& packet, bool resend) = 0;
    // A complete reply is about to be handed to the owner (link lock held).
    virtual void delivered(const Bytes& packet) { (void)packet; }
};

// A transport that has nothing to set up and hands each packet to `writer`: for the kinds whose
// I/O lives outside the worker (a HID device with its own reader, a socket on the owner's thread).
class ForwardingTransport : public LinkTransport {
  public:
    explicit ForwardingTransport(std::function<void(const Bytes&)> writer)
        : writer_(std::move(writer)) {}
    bool start(LinkWorker&) override { return true; }
    void write(const Bytes& packet, bool) override { writer_(packet); }

  private:
    std::function<void(const Bytes&)> writer_;
};

}  // namespace orv
