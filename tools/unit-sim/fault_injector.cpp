#include "fault_injector.h"

namespace orv::sim {

namespace {
bool everyNth(int every, int count) {
    return every > 0 && count % every == 0;
}
}  // namespace

ReplyFate FaultInjector::decide(std::uint8_t requestCode, BSTM& packet) {
    if (plan_.silentCodes.count(requestCode)) return {false, false};
    ++produced_;
    if (everyNth(plan_.dropEvery, produced_)) return {false, false};
    if (everyNth(plan_.garbleEvery, produced_) && packet.size() >= 2)
        packet[packet.size() - 2] ^= 0xFF;
    ++sent_;
    return {true, plan_.closeAfter > 0 && sent_ == plan_.closeAfter};
}

}  // namespace orv::sim
