/*
 * Checks how an address is probed for a connection and how network addresses are kept in the
 * settings. The probe tests use a local server or a closed local port and need no outside network.
 */
#include "foundation/system/Connectivity.h"

#include "foundation/LoopbackHttpServer.h"
#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/NetworkState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(Connectivity, AnyAnswerCountsAsReached)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse r;
        r.status = 404;
        r.reason = "Not Found";
        r.body = "no such page";
        return r;
    });
    // The 404 still proves that a server answered, so the status doesn't matter to the probe.
    EXPECT_EQ(ProbeAddress(server.Url("/probe")), ProbeResult::Reached);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "InetURL/1.0");
}

TEST(Connectivity, RefusedConnectionsAreUnreachableAndNoAddressMakesNoRequest)
{
    // Port 1 on loopback is closed: the connection is refused at once.
    EXPECT_EQ(ProbeAddress("http://127.0.0.1:1/"), ProbeResult::Unreachable);
    // With no address there is nothing to probe, and the result counts as reached.
    EXPECT_EQ(ProbeAddress(""), ProbeResult::Reached);
    // With the probe address empty, the answer comes down to what the platform reports about the
    // network.
    EXPECT_EQ(IsInternetConnected(false), vd::platform::HasNetworkConnection());
    EXPECT_TRUE(ProcessNetworkAddresses().connectivityProbe.empty());
    EXPECT_TRUE(ProcessNetworkAddresses().designStore.empty());
}

TEST(Connectivity, AddressesAreSettings)
{
    // Needs HOME to be set. The first check expects no stored store address, so addresses.conf
    // must not already hold one.
    vd::platform::SettingsStore store(std::filesystem::path(std::getenv("HOME")) / "addresses.conf");
    CQN_PrefsManager prefs(store);
    EXPECT_TRUE(LoadNetworkAddresses(prefs).designStore.empty());
    EXPECT_TRUE(SaveNetworkAddresses(prefs, {"http://probe.example/", "https://store.example/", ""}));
    // A second manager on the same store reads the values back, so they must have gone through the
    // store and not just the first manager's memory.
    CQN_PrefsManager again(store);
    const CQN_NetworkAddresses read = LoadNetworkAddresses(again);
    EXPECT_EQ(read.connectivityProbe, "http://probe.example/");
    EXPECT_EQ(read.designStore, "https://store.example/");
}
