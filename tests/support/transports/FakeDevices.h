#pragma once
/// Fakes of the system's device services for the transport tests, the
/// drivers' tests and the probe: raw USB whose bulk transfers are recorded
/// and answered from a queue, a spooler that records its jobs, Bluetooth
/// whose connections are socket pairs, and FTDI's library as a table of
/// functions over one fake chip.

#include "platform/devices/Bluetooth.h"
#include "platform/devices/Spooler.h"
#include "platform/devices/UsbAccess.h"
#include "transports/Bridges.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Raw USB: every device opens with the same endpoints; OUT transfers are
/// recorded one by one and IN transfers take the next queued reply (a time-out
/// when none is queued).
class CQN_FakeUsbAccess : public CQN_UsbAccess
{
public:
    std::vector<CQN_UsbEndpoint> endpoints{{0x01, true}, {0x81, true}};
    std::vector<std::string> sent;   ///< each OUT transfer
    std::deque<std::string> replies; ///< each IN transfer takes one
    bool deny = false;               ///< refuse permission
    int writeResult = 0;             ///< the answer of every OUT transfer; a negative code fails it
    int opens = 0;

    [[nodiscard]] std::unique_ptr<CQN_UsbConnection> Open(const CQN_SystemDevice& device, std::string& error,
                                                          int& code) override;
};

/// A spooler with named queues that records each finished job.
class CQN_FakeSpooler : public CQN_Spooler
{
public:
    struct Job
    {
        std::string printer;
        std::string title;
        std::string bytes;
        bool finished = false;
    };
    std::vector<std::string> printers;
    std::vector<Job> jobs; ///< in the order they were started
    std::string defaultPrinter;
    CQN_PrinterProperties properties; ///< what every queue reports
    std::vector<CQN_PaperSize> paperSizes; ///< what every queue offers

    [[nodiscard]] std::vector<std::string> ListPrinters() override { return printers; }
    [[nodiscard]] bool HasPrinter(const std::string& printer, std::string& error) override;
    [[nodiscard]] std::unique_ptr<CQN_SpoolerJob>
    StartJob(const std::string& printer, const std::string& title, std::string& error) override;
    [[nodiscard]] std::string DefaultPrinter() override { return defaultPrinter; }
    [[nodiscard]] bool GetProperties(const std::string& printer, CQN_PrinterProperties& out,
                                     std::string& error) override
    {
        if (!HasPrinter(printer, error))
            return false;
        out = properties;
        return true;
    }
    [[nodiscard]] std::vector<CQN_PaperSize> ListPaperSizes(const std::string& printer) override
    {
        std::string error;
        return HasPrinter(printer, error) ? paperSizes : std::vector<CQN_PaperSize>{};
    }
};

/// Bluetooth with fixed peers; a connection is one end of a socket pair whose
/// other end the test reads (FarEnd).
class CQN_FakeBluetoothAccess : public CQN_BluetoothAccess
{
public:
    std::vector<CQN_BluetoothPeer> peers;
    std::vector<std::string> connected; ///< addresses connected to
    ~CQN_FakeBluetoothAccess() override;

    [[nodiscard]] std::vector<CQN_BluetoothPeer> Inquire(std::string& error) override;
    [[nodiscard]] int ConnectSerialPort(const std::string& address, int& error) override;
    /// The test's end of the last connection, or -1.
    [[nodiscard]] int FarEnd() const { return farEnd_; }

private:
    int farEnd_ = -1;
};

/// FTDI's library over fake chips: the calls are recorded as text.
class CQN_FakeFtdiLibrary : public CQN_FtdiLibraryLoader
{
public:
    struct Chip
    {
        Chip(std::uint32_t chipId, std::string text, std::string serialNumber = {},
             std::uint32_t chipFlags = 0, std::uint32_t chipType = 0, std::uint32_t locationId = 0,
             std::int32_t port = -1, std::uint32_t opening = 0)
            : id(chipId), description(std::move(text)), serial(std::move(serialNumber)), flags(chipFlags),
              type(chipType), location(locationId), comPort(port), openStatus(opening)
        {
        }
        std::uint32_t id; ///< vendor << 16 | product
        std::string description;
        std::string serial;
        std::uint32_t flags, type, location;
        std::int32_t comPort;
        std::uint32_t openStatus; ///< what opening it answers
    };
    std::vector<Chip> chips;
    std::uint32_t libraryVersion = 0, driverVersion = 0;
    std::uint32_t listStatus = 0;   ///< what making the device list answers
    std::vector<std::string> calls; ///< "open 0", "baud 9600", "flow 0400 11 13", "timeouts 200 200"...
    std::string written;
    std::uint32_t queued = 0; ///< bytes waiting to be read
    bool present = true;

    CQN_FakeFtdiLibrary();
    /// An older library without the optional entry points.
    void DropOptional();
    ~CQN_FakeFtdiLibrary() override;
    [[nodiscard]] const CQN_FtdiLibrary* Load() override { return present ? &table_ : nullptr; }

private:
    CQN_FtdiLibrary table_;
};
