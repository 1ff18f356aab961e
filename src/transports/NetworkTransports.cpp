/*
 * Carries a cut job to one discovered network service, in the order Open, Write, SendJob, Close.
 * Open finds the service by the port's path while holding the server's list lock, Write only
 * gathers bytes in memory, and SendJob transmits them, so a network failure during the job
 * surfaces there and not in Write. The companion path wraps the bytes in an XML document and uses
 * the server's own connection. The print-service path keeps them raw and opens a TCP socket
 * itself. Both depend on the server's single current service, which Open replaces and Close
 * disconnects.
 */
#include "transports/NetworkTransports.h"

#include "foundation/xml/XmlWriter.h"
#include "transports/LocalNetworkServer.h"
#include "transports/TcpSocket.h"
#include "transports/TransportLog.h"
#include "transports/TransportOwner.h"

namespace {

// Applies to each connection attempt, so a host that answers on none of the three ports can hold
// Open for about 3 x 5 = 15 seconds.
constexpr Milliseconds kConnectTimeout{5000};

} // namespace

// --- companion --------------------------------------------------------------------------------

CQN_VeskDevice_GenericLocalNetwork::CQN_VeskDevice_GenericLocalNetwork(CQN_TransportOwner* owner,
                                                                       CQN_DeviceAccess& access)
    : CQN_VeskDevice_GenericBase(owner), access_(access)
{
}

// Defined here because the header only forward-declares the XML writer, and unique_ptr needs the
// complete type to delete it.
CQN_VeskDevice_GenericLocalNetwork::~CQN_VeskDevice_GenericLocalNetwork() = default;

// Asks for the server anew on each call and keeps no pointer between calls. An accessor that is
// not set gives null.
CQN_LocalNetworkServer* CQN_VeskDevice_GenericLocalNetwork::Directory() const
{
    const auto& directory = printServices_ ? access_.printServiceBrowser : access_.companionDirectory;
    return directory ? directory() : nullptr;
}

bool CQN_VeskDevice_GenericLocalNetwork::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    CQN_LocalNetworkServer* directory = Directory();
    if (directory == nullptr)
        return false;
    // Held to the end of Open: the list owns the services, so the pointer found below stays valid
    // only while no other thread can take browse results.
    const std::lock_guard lock(directory->ServicesLock());
    if (directory->GetCurrentService() != nullptr)
        directory->DisconnectService(directory->GetCurrentService());
    // Browse results can remove services, so the current one is let go first and the lookup by
    // name comes after.
    directory->ProcessBrowseResults();
    CQN_LocalNetworkService* service = FindServiceByName(directory->Services(), port_.path);
    if (service == nullptr) {
        LogLine("No such service: " + port_.path.ToUtf8());
        return false;
    }
    service->settingsText = settings.serviceText;
    if (!directory->ConnectService(service)) {
        LogLine("The service refused the connection: " + port_.path.ToUtf8());
        return false;
    }
    writer_ = std::make_unique<CQN_XmlWriterMemory>();
    writer_->OpenMemory(CQN_XmlWriterOptions{});
    writer_->PutString("<vesk_cut_session>\n");
    // Without an owner the session simply has no cutter description; the data elements follow
    // directly.
    if (owner_ != nullptr)
        owner_->WriteCutSessionCutter(*writer_);
    return true;
}

bool CQN_VeskDevice_GenericLocalNetwork::Write(const std::uint8_t* data, std::uint32_t length,
                                               std::uint32_t& written)
{
    written = 0;
    if (!writer_)
        return false;
    writer_->PutString("<data c=\"");
    // Base64 uses no quotes or angle brackets, so the text can stand in the attribute without
    // escaping. The count reported back is that of the raw bytes: 3 bytes become 4 characters, but
    // written is 3.
    writer_->WriteBase64(data, length);
    writer_->PutString("\" />\n");
    written = length;
    return true;
}

bool CQN_VeskDevice_GenericLocalNetwork::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}

bool CQN_VeskDevice_GenericLocalNetwork::SendJob()
{
    // Ending the document uses up the writer, so a further Write fails until the next Open. A
    // repeated SendJob skips this step and sends the stored document again.
    if (writer_) {
        writer_->PutString("</vesk_cut_session>");
        writer_->Close();
        document_ = std::string(writer_->Text());
        writer_.reset();
    }
    CQN_LocalNetworkServer* directory = Directory();
    if (directory == nullptr || document_.empty())
        return false;
    // The length counts the bytes of the whole document, closing tag included: 1200 bytes are
    // announced as "cmd:cutjob;1200;". The document follows only if this header was sent.
    const std::string head = "cmd:cutjob;" + std::to_string(document_.size()) + ";";
    return directory->SendText(head.c_str()) &&
           directory->Send(reinterpret_cast<const std::uint8_t*>(document_.data()), document_.size());
}

