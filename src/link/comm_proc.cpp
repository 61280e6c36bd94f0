/*
 * Runs the shared link core over a serial port. Open checks its arguments and gives the core a
 * factory; the SerialTransport it builds opens the port in start, passes incoming bytes to the
 * worker and writes the packets it is given. Queueing, reply matching and the decision to re-send
 * stay in the core. The reason for a failed start travels back through the shared openError_
 * string.
 */
#include "link/comm_proc.h"

#include "link/link_worker.h"
#include "link/traffic_log.h"

namespace orv {

namespace {

struct SerialSettings {
    QString name;
    qint32 baud;
    QSerialPort::DataBits dataBits;
    QSerialPort::Parity parity;
    QSerialPort::StopBits stopBits;
};

class SerialTransport : public LinkTransport {
  public:
    SerialTransport(SerialSettings s, std::function<TrafficLog*()> log,
                    std::shared_ptr<QString> openError)
        : settings_(std::move(s)), log_(std::move(log)), openError_(std::move(openError)) {}

    bool start(LinkWorker& worker) override {
        port_.setPortName(settings_.name);
        // The chain stops at the first step that fails, so errorString speaks of that step.
        if (!port_.open(QIODevice::ReadWrite) || !port_.setBaudRate(settings_.baud) ||
            !port_.setDataBits(settings_.dataBits) || !port_.setParity(settings_.parity) ||
            !port_.setStopBits(settings_.stopBits)) {
            *openError_ = port_.errorString();
            return false;
        }
        // Bytes buffered earlier are dropped before readyRead is connected, so they are not taken
        // for replies.
        port_.clear();
        // A block may hold part of a packet or several; the core's assembler takes it byte by
        // byte.
        QObject::connect(&port_, &QSerialPort::readyRead, &worker, [this, &worker] {
            const QByteArray data = port_.readAll();
            worker.received(Bytes(data.begin(), data.end()));
        });
        QObject::connect(&port_, &QSerialPort::errorOccurred, &worker,
                         [&worker](QSerialPort::SerialPortError e) {
                             if (isFatal(e)) worker.fail(linkevent::kPortFailed);
                         });
        return true;
    }

    void write(const Bytes& packet, bool resend) override {
        // A serial re-send is not logged; the line is written when a packet is taken to send.
        if (!resend) logLine("COM W ", packet, true);
        port_.write(reinterpret_cast<const char*>(packet.data()), qint64(packet.size()));
    }

    void delivered(const Bytes& packet) override { logLine("COM R ", packet, false); }

  private:
    // A read that fails is a port that has gone (an adapter pulled out, the far end of a
    // pseudo-terminal closed): waiting for the reply timeout would only hide it.
    static bool isFatal(QSerialPort::SerialPortError e) {
        return e == QSerialPort::ResourceError || e == QSerialPort::PermissionError ||
               e == QSerialPort::DeviceNotFoundError || e == QSerialPort::ReadError;
    }

    // The core calls write and delivered with its mutex held, so this must not call anything that
    // locks it; activeLog reads only an atomic pointer.
    void logLine(const char* prefix, const Bytes& packet, bool mask) {
        if (TrafficLog* log = log_())
            log->post(TrafficLog::format(prefix, packet.data(), packet.size(), mask));
    }

    SerialSettings settings_;
    std::function<TrafficLog*()> log_;
    std::shared_ptr<QString> openError_;
    QSerialPort port_;
};

}  // namespace

LCommProc::LCommProc(LinkOwner& owner, std::uint8_t unitId, const LinkTimings& timings)
    : LinkCore(owner, unitId, timings, linkkind::kSerial.core) {}

// Close waits at most closeWaitMs; ~LinkCore then waits without limit for a worker still running.
LCommProc::~LCommProc() {
    Close();
}

bool LCommProc::Open(const QString& portName, qint32 baud, QSerialPort::DataBits dataBits,
                     QSerialPort::Parity parity, QSerialPort::StopBits stopBits) {
    if (baud < linkset::kMinBaud || baud > linkset::kMaxBaud || portName.isEmpty()) return false;
    SerialSettings s{portName, baud, dataBits, parity, stopBits};
    openError_->clear();
    // Passes a factory, not a finished transport, because a QSerialPort belongs to the thread that
    // creates it.
    return openWorker([this, s, error = openError_] {
        return std::make_unique<SerialTransport>(
            s, [this] { return activeLog(); }, error);
    });
}

}  // namespace orv
