#pragma once
/// Whether the internet can be reached, checked by the start-up version check
/// before it contacts the maker's server, and the addresses of the outside
/// services the program may contact. Every address is a setting, empty by
/// default; with no address no request is made.

#include <string>

class CQN_PrefsManager;

struct CQN_NetworkAddresses
{
    /// A web address answering plain HTTP, opened by the connectivity probe.
    std::string connectivityProbe;
    /// Base address of the online design store (a secure web address), used by
    /// the online account for its requests and by the main window's links.
    std::string designStore;
    /// Base address of the maker's update server ("http://host"), asked for
    /// the newest version at start-up.
    std::string updateServer;
};

/// The settings key and value names of the addresses.
inline constexpr char16_t kNetworkSettingsKey[] = u"SOFTWARE\\Holmvik\\Vardeno\\Network";
inline constexpr char16_t kProbeAddressValue[] = u"ConnectivityProbeUrl";
inline constexpr char16_t kDesignStoreAddressValue[] = u"DesignStoreUrl";
inline constexpr char16_t kUpdateServerAddressValue[] = u"UpdateServerUrl";

/// Reads the addresses from the user's settings; missing values stay empty.
CQN_NetworkAddresses LoadNetworkAddresses(CQN_PrefsManager& prefs);
/// Stores them; false when the settings could not be saved.
[[nodiscard]] bool SaveNetworkAddresses(CQN_PrefsManager& prefs, const CQN_NetworkAddresses& addresses);

/// The process-wide copy that start-up fills (empty until then).
CQN_NetworkAddresses& ProcessNetworkAddresses();

/// Result of opening the probe address.
enum class ProbeResult { Reached, Unreachable };

/// Opens the address once. Unreachable only for a time-out, a name that does
/// not resolve, or a connection that cannot be made; any answer of the
/// server, an error page included, counts as reached, and so does any other
/// doubt. An empty address is not opened and counts as reached.
ProbeResult ProbeAddress(const std::string& address, long timeoutSeconds = 10);

/// False when the system knows of no connection. Otherwise true, unless probe
/// is set and the probe address (when one is set) is unreachable.
[[nodiscard]] bool IsInternetConnected(bool probe, const std::string& probeAddress);
[[nodiscard]] bool IsInternetConnected(bool probe);
