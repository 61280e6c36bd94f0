#pragma once
// Level polling: while on line and idle, the unit is asked for its levels every 300 ms and the
// meters show them.

#include <QObject>
#include <QTimer>

#include "device/session_parts.h"
#include "protocol/frame.h"

namespace orv {

class LLevelPolling : public QObject {
    Q_OBJECT
  public:
    explicit LLevelPolling(SessionParts& parts);

    // When disabled, polling never starts (a caller that shows no meters).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    void start();
    void stop();  // also resets the meters
    // Starts again after a short pause (after a file dialog of a transfer).
    void restartSoon() { tmLevelRestart_.start(); }
    bool running() const { return tmInLevelDet_.isActive(); }
    // A level report arrived: the meters show it.
    void onLevels(const Bytes& payload);

  private:
    SessionParts& parts_;
    bool enabled_ = true;
    QTimer tmInLevelDet_, tmLevelRestart_;
};

}  // namespace orv
