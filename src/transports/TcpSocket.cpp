/*
 * Runs a non-blocking IPv4 socket behind calls that appear to block: each operation is tried first
 * and, when the system reports it would block, waits in WaitForDescriptor, which also watches the
 * cancel token. Failures come back as errno values in `error`, with ETIMEDOUT and ECANCELED
 * standing for the two ways a wait can be cut short. fd_ is set only after a connection is
 * established, so sending and receiving before Connect or after Close yield ENOTCONN.
 */
#include "transports/TcpSocket.h"

#include "platform/devices/Wait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CQN_TCPSocket::~CQN_TCPSocket()
{
    Close();
}

bool CQN_TCPSocket::SetHost(const CQN_WideString& host)
{
    host_ = host.ToUtf8();
    return true;
}

void CQN_TCPSocket::Close()
{
    // Makes a second Close harmless, which matters because Connect and the destructor both call
    // it.
    if (fd_ < 0)
        return;
    shutdown(fd_, SHUT_WR);
    close(fd_);
    fd_ = -1;
}

bool CQN_TCPSocket::Connect(CQN_Clock& clock, const CQN_CancelToken* cancel, Milliseconds timeout, int& error)
{
    error = 0;
    Close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    if (inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1) {
        error = EINVAL;
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = errno;
        return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            close(fd);
            return false;
        }
        // A non-blocking connect ends by making the socket writable whether it succeeded or
        // failed, so readiness alone proves nothing and SO_ERROR must be read for the outcome.
        const WaitResult waited = WaitForDescriptor(fd, POLLOUT, clock.Now() + timeout, clock, cancel);
        int status = 0;
        socklen_t size = sizeof status;
        if (waited != WaitResult::Ready || getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &size) != 0 ||
            status != 0) {
            // The wait's own result comes first, then the socket's status, such as ECONNREFUSED,
            // and errno only when neither explains the failure.
            error = waited == WaitResult::TimedOut    ? ETIMEDOUT
                    : waited == WaitResult::Cancelled ? ECANCELED
                                                      : (status != 0 ? status : errno);
            close(fd);
            return false;
        }
    }
    const int one = 1;
    // Small commands leave at once instead of being held back to be merged with later ones. The
    // result is ignored since the connection works without it.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    return true;
}

long CQN_TCPSocket::SendSome(const std::uint8_t* data, std::size_t length, CQN_Clock& clock,
                             const CQN_CancelToken* cancel, int& error)
{
    error = 0;
    if (fd_ < 0) {
        error = ENOTCONN;
        return -1;
    }
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = send(fd_, data, length, MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            return -1;
        }
        // No deadline is given, so a peer that stops reading holds the call until it reads again,
        // the wait fails or Cancel comes.
        const WaitResult waited = WaitForDescriptor(fd_, POLLOUT, std::nullopt, clock, cancel);
        if (waited != WaitResult::Ready) {
            error = waited == WaitResult::Cancelled ? ECANCELED : errno;
            return -1;
        }
    }
}

bool CQN_TCPSocket::SendAll(const std::uint8_t* data, std::size_t length, std::size_t& sent, CQN_Clock& clock,
                            const CQN_CancelToken* cancel, int& error)
{
    sent = 0;
    error = 0;
    // A send may take only part: of 10 bytes with 4 taken, the next pass offers 6 from offset 4. A
    // length of 0 succeeds without touching the socket.
    while (sent < length) {
        const long n = SendSome(data + sent, length - sent, clock, cancel, error);
        if (n < 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

long CQN_TCPSocket::Receive(std::uint8_t* buffer, std::size_t capacity, CQN_Clock& clock,
                            const CQN_CancelToken* cancel, Milliseconds timeout, int& error)
{
    error = 0;
    if (fd_ < 0) {
        error = ENOTCONN;
        return -1;
    }
    for (;;) {
        const ssize_t n = recv(fd_, buffer, capacity, 0);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            return -1;
        }
        // The deadline is set anew on each pass, so a wake-up that brings no data starts the
        // time-out again.
        const WaitResult waited = WaitForDescriptor(fd_, POLLIN, clock.Now() + timeout, clock, cancel);
        if (waited == WaitResult::TimedOut)
            return 0;
        if (waited != WaitResult::Ready) {
            error = waited == WaitResult::Cancelled ? ECANCELED : errno;
            return -1;
        }
    }
}
