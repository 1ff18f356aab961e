#include "foundation/net/InetUrl.h"

#include "foundation/LoopbackHttpServer.h"
#include "foundation/SilentPeer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::string HostOf(const LoopbackHttpServer& server)
{
    return "127.0.0.1:" + std::to_string(server.Port());
}

} // namespace

TEST(InetUrlHttp, GetHoldsALargeBodyWholeAndOnlyTheLastResponse)
{
    std::string large(3000000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    LoopbackHttpServer server([&large](const LoopbackRequest& request) {
        LoopbackResponse response;
        response.body = request.target == "/large" ? large : "second";
        return response;
    });
    CQN_InetUrl inet(CQN_WideString(server.Url("/large")));
    ASSERT_TRUE(inet.Get());
    EXPECT_EQ(inet.ResponseText(), large);
    EXPECT_EQ(inet.GetResponseStatus(), 200);
    EXPECT_EQ(server.Requests().back().Header("User-Agent"), "InetURL/1.0");

    inet.url = CQN_WideString(server.Url("/small"));
    ASSERT_TRUE(inet.Get());
    EXPECT_EQ(inet.ResponseText(), "second");
}

TEST(InetUrlHttp, BrokenDownloadAnswersFalseAndKeepsWhatArrived)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.body = std::string(50000, 'b');
        response.cutAfter = 20000;
        return response;
    });
    CQN_InetUrl inet(CQN_WideString(server.Url("/cut")));
    EXPECT_FALSE(inet.Get());
    EXPECT_EQ(inet.ResponseText(), std::string(20000, 'b'));
    EXPECT_EQ(inet.GetResponseStatus(), 200);
}

TEST(InetUrlHttp, PostSendsBodyAndHeadersAsGiven)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.body = "accepted";
        return response;
    });
    for (const auto& [url, target] : std::initializer_list<std::pair<std::string, std::string>>{
             {HostOf(server), "/"}, {"http://" + HostOf(server) + "/api/v1?x=1", "/api/v1?x=1"}}) {
        CQN_InetUrl inet{CQN_WideString(url)};
        inet.requestBody = {'{', '}', 0, 1};
        inet.requestHeaders = {{"X-Token", "a: b: c"}, {"Content-Type", "application/json"}};
        ASSERT_TRUE(inet.Post()) << url;
        EXPECT_EQ(inet.ResponseText(), "accepted");
        const LoopbackRequest request = server.Requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, target);
        EXPECT_EQ(request.body, std::string("{}\0\1", 4));
        EXPECT_EQ(request.Header("X-Token"), "a: b: c");
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
    }
}

TEST(InetUrlHttp, PostSendsEachHeaderNameOnceWithItsLastValueAndAsksPastTheCache)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.body = "ok";
        return response;
    });
    const auto linesNamed = [](const LoopbackRequest& request, std::string_view name) {
        std::vector<std::string> values;
        for (const auto& [key, value] : request.headers)
            if (CQN_WideString(key).Equals(CQN_WideString(name), false))
                values.push_back(value);
        return values;
    };
    CQN_InetUrl inet(CQN_WideString(server.Url("/form")));
    inet.requestHeaders = {{"X-A", "1"}, {"X-B", "kept"}, {"x-a", "2"}};
    ASSERT_TRUE(inet.Post());
    LoopbackRequest request = server.Requests().back();
    EXPECT_EQ(linesNamed(request, "X-A"), std::vector<std::string>{"2"});
    EXPECT_EQ(linesNamed(request, "X-B"), std::vector<std::string>{"kept"});
    EXPECT_EQ(linesNamed(request, "Pragma"), std::vector<std::string>{"no-cache"});

    inet.requestHeaders = {{"Pragma", "x"}};
    ASSERT_TRUE(inet.Post());
    request = server.Requests().back();
    EXPECT_EQ(linesNamed(request, "Pragma"), std::vector<std::string>{"x"}) << "the caller's own replaces it";
}

TEST(InetUrlHttp, PostDoesNotFollowARedirect)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.status = 302;
        response.reason = "Found";
        response.headers = {{"Location", "/elsewhere"}};
        response.body = "moved";
        return response;
    });
    CQN_InetUrl inet(CQN_WideString("http://" + HostOf(server) + "/form"));
    ASSERT_TRUE(inet.Post());
    EXPECT_EQ(inet.GetResponseStatus(), 302);
    EXPECT_EQ(inet.ResponseText(), "moved");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(InetUrlHttp, NoHostMakesNoRequest)
{
    LoopbackHttpServer server([](const LoopbackRequest&) { return LoopbackResponse{}; });
    for (const char* url : {"", "http://", "https:///x", "/path"}) {
        CQN_InetUrl inet(url);
        EXPECT_FALSE(inet.Get()) << url;
        EXPECT_FALSE(inet.Post()) << url;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(InetUrlHttp, ResponseGrowsWithSpareRoomAndClearReleasesIt)
{
    CQN_InetUrl inet;
    const std::string chunk(10, 'c');
    inet.AppendResponse(chunk.data(), chunk.size());
    EXPECT_GE(inet.Response().capacity(), 10 + CQN_InetUrl::kGrowth);
    inet.requestHeaders = {{"a", "b"}};
    inet.requestBody = {1};
    inet.Clear();
    EXPECT_EQ(inet.ResponseLength(), 0u);
    EXPECT_EQ(inet.Response().capacity(), 0u);
    EXPECT_TRUE(inet.requestHeaders.empty());
    EXPECT_TRUE(inet.requestBody.empty());
}

// A peer that takes the connection and never answers: with no overall time
// limit the Get still gives up once nothing has come for the stall time.
TEST(InetUrlHttp, APeerThatNeverAnswersEndsTheGetAfterTheStallTime)
{
    SilentPeer peer;
    ASSERT_TRUE(peer.Listening());
    const std::string url = peer.Url("/eye.jpg");

    CQN_InetUrl inet{CQN_WideString(url)};
    inet.stallSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(inet.Get());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(inet.GetResponseStatus(), 0);
}
