// Account requests wait for the service on a worker while the windows keep
// painting.
#include "foundation/LoopbackHttpServer.h"
#include "libraryui/AccountDialogs.h"
#include "options/AppOptions.h"
#include "ui/core/Interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

TEST(AccountRequests, WaitOnAWorkerWhileTheInterfaceRunsItsEvents)
{
    ASSERT_TRUE(EnsureInterface());
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.body = "result=0\ntoken=T0K3N\nname=Ann\n";
        response.holdAfter = 0; // the service answers only when released
        return response;
    });
    (void)GetAppOptions().SaveAccountCredentials({}, {}, nullptr);
    CQN_VeskOnlineAccount account(0, GetAppOptions());
    CQN_VeskOnlineAccountSession& session = account.GetSession();
    session.SetBaseAddress(server.Url(""));
    RunAccountRequestsOnWorker(session, nullptr);

    // The interface releases the answer: it can only when it runs its events meanwhile.
    bool ranDuringRequest = false;
    PostToInterfaceThread([&] {
        ranDuringRequest = true;
        server.Release();
    });
    std::promise<void> done;
    std::thread fallback([&server, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
            server.Release();
    });
    auto request = NewAccountRequest();
    const bool made = session.Login(CQN_WideString("ann@example.org"), CQN_WideString("pw"), *request);
    done.set_value();
    fallback.join();

    EXPECT_TRUE(ranDuringRequest);
    ASSERT_TRUE(made);
    EXPECT_EQ(request->result, AccountResult::Ok);
    EXPECT_TRUE(session.IsSignedIn()) << "the session's state is set on the calling thread";
    EXPECT_EQ(session.GetUserName(), CQN_WideString("Ann"));
    (void)GetAppOptions().SaveAccountCredentials({}, {}, nullptr);
}
