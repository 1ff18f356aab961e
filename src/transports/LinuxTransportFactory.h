#pragma once
/// The factory of the real transports over a set of device access (the
/// system's, or a test's fakes). It reads the device list once per search and
/// answers for the local-network directories of the process.

#include "platform/devices/SystemDevices.h"
#include "transports/DeviceAccess.h"
#include "transports/TransportFactory.h"

class CQN_LinuxTransportFactory final : public CQN_TransportFactory
{
public:
    /// Borrows the access; its device list is served through a snapshot.
    explicit CQN_LinuxTransportFactory(const CQN_DeviceAccess& access);

    [[nodiscard]] std::unique_ptr<CQN_VeskDevice_GenericBase> Create(TransportPlace place,
                                                                     CQN_TransportOwner* owner) override;
    [[nodiscard]] bool ListNetworkServices(TransportPlace place, CQN_DevicePortList& list) override;
    void BeginSearch() override { snapshot_.Begin(); }
    void EndSearch() override { snapshot_.End(); }

    /// The access the transports get, with the device list behind the snapshot.
    [[nodiscard]] CQN_DeviceAccess& Access() { return access_; }
    [[nodiscard]] const CQN_DeviceSnapshot& Snapshot() const { return snapshot_; }

private:
    CQN_DeviceSnapshot snapshot_;
    CQN_DeviceAccess access_;
};
