#pragma once
/// Raw USB access for cutters that speak over bulk endpoints (vendor-class
/// interfaces and bridge chips without a kernel driver). The system's access
/// is libusb; tests give a fake. Owned by the process (SystemUsbAccess) or by
/// a test; connections are owned by the transport that opened them.

#include "platform/devices/SystemDevices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One endpoint of the interface a connection claimed.
struct CQN_UsbEndpoint
{
    std::uint8_t address = 0; ///< bit 0x80 set for IN
    bool bulk = false;

    [[nodiscard]] bool IsIn() const { return (address & 0x80) != 0; }
};

/// An open, claimed interface of one USB device.
class CQN_UsbConnection
{
public:
    virtual ~CQN_UsbConnection() = default;
    /// The endpoints of the claimed interface, in descriptor order.
    [[nodiscard]] virtual const std::vector<CQN_UsbEndpoint>& Endpoints() const = 0;
    /// One bulk transfer; `transferred` tells the bytes moved. 0 when it
    /// succeeded, 1 on a time-out, a negative code when it failed (-4: the
    /// device is gone).
    virtual int BulkTransfer(std::uint8_t endpoint, std::uint8_t* data, int length, int& transferred,
                             unsigned timeoutMs) = 0;
};

class CQN_UsbAccess
{
public:
    virtual ~CQN_UsbAccess() = default;
    /// Opens the device and claims its first interface that has a bulk pair
    /// (else its first with a bulk OUT endpoint), taking it over from a kernel
    /// driver. Null on failure, with `error` the reason and `code` the system
    /// error number (EACCES when the system refused permission, ENODEV when
    /// the device has gone).
    [[nodiscard]] virtual std::unique_ptr<CQN_UsbConnection> Open(const CQN_SystemDevice& device,
                                                                  std::string& error, int& code) = 0;
};

/// libusb; when it cannot start, every Open fails.
CQN_UsbAccess& SystemUsbAccess();
