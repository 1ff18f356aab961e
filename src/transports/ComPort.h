#pragma once
/// Cutters on a serial line (a real serial port or a USB-serial bridge without
/// a vendor library) and on a parallel port, and the searches over the
/// system's serial lines that several transports share.
///
/// Serial ports keep their classic numbers (see SerialPortNumber) and, in the
/// port's path, the device node, so that a saved port finds its device again.

#include "platform/devices/SerialLine.h"
#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"

#include <optional>

/// One serial line that a search accepted: its port number and its device.
struct CQN_ComPortEntry
{
    int number = 0;
    CQN_SystemDevice device;
};

/// The present serial lines that carry a port number, in number order.
[[nodiscard]] std::vector<CQN_ComPortEntry> EnumerateComPorts(const CQN_DeviceAccess& access);
/// The first line whose identity text holds "vid_%04x&pid_%04x" or
/// "vid_%04x+pid_%04x"; with `ampersandOnly`, only the first form.
[[nodiscard]] std::optional<CQN_ComPortEntry> FindComPortById(const CQN_DeviceAccess& access,
                                                              std::uint32_t vendorId, std::int32_t productId,
                                                              bool ampersandOnly = false);
/// The first line whose description holds the lower-case text. The
/// descriptions that another system gives its drivers' ports ("usb serial
/// port", "cp210x usb to uart", "serial over bluetooth") name the kernel
/// driver of the line here.
[[nodiscard]] std::optional<CQN_ComPortEntry> FindComPortByDescription(const CQN_DeviceAccess& access,
                                                                       std::string_view lowerText);
/// Whether one line answers that search.
[[nodiscard]] bool ComPortDescriptionMatches(const CQN_SystemDevice& device, std::string_view lowerText);
/// Names entry n of the list (counted from 1) after the present serial port n,
/// for the ports numbered below 100. Always true.
bool FillComPortDescriptions(const CQN_DeviceAccess& access, CQN_DevicePortList& list);

/// The node a serial port record opens: its path when set, else its number's node.
[[nodiscard]] std::string SerialNodeOfPort(const CQN_DevicePort& port);
/// Fills a port record from a found line: number, node and the name given.
void FillPortFromLine(CQN_DevicePort& port, const CQN_ComPortEntry& entry, const std::string& name);
/// "Opening: %s", then the lines of LogOpenError.
void LogOpenFailure(const CQN_Device& device, const std::string& node, int error);
/// "Opening failed; %d" with the system error number and, where it helps,
/// whether the system refused permission, found no such device or has it in use.
void LogOpenError(const CQN_Device& device, const std::string& node, int error);

/// The line settings of the cutter model mapped onto a serial line the way
/// the serial-port transport applies them.
[[nodiscard]] CQN_SerialLine::Settings ComLineSettings(const CQN_CommSettings& settings);
[[nodiscard]] CQN_SerialLine::Timeouts TimeoutsOf(const CQN_CommSettings& settings);

class CQN_VeskDevice_GenericComIO : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericComIO(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }
    ~CQN_VeskDevice_GenericComIO() override;

    /// The serial line of the USB device with the ids (text not consulted).
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;

    [[nodiscard]] const CQN_SerialLine& Line() const { return line_; }

protected:
    CQN_DeviceAccess& access_;
    CQN_SerialLine line_;
};

class CQN_VeskDevice_GenericLptIO : public CQN_VeskDevice_GenericBase
{
public:
    explicit CQN_VeskDevice_GenericLptIO(CQN_TransportOwner* owner) : CQN_VeskDevice_GenericBase(owner) {}
    ~CQN_VeskDevice_GenericLptIO() override;

    /// A parallel port is not searched for: true.
    [[nodiscard]] bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return true; }
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;

private:
    CQN_SerialLine line_;
};
