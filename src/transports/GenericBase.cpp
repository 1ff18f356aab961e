/*
 * Each optional operation answers false without touching its arguments, so a transport that does
 * not override one reports failure and leaves a passed list as it was.
 */
#include "transports/GenericBase.h"

bool CQN_VeskDevice_GenericBase::SetAddress(const CQN_WideString&, std::uint32_t)
{
    return false;
}

bool CQN_VeskDevice_GenericBase::ListUsbPrinterPorts(CQN_DevicePortList&, std::uint32_t, std::int32_t)
{
    return false;
}

bool CQN_VeskDevice_GenericBase::SendJob()
{
    return false;
}

bool CQN_VeskDevice_GenericBase::ApplyTimeouts(const CQN_CommSettings&)
{
    return false;
}

bool CQN_VeskDevice_GenericBase::PrinterQuery(std::int32_t, std::int32_t)
{
    return false;
}
