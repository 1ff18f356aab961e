#include "transports/LocalNetworkServer.h"

#include "transports/TcpSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr Milliseconds kConnectTimeout{5000};

std::unique_ptr<CQN_LocalNetworkServer>& TabletHolder()
{
    static std::unique_ptr<CQN_LocalNetworkServer> server;
    return server;
}

std::unique_ptr<CQN_LocalNetworkServer>& PrintServiceHolder()
{
    static std::unique_ptr<CQN_LocalNetworkServer> server;
    return server;
}

std::unique_ptr<CQN_LocalNetworkServer>& CompanionHolder()
{
    static std::unique_ptr<CQN_LocalNetworkServer> server;
    return server;
}

bool CreateBrowser(std::unique_ptr<CQN_LocalNetworkServer>& holder, const char* type)
{
    if (holder)
        return true;
    auto server = std::make_unique<CQN_LocalNetworkServerBonjour>();
    if (!server->SetServiceType(CQN_WideString(type)))
        return false;
    // Without the discovery daemon the browser still exists and finds nothing.
    [[maybe_unused]] const bool browsing = server->Start(1);
    holder = std::move(server);
    return true;
}

} // namespace

// --- base ----------------------------------------------------------------------------------

bool CQN_LocalNetworkServer::SelectService(CQN_LocalNetworkService* service,
                                           CQN_LocalNetworkServiceAddress& address)
{
    currentService_ = service;
    if (service == nullptr)
        return false;
    address.host = service->host;
    address.number = service->number;
    return true;
}

bool CQN_LocalNetworkServer::SendText(const char* text)
{
    if (text == nullptr)
        return false;
    const std::string_view bytes(text);
    return Send(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void CQN_LocalNetworkServer::OnClientConnected(int connection)
{
    if (connectedCallback)
        connectedCallback(connection, userValue);
}

void CQN_LocalNetworkServer::OnData(const std::uint8_t* bytes, std::size_t count, int connection)
{
    if (dataCallback)
        dataCallback(bytes, count, connection, userValue);
}

void CQN_LocalNetworkServer::OnClientClosed(int connection)
{
    if (closedCallback)
        closedCallback(connection, userValue);
}

// --- sockets and DNS-SD -----------------------------------------------------------------

CQN_LocalNetworkServerBonjour::CQN_LocalNetworkServerBonjour(std::unique_ptr<CQN_DnsSd> dnsSd,
                                                             std::uint16_t port)
    : dnsSd_(dnsSd ? std::move(dnsSd) : CreateSystemDnsSd()), port_(port)
{
}

CQN_LocalNetworkServerBonjour::~CQN_LocalNetworkServerBonjour()
{
    CQN_LocalNetworkServerBonjour::Stop();
}

bool CQN_LocalNetworkServerBonjour::SetServiceType(const CQN_WideString& type)
{
    std::string utf8 = type.ToUtf8();
    if (utf8.size() > kMaxServiceType)
        return false;
    serviceType_ = std::move(utf8);
    return true;
}

bool CQN_LocalNetworkServerBonjour::Start(int flags)
{
    Stop();
    std::string error;
    if ((flags & 2) != 0) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(port_);
        const int one = 1;
        socklen_t size = sizeof address;
        if (listen_ < 0 || setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
            bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listen_, 1) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            Stop();
            return false;
        }
        boundPort_ = ntohs(address.sin_port);
        if (!dnsSd_->Register(serviceType_, boundPort_, error)) {
            Stop();
            return false;
        }
    }
    if ((flags & 1) != 0) {
        if (!dnsSd_->Browse(serviceType_, error)) {
            Stop();
            return false;
        }
        browsing_ = true;
    }
    return true;
}

bool CQN_LocalNetworkServerBonjour::Stop()
{
    while (!clients_.empty())
        CloseClient(clients_.size() - 1);
    if (listen_ >= 0) {
        close(listen_);
        listen_ = -1;
    }
    boundPort_ = 0;
    dnsSd_->Unregister();
    if (browsing_)
        dnsSd_->StopBrowsing();
    browsing_ = false;
    outgoing_.reset();
    return true;
}

bool CQN_LocalNetworkServerBonjour::IsRegistered() const
{
    return dnsSd_->IsRegistered();
}

bool CQN_LocalNetworkServerBonjour::ConnectService(CQN_LocalNetworkService* service)
{
    outgoing_.reset();
    if (service == nullptr || service->host.IsEmpty() || service->number <= 0 || service->number > 0xFFFF)
        return false;
    auto socket =
        std::make_unique<CQN_TCPSocket>(service->host.ToUtf8(), static_cast<std::uint16_t>(service->number));
    int error = 0;
    if (!socket->Connect(*clock_, nullptr, kConnectTimeout, error))
        return false;
    outgoing_ = std::move(socket);
    currentService_ = service;
    return true;
}

bool CQN_LocalNetworkServerBonjour::DisconnectService(CQN_LocalNetworkService*)
{
    outgoing_.reset();
    return true;
}

bool CQN_LocalNetworkServerBonjour::Send(const std::uint8_t* bytes, std::size_t length)
{
    if (!outgoing_ || length == 0)
        return false;
    std::size_t sent = 0;
    int error = 0;
    return outgoing_->SendAll(bytes, length, sent, *clock_, nullptr, error);
}

std::vector<CQN_ServerDescriptor> CQN_LocalNetworkServerBonjour::Descriptors() const
{
    std::vector<CQN_ServerDescriptor> descriptors;
    if (listen_ >= 0)
        descriptors.push_back({listen_, POLLIN});
    for (const Client& client : clients_)
        descriptors.push_back({client.fd, POLLIN});
    if (browsing_ && dnsSd_->Descriptor() >= 0)
        descriptors.push_back({dnsSd_->Descriptor(), POLLIN});
    return descriptors;
}

