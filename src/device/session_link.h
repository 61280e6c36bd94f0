#pragma once
// The open link of a session: its kind, the unit ID it addresses, the timings new links get, and
// the one way commands go out. Every procedure of the session sends through it, and every command
// passes the session's send policy there first.

#include <cstdint>
#include <memory>
#include <string>

#include "device/send_policy.h"
#include "link/link.h"
#include "link/link_core.h"

namespace orv {

class LCmd;
class TrafficLog;

enum class LinkKindTag { None, Serial, Usb, Net };

// The stated differences of a link kind; None counts as serial.
const LinkKindProfile& profileOf(LinkKindTag kind);

class SessionLink {
  public:
    SessionLink() = default;
    SessionLink(const SessionLink&) = delete;
    SessionLink& operator=(const SessionLink&) = delete;
    ~SessionLink();

    int unitId() const { return unitId_; }
    std::uint8_t id() const { return std::uint8_t(unitId_); }
    // 1..254; other values are ignored. The open link polls the new ID.
    void setUnitId(int id);

    LLink* get() const { return link_.get(); }
    bool isOpen() const { return link_ && link_->isOpen(); }
    LinkKindTag kind() const { return kind_; }
    // The stated differences of the link kind in use; none in use counts as serial.
    const LinkKindProfile& profile() const;
    // Replies still due on the open link (0 without one).
    std::size_t repliesDue() const;

    // Serialises the record and enqueues it on the open link once the policy lets it go; false
    // (nothing sent) without a link or when the policy refuses it (lastRefusal() says why).
    bool send(const LCmd& record, bool forceAppend);
    // The policy every command passes; null: every command may go. Not owned.
    void setPolicy(const SendPolicy* policy) { policy_ = policy; }
    const std::string& lastRefusal() const { return lastRefusal_; }
    void setReplyTimeout(std::uint32_t ms);

    void install(std::unique_ptr<LLink> link, LinkKindTag kind);
    // Closes the open link; false when there was none.
    bool close();
    void setTrafficLog(TrafficLog* log);

    // Timings used for new links (tests shorten them).
    const LinkTimings& timings() const { return timings_; }
    void setTimings(const LinkTimings& timings) { timings_ = timings; }

  private:
    std::unique_ptr<LLink> link_;
    LinkKindTag kind_ = LinkKindTag::None;
    TrafficLog* log_ = nullptr;
    const SendPolicy* policy_ = nullptr;
    std::string lastRefusal_;
    int unitId_ = 1;
    LinkTimings timings_;
};

}  // namespace orv
