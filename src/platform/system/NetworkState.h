#pragma once
/// Whether this machine has a network connection at all, as the system sees
/// it: an interface other than loopback that is up, running and has an
/// address. It says nothing about whether a server can be reached.

namespace vd::platform {

[[nodiscard]] bool HasNetworkConnection();

} // namespace vd::platform
