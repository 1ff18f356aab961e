#pragma once
/// The far end of a serial line for tests: a pseudo-terminal whose slave node
/// a transport opens as its port, while the test reads and writes the master
/// as the cutter would. Also a loopback TCP listener that plays a networked
/// cutter. Both close what they opened when destroyed.

#include <cstddef>
#include <cstdint>
#include <string>

class CQN_PseudoTerminal
{
public:
    CQN_PseudoTerminal();
    ~CQN_PseudoTerminal();
    CQN_PseudoTerminal(const CQN_PseudoTerminal&) = delete;
    CQN_PseudoTerminal& operator=(const CQN_PseudoTerminal&) = delete;

    [[nodiscard]] bool IsValid() const { return master_ >= 0; }
    /// The node a transport opens, such as /dev/pts/7.
    [[nodiscard]] const std::string& SlavePath() const { return slave_; }
    [[nodiscard]] int Master() const { return master_; }

    /// Reads what has arrived within the wait (milliseconds) after the last byte.
    [[nodiscard]] std::string ReadFor(int waitMs, std::size_t limit = 1 << 24);
    /// Reads until `count` bytes have arrived or the wait passes without any.
    [[nodiscard]] std::string ReadExactly(std::size_t count, int waitMs = 5000);
    bool Send(const std::string& bytes);
    /// Closes the master: the line hangs up for the transport.
    void HangUp();

private:
    int master_ = -1;
    std::string slave_;
};

/// A listener on 127.0.0.1 at a port the system chooses; it accepts one
/// client at a time and reads what the client sends.
class CQN_LoopbackListener
{
public:
    explicit CQN_LoopbackListener(std::uint16_t port = 0);
    ~CQN_LoopbackListener();
    CQN_LoopbackListener(const CQN_LoopbackListener&) = delete;
    CQN_LoopbackListener& operator=(const CQN_LoopbackListener&) = delete;

    [[nodiscard]] bool IsValid() const { return listen_ >= 0; }
    [[nodiscard]] std::uint16_t Port() const { return port_; }
    /// Accepts the next client, waiting at most waitMs; false when none came.
    bool Accept(int waitMs = 5000);
    /// Reads until the client shuts its side or the wait passes without data.
    [[nodiscard]] std::string ReadAll(int waitMs = 5000);
    bool Send(const std::string& bytes);
    /// Closes the accepted client.
    void CloseClient();
    /// Whether a client is waiting to be accepted, checked without waiting.
    [[nodiscard]] bool HasPendingClient() const;

private:
    int listen_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
};
