#pragma once
// The operation lock: setting a password (the unit then drops the link), and unlocking a locked
// unit (the password goes out, and the verdict is looked for every 100 ms, 31 times at most).

#include <QObject>
#include <QTimer>
#include <string>

#include "device/session_parts.h"
#include "protocol/frame.h"

namespace orv {

class LOperationLock : public QObject {
    Q_OBJECT
  public:
    explicit LOperationLock(SessionParts& parts);

    // Sends the new password, then disconnects once it has gone out.
    void setLock(const std::string& password4);
    void submitPassword(const std::string& password4);
    // Gives up the unlock and disconnects.
    void cancelUnlock();
    // The unit's verdict on the last password: 0 refused, 1 accepted, 255 none yet.
    int verdict() const { return verdict_; }
    void onVerdict(const Bytes& payload);
    // The connection ended: an accepted password no longer continues the parameter read. A
    // check still running goes on: the unlock dialog reports its time-out itself.
    void connectionEnded() { tmCmd_.stop(); }

  private:
    void checkVerdict();

    SessionParts& parts_;
    int verdict_ = 255;
    int checkCount_ = 0;
    int lockCloseWaits_ = 0;
    QTimer tmCheck_, tmCmd_, tmLockClose_;
};

}  // namespace orv
