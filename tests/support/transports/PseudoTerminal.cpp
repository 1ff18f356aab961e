/*
 * Gives tests the far end of a serial line and of a TCP connection, using a real pseudo-terminal
 * and a real loopback socket. The code under test opens the slave or connects to the port, while
 * the test reads and sends at the other end. A failed setup leaves the descriptor at -1, which the
 * later calls check, so they return empty or false. The listener serves one client at a time, and
 * Accept must succeed before reading or sending.
 */
#include "transports/PseudoTerminal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

CQN_PseudoTerminal::CQN_PseudoTerminal()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        close(master_);
        master_ = -1;
        return;
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) {
        close(master_);
        master_ = -1;
        return;
    }
    slave_ = name;
    // The slave starts raw, so that nothing is translated before the
    // transport programs the line.
    const int slave = open(slave_.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        close(slave);
    }
}

CQN_PseudoTerminal::~CQN_PseudoTerminal()
{
    HangUp();
}

// Closing the master hangs up the line for whoever holds the slave open. The reset to -1 makes a
// second call harmless, including the destructor's.
void CQN_PseudoTerminal::HangUp()
{
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

// The wait applies to each chunk, not to the whole call, so steady traffic can extend it. The
// limit is checked only between reads: with a limit of 10 and 64 bytes waiting, all 64 may be
// returned.
std::string CQN_PseudoTerminal::ReadFor(int waitMs, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    while (master_ >= 0 && bytes.size() < limit) {
        pollfd ready{master_, POLLIN, 0};
        // With no slave open, poll reports a hang-up at once. Bytes still buffered set POLLIN as
        // well and are read first; a hang-up alone ends the loop.
        if (poll(&ready, 1, waitMs) <= 0 || (ready.revents & POLLIN) == 0)
            break;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string CQN_PseudoTerminal::ReadExactly(std::size_t count, int waitMs)
{
    std::string bytes;
    char buffer[65536];
    while (master_ >= 0 && bytes.size() < count) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, waitMs) <= 0 || (ready.revents & POLLIN) == 0)
            break;
        // Asks for no more than is still missing, so surplus bytes stay in the terminal for the
        // next call: with 6 of 10 received, it requests 4. A time-out returns fewer than
        // requested.
        const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool CQN_PseudoTerminal::Send(const std::string& bytes)
{
    // A partial write counts as failure, though some bytes have then already gone out.
    return master_ >= 0 && write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

CQN_LoopbackListener::CQN_LoopbackListener(std::uint16_t port)
{
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0)
        return;
    const int one = 1;
    // Lets a fixed port be bound again while connections from an earlier listener linger in
    // TIME_WAIT.
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // For port 0 the system picks a free port at bind, and getsockname writes it back into the
    // address, from which port_ is taken.
    if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listen_, 4) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(listen_);
        listen_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
}

CQN_LoopbackListener::~CQN_LoopbackListener()
{
    CloseClient();
    if (listen_ >= 0)
        close(listen_);
}

bool CQN_LoopbackListener::HasPendingClient() const
{
    pollfd ready{listen_, POLLIN, 0};
    // A zero time-out only looks: the client stays queued for Accept.
    return listen_ >= 0 && poll(&ready, 1, 0) > 0;
}

bool CQN_LoopbackListener::Accept(int waitMs)
{
    // The previous client is dropped first, even if no new one arrives in time.
    CloseClient();
    pollfd ready{listen_, POLLIN, 0};
    if (listen_ < 0 || poll(&ready, 1, waitMs) <= 0)
        return false;
    client_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
}

std::string CQN_LoopbackListener::ReadAll(int waitMs)
{
    std::string bytes;
    char buffer[65536];
    while (client_ >= 0) {
        pollfd ready{client_, POLLIN, 0};
        // No POLLIN test is needed: after a hang-up or error recv returns without blocking, and
        // zero or less ends the loop. Otherwise reading stops after waitMs of silence.
        if (poll(&ready, 1, waitMs) <= 0)
            break;
        const ssize_t n = recv(client_, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool CQN_LoopbackListener::Send(const std::string& bytes)
{
    // Without MSG_NOSIGNAL, sending to a client that has closed would raise SIGPIPE and end the
    // test process; with it the call returns false.
    return client_ >= 0 &&
           send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void CQN_LoopbackListener::CloseClient()
{
    if (client_ >= 0) {
        close(client_);
        client_ = -1;
    }
}
