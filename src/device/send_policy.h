#pragma once
// What may go to the unit. Every command a session sends passes its policy on the way out, so a
// rule on what must never reach a unit (a speaker's protection, say) has one place to live.

#include <string>

namespace orv {

class LCmd;

class SendPolicy {
  public:
    virtual ~SendPolicy() = default;
    // Empty when `record` may go; otherwise why not, in words the user is shown.
    virtual std::string refusal(const LCmd& record) const = 0;
};

}  // namespace orv
