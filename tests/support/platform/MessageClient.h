#pragma once
// A sender as another program is one: connects to the socket at the path,
// writes the bytes and closes. False when nothing listens there.

#include <string>
#include <string_view>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

inline bool SendToMessagePort(const std::string& path, std::string_view bytes)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    for (std::size_t done = 0; sent && done < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        sent = n > 0;
        done += sent ? static_cast<std::size_t>(n) : 0;
    }
    close(fd);
    return sent;
}
