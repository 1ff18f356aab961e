/*
 * Serves HTTP over the loopback interface from one background thread, one connection at a time and
 * one request per connection. Each request is read in full, recorded, handed to the handler and
 * answered, and then the connection is closed. The mutex guards the recorded requests and the two
 * flags that stop the server and release a held response. A pipe wakes the thread out of its
 * polls, so that the destructor can join it.
 */
#include "foundation/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace {

// A test request never needs more; a larger one is a fault of the test.
constexpr std::size_t kMaxRequestBytes = 64u << 20;
// A silent peer is given up after this long, so the server always stops.
constexpr int kReadTimeoutMs = 10000;

// send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has gone away
// into a false result instead of a SIGPIPE that would end the process.
bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Changes ASCII letters alone, so the result does not depend on the process locale.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

} // namespace

// Names are compared without regard to case and the first match wins. A missing header gives the
// same empty string as an empty one.
std::string LoopbackRequest::Header(std::string_view name) const
{
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers)
        if (Lower(key) == wanted)
            return value;
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler))
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back. The thread
    // starts only after every step has succeeded.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wakePipe_, O_CLOEXEC) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // Both flags are needed: the wait of a held response looks at released_ alone, and
        // stopping_ then tells it to give up the rest of the body.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        released_ = true;
    }
    releasedChanged_.notify_all();
    // The byte is never read, so the pipe stays readable and each later poll sees the stop as
    // well.
    if (wakePipe_[1] >= 0)
        (void)!::write(wakePipe_[1], "x", 1);
    // The thread still uses the descriptors, so they are closed only after it has ended.
    if (thread_.joinable())
        thread_.join();
    for (int fd : {listenFd_, wakePipe_[0], wakePipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

std::string LoopbackHttpServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::Release()
{
    {
        // A release that comes before the response reaches its hold is not lost, since the wait
        // tests the flag first.
        const std::lock_guard lock(mutex_);
        released_ = true;
    }
    releasedChanged_.notify_all();
}

bool LoopbackHttpServer::WaitReadable(int fd) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, kReadTimeoutMs);
    // A hang-up counts as readable so that recv can report the end. The wake pipe overrules
    // waiting data, so stopping does not wait for a request to finish. The timeout applies to each
    // wait, not to the whole request.
    return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
           (fds[1].revents & POLLIN) == 0;
}

void LoopbackHttpServer::Serve()
{
    while (true) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // Waits without limit for a connection. After a signal both revents are still zero, so the
        // loop simply goes round.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if ((fds[1].revents & POLLIN) != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ServeConnection(fd);
        ::close(fd);
    }
}

void LoopbackHttpServer::ServeConnection(int fd)
{
    std::string data;
    char buffer[65536];
    // Appending can move the storage of data, so views into it do not survive a call. The result
    // is false when the peer has closed, stayed silent or sent too much, or when the server is
    // stopping; the request is then dropped without an answer.
    auto readMore = [&]() {
        if (!WaitReadable(fd))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        data.append(buffer, std::size_t(n));
        return data.size() <= kMaxRequestBytes;
    };
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore())
            return;

    LoopbackRequest request;
    // This view is valid only until the body is read, which is why the method, target and headers
    // are copied out of it.
    const std::string_view head(data.data(), headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t space1 = requestLine.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4.
    const std::size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = std::string(requestLine.substr(0, space1));
    request.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    while (lineEnd != std::string_view::npos && lineEnd < head.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }

    std::size_t bodyStart = headerEnd + 4;
    if (Lower(request.Header("Transfer-Encoding")) == "chunked") {
        // Positions count from the start of data. For "5, CRLF, hello, CRLF" the size line ends at
        // 1, the chunk needs 1 + 2 + 5 + 2 = 10 bytes, and the next size line starts at 10. The
        // chunk of size 0 ends the body.
        std::size_t pos = bodyStart;
        while (true) {
            std::size_t sizeEnd;
            while ((sizeEnd = data.find("\r\n", pos)) == std::string::npos)
                if (!readMore())
                    return;
            std::size_t size = 0;
            std::from_chars(data.data() + pos, data.data() + sizeEnd, size, 16);
            // Checked before the size enters the sums below, so these cannot overflow.
            if (size > kMaxRequestBytes)
                return;
            while (data.size() < sizeEnd + 2 + size + 2)
                if (!readMore())
                    return;
            request.body.append(data, sizeEnd + 2, size);
            pos = sizeEnd + 2 + size + 2;
            if (size == 0)
                break;
        }
    } else {
        std::size_t length = 0;
        // Without the header the text is empty, length stays 0 and the body is empty.
        const std::string text = request.Header("Content-Length");
        std::from_chars(text.data(), text.data() + text.size(), length);
        if (length > kMaxRequestBytes)
            return;
        while (data.size() < bodyStart + length)
            if (!readMore())
                return;
        request.body = data.substr(bodyStart, length);
    }

    {
        // Recorded before the answer goes out, so a client that has its response finds the request
        // in Requests(). The lock is dropped before the handler runs, which may therefore call
        // Requests() or Release() itself.
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const LoopbackResponse response = handler_(request);
    // A raw response goes out untouched; status, headers, cut and hold are ignored.
    if (!response.raw.empty()) {
        SendAll(fd, response.raw);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // The full body size is announced even when the body will be cut: with 10 bytes and cutAfter 4
    // the client is promised 10 and gets 4 before the close.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(fd, out))
        return;
    std::string_view body = response.body;
    if (response.cutAfter < body.size()) {
        SendAll(fd, body.substr(0, response.cutAfter));
        return;
    }
    // A cut takes precedence over a hold. The hold blocks the only serving thread, so other
    // connections wait until Release or the destructor.
    if (response.holdAfter < body.size()) {
        if (!SendAll(fd, body.substr(0, response.holdAfter)))
            return;
        std::unique_lock lock(mutex_);
        releasedChanged_.wait(lock, [this] { return released_; });
        if (stopping_)
            return;
        body.remove_prefix(response.holdAfter);
    }
    SendAll(fd, body);
}
