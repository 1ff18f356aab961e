/*
 * Binds a Unix stream socket at a path and serves its connections one after another on a single
 * thread, which passes each complete line to the receiver. Listen fills the members before it
 * starts that thread, and Stop joins it before clearing them, so Serve and ReadConnection use them
 * without a lock. The eventfd is written by Stop and read by nobody, so it stays readable and ends
 * whichever poll the thread is in or enters next.
 */
#include "platform/system/MessagePort.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vd::platform {

namespace {

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, so that a zero byte always follows the copy. A
    // zero byte inside the path would make the calls that take c_str() see a shorter name than the
    // one checked here.
    if (path.empty() || path.size() >= sizeof(address.sun_path) || path.find('\0') != std::string::npos)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

/// Whether a program answers at the address now.
bool SomeoneListens(const sockaddr_un& address)
{
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool answered = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return answered;
}

/// Whether the connection's process runs as this user.
bool FromThisUser(int connection)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
           peer.uid == getuid();
}

} // namespace

MessagePort::~MessagePort()
{
    Stop();
}

bool MessagePort::Listen(const std::string& path, Receiver receiver)
{
    // Any earlier listening ends first, even when the new path or receiver is then refused.
    Stop();
    sockaddr_un address{};
    if (!MakeAddress(path, address) || !receiver)
        return false;
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
        return false;
    const auto bindTo = [&] {
        return bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    };
    bool bound = bindTo();
    if (!bound && errno == EADDRINUSE) {
        // A socket file nobody answers at is what an ended run left behind;
        // one that is not a socket is not ours to remove.
        struct stat st
        {
        };
        if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !SomeoneListens(address) &&
            unlink(path.c_str()) == 0)
            bound = bindTo();
    }
    struct stat st
    {
    };
    // The mode is narrowed before listen, so no connection can be made while the file still has
    // the mode bind gave it. The lstat result supplies the inode by which Stop later recognises
    // the file.
    if (!bound || chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &st) != 0 ||
        listen(listening, 8) != 0) {
        if (bound)
            (void)unlink(path.c_str());
        close(listening);
        return false;
    }
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        (void)unlink(path.c_str());
        close(listening);
        return false;
    }
    socket_ = listening;
    path_ = path;
    inode_ = st.st_ino;
    receiver_ = std::move(receiver);
    listener_ = std::thread([this] { Serve(); });
    return true;
}

void MessagePort::Stop()
{
    // Without a thread there is nothing to undo, so repeated calls and the destructor after Stop
    // do nothing. The receiver must not call this: it runs on the very thread that is joined
    // below.
    if (!listener_.joinable())
        return;
    const std::uint64_t one = 1;
    (void)!write(wake_, &one, sizeof(one));
    listener_.join();
    // Another run may have taken the path since: only our own socket goes.
    struct stat st
    {
    };
    if (lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_)
        (void)unlink(path_.c_str());
    close(socket_);
    close(wake_);
    socket_ = wake_ = -1;
    path_.clear();
    receiver_ = {};
}

void MessagePort::Serve()
{
    for (;;) {
        pollfd waits[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake descriptor is looked at before the socket, so stopping wins over a connection
        // that is already waiting.
        if (waits[1].revents != 0)
            return;
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        const int connection = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (FromThisUser(connection))
            ReadConnection(connection);
        close(connection);
    }
}

void MessagePort::ReadConnection(int connection)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd waits[2] = {{connection, POLLIN, 0}, {wake_, POLLIN, 0}};
        // The time limit starts again with each wait, so it bounds the silence between two pieces
        // of data, not the length of the whole connection.
        const int ready = poll(waits, 2, kIdleMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || waits[1].revents != 0)
            return; // idle, failed or stopping: an unfinished line is dropped
        const ssize_t got = read(connection, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // the sender is done; text after the last newline is no message
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        // One read may hold several lines or part of one: "a\nbc\nd" yields "a" and "bc", and "d"
        // stays in pending until more bytes arrive.
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            if (end - start > kMaxLineBytes)
                return;
            receiver_(pending.substr(start, end - start));
        }
        pending.erase(0, start);
        // Exactly 8192 bytes may stay, since the newline can come next; with 8193 the line is
        // already too long.
        if (pending.size() > kMaxLineBytes)
            return; // no room left for its newline
    }
}

} // namespace vd::platform