void CQN_LocalNetworkServerBonjour::OnDescriptorReady(int fd, short)
{
    if (fd < 0)
        return;
    if (fd == listen_) {
        Accept();
        return;
    }
    if (browsing_ && fd == dnsSd_->Descriptor()) {
        ProcessBrowseResults();
        return;
    }
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        if (clients_[i].fd == fd) {
            Receive(i);
            return;
        }
    }
}

void CQN_LocalNetworkServerBonjour::Accept()
{
    for (;;) {
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (clients_.size() >= kMaxClients) {
            close(fd);
            continue;
        }
        const int connection = nextConnection_++;
        clients_.push_back({fd, connection});
        OnClientConnected(connection);
    }
}

void CQN_LocalNetworkServerBonjour::Receive(std::size_t index)
{
    std::uint8_t buffer[kReceiveBuffer];
    const int fd = clients_[index].fd;
    const int connection = clients_[index].connection;
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            OnData(buffer, static_cast<std::size_t>(n), connection);
            // The callback may run a cut that handles socket events itself and
            // closes this client; its descriptor may then belong to another.
            if (!HasClient(connection))
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The client closed or failed; the callbacks may have changed the list.
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            if (clients_[i].connection == connection) {
                CloseClient(i);
                break;
            }
        }
        return;
    }
}

bool CQN_LocalNetworkServerBonjour::HasClient(int connection) const
{
    return std::any_of(clients_.begin(), clients_.end(),
                       [connection](const Client& client) { return client.connection == connection; });
}

void CQN_LocalNetworkServerBonjour::CloseClient(std::size_t index)
{
    const Client client = clients_[index];
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
    close(client.fd);
    OnClientClosed(client.connection);
}

void CQN_LocalNetworkServerBonjour::ProcessBrowseResults()
{
    const std::lock_guard lock(ServicesLock());
    for (const CQN_DnsSdEvent& event : dnsSd_->TakeEvents()) {
        const CQN_WideString name(event.name);
        if (event.added) {
            const CQN_WideString host(event.host);
            bool known = false;
            for (const auto& service : services_)
                known = known || (service->name == name && service->host == host);
            if (!known)
                AddService(name, host, event.port);
            continue;
        }
        for (std::size_t i = services_.size(); i-- > 0;) {
            if (services_[i]->name == name) {
                if (currentService_ == services_[i].get())
                    currentService_ = nullptr;
                services_.erase(services_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

bool CQN_LocalNetworkServerBonjour::AddService(const CQN_WideString& name, const CQN_WideString& host,
                                               std::int32_t number)
{
    const std::lock_guard lock(ServicesLock());
    auto service = std::make_unique<CQN_LocalNetworkService>();
    service->name = name;
    service->host = host;
    service->number = number;
    services_.push_back(std::move(service));
    return true;
}

bool CQN_LocalNetworkServerBonjour::RemoveService(const CQN_WideString& name, const CQN_WideString& host)
{
    const std::lock_guard lock(ServicesLock());
    for (std::size_t i = 0; i < services_.size(); ++i) {
        if (services_[i]->name == name && services_[i]->host == host) {
            if (currentService_ == services_[i].get())
                currentService_ = nullptr;
            services_.erase(services_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// --- holders -----------------------------------------------------------------------------

bool CreateTabletServer()
{
    std::unique_ptr<CQN_LocalNetworkServer>& holder = TabletHolder();
    if (holder)
        return true;
    auto server = std::make_unique<CQN_LocalNetworkServerBonjour>();
    const bool typed = server->SetServiceType(CQN_WideString("_veskmobile._tcp"));
    holder = std::move(server);
    return typed;
}

bool CreatePrintServiceBrowser()
{
    return CreateBrowser(PrintServiceHolder(), "_riousbprint._tcp");
}

bool CreateCompanionDirectory()
{
    return CreateBrowser(CompanionHolder(), "_veskmobile._tcp");
}

CQN_LocalNetworkServer* GetTabletServer()
{
    return TabletHolder().get();
}

CQN_LocalNetworkServer* GetPrintServiceBrowser()
{
    return PrintServiceHolder().get();
}

CQN_LocalNetworkServer* GetCompanionDirectory()
{
    return CompanionHolder().get();
}

void SetTabletServer(std::unique_ptr<CQN_LocalNetworkServer> server)
{
    TabletHolder() = std::move(server);
}

void SetPrintServiceBrowser(std::unique_ptr<CQN_LocalNetworkServer> server)
{
    PrintServiceHolder() = std::move(server);
}

void SetCompanionDirectory(std::unique_ptr<CQN_LocalNetworkServer> server)
{
    CompanionHolder() = std::move(server);
}

bool AppendServicePorts(CQN_LocalNetworkServer* server, CQN_DevicePortList& list)
{
    if (server == nullptr)
        return true;
    const std::lock_guard lock(server->ServicesLock());
    std::int32_t index = 0;
    for (const auto& service : server->Services()) {
        CQN_DevicePort port;
        port.kind = ConnectionKind::LocalNetwork;
        port.path = service->name;
        port.number = index++;
        list.AddUnique(port);
    }
    return true;
}

CQN_LocalNetworkService* FindServiceByName(std::vector<std::unique_ptr<CQN_LocalNetworkService>>& list,
                                           const CQN_WideString& name)
{
    for (const auto& service : list) {
        if (service->name == name)
            return service.get();
    }
    return nullptr;
}
