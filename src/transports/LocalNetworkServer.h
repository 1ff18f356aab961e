#pragma once
/// The program's presence on the local network:
/// - the tablet server, which listens on TCP port 55123 and is announced as
///   "_veskmobile._tcp", so that the mobile companion can send it cut jobs;
/// - browsers of other services: the companion directory ("_veskmobile._tcp"
///   found elsewhere on the network, which the local-network transport sends
///   to) and the print-service browser ("_riousbprint._tcp");
/// - the list of discovered services and the ports made from it.
///
/// Nothing here blocks or starts a thread of its own: the owner (the main
/// window) watches the descriptors the server lists and calls
/// OnDescriptorReady when one is ready; the server answers with its
/// callbacks. Every client connection has its own number, so that each keeps
/// its own reader and pairing state.

#include "platform/devices/DnsSd.h"
#include "platform/time/Clock.h"
#include "transports/Device.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQN_TCPSocket;

/// A discovered service. Owned by the server's list.
struct CQN_LocalNetworkService
{
    CQN_WideString name;
    CQN_WideString settingsText; ///< set by a transport from its settings' serviceText
    CQN_WideString host;
    std::int32_t number = 0; ///< the service's TCP port
};

struct CQN_LocalNetworkServiceAddress
{
    CQN_WideString host;
    std::int32_t number = 0;
};

/// A descriptor the owner watches for the server, with the poll events wanted.
struct CQN_ServerDescriptor
{
    int fd = -1;
    short events = 0;
};

class CQN_LocalNetworkServer
{
public:
    using ConnectedCallback = std::function<void(int connection, void* userValue)>;
    using DataCallback =
        std::function<void(const std::uint8_t* bytes, std::size_t count, int connection, void* userValue)>;
    using ClosedCallback = std::function<void(int connection, void* userValue)>;

    virtual ~CQN_LocalNetworkServer() = default;

    virtual bool SetServiceType(const CQN_WideString& type) = 0;
    /// Flag 1 browses the service type; flag 2 serves it (listens and announces).
    [[nodiscard]] virtual bool Start(int flags) = 0;
    virtual bool Stop() = 0;
    [[nodiscard]] virtual bool IsRegistered() const = 0;
    /// Makes the service current and hands out its address; false for none.
    virtual bool SelectService(CQN_LocalNetworkService* service, CQN_LocalNetworkServiceAddress& address);
    /// Connects to a discovered service so that Send reaches it.
    [[nodiscard]] virtual bool ConnectService(CQN_LocalNetworkService* service) = 0;
    virtual bool DisconnectService(CQN_LocalNetworkService* service) = 0;
    /// Sends to the connected service; false for no text.
    bool SendText(const char* text);
    [[nodiscard]] virtual bool Send(const std::uint8_t* bytes, std::size_t length) = 0;

    /// The descriptors to watch, and what to do when one is ready.
    [[nodiscard]] virtual std::vector<CQN_ServerDescriptor> Descriptors() const = 0;
    virtual void OnDescriptorReady(int fd, short revents) = 0;
    /// Takes the browse results that wait: services are added and removed.
    virtual void ProcessBrowseResults() = 0;

    /// The discovered services. A cut or a device scan reads them on its own
    /// thread while the owner's thread takes browse results: both hold
    /// ServicesLock while they touch the list.
    [[nodiscard]] std::vector<std::unique_ptr<CQN_LocalNetworkService>>& Services() { return services_; }
    [[nodiscard]] std::recursive_mutex& ServicesLock() { return servicesLock_; }
    [[nodiscard]] CQN_LocalNetworkService* GetCurrentService() const { return currentService_; }

    void* userValue = nullptr;
    ConnectedCallback connectedCallback;
    DataCallback dataCallback;
    ClosedCallback closedCallback;

protected:
    void OnClientConnected(int connection);
    void OnData(const std::uint8_t* bytes, std::size_t count, int connection);
    void OnClientClosed(int connection);

    std::vector<std::unique_ptr<CQN_LocalNetworkService>> services_;
    CQN_LocalNetworkService* currentService_ = nullptr;
    std::recursive_mutex servicesLock_;
};

