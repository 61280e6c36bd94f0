#pragma once
// The interface every link kind (serial LCommProc, USB LUsbProc, network LNetProc) offers its
// owner. One packet is in flight at a time; the others wait in the queue. All calls are made on
// the owner's (main) thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/frame.h"

namespace orv {

class TrafficLog;

// Timing values of a link; tests shorten them.
struct LinkTimings {
    std::uint32_t replyTimeoutMs = 800;       // worker wait before a re-send
    int retryLimit = 2;                       // re-sends before a reply timeout is reported
    std::uint32_t idlePollMs = 2000;          // poll when nothing was enqueued for this long
    std::uint32_t pollReplyTimeoutMs = 2000;  // reply timeout set by the idle poll
    std::uint32_t closeWaitMs = 5000;         // Close waits this long for the worker to end
    // Upper bound on every reply timeout, the owner's own choices included (0: none). Tests whose
    // unit stays silent use it so that they wait for a timeout in a fraction of the real time.
    std::uint32_t replyTimeoutCapMs = 0;
    // The clock the time from a request to its reply is read on; tests set their own.
    std::chrono::steady_clock::time_point (*now)() = &std::chrono::steady_clock::now;
};

class LLink {
  public:
    virtual ~LLink() = default;

    // Queues a framed packet, or sends it at once when nothing is in flight. While a packet is in
    // flight, a packet with the same code as the previous one replaces the queued packet of that
    // code, unless forceAppend is set. Dropped when the link is not open.
    virtual void Enqueue(const BSTM& packet, bool forceAppend) = 0;
    // Stops the worker (waiting up to closeWaitMs), empties the queue and releases the port.
    virtual void Close() = 0;
    // Takes effect at the worker's next wait.
    virtual void SetReplyTimeout(std::uint32_t ms) = 0;
    // Addressee of the idle poll (the owner's UnitId).
    virtual void SetUnitId(std::uint8_t id) = 0;
    // Where traffic-log lines go (nullptr: none). The log must outlive the link.
    virtual void SetTrafficLog(TrafficLog* log) = 0;
    // True from a successful Open until Close or the worker ends on an error.
    virtual bool isOpen() const = 0;

    // Inspection: a packet is in flight; the packets waiting, oldest first.
    virtual bool IsBusy() const = 0;
    virtual std::vector<BSTM> QueuedPackets() const = 0;
    // Replies still to come for the packets taken so far: one per waiting packet, and one for the
    // packet in flight until its reply is in (the link stays busy a moment longer, while the
    // owner handles that reply and the next packet is sent).
    virtual std::size_t RepliesDue() const = 0;

    // Set directly by the owner; the worker reads them at its next wait.
    std::atomic<int> RetryLimit{2};     // re-sends before a reply timeout is reported
    std::atomic<int> FreeResends{0};    // re-sends that do not count against RetryLimit
    std::atomic<bool> HoldPoll{false};  // while true the idle poll sends nothing
};

}  // namespace orv
