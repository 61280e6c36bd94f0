#pragma once
// The guard against a second running copy. The first copy listens on a local socket named after
// the product; a later copy connects to it, asks it to restore and raise its window, and ends
// without showing one.

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace orv {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // `key`: the product name ("Orvanta"); the socket name adds the user so that two users of one
    // machine do not see each other's copy.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a running copy answered and has been asked to come to the front.
    bool askRunningCopy(int timeoutMs = 1000);
    // Becomes the running copy: later copies reach this one (raiseRequested). A socket left
    // behind by a copy that crashed is removed first.
    bool listen();
    QString socketName() const { return name_; }

    // Restores `window` if it is minimised, shows it and brings it to the front.
    static void raiseWindow(QWidget* window);

  Q_SIGNALS:
    void raiseRequested();

  private:
    void onConnection();
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace orv
