#pragma once
/// The drivers library's side of the catalogue's driver-factory hook: the
/// factory that turns a brand's driver kind into a new driver. The
/// application registers it with the system transports and clock; the tests
/// and the probe register it with simulated machines and a test clock.
#include "cutters/DriverFactory.h"

class CQN_Clock;
class CQN_TransportFactory;

class CQN_VeskDriversFactory final : public CQN_VeskDriverFactory
{
public:
    /// Both are borrowed and outlive the factory and every driver it makes.
    CQN_VeskDriversFactory(CQN_TransportFactory& transports, CQN_Clock& clock)
        : transports_(transports), clock_(clock)
    {
    }
    /// A new driver of the kind, or none while the kind's driver is not built.
    DevicePtr Create(DriverKind kind, CQN_VeskCutter& brand) override;
    /// Whether Create makes a driver of the kind.
    [[nodiscard]] static bool Makes(DriverKind kind);

private:
    CQN_TransportFactory& transports_;
    CQN_Clock& clock_;
};

/// Registers the factory with the catalogue; null unregisters. Borrowed.
void RegisterDriverFactory(CQN_VeskDriversFactory* factory);
