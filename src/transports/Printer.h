#pragma once
/// Cutters that present themselves as USB printers: the printer-class node
/// written directly (CQN_VeskDevice_GenericPrinter), or raw jobs sent through
/// the print spooler to a queue (CQN_VeskDevice_GenericPrinterRaw); and the
/// port lists of both for the device scan.

#include "platform/devices/SerialLine.h"
#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"

#include <memory>

class CQN_SpoolerJob;

/// The printer-class node of a USB printer, such as /dev/usb/lp0. The port's
/// name holds the node.
class CQN_VeskDevice_GenericPrinter : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericPrinter(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }
    ~CQN_VeskDevice_GenericPrinter() override;

    /// The first printer-class node of a USB device with the ids (a product
    /// of 0 or below: any product of the vendor).
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool ListUsbPrinterPorts(CQN_DevicePortList& list, std::uint32_t vendorId,
                             std::int32_t productId) override;

private:
    /// The node of the first match, with a log line for each node tried.
    [[nodiscard]] const CQN_SystemDevice* Search(const std::vector<CQN_SystemDevice>& devices,
                                                 std::uint32_t vendorId, std::int32_t productId) const;

    CQN_DeviceAccess& access_;
    CQN_SerialLine node_;
};

/// Raw print jobs named "VESK" on a spooler queue, whose name the port's name
/// holds. One job covers the whole opening, or each write has its own when
/// the settings ask for one document per write.
class CQN_VeskDevice_GenericPrinterRaw : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericPrinterRaw(CQN_TransportOwner* owner, CQN_DeviceAccess& access);
    ~CQN_VeskDevice_GenericPrinterRaw() override;

    /// A queue is chosen by the user, never searched for: false.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    /// Clearing documentPerWrite while open starts the one job of the rest.
    bool SetCommSettings(const CQN_CommSettings& settings) override;
    /// Submits the open job; false when the spooler refused it.
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    /// A spooler gives nothing back: false.
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;

    static constexpr const char* kJobName = "VESK";

private:
    bool StartJob();

    CQN_DeviceAccess& access_;
    std::string printer_; ///< empty while closed
    std::unique_ptr<CQN_SpoolerJob> job_;
};

/// The list's id filter selects printer-class nodes; the first match only, or
/// every match with its instance id. True when the walk ended normally.
bool ListUsbPrinterPortsById(const CQN_DeviceAccess& access, CQN_DevicePortList& list);
bool ListAllUsbPrinterPortsById(const CQN_DeviceAccess& access, CQN_DevicePortList& list);
/// One port per spooler queue, numbered from 1. False when there is none.
bool ListSpoolerPrinterPorts(const CQN_DeviceAccess& access, CQN_DevicePortList& list);
