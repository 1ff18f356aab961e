/*
 * Carries bytes over one socket object that SetAddress or Open creates. Open settles the address,
 * a path on the port overriding a recorded one, and then connects; Write and Read use that socket
 * and fail without it. A failed Open drops the socket and the recorded address with it, so
 * SetAddress must come again before a retry that relies on it, whereas Close keeps the object.
 */
#include "transports/GenericTcp.h"

#include "transports/TransportLog.h"

#include <charconv>
#include <cstring>

namespace {

/// Splits "host:port" at its first colon; without one the port is `fallback`.
bool SplitAddress(const std::string& path, std::uint32_t fallback, std::string& host, std::uint32_t& port)
{
    const auto colon = path.find(':');
    if (colon == std::string::npos) {
        host = path;
        port = fallback;
        return true;
    }
    host = path.substr(0, colon);
    const char* first = path.data() + colon + 1;
    const char* last = path.data() + path.size();
    const auto [end, ec] = std::from_chars(first, last, port);
    // The whole rest must be a number: "cutter:9100" gives port 9100, while "cutter:" and
    // "cutter:91x" are refused. The 16-bit limit is left to the caller.
    return ec == std::errc() && end == last;
}

} // namespace

bool CQN_VeskDevice_GenericTcp::SetAddress(const CQN_WideString& host, std::uint32_t port)
{
    socket_ = std::make_unique<CQN_TCPSocket>(host.ToUtf8(), static_cast<std::uint16_t>(port));
    return true;
}

bool CQN_VeskDevice_GenericTcp::Open(const CQN_CommSettings& settings)
{
    readTimeout_ = settings.readTotalTimeout;
    if (!socket_ && port_.IsUsable())
        socket_ = std::make_unique<CQN_TCPSocket>();
    if (socket_ && !port_.path.IsEmpty()) {
        std::string host;
        std::uint32_t port = 0;
        // The range is checked before the cast below, for the fallback port as well; 70000 would
        // otherwise turn into port 4464.
        if (!SplitAddress(port_.path.ToUtf8(), settings.tcpPort, host, port) || port > 0xFFFF) {
            socket_.reset();
            TransportLog(log_, "Failed open TCP");
            return false;
        }
        socket_->SetHost(CQN_WideString(host));
        socket_->SetPort(static_cast<std::uint16_t>(port));
    }
    int error = 0;
    if (socket_ && socket_->Connect(Clock(), Cancel(), kConnectTimeout, error))
        return true;
    if (socket_)
        TransportLog(log_, "Opening: " + socket_->GetHost() + ":" + std::to_string(socket_->GetPort()) +
                               "; " + std::strerror(error));
    socket_.reset();
    TransportLog(log_, "Failed open TCP");
    return false;
}

bool CQN_VeskDevice_GenericTcp::Close()
{
    if (!socket_)
        return false;
    socket_->Close();
    return true;
}

bool CQN_VeskDevice_GenericTcp::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    if (!socket_)
        return false;
    std::size_t sent = 0;
    int error = 0;
    const bool ok = socket_->SendAll(data, length, sent, Clock(), Cancel(), error);
    // The count is passed on before the result is looked at, so a send that breaks off after 300
    // of 1000 bytes answers false with 300 written.
    written = static_cast<std::uint32_t>(sent);
    if (!ok)
        TransportLog(log_, "Write TCP Failed: " + std::to_string(length) + ", " + std::to_string(sent) +
                               "; " + std::strerror(error));
    return ok;
}

bool CQN_VeskDevice_GenericTcp::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    if (!socket_)
        return false;
    int error = 0;
    // The wait is the total read time-out taken from the settings of the last Open.
    const long n = socket_->Receive(buffer, capacity, Clock(), Cancel(), Milliseconds(readTimeout_), error);
    if (n < 0)
        return false;
    count = static_cast<std::uint32_t>(n);
    return true;
}
