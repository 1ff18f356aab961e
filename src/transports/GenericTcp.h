#pragma once
/// Cutters with a network interface: a TCP connection to a host and port that
/// carries the machine's bytes both ways. The address is the port's path
/// ("host" or "host:port"; without a port the settings' tcpPort), or, when
/// the path is empty, the host and port that SetAddress recorded.

#include "transports/GenericBase.h"
#include "transports/TcpSocket.h"

#include <memory>

class CQN_VeskDevice_GenericTcp : public CQN_VeskDevice_GenericBase
{
public:
    explicit CQN_VeskDevice_GenericTcp(CQN_TransportOwner* owner) : CQN_VeskDevice_GenericBase(owner) {}

    /// A TCP address is not searched for: false (SetAddress records one).
    [[nodiscard]] bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return false; }
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    /// False when there was no socket.
    bool Close() override;
    /// Sends every byte; false on an error or a closed peer.
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    /// One receive, waiting at most the read time-out; true with 0 when the
    /// peer closed or nothing came.
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool SetAddress(const CQN_WideString& host, std::uint32_t port) override;

    /// How long a connection attempt may take.
    static constexpr Milliseconds kConnectTimeout{10000};

private:
    std::unique_ptr<CQN_TCPSocket> socket_;
    std::uint32_t readTimeout_ = 500;
};
