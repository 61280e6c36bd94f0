#pragma once
// Keeps track of the unit's HID device by re-enumerating now and then: the last matching device
// enumerated is the one the unit is reached by. Arrival and removal become signals; a USB link
// that is open notices the removal itself as well (its reads fail: link event kDeviceRemoved).

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "link/link_settings.h"

namespace orv {

class HidWatcher : public QObject {
    Q_OBJECT
  public:
    // Paths of the devices carrying the unit's vendor and product ID, in enumeration order.
    using Enumerate = std::function<std::vector<std::string>()>;

    explicit HidWatcher(Enumerate enumerate, int intervalMs = linkset::kUsbEnumerateMs,
                        QObject* parent = nullptr);
    // Watches real devices through hidapi.
    static std::unique_ptr<HidWatcher> forUnit(linkset::UsbId id = {}, QObject* parent = nullptr);

    void start();  // enumerates at once, then every interval
    void stop();
    void enumerateNow();

    // The unit's device, or empty when none is present.
    QString devicePath() const { return path_; }

  Q_SIGNALS:
    void arrived(const QString& path);  // a unit device is now the one held (or replaced it)
    void removed();                     // the held device is gone and no other unit is present

  private:
    Enumerate enumerate_;
    QTimer timer_;
    QString path_;
};

}  // namespace orv
