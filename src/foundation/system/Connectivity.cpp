/*
 * Keeps the service addresses in the user's settings and tests whether the network can be reached.
 * IsInternetConnected asks the system first and calls ProbeAddress only when a probe is wanted.
 * Its one-argument form uses the process-wide addresses, so these must be filled beforehand for a
 * request to be made.
 */
#include "foundation/system/Connectivity.h"

#include "foundation/net/CurlGlobal.h"
#include "foundation/prefs/PrefsManager.h"
#include "platform/system/NetworkState.h"

#include <curl/curl.h>

#include <memory>

namespace {

// Claims every byte as handled, because curl aborts a transfer when the callback returns less.
// Without a callback curl would write the body to standard output.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

} // namespace

CQN_NetworkAddresses LoadNetworkAddresses(CQN_PrefsManager& prefs)
{
    CQN_NetworkAddresses addresses;
    if (!prefs.Open(CQN_WideString(kNetworkSettingsKey), PrefsRoot::CurrentUser, PrefsAccess::Read))
        return addresses;
    CQN_WideString text;
    if (prefs.ReadString(CQN_WideString(kProbeAddressValue), text))
        addresses.connectivityProbe = text.ToUtf8String();
    if (prefs.ReadString(CQN_WideString(kDesignStoreAddressValue), text))
        addresses.designStore = text.ToUtf8String();
    if (prefs.ReadString(CQN_WideString(kUpdateServerAddressValue), text))
        addresses.updateServer = text.ToUtf8String();
    prefs.Close();
    return addresses;
}

bool SaveNetworkAddresses(CQN_PrefsManager& prefs, const CQN_NetworkAddresses& addresses)
{
    if (!prefs.Open(CQN_WideString(kNetworkSettingsKey), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite))
        return false;
    // All three writes are tried even when one fails: each later call stands left of && and so is
    // not skipped.
    bool ok =
        prefs.WriteString(CQN_WideString(kProbeAddressValue), CQN_WideString(addresses.connectivityProbe));
    ok = prefs.WriteString(CQN_WideString(kDesignStoreAddressValue), CQN_WideString(addresses.designStore)) &&
         ok;
    ok = prefs.WriteString(CQN_WideString(kUpdateServerAddressValue), CQN_WideString(addresses.updateServer)) &&
         ok;
    // Close comes first so that the key is closed and saved even after a failed write.
    return prefs.Close() && ok;
}

CQN_NetworkAddresses& ProcessNetworkAddresses()
{
    static CQN_NetworkAddresses addresses;
    return addresses;
}

ProbeResult ProbeAddress(const std::string& address, long timeoutSeconds)
{
    // A curl library that cannot start says nothing about the network, so it counts as reached, as
    // does a missing handle below.
    if (address.empty() || !EnsureCurlGlobalInit())
        return ProbeResult::Reached;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return ProbeResult::Reached;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "InetURL/1.0");
    // Keeps curl from using signals for time-outs, which would affect the whole process and its
    // other threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Discard);
    // An address of another scheme fails in curl without a request and ends in the default branch,
    // as reached.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // curl is not told to fail on HTTP errors, so a 404 page ends as CURLE_OK.
    switch (curl_easy_perform(curl.get())) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return ProbeResult::Unreachable;
    default:
        return ProbeResult::Reached;
    }
}

bool IsInternetConnected(bool probe, const std::string& probeAddress)
{
    if (!vd::platform::HasNetworkConnection())
        return false;
    if (!probe)
        return true;
    return ProbeAddress(probeAddress) == ProbeResult::Reached;
}

bool IsInternetConnected(bool probe)
{
    return IsInternetConnected(probe, ProcessNetworkAddresses().connectivityProbe);
}
