#pragma once
// The USB HID link: one packet per report in each direction, on the shared link core. Input
// reports are read on a reader thread of the link, never on the UI thread.

#include <atomic>
#include <memory>
#include <thread>

#include "link/hid_transport.h"
#include "link/link_core.h"

namespace orv {

// The timings of this link kind (linkkind::kUsb) over the defaults.
inline LinkTimings usbLinkTimings() {
    return linkkind::kUsb.timings();
}

class LUsbProc : public LinkCore {
  public:
    explicit LUsbProc(LinkOwner& owner, std::uint8_t unitId = 1,
                      const LinkTimings& timings = usbLinkTimings());
    ~LUsbProc() override;

    // Takes over an opened device (the unit's HidDevice) and starts the worker. False when the
    // device is null or the link is open already. When the device goes away while the link is
    // open, the owner receives link event kDeviceRemoved; writes are skipped from then on, so an
    // unanswered packet ends in a reply timeout as usual.
    bool Open(std::shared_ptr<HidTransport> device);
    void Close() override;

  private:
    void readLoop();
    void inputReport(const std::uint8_t* data, std::size_t size);
    void writeReport(const Bytes& packet);

    std::shared_ptr<HidTransport> device_;
    std::thread reader_;
    std::atomic<bool> readerStop_{false};
    std::atomic<bool> deviceLost_{false};
};

}  // namespace orv
