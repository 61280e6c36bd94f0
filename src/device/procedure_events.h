#pragma once
// What a procedure tells the session it belongs to. The procedures do not call each other: each
// reports what happened, and the session decides what follows, so the order of a session's
// steps is written in one place.

namespace orv {

class ProcedureEvents {
  public:
    // --- the operation lock
    // A new password is about to go out: the unit drops the link after it.
    virtual void lockPasswordSending() = 0;
    // The new password has gone out (or the wait for it ended).
    virtual void lockPasswordSent() = 0;
    // The user gave up unlocking, or the unit never gave its verdict.
    virtual void unlockAbandoned() = 0;

  protected:
    ~ProcedureEvents() = default;
};

}  // namespace orv