// A document that was never sent is dropped with the writer, while document_ keeps the last
// finished one for LastDocument.
bool CQN_VeskDevice_GenericLocalNetwork::Close()
{
    writer_.reset();
    CQN_LocalNetworkServer* directory = Directory();
    if (directory == nullptr)
        return false;
    if (directory->GetCurrentService() != nullptr)
        directory->DisconnectService(directory->GetCurrentService());
    return true;
}

// --- print service --------------------------------------------------------------------------------

CQN_VeskDevice_GenericAirPrint::CQN_VeskDevice_GenericAirPrint(CQN_TransportOwner* owner,
                                                               CQN_DeviceAccess& access)
    : CQN_VeskDevice_GenericLocalNetwork(owner, access)
{
    printServices_ = true;
}

CQN_VeskDevice_GenericAirPrint::~CQN_VeskDevice_GenericAirPrint() = default;

bool CQN_VeskDevice_GenericAirPrint::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    job_.clear();
    CQN_LocalNetworkServer* browser = Directory();
    if (browser == nullptr)
        return false;
    // Filled under the lock and used after it is released, so that the slow connection attempts
    // below do not keep other threads from the service list.
    CQN_LocalNetworkServiceAddress address;
    {
        const std::lock_guard lock(browser->ServicesLock());
        if (browser->GetCurrentService() != nullptr)
            browser->DisconnectService(browser->GetCurrentService());
        browser->ProcessBrowseResults();
        CQN_LocalNetworkService* service = FindServiceByName(browser->Services(), port_.path);
        if (service == nullptr) {
            LogLine("No such service: " + port_.path.ToUtf8());
            return false;
        }
        service->settingsText = settings.serviceText;
        if (!browser->SelectService(service, address))
            return false;
    }
    socket_ = std::make_unique<CQN_TCPSocket>();
    socket_->SetHost(address.host);
    // The ports come from this fixed list in order, not from the number in the service's address.
    // The first that accepts keeps the socket open for SendJob.
    for (const std::uint16_t port : kServicePorts) {
        socket_->SetPort(port);
        int error = 0;
        if (socket_->Connect(Clock(), Cancel(), kConnectTimeout, error))
            return true;
    }
    socket_.reset();
    LogLine("Failed open TCP");
    return false;
}

bool CQN_VeskDevice_GenericAirPrint::Write(const std::uint8_t* data, std::uint32_t length,
                                           std::uint32_t& written)
{
    job_.append(reinterpret_cast<const char*>(data), length);
    written = length;
    return true;
}

bool CQN_VeskDevice_GenericAirPrint::SendJob()
{
    if (socket_) {
        std::size_t done = 0;
        // Each round offers at most kPiece bytes and advances by what the socket really took. If
        // all is taken, a job of 150 bytes goes out as 64, 64 and 22.
        while (done < job_.size()) {
            const std::size_t piece = std::min(kPiece, job_.size() - done);
            int error = 0;
            const long n = socket_->SendSome(reinterpret_cast<const std::uint8_t*>(job_.data()) + done, piece,
                                             Clock(), Cancel(), error);
            // Zero counts as failure too, since a round without progress would otherwise repeat
            // forever.
            if (n <= 0) {
                LogLine("Write TCP Failed: " + std::to_string(job_.size()) + ", " + std::to_string(done));
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    CQN_LocalNetworkServer* browser = Directory();
    // Without a socket the job goes through the browser's own connection, and an empty job is a
    // failure; with a socket an empty job succeeds with nothing sent.
    if (browser == nullptr || job_.empty())
        return false;
    return browser->Send(reinterpret_cast<const std::uint8_t*>(job_.data()), job_.size());
}

bool CQN_VeskDevice_GenericAirPrint::Close()
{
    if (socket_)
        socket_->Close();
    socket_.reset();
    CQN_LocalNetworkServer* browser = Directory();
    if (browser == nullptr)
        return false;
    if (browser->GetCurrentService() != nullptr)
        browser->DisconnectService(browser->GetCurrentService());
    job_.clear();
    return true;
}
