#pragma once
// The unit's network port: a TCP server on a loopback address that serves one editor at a time.
// A second editor that connects while the first is still connected is closed at once.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "fault_injector.h"
#include "sim_session.h"
#include "unit_core.h"

namespace orv::sim {

class TcpFront : public QObject {
  public:
    TcpFront(UnitCore& core, FaultPlan plan, QObject* parent = nullptr);
    ~TcpFront() override;

    // Refuses any address that is not a loopback address.
    bool listen(const QHostAddress& address, quint16 port, QString& error);
    quint16 port() const { return server_.serverPort(); }

  private:
    void onNewConnection();
    void serve(QTcpSocket* socket);
    void dropClient(QTcpSocket* socket);

    UnitCore& core_;
    FaultPlan plan_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    std::unique_ptr<SimSession> session_;
};

}  // namespace orv::sim
