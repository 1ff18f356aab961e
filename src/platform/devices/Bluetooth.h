#pragma once
/// Classic Bluetooth as the Bluetooth transports use it: a device inquiry
/// that reports the names of nearby devices, and a serial-port (RFCOMM)
/// connection to one of them. The system's access is BlueZ; a computer
/// without an adapter finds nothing. Tests give a fake whose connections are
/// socket pairs.

#include <cstdint>
#include <string>
#include <vector>

struct CQN_BluetoothPeer
{
    std::string address; ///< "AA:BB:CC:DD:EE:FF"
    std::string name;
    std::uint32_t deviceClass = 0; ///< the 24-bit class of device the inquiry answered
};

class CQN_BluetoothAccess
{
public:
    virtual ~CQN_BluetoothAccess() = default;
    /// The devices in range with their names; empty, with a reason, when
    /// there is no adapter or the inquiry failed.
    [[nodiscard]] virtual std::vector<CQN_BluetoothPeer> Inquire(std::string& error) = 0;
    /// A connected stream socket to the device's serial port service, or -1
    /// with `error` holding errno. The caller owns the descriptor.
    [[nodiscard]] virtual int ConnectSerialPort(const std::string& address, int& error) = 0;
};

CQN_BluetoothAccess& SystemBluetoothAccess();
