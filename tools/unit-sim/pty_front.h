#pragma once
// The unit's serial port, as a pseudo-terminal: the editor opens the printed device path. When a
// fault plan closes the connection, the terminal is closed for good and the path disappears, as if
// the cable had been pulled. Given several units it is their shared bus: every unit hears every
// packet and answers those for its own ID.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>
#include <vector>

#include "fault_injector.h"
#include "pty_posix.h"
#include "sim_session.h"
#include "unit_core.h"

namespace orv::sim {

class PtyFront : public QObject {
  public:
    PtyFront(UnitCore& core, FaultPlan plan, QObject* parent = nullptr);
    PtyFront(std::vector<UnitCore*> bus, FaultPlan plan, QObject* parent = nullptr);

    bool open(QString& error);
    QString path() const { return QString::fromStdString(pty_.slavePath()); }

  private:
    void onReadable();
    void shutDown();

    std::vector<UnitCore*> bus_;
    FaultPlan plan_;
    PtyEndpoint pty_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<SimSession>> sessions_;
};

}  // namespace orv::sim
