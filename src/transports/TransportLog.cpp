#include "transports/TransportLog.h"

#include "transports/Device.h"
#include "transports/VeskUsb_Base.h"

#if __has_include("foundation/log/DebugLog.h")
#include "foundation/log/DebugLog.h"
#define VARDENO_HAS_DEBUG_LOG 1
#endif

void TransportLog(CQN_DebugLog* log, const std::string& line)
{
#ifdef VARDENO_HAS_DEBUG_LOG
    if (log != nullptr)
        log->Printf("%s", line.c_str());
#else
    (void)log;
    (void)line;
#endif
}

void TransportLogBuffered(CQN_DebugLog* log, const std::string& line)
{
#ifdef VARDENO_HAS_DEBUG_LOG
    if (log != nullptr)
        log->PrintfBuffered("%s", line.c_str());
#else
    (void)log;
    (void)line;
#endif
}

void TransportLogRotate(CQN_DebugLog* log)
{
#ifdef VARDENO_HAS_DEBUG_LOG
    if (log != nullptr)
        log->RequestNewName();
#else
    (void)log;
#endif
}

void CQN_Device::LogLine(const std::string& line) const
{
    TransportLog(log_, line);
}

void CQN_Device::LogBuffered(const std::string& line) const
{
    TransportLogBuffered(log_, line);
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
