#pragma once
// The serial link: a QSerialPort living in the link's worker thread, on the shared link core.

#include <QSerialPort>
#include <QString>
#include <memory>

#include "link/link_core.h"
#include "link/link_settings.h"

namespace orv {

class LCommProc : public LinkCore {
  public:
    explicit LCommProc(LinkOwner& owner, std::uint8_t unitId = 1, const LinkTimings& timings = {});
    ~LCommProc() override;

    // Opens `portName` (as QSerialPortInfo names it, e.g. ttyUSB0 or COM3, or a device path such
    // as a pseudo-terminal) with the given line settings; the rest stays as the driver has it.
    // False when the baud rate is outside 1200..128000, the link is open already, or the port
    // cannot be opened or configured.
    bool Open(const QString& portName, qint32 baud = linkset::kSerialBaud,
              QSerialPort::DataBits dataBits = QSerialPort::Data8,
              QSerialPort::Parity parity = QSerialPort::NoParity,
              QSerialPort::StopBits stopBits = QSerialPort::OneStop);

    // Why the last Open failed to open or set up the port, in the system's words (e.g.
    // "Permission denied"); empty when it opened or failed before trying the port.
    QString OpenError() const { return *openError_; }

  private:
    // Written by the link's worker before it reports the start, read after Open has that report.
    std::shared_ptr<QString> openError_ = std::make_shared<QString>();
};

}  // namespace orv
