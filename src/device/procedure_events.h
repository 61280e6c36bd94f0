#pragma once
// What a procedure tells the session it belongs to. The procedures do not call each other: each
// reports what happened, and the session decides what follows, so the order of a session's
// steps is written in one place.

#include "device/transfer_step.h"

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

    // --- the connection
    // The link was closed.
    virtual void linkClosed() = 0;
    // The connection to the unit ended (its state is cleared already).
    virtual void connectionEnded() = 0;
    // The unit reported that its operation lock is on.
    virtual void unitLocked() = 0;

    // --- the transfers
    // A transfer starts: the unit is busy answering it.
    virtual void transferStarting() = 0;
    // A transfer ended and the unit is idle again.
    virtual void transferFinished() = 0;
    // The file dialog after a whole-unit upload closed, and no download follows it.
    virtual void unitFileDialogClosed() = 0;
    // The unit was told to restart (after a whole-unit download): it drops the link.
    virtual void unitRestartOrdered() = 0;

    // --- what a procedure may ask
    // What the transfers wait for.
    virtual TransferStep transferStep() const = 0;
    // Whether the unit on the link has identified itself, and whether it is on line.
    virtual bool unitIdentified() const = 0;
    virtual bool unitOnline() const = 0;

  protected:
    ~ProcedureEvents() = default;
};

}  // namespace orv
