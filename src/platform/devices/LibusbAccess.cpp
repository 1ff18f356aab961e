// Raw USB access through libusb.
#include "platform/devices/UsbAccess.h"

#include <cerrno>
#include <libusb.h>
#include <mutex>

namespace {

/// The system error number behind a libusb error code.
int SystemErrorOf(int result)
{
    switch (result) {
    case LIBUSB_ERROR_ACCESS:
        return EACCES;
    case LIBUSB_ERROR_NO_DEVICE:
        return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND:
        return ENOENT;
    case LIBUSB_ERROR_BUSY:
        return EBUSY;
    case LIBUSB_ERROR_TIMEOUT:
        return ETIMEDOUT;
    case LIBUSB_ERROR_PIPE:
        return EPIPE;
    case LIBUSB_ERROR_INTERRUPTED:
        return EINTR;
    case LIBUSB_ERROR_NO_MEM:
        return ENOMEM;
    case LIBUSB_ERROR_INVALID_PARAM:
        return EINVAL;
    case LIBUSB_ERROR_OVERFLOW:
        return EOVERFLOW;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return EOPNOTSUPP;
    default:
        return EIO;
    }
}

class LibusbConnection final : public CQN_UsbConnection
{
public:
    LibusbConnection(libusb_device_handle* handle, int interfaceNumber,
                     std::vector<CQN_UsbEndpoint> endpoints)
        : handle_(handle), interface_(interfaceNumber), endpoints_(std::move(endpoints))
    {
    }
    ~LibusbConnection() override
    {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);
    }
    const std::vector<CQN_UsbEndpoint>& Endpoints() const override { return endpoints_; }

    int BulkTransfer(std::uint8_t endpoint, std::uint8_t* data, int length, int& transferred,
                     unsigned timeoutMs) override
    {
        transferred = 0;
        const int result = libusb_bulk_transfer(handle_, endpoint, data, length, &transferred, timeoutMs);
        if (result == 0)
            return 0;
        if (result == LIBUSB_ERROR_TIMEOUT)
            return 1;
        return result == LIBUSB_ERROR_NO_DEVICE ? -4 : -1;
    }

private:
    libusb_device_handle* handle_;
    int interface_;
    std::vector<CQN_UsbEndpoint> endpoints_;
};

class Libusb final : public CQN_UsbAccess
{
public:
    ~Libusb() override
    {
        if (context_ != nullptr)
            libusb_exit(context_);
    }

    std::unique_ptr<CQN_UsbConnection> Open(const CQN_SystemDevice& device, std::string& error,
                                            int& code) override
    {
        code = 0;
        if (!Start()) {
            error = "USB access is not available";
            code = EIO;
            return nullptr;
        }
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(context_, &list);
        if (count < 0) {
            error = libusb_error_name(static_cast<int>(count));
            code = SystemErrorOf(static_cast<int>(count));
            return nullptr;
        }
        std::unique_ptr<CQN_UsbConnection> connection;
        error = "device not found";
        code = ENODEV;
        for (ssize_t i = 0; i < count && !connection; ++i) {
            libusb_device* candidate = list[i];
            if (libusb_get_bus_number(candidate) != device.busNumber ||
                libusb_get_device_address(candidate) != device.deviceAddress)
                continue;
            connection = OpenDevice(candidate, error, code);
        }
        libusb_free_device_list(list, 1);
        return connection;
    }

private:
    bool Start()
    {
        std::call_once(started_, [this] {
            if (libusb_init(&context_) != 0)
                context_ = nullptr;
        });
        return context_ != nullptr;
    }

    static std::unique_ptr<CQN_UsbConnection> OpenDevice(libusb_device* device, std::string& error, int& code)
    {
        libusb_config_descriptor* config = nullptr;
        const int described = libusb_get_active_config_descriptor(device, &config);
        if (described != 0 || config == nullptr) {
            error = "no configuration";
            code = described != 0 ? SystemErrorOf(described) : EIO;
            return nullptr;
        }
        // The first interface with a bulk pair; else the first that has at
        // least a bulk OUT pipe, which takes a job but answers nothing.
        int chosen = -1;
        bool paired = false;
        std::vector<CQN_UsbEndpoint> endpoints;
        for (int i = 0; i < config->bNumInterfaces && !paired; ++i) {
            if (config->interface[i].num_altsetting < 1)
                continue;
            const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
            std::vector<CQN_UsbEndpoint> found;
            bool in = false;
            bool out = false;
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                const bool bulk = (ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
                found.push_back({ep.bEndpointAddress, bulk});
                if (bulk && (ep.bEndpointAddress & 0x80) != 0)
                    in = true;
                if (bulk && (ep.bEndpointAddress & 0x80) == 0)
                    out = true;
            }
            if (out && (in || chosen < 0)) {
                chosen = alt.bInterfaceNumber;
                endpoints = std::move(found);
                paired = in;
            }
        }
        libusb_free_config_descriptor(config);
        if (chosen < 0) {
            error = "no interface with a bulk OUT pipe";
            code = EOPNOTSUPP;
            return nullptr;
        }
        libusb_device_handle* handle = nullptr;
        const int opened = libusb_open(device, &handle);
        if (opened != 0) {
            code = SystemErrorOf(opened);
            error = libusb_error_name(opened);
            return nullptr;
        }
        libusb_set_auto_detach_kernel_driver(handle, 1);
        const int claimed = libusb_claim_interface(handle, chosen);
        if (claimed != 0) {
            code = SystemErrorOf(claimed);
            error = libusb_error_name(claimed);
            libusb_close(handle);
            return nullptr;
        }
        code = 0;
        return std::make_unique<LibusbConnection>(handle, chosen, std::move(endpoints));
    }

    libusb_context* context_ = nullptr;
    std::once_flag started_;
};

} // namespace

CQN_UsbAccess& SystemUsbAccess()
{
    static Libusb access;
    return access;
}
