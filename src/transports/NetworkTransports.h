#pragma once
/// Sending a whole job over the local network:
/// - CQN_VeskDevice_GenericLocalNetwork writes the job into a cut session
///   document and hands it to a companion found by the companion directory,
///   as one "cmd:cutjob" message;
/// - CQN_VeskDevice_GenericAirPrint collects the job and sends it over TCP to
///   a print service that the print-service browser found, on port 9100,
///   9101 or 9202, whichever accepts first.
/// Both send when the driver ends the job with SendJob.

#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"

#include <array>
#include <memory>
#include <string>

class CQN_XmlWriterMemory;
class CQN_TCPSocket;

class CQN_VeskDevice_GenericLocalNetwork : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericLocalNetwork(CQN_TransportOwner* owner, CQN_DeviceAccess& access);
    ~CQN_VeskDevice_GenericLocalNetwork() override;

    /// A discovered service is chosen, never searched for: true.
    [[nodiscard]] bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return true; }
    /// Connects to the service the port's path names and starts the document.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    /// Adds one `data` element holding the bytes.
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t*, std::uint32_t, std::uint32_t& count) override;
    /// Ends the document and sends it; false when nothing could be sent.
    bool SendJob() override;

    /// The document that the last SendJob sent.
    [[nodiscard]] const std::string& LastDocument() const { return document_; }

protected:
    [[nodiscard]] CQN_LocalNetworkServer* Directory() const;

    CQN_DeviceAccess& access_;
    bool printServices_ = false; ///< the print-service browser instead of the companion directory

private:
    std::unique_ptr<CQN_XmlWriterMemory> writer_;
    std::string document_;
};

class CQN_VeskDevice_GenericAirPrint : public CQN_VeskDevice_GenericLocalNetwork
{
public:
    static constexpr std::array<std::uint16_t, 3> kServicePorts{9100, 9101, 9202};
    static constexpr std::size_t kPiece = 64;

    CQN_VeskDevice_GenericAirPrint(CQN_TransportOwner* owner, CQN_DeviceAccess& access);
    ~CQN_VeskDevice_GenericAirPrint() override;

    /// Connects to the service on the first of its ports that accepts.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    /// Collects the bytes; nothing is sent before SendJob.
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    bool SendJob() override;

private:
    std::string job_;
    std::unique_ptr<CQN_TCPSocket> socket_;
};
