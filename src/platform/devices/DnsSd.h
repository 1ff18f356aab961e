#pragma once
/// Service discovery on the local network (DNS-SD): announcing a service of
/// this program and browsing for services of a type, with each found service
/// resolved to an address and port. The system's is Avahi; without its
/// daemon, announcing and browsing fail cleanly. Tests give a fake.
///
/// Results arrive on a thread of the discovery library; they wait in a queue
/// whose descriptor becomes readable, and the owner takes them on its own
/// thread with TakeEvents.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CQN_DnsSdEvent
{
    bool added = true; ///< false: the service went away
    std::string name;  ///< the service instance name
    std::string host;  ///< the resolved address, dotted IPv4 where there is one
    std::uint16_t port = 0;
};

class CQN_DnsSd
{
public:
    virtual ~CQN_DnsSd() = default;
    /// Announces a service of the type on the port under the computer's name.
    [[nodiscard]] virtual bool Register(const std::string& type, std::uint16_t port, std::string& error) = 0;
    virtual void Unregister() = 0;
    [[nodiscard]] virtual bool IsRegistered() const = 0;
    [[nodiscard]] virtual bool Browse(const std::string& type, std::string& error) = 0;
    virtual void StopBrowsing() = 0;
    /// Readable while events wait; -1 when there is nothing to watch.
    [[nodiscard]] virtual int Descriptor() const = 0;
    [[nodiscard]] virtual std::vector<CQN_DnsSdEvent> TakeEvents() = 0;
};

/// A new connection to the system's discovery daemon (made when first used).
[[nodiscard]] std::unique_ptr<CQN_DnsSd> CreateSystemDnsSd();
