#pragma once
/// A TCP client socket to a dotted IPv4 address, as the TCP and print-service
/// transports use it. Connecting and sending wait for the network but end at
/// once on Cancel; a peer that closes the connection is an error, never a
/// signal that ends the program. Owned by its transport.

#include "foundation/text/WideString.h"
#include "platform/time/Clock.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CQN_TCPSocket
{
public:
    CQN_TCPSocket() = default;
    CQN_TCPSocket(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}
    CQN_TCPSocket(const CQN_TCPSocket&) = delete;
    CQN_TCPSocket& operator=(const CQN_TCPSocket&) = delete;
    /// Shuts the sending side and closes.
    ~CQN_TCPSocket();

    bool SetHost(const CQN_WideString& host);
    void SetPort(std::uint16_t port) { port_ = port; }
    [[nodiscard]] const std::string& GetHost() const { return host_; }
    [[nodiscard]] std::uint16_t GetPort() const { return port_; }

    /// Connects to the host and port, closing a socket left by an earlier
    /// attempt. False for a host that is not a dotted IPv4 address, a refused
    /// or unreachable peer, the time-out, or Cancel; `error` holds errno.
    [[nodiscard]] bool Connect(CQN_Clock& clock, const CQN_CancelToken* cancel, Milliseconds timeout,
                               int& error);
    [[nodiscard]] bool IsConnected() const { return fd_ >= 0; }

    /// Sends every byte; `sent` tells how far it came.
    [[nodiscard]] bool SendAll(const std::uint8_t* data, std::size_t length, std::size_t& sent,
                               CQN_Clock& clock, const CQN_CancelToken* cancel, int& error);
    /// One send of at most `length` bytes: the count sent, or -1 on an error.
    [[nodiscard]] long SendSome(const std::uint8_t* data, std::size_t length, CQN_Clock& clock,
                                const CQN_CancelToken* cancel, int& error);
    /// One receive: the count (0 when the peer closed or nothing came before
    /// the time-out), or -1 on an error.
    [[nodiscard]] long Receive(std::uint8_t* buffer, std::size_t capacity, CQN_Clock& clock,
                               const CQN_CancelToken* cancel, Milliseconds timeout, int& error);
    /// Shuts the sending side, so the peer sees the end of the job, and closes.
    void Close();

private:
    std::string host_;
    std::uint16_t port_ = 0;
    int fd_ = -1;
};
