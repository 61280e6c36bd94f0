#pragma once
// The worker side of a link: one thread with its own event loop, owning the transport, the frame
// assembler and the reply-timeout timer (restarted at every wait, as the port wait of a classic
// worker loop would be). Send and received-data requests arrive as queued calls.

#include <QObject>
#include <QThread>
#include <QTimer>
#include <future>
#include <memory>

#include "link/link_core.h"
#include "link/link_transport.h"
#include "link/thread_handover.h"

namespace orv {

class LinkWorker : public HandoverTarget<QObject> {
    Q_OBJECT
  public:
    LinkWorker(LinkCore& core, std::unique_ptr<LinkTransport> transport, bool minimumNine);
    ~LinkWorker() override;

    bool start();

    // Worker thread: bytes read from the port; the port failed (the worker ends).
    void received(const Bytes& bytes);
    void fail(int code);

    // Any thread: the send event.
    void signalSend();
    // Any thread: received bytes from a thread that is not the worker's.
    void post(Bytes bytes);

    LinkTransport& transport() { return *transport_; }
    FrameAssembler& assembler() { return assembler_; }
    void restartWait();

  private:
    LinkCore& core_;
    std::unique_ptr<LinkTransport> transport_;
    FrameAssembler assembler_;
    QTimer timer_;
};

class LinkThread : public QThread {
    Q_OBJECT
  public:
    LinkThread(LinkCore& core, LinkCore::TransportFactory factory, bool minimumNine);
    std::future<bool> started() { return started_.get_future(); }

  protected:
    void run() override;

  private:
    LinkCore& core_;
    LinkCore::TransportFactory factory_;
    bool minimumNine_;
    std::promise<bool> started_;
};

}  // namespace orv
