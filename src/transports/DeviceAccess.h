#pragma once
/// The parts of the system that transports reach devices through, gathered so
/// that a test can hand every transport fakes in their place: the device list,
/// raw USB, the print spooler, Bluetooth and the vendor libraries. Borrowed by
/// every transport; the system's set lives for the whole process.

#include "platform/devices/SystemDevices.h"

#include <functional>

class CQN_UsbAccess;
class CQN_Spooler;
class CQN_BluetoothAccess;
class CQN_FtdiLibraryLoader;
class CQN_LocalNetworkServer;

struct CQN_DeviceAccess
{
    CQN_DeviceEnumerator* devices = nullptr;
    CQN_UsbAccess* usb = nullptr;
    CQN_Spooler* spooler = nullptr;
    CQN_BluetoothAccess* bluetooth = nullptr;
    CQN_FtdiLibraryLoader* ftdiLibrary = nullptr;
    /// The companion directory and the print-service browser of the process,
    /// made on first need; either may answer null.
    std::function<CQN_LocalNetworkServer*()> companionDirectory{};
    std::function<CQN_LocalNetworkServer*()> printServiceBrowser{};

    [[nodiscard]] std::vector<CQN_SystemDevice> Enumerate() const
    {
        return devices != nullptr ? devices->Enumerate() : std::vector<CQN_SystemDevice>{};
    }
};

/// The system's devices, libusb, CUPS, BlueZ and the FTDI library loader.
CQN_DeviceAccess& SystemDeviceAccess();
