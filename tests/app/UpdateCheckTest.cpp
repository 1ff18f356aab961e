// The update check against a server on this machine whose address the
// setting gives.
#include <gtest/gtest.h>

#include "app/UpdateCheck.h"
#include "foundation/LoopbackHttpServer.h"
#include "foundation/system/Connectivity.h"
#include "options/AppOptions.h"
#include "options/KeptSettings.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <initializer_list>

// Sends the update check to a loopback HTTP server and follows it from the request through the
// parsed version to the box shown at start-up. Scripted reply bodies go in through the server's
// handler, and the server's list of requests tells a check that asked from one that stopped before
// the network. The last test works on process-wide state, namely the network addresses, the
// options and the message box responder, so it saves or resets these around its steps.
TEST(UpdateCheckTest, AsksForTheProductAndTellsOnlyANewerMinorVersion)
{
    struct Case
    {
        const char* body;
        bool answered;
        bool newer;
    };
    for (const auto& [body, answered, newer] : std::initializer_list<Case>{
             {"6.24", true, true},
             {"6.30.2", true, true},
             {"6.23", true, false},
             {"7.0", true, false},
             {"6", false, false},
             {"..6.25", true, true}, // leading separators are skipped
             {"six.one", false, false},
         }) {
        LoopbackHttpServer server([body = std::string(body)](const LoopbackRequest&) {
            LoopbackResponse response;
            response.body = body;
            return response;
        });
        CQN_UpdateCheck check;
        EXPECT_EQ(CheckForUpdate(check, server.Url(""), [] { return true; }), answered) << body;
        ASSERT_EQ(server.Requests().size(), 1u) << body;
        EXPECT_EQ(server.Requests()[0].target, "/swupdate/swvers.php?pcd=7080");
        // The comparison is asked for only after a version was read, so a case without an answer
        // must expect false. 6.24 and 6.30.2 count as newer and 6.23 does not; 7.0 is answered and
        // still not newer, because a higher major number alone does not count.
        EXPECT_EQ(answered && check.IsNewerMinorVersion(), newer) << body;
    }
}

// A server script that sends a line break or spaces before the version (as
// many scripts do) still answers: a decimal number reads past leading white
// space.
TEST(UpdateCheckTest, WhiteSpaceBeforeANumberStillReadsTheVersion)
{
    // The last body has its space after the dot, so the minor number too is read past white space.
    // The third has a line break after the number as well, which must not spoil the answer.
    for (const char* body : {" 6.24", "\n6.24", "\r\n6.24\r\n", "6. 24"}) {
        int major = 0, minor = 0;
        ASSERT_TRUE(ParseUpdateVersion(body, major, minor)) << body;
        EXPECT_EQ(major, 6) << body;
        EXPECT_EQ(minor, 24) << body;
    }
}

TEST(UpdateCheckTest, NoAddressMakesNoRequestAndNoConnectionTest)
{
    CQN_UpdateCheck check;
    bool tested = false;
    // The lambda returns the value it assigns: had the check got as far as testing the connection,
    // the flag would be set and the connection reported as present.
    EXPECT_FALSE(CheckForUpdate(check, "", [&tested] { return tested = true; }));
    EXPECT_FALSE(tested);
    // Without a connection the server is not asked either.
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.body = "6.99";
        return response;
    });
    EXPECT_FALSE(CheckForUpdate(check, server.Url(""), [] { return false; }));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(UpdateCheckTest, StartUpShowsSoftwareUpdateForANewerVersion)
{
    ASSERT_TRUE(EnsureInterface());
    const KeptSettings kept; // the check's option
    std::vector<std::string> captions;
    SetMessageBoxResponder([&captions](const MessageBoxInfo& info) {
        captions.push_back(info.caption.ToUtf8String());
        return 1;
    });
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.body = "6.24";
        return response;
    });
    const CQN_NetworkAddresses saved = ProcessNetworkAddresses();
    ProcessNetworkAddresses().updateServer = "";
    EXPECT_FALSE(RunStartupUpdateCheck(nullptr));
    EXPECT_TRUE(server.Requests().empty()) << "an empty address asks nothing";

    ProcessNetworkAddresses().updateServer = server.Url("");
    GetAppOptions().check_software_updates = false;
    EXPECT_FALSE(RunStartupUpdateCheck(nullptr));
    EXPECT_TRUE(server.Requests().empty()) << "the option turns the check off";
    GetAppOptions().check_software_updates = true;
    // Without a connection the check stops before the request, so the box is expected only where
    // the system reports one.
    if (IsInternetConnected(false)) { // the check asks the system first
        EXPECT_TRUE(RunStartupUpdateCheck(nullptr));
        ASSERT_EQ(captions.size(), 1u);
        EXPECT_EQ(captions[0], "Software Update");
    }
    ProcessNetworkAddresses() = saved;
    SetMessageBoxResponder({});
}
