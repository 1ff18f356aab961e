/*
 * Gathers the check for a missing log in three free functions, through which the device and USB
 * base classes forward their own log_, so callers can log without testing for one. It also closes
 * serial lines for the devices and reports bytes that never went out.
 */
#include "transports/TransportLog.h"

#include "foundation/log/DebugLog.h"
#include "transports/Device.h"
#include "transports/VeskUsb_Base.h"

#include "platform/devices/SerialLine.h"

#include <cstring>
#include <string>

void TransportLog(CQN_DebugLog* log, const std::string& line)
{
    if (log != nullptr)
        log->WriteLine(line);
}

void TransportLogBuffered(CQN_DebugLog* log, const std::string& line)
{
    if (log != nullptr)
        log->BufferLine(line);
}

void TransportLogRotate(CQN_DebugLog* log)
{
    if (log != nullptr && !log->timestamped)
        log->RequestNewName();
}

void CQN_Device::LogLine(const std::string& line) const
{
    TransportLog(log_, line);
}

void CQN_Device::LogBuffered(const std::string& line) const
{
    TransportLogBuffered(log_, line);
}

bool CQN_Device::CloseLine(CQN_SerialLine& line) const
{
    // Closing uses the device's clock and cancel token; the unsent count and the error are read
    // from the line afterwards, for the log.
    if (line.Close(Clock(), Cancel()))
        return true;
    LogLine("Sending failed; " + std::to_string(line.Unsent()) + " bytes were still queued; " +
            std::string(std::strerror(line.LastError())));
    return false;
}

void CQN_VeskUsb_Base::LogLine(const std::string& line) const
{
    TransportLog(log_, line);
}

void CQN_VeskUsb_Base::LogBuffered(const std::string& line) const
{
    TransportLogBuffered(log_, line);
}

void CQN_VeskUsb_Base::RequestLogRotation() const
{
    TransportLogRotate(log_);
}
