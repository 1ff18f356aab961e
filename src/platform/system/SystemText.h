#pragma once
/// What the system says about itself, for the system report and the log:
/// the distribution's name, the kernel's release and version numbers, the
/// processor's architecture and speed, and the user's logon name. Every query
/// answers an empty text or 0 when the system does not say.

#include <string>

namespace vd::platform {

struct KernelVersion
{
    int major = 0;
    int minor = 0;
};

/// PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)"), else "Linux".
std::string DistributionName();
/// The kernel's release text ("6.1.0-18-amd64").
std::string KernelRelease();
/// The kernel's major and minor version; 0 and 0 when unknown.
KernelVersion GetKernelVersion();
/// The machine's architecture as the kernel names it ("x86_64").
std::string MachineArchitecture();
/// Whether the architecture is a 64-bit one.
bool IsMachine64Bit();
/// The processor's highest speed in MHz: the frequency scaling maximum, else
/// the "cpu MHz" of the first processor; 0 when neither is known.
unsigned CpuSpeedMhz();
/// The user's logon name; empty when the account has none.
std::string UserLogonName();

} // namespace vd::platform
