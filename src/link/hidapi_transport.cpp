/*
 * Passes reads and writes straight to one hidapi handle, which open obtains and the destructor
 * closes, and lists the paths open can take.
 */
#include "link/hidapi_transport.h"

#include <hidapi.h>

#include "link/link_settings.h"

namespace orv {

std::unique_ptr<HidApiTransport> HidApiTransport::open(const std::string& path) {
    hid_device* dev = hid_open_path(path.c_str());
    if (!dev) return nullptr;
    return std::unique_ptr<HidApiTransport>(new HidApiTransport(dev));
}

HidApiTransport::~HidApiTransport() {
    // The reader thread must have finished by now, since a read in progress still uses dev_.
    hid_close(dev_);
}

// hidapi 0.13 does not expose the report descriptor, so the length is the built-in setting.
std::size_t HidApiTransport::outputReportLength() const {
    return linkset::kUsbOutputReportLength;
}

int HidApiTransport::write(const std::uint8_t* report, std::size_t length) {
    return hid_write(dev_, report, length);
}

int HidApiTransport::read(std::uint8_t* buf, std::size_t capacity, int timeoutMs) {
    return hid_read_timeout(dev_, buf, capacity, timeoutMs);
}

std::vector<std::string> enumerateHid(std::uint16_t vendorId, std::uint16_t productId) {
    std::vector<std::string> paths;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (hid_device_info* d = list; d; d = d->next) {
        // hid_enumerate takes an ID of 0 as matching any device, so both IDs are compared again
        // here.
        if (d->vendor_id == vendorId && d->product_id == productId && d->path)
            paths.emplace_back(d->path);
    }
    // Frees the path strings too, which is why they were copied.
    hid_free_enumeration(list);
    return paths;
}

}  // namespace orv
