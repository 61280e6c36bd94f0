/*
 * Lets a later start of the program hand over to the copy already running. askRunningCopy has to
 * come first and listen only after it returned false, because listen takes a name in use for a
 * leftover and removes it. The listening side emits raiseRequested when the request word arrives
 * and then drops the connection, which is what the asking side waits for.
 */
#include "ui/shell/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace orv {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    // Key "Orvanta" and user "guest" give "Orvanta-guest"; with neither variable set the key
    // stands alone.
    name_ = user.isEmpty() ? key : key + QLatin1Char('-') + user;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::askRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    // Only a failed connection gives false. Each wait has its own limit, so a silent copy can hold
    // the caller for about three times timeoutMs.
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(timeoutMs);
    // The first copy closes the connection once it has taken the request.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Nobody answered askRunningCopy, so the name is a leftover of a crashed copy.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

void SingleInstance::onConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->readAll().contains(kRaise.trimmed())) return;
            Q_EMIT raiseRequested();
            socket->disconnectFromServer();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SingleInstance::raiseWindow(QWidget* window) {
    if (!window) return;
    // Clears just the minimised bit, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace orv
