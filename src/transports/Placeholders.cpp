/*
 * Gives fixed answers for two transports that reach no device: byte counts are set to zero on each
 * read and write, so a caller never sees a stale count beside the failure.
 */
#include "transports/Placeholders.h"

#include <cstdio>

bool CQN_VeskDevice_GenericSummaUsb::Find(std::uint32_t, std::int32_t, const CQN_WideString&)
{
    LogLine("Summa USB library not available");
    return false;
}

bool CQN_VeskDevice_GenericSummaUsb::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    return false;
}

bool CQN_VeskDevice_GenericSummaUsb::Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written)
{
    written = 0;
    return false;
}

bool CQN_VeskDevice_GenericSummaUsb::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}

bool CQN_VeskDevice_GenericIOKit::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Success here means only that the settings were stored; Write and Read still fail afterwards.
    return true;
}

bool CQN_VeskDevice_GenericIOKit::Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written)
{
    written = 0;
    return false;
}

bool CQN_VeskDevice_GenericIOKit::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}

// The ids go only into the log line and do not select anything in the list. They are padded to at
// least four digits: vendor 0x12 with product -1 logs "0012; FFFFFFFF".
bool CQN_VeskDevice_GenericIOKit::FindIOKitDevice(const CQN_DevicePortList& list, std::uint32_t vendorId,
                                                  std::int32_t productId)
{
    char line[64];
    std::snprintf(line, sizeof line, "FindIOKitDevice %04X; %04X", vendorId,
                  static_cast<unsigned>(productId));
    LogLine(line);
    return !list.IsEmpty();
}
