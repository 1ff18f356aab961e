#pragma once
/// The base of every transport that a connection holder creates: a CQN_Device
/// that knows the brand it serves. Besides the transport interface it carries
/// the few operations that one member of the family gives meaning to and that
/// the holder reaches without knowing the member's class; each answers false
/// here.

#include "transports/Device.h"

class CQN_TransportOwner;

class CQN_VeskDevice_GenericBase : public CQN_Device
{
public:
    explicit CQN_VeskDevice_GenericBase(CQN_TransportOwner* owner) : owner_(owner) {}

    [[nodiscard]] CQN_TransportOwner* GetOwner() const { return owner_; }

    /// TCP: the host and port to connect to; no connection is made yet.
    virtual bool SetAddress(const CQN_WideString& host, std::uint32_t port);
    /// USB printer class: empties the list and adds the first interface with
    /// the ids; true when the list then holds a port.
    virtual bool ListUsbPrinterPorts(CQN_DevicePortList& list, std::uint32_t vendorId,
                                     std::int32_t productId);
    /// Network transports: sends what the writes collected as one job.
    virtual bool SendJob();
    /// CP210x and CDC bridges: sets the five time-outs of the settings.
    virtual bool ApplyTimeouts(const CQN_CommSettings& settings);
    /// Printer queries of the USB printer class; no member answers them.
    virtual bool PrinterQuery(std::int32_t first, std::int32_t second);

protected:
    CQN_TransportOwner* owner_ = nullptr;
};
