/*
 * Owns the link from install to close and stands between the procedures and the link object, so
 * that most calls simply do nothing, or return false or 0, while there is none. The unit ID, the
 * policy and the log pointer are kept here and outlast a closed link.
 */
#include "device/session_link.h"

#include "protocol/commands.h"

namespace orv {

SessionLink::~SessionLink() {
    close();
}

void SessionLink::setUnitId(int id) {
    if (id < 1 || id > 254) return;
    unitId_ = id;
    if (link_) link_->SetUnitId(std::uint8_t(id));
}

const LinkKindProfile& profileOf(LinkKindTag kind) {
    switch (kind) {
        case LinkKindTag::Usb:
            return linkkind::kUsb;
        case LinkKindTag::Net:
            return linkkind::kNet;
        default:
            return linkkind::kSerial;
    }
}

const LinkKindProfile& SessionLink::profile() const {
    return profileOf(kind_);
}

std::size_t SessionLink::repliesDue() const {
    return link_ ? link_->RepliesDue() : 0;
}

bool SessionLink::send(const LCmd& record, bool forceAppend) {
    if (!isOpen()) return false;
    if (policy_) {
        std::string why = policy_->refusal(record);
        if (!why.empty()) {
            // Kept until the next refusal; a later command that passes does not clear it.
            lastRefusal_ = std::move(why);
            return false;
        }
    }
    link_->Enqueue(record.ToBytes(1), forceAppend);
    return true;
}

void SessionLink::setReplyTimeout(std::uint32_t ms) {
    if (link_) link_->SetReplyTimeout(ms);
}

void SessionLink::install(std::unique_ptr<LLink> link, LinkKindTag kind) {
    link_ = std::move(link);
    kind_ = kind;
    // A log set before this link existed reaches it here. `link` must not be null then.
    if (log_) link_->SetTrafficLog(log_);
}

bool SessionLink::close() {
    if (!link_) return false;
    link_->Close();
    link_.reset();
    kind_ = LinkKindTag::None;
    return true;
}

void SessionLink::setTrafficLog(TrafficLog* log) {
    log_ = log;
    if (link_) link_->SetTrafficLog(log);
}

}  // namespace orv