/// The server over sockets and DNS-SD.
class CQN_LocalNetworkServerBonjour : public CQN_LocalNetworkServer
{
public:
    static constexpr std::uint16_t kServerPort = 55123;
    static constexpr std::size_t kReceiveBuffer = 2048;
    static constexpr std::size_t kMaxServiceType = 143;
    /// At most this many clients are kept at once; more are turned away.
    static constexpr std::size_t kMaxClients = 8;

    /// The discovery to use (the system's unless given) and the port to
    /// listen on (55123 unless a test gives another; 0 lets the system choose).
    explicit CQN_LocalNetworkServerBonjour(std::unique_ptr<CQN_DnsSd> dnsSd = nullptr,
                                           std::uint16_t port = kServerPort);
    ~CQN_LocalNetworkServerBonjour() override;

    /// False for a type longer than 143 bytes, which is left unchanged.
    bool SetServiceType(const CQN_WideString& type) override;
    /// Serving listens first and announces only a working listener; false
    /// when listening, announcing or browsing failed, with nothing left running.
    [[nodiscard]] bool Start(int flags) override;
    bool Stop() override;
    [[nodiscard]] bool IsRegistered() const override;
    [[nodiscard]] bool ConnectService(CQN_LocalNetworkService* service) override;
    bool DisconnectService(CQN_LocalNetworkService* service) override;
    [[nodiscard]] bool Send(const std::uint8_t* bytes, std::size_t length) override;
    [[nodiscard]] std::vector<CQN_ServerDescriptor> Descriptors() const override;
    void OnDescriptorReady(int fd, short revents) override;
    void ProcessBrowseResults() override;

    bool AddService(const CQN_WideString& name, const CQN_WideString& host, std::int32_t number);
    /// Removes the first service with both texts; false when none matches.
    bool RemoveService(const CQN_WideString& name, const CQN_WideString& host);

    /// The port the server listens on while serving (for tests choosing 0).
    [[nodiscard]] std::uint16_t ListeningPort() const { return boundPort_; }
    [[nodiscard]] std::size_t ClientCount() const { return clients_.size(); }
    void SetClock(CQN_Clock& clock) { clock_ = &clock; }

private:
    struct Client
    {
        int fd = -1;
        int connection = 0;
    };
    void Accept();
    void Receive(std::size_t index);
    [[nodiscard]] bool HasClient(int connection) const;
    void CloseClient(std::size_t index);

    std::unique_ptr<CQN_DnsSd> dnsSd_;
    std::string serviceType_;
    std::uint16_t port_;
    std::uint16_t boundPort_ = 0;
    int listen_ = -1;
    std::vector<Client> clients_;
    int nextConnection_ = 1;
    bool browsing_ = false;
    std::unique_ptr<CQN_TCPSocket> outgoing_;
    CQN_Clock* clock_ = &SystemClock();
};

/// The three process-wide servers, each made on first need.
/// The tablet server ("_veskmobile._tcp", served).
bool CreateTabletServer();
/// The print-service browser ("_riousbprint._tcp"), started browsing.
bool CreatePrintServiceBrowser();
/// The companion directory (other "_veskmobile._tcp" services), started browsing.
bool CreateCompanionDirectory();
[[nodiscard]] CQN_LocalNetworkServer* GetTabletServer();
[[nodiscard]] CQN_LocalNetworkServer* GetPrintServiceBrowser();
[[nodiscard]] CQN_LocalNetworkServer* GetCompanionDirectory();
/// Replaces a holder's server (tests, and the application at shut-down with null).
void SetTabletServer(std::unique_ptr<CQN_LocalNetworkServer> server);
void SetPrintServiceBrowser(std::unique_ptr<CQN_LocalNetworkServer> server);
void SetCompanionDirectory(std::unique_ptr<CQN_LocalNetworkServer> server);

/// One port of kind 5 per service, numbered by position from 0. True.
bool AppendServicePorts(CQN_LocalNetworkServer* server, CQN_DevicePortList& list);
[[nodiscard]] CQN_LocalNetworkService*
FindServiceByName(std::vector<std::unique_ptr<CQN_LocalNetworkService>>& list, const CQN_WideString& name);
