#include "tcp_front.h"

namespace orv::sim {

TcpFront::TcpFront(UnitCore& core, FaultPlan plan, QObject* parent)
    : QObject(parent), core_(core), plan_(std::move(plan)) {
    connect(&server_, &QTcpServer::newConnection, this, &TcpFront::onNewConnection);
}

TcpFront::~TcpFront() {
    session_.reset();
    if (client_) client_->abort();
}

bool TcpFront::listen(const QHostAddress& address, quint16 port, QString& error) {
    if (!address.isLoopback()) {
        error =
            "refusing to listen on " + address.toString() + ": only loopback addresses are served";
        return false;
    }
    if (!server_.listen(address, port)) {
        error = server_.errorString();
        return false;
    }
    return true;
}

void TcpFront::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A client whose connection has already ended is forgotten here rather than later, so an
        // editor that reconnects at once is served.
        if (client_ && client_->state() != QAbstractSocket::ConnectedState) dropClient(client_);
        if (client_) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void TcpFront::serve(QTcpSocket* socket) {
    client_ = socket;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QPointer<QTcpSocket> guard(socket);
    auto write = [guard](const QByteArray& bytes) {
        // A reply that comes due after the editor has gone is dropped: writing to a socket that
        // is no longer connected only makes Qt complain.
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) return;
        guard->write(bytes);
        guard->flush();
    };
    auto close = [this, guard] {
        QMetaObject::invokeMethod(
            this, [this, guard] { dropClient(guard); }, Qt::QueuedConnection);
    };
    auto backlog = [guard]() -> qint64 { return guard ? guard->bytesToWrite() : 0; };
    session_ = std::make_unique<SimSession>(core_, plan_, write, close, backlog);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket != client_) return;
        const QByteArray data = socket->readAll();
        session_->receive(data.constData(), data.size());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, guard] {
        QMetaObject::invokeMethod(
            this, [this, guard] { dropClient(guard); }, Qt::QueuedConnection);
    });
}

void TcpFront::dropClient(QTcpSocket* socket) {
    if (!socket || socket != client_) return;
    session_.reset();
    client_ = nullptr;
    socket->disconnect(this);
    socket->disconnectFromHost();
    socket->deleteLater();
}

}  // namespace orv::sim
