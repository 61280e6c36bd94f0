#include "link/usb_proc.h"

#include <algorithm>

#include "link/link_worker.h"
#include "link/traffic_log.h"

namespace orv {

namespace {
constexpr std::uint8_t kReportId = 0;
constexpr std::size_t kInputReportCapacity = 128;
constexpr int kReadSliceMs = 50;  // how long a read waits before looking at the stop flag

// "USB W 00  " / "USB R 00  ": direction, the report ID and two blanks, then the packet bytes.
void logReport(TrafficLog* log, const char* prefix, const std::uint8_t* data, std::size_t count,
               bool mask) {
    if (!log) return;
    log->post(QString::fromLatin1(prefix) + TrafficLog::format("", &kReportId, 1, false) +
              QLatin1Char(' ') + TrafficLog::format("", data, count, mask));
}

}  // namespace

LUsbProc::LUsbProc(LinkOwner& owner, std::uint8_t unitId, const LinkTimings& timings)
    : LinkCore(owner, unitId, timings, linkkind::kUsb.core) {}

LUsbProc::~LUsbProc() {
    Close();
}

bool LUsbProc::Open(std::shared_ptr<HidTransport> device) {
    if (!device || isOpen()) return false;
    device_ = std::move(device);
    deviceLost_.store(false);
    if (!openWorker([this] {
            return std::make_unique<ForwardingTransport>(
                [this](const Bytes& p) { writeReport(p); });
        })) {
        device_.reset();
        return false;
    }
    readerStop_.store(false);
    reader_ = std::thread([this] { readLoop(); });
    return true;
}

void LUsbProc::Close() {
    readerStop_.store(true);
    if (reader_.joinable()) reader_.join();
    LinkCore::Close();
    device_.reset();
}

void LUsbProc::readLoop() {
    std::uint8_t buf[kInputReportCapacity];
    while (!readerStop_.load()) {
        const int n = device_->read(buf, sizeof buf, kReadSliceMs);
        if (n > 0) {
            inputReport(buf, std::size_t(n));
        } else if (n < 0) {
            deviceLost_.store(true);
            notify(linkevent::kDeviceRemoved, 0);
            return;
        }
    }
}

// The packet starts at the report's first data byte; its size comes from the length byte but is
// never taken beyond the report (a report too short to hold a length byte is passed whole).
void LUsbProc::inputReport(const std::uint8_t* data, std::size_t size) {
    std::size_t count = size;
    if (size > 4) count = std::min(size, std::size_t(data[4]) + kFrameOverhead);
    logReport(activeLog(), "USB R ", data, count, false);
    postReceived(Bytes(data, data + count));
}

// Worker thread, link lock held.
void LUsbProc::writeReport(const Bytes& packet) {
    if (deviceLost_.load() || !device_) return;
    const std::size_t length = device_->outputReportLength();
    if (packet.size() + 1 > length) return;  // a packet is never split across reports
    Bytes report(length, 0);
    report[0] = kReportId;
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    // Logged before the write, so that the reply's line can never come first.
    logReport(activeLog(), "USB W ", packet.data(), packet.size(), true);
    device_->write(report.data(), report.size());
}

}  // namespace orv
