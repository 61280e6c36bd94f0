#pragma once
// The faults a test can ask the simulator to inject into its replies, and the counting that
// decides which reply each one hits. Counts start again with every new connection.

#include <cstdint>
#include <optional>
#include <random>
#include <set>

#include "protocol/frame.h"

namespace orv::sim {

struct FaultPlan {
    std::set<std::uint8_t> silentCodes;  // requests carried out but never answered
    int dropEvery = 0;                   // every Nth reply is not sent (0: never)
    int garbleEvery = 0;                 // every Nth reply is sent corrupted (0: never)
    bool split = false;                  // each reply goes out in two writes with a pause between
    bool splitBytes = false;             // each reply goes out one byte per write, a pause between
    int latencyMs = 0;                   // each reply waits this long before it goes out
    int closeAfter = 0;                  // the connection closes after this many replies (0: never)
    bool duplicate = false;              // every reply goes out twice
    // Each reply goes out in pieces of piecesMin..piecesMax bytes (pseudo-random lengths, the
    // same on every run; the last piece holds what is left), a short pause between (0: whole).
    int piecesMin = 0, piecesMax = 0;
    bool flood = false;    // once the faults start, frames nobody asked for go out without pause
    int flipBitEvery = 0;  // every Nth reply has one data bit flipped (0: never)
    std::set<std::uint8_t> ackOnlyCodes;  // these requests get a plain acknowledge instead
    bool ackOnlyAll = false;              // every request gets a plain acknowledge instead
    int randomCodeEvery = 0;              // every Nth reply carries a wrong command byte (0: never)
    bool oddChecksum = false;             // checksums leave out the DLE STX and DLE ETX pairs
    bool ownChecksum = false;             // checksums are the byte sum, a rule the editor lacks
    int shortEvery = 0;                   // every Nth reply loses its last payload byte (0: never)
    int junkBefore = 0;                   // bytes of noise (never 0x10) before every reply
    std::optional<std::uint8_t> sender;   // sender byte of every reply instead of the unit ID
    // The faults above start with the first request of this code (per connection); until then
    // the unit answers as it should. None: from the first request on.
    std::optional<std::uint8_t> faultsFrom;
    // Once started, the faults end with the first request of this code (none: never).
    std::optional<std::uint8_t> faultsUntil;
};

struct ReplyFate {
    bool send = true;
    bool closeAfter = false;  // close the connection once this reply has gone out
    int copies = 1;           // how often the reply goes out
};

class FaultInjector {
  public:
    explicit FaultInjector(FaultPlan plan = {}) : plan_(std::move(plan)) {}

    const FaultPlan& plan() const { return plan_; }

    // Every request passes here first: the one that starts the faults arms them.
    void request(std::uint8_t requestCode) {
        if (armed_ && plan_.faultsUntil == requestCode) {
            armed_ = false;
            ended_ = true;
        }
        if (!ended_ && (!plan_.faultsFrom || *plan_.faultsFrom == requestCode)) armed_ = true;
    }
    // True once the faults apply to this connection.
    bool armed() const { return armed_; }

    // True when the request gets a plain acknowledge instead of its reply.
    bool acknowledgeOnly(std::uint8_t requestCode) const {
        return armed_ && (plan_.ackOnlyAll || plan_.ackOnlyCodes.count(requestCode) > 0);
    }

    // What happens to the reply to a request with `requestCode`. A garbled reply has its closing
    // ETX byte inverted: the length byte stays right, so the stream stays in step, but the frame
    // test fails. A flipped bit leaves the checksum as it was, so only the checksum test finds
    // it. A wrong command byte comes with a checksum that fits it.
    ReplyFate decide(std::uint8_t requestCode, BSTM& packet);

    void restart() {
        produced_ = sent_ = 0;
        armed_ = !plan_.faultsFrom;
        ended_ = false;
    }

  private:
    FaultPlan plan_;
    int produced_ = 0;
    int sent_ = 0;
    bool armed_ = !plan_.faultsFrom;
    bool ended_ = false;
    std::minstd_rand random_{9761};  // the same "random" codes on every run
};

}  // namespace orv::sim
