/*
 * Passes the driver's traffic to `connection`, testing the pointer before each use, so a missing
 * holder makes opening, reading and searching fail and leaves a write count of zero. The text side
 * is separate: BuildInitText replaces `genericText` and AppendEndText adds to it, so the init text
 * must be built first.
 */
#include "drivers/hpgl/DeviceHpglGeneric.h"

#include "cutters/CutterSettings.h"
#include "transports/VeskUsb_Base.h"

#include <fmt/format.h>

CQN_VeskDeviceHpglGeneric::CQN_VeskDeviceHpglGeneric(CQN_VeskCutter& brand, CQN_Clock& c,
                                                     std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    genericText.reserve(1024);
    connected = false;
}

bool CQN_VeskDeviceHpglGeneric::SetConnectionIds(const ConnectionIds& ids)
{
    connectionIds = ids;
    return true;
}

bool CQN_VeskDeviceHpglGeneric::OpenConnection()
{
    const CQN_VeskCutterSettings* model = Model();
    return connection && model && connection->Open(model->comm);
}

bool CQN_VeskDeviceHpglGeneric::DropConnection()
{
    connected = false;
    return connection ? connection->CloseTransport() : true;
}

bool CQN_VeskDeviceHpglGeneric::WriteBytes(const std::uint8_t* data, std::uint32_t length,
                                           std::uint32_t& written)
{
    written = 0;
    if (connection)
        (void)connection->Write(data, length, written);
    return false;
}

bool CQN_VeskDeviceHpglGeneric::ReadBytes(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    return connection && connection->Read(buffer, capacity, count);
}

std::int32_t CQN_VeskDeviceHpglGeneric::BuildInitText()
{
    const CQN_VeskCutterSettings* model = Model();
    // With speed 30 and force 80 this gives "IN;SP1;US30;VS30;FS80;" and a length of 22; otherwise
    // the seven-character text leaves speed and force out.
    if (model && model->use_softsp)
        genericText = fmt::format("IN;SP1;US{};VS{};FS{};", speed, speed, force);
    else
        genericText = "IN;SP1;";
    return static_cast<std::int32_t>(genericText.size());
}

void CQN_VeskDeviceHpglGeneric::AppendEndText()
{
    genericText += "!PG;PA;PU0,0;";
}

bool CQN_VeskDeviceHpglGeneric::Release()
{
    // The base release runs before the connection is dropped, and its result alone reaches the
    // caller.
    const bool released = CQN_VeskDeviceHpgl::Release();
    (void)DropConnection();
    return released;
}

bool CQN_VeskDeviceHpglGeneric::FindDevice()
{
    if (!connection)
        return false;
    // Clock and log are handed over first, so the search itself already has them.
    connection->SetClock(clock);
    connection->SetLog(log);
    return connection->FindDevice(Owner());
}
