#pragma once
/// The door through which other programs of this user send messages to the
/// running program: a local stream socket at a fixed path in the user's
/// private run folder. Each message is one line of UTF-8 text ended by a
/// newline; a connection may carry several. Only processes of this user are
/// heard (the peer's credentials are checked on every connection), a line
/// longer than `kMaxLineBytes` ends its connection, and text that does not
/// end with a newline is dropped. The owner (the application) makes one
/// port; its listener thread hands each line to the receiver.

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace vd::platform {

class MessagePort
{
public:
    /// Runs on the listener thread, one call per line, without its newline.
    using Receiver = std::function<void(std::string line)>;
    /// The longest line taken, newline excluded: room for any path.
    static constexpr std::size_t kMaxLineBytes = 8192;
    /// A connection that sends nothing for this long is closed.
    static constexpr int kIdleMilliseconds = 2000;

    MessagePort() = default;
    ~MessagePort();
    MessagePort(const MessagePort&) = delete;
    MessagePort& operator=(const MessagePort&) = delete;

    /// Listens at the path. A socket left there by a run that ended is
    /// replaced; false while another program listens there, or when the
    /// socket cannot be made (path too long, folder missing).
    [[nodiscard]] bool Listen(const std::string& path, Receiver receiver);
    /// Stops listening and removes the socket; later lines are not heard.
    void Stop();
    [[nodiscard]] bool IsListening() const { return listener_.joinable(); }

private:
    void Serve();
    void ReadConnection(int connection);

    std::string path_;
    Receiver receiver_;
    int socket_ = -1;
    int wake_ = -1; ///< written by Stop to end the listener's wait
    unsigned long inode_ = 0;
    std::thread listener_;
};

} // namespace vd::platform
