#include "foundation/net/InternetHttp.h"

#include "foundation/LoopbackHttpServer.h"
#include "foundation/SilentPeer.h"
#include "foundation/log/DebugLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

namespace {

LoopbackResponse Ok(std::string body = "ok")
{
    LoopbackResponse response;
    response.body = std::move(body);
    return response;
}

void CollectInto(const void* bytes, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(static_cast<const char*>(bytes), count);
}

/// An opened client whose received bytes land in `body`.
struct Client
{
    CQN_InternetHttp_Curl http;
    std::string body;

    Client()
    {
        EXPECT_TRUE(http.Open());
        http.dataCallback = &CollectInto;
        http.dataUser = &body;
    }
};

void FeedHeaders(CQN_InternetHttp& http, std::initializer_list<std::string_view> pieces)
{
    for (std::string_view piece : pieces)
        EXPECT_EQ(http.OnHeaderData(piece.data(), 1, piece.size()), piece.size());
}

} // namespace

TEST(InternetHttp, PostDataEscapesSpaceAndPlusOnlyWithTheFlag)
{
    LoopbackHttpServer server([](const LoopbackRequest&) { return Ok(); });
    for (const auto& [flags, expected] : std::initializer_list<std::pair<unsigned, std::string>>{
             {HttpPostFlags::EscapeSpaceAndPlus, "a%20b%2Bc"}, {0, "a b+c"}}) {
        Client client;
        client.http.SetUrl(server.Url("/post"));
        client.http.SetPostData("a b+c", flags);
        EXPECT_TRUE(client.http.Request(1, 0, nullptr));
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().method, "POST");
        EXPECT_EQ(server.Requests().back().body, expected);
    }
}

TEST(InternetHttp, MethodChosenLastHoldsAfterAnUpload)
{
    LoopbackHttpServer server([](const LoopbackRequest&) { return Ok(); });
    struct Case
    {
        bool post;
        bool thenGet;
        const char* method;
        const char* body;
    };
    for (const auto& [post, thenGet, method, body] : std::initializer_list<Case>{
             {true, true, "GET", ""}, {true, false, "POST", "a b+c"}, {false, false, "GET", ""}}) {
        Client client;
        if (post)
            client.http.SetPostData("a b+c", 0);
        if (thenGet) {
            EXPECT_TRUE(client.http.SetMethod(HttpMethod::Get));
        }
        auto field = std::make_unique<CQN_HttpFormField>();
        field->name = "a";
        field->value = "b";
        client.http.AddFormField(std::move(field));
        client.http.SetUrl(server.Url("/upload"));
        EXPECT_TRUE(client.http.Upload(1, 0, nullptr));
        client.http.ClearFormFields();
        client.http.SetUrl(server.Url("/after"));
        EXPECT_TRUE(client.http.Request(2, 0, nullptr));
        ASSERT_EQ(server.Requests().back().target, "/after");
        EXPECT_EQ(server.Requests().back().method, method) << post << thenGet;
        EXPECT_EQ(server.Requests().back().body, body) << post << thenGet;
    }
}

TEST(InternetHttp, CookiesLiveInTheHandleAcrossRequests)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response = Ok();
        if (request.target == "/login")
            response.headers.push_back({"Set-Cookie", "session=42; Path=/"});
        return response;
    });
    Client client;
    client.http.SetUrl(server.Url("/login"));
    ASSERT_TRUE(client.http.Request(1, 0, nullptr));
    client.http.SetUrl(server.Url("/next"));
    ASSERT_TRUE(client.http.Request(2, 0, nullptr));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0].Header("Cookie"), "");
    EXPECT_EQ(server.Requests()[1].Header("Cookie"), "session=42");
}

TEST(InternetHttp, LargeBodyArrivesWholeAndACutOffOneFails)
{
    std::string large(3000000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = char('a' + i % 26);
    LoopbackHttpServer server([&large](const LoopbackRequest& request) {
        LoopbackResponse response = Ok(large);
        if (request.target == "/cut")
            response.cutAfter = 1000000;
        return response;
    });
    {
        Client client;
        client.http.SetUrl(server.Url("/whole"));
        EXPECT_TRUE(client.http.Request(1, 0, nullptr));
        EXPECT_EQ(client.body, large);
        EXPECT_EQ(client.http.GetResponseStatus(), 200);
    }
    {
        Client client;
        client.http.SetUrl(server.Url("/cut"));
        EXPECT_FALSE(client.http.Request(1, 0, nullptr));
        EXPECT_EQ(client.body, large.substr(0, 1000000)); // what arrived stays with the caller
    }
}

TEST(InternetHttp, ErrorStatusKeepsItsBody)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response = Ok("no such design");
        response.status = 404;
        response.reason = "Not Found";
        return response;
    });
    Client client;
    client.http.SetUrl(server.Url("/missing"));
    EXPECT_TRUE(client.http.Request(1, 0, nullptr)); // the transfer completed
    EXPECT_EQ(client.http.GetResponseStatus(), 404);
    EXPECT_EQ(client.body, "no such design");
}

TEST(InternetHttp, NoHostMakesNoRequest)
{
    LoopbackHttpServer server([](const LoopbackRequest&) { return Ok(); });
    int done = 0;
    for (const char* url : {"", "http:///path", "http://"}) {
        Client client;
        client.http.requestDoneCallback = [](std::uint32_t, void*, void* user) {
            ++*static_cast<int*>(user);
        };
        client.http.requestDoneUser = &done;
        client.http.SetUrl(url);
        EXPECT_FALSE(client.http.Request(1, 0, nullptr)) << url;
        EXPECT_FALSE(client.http.Upload(1, 0, nullptr)) << url;
    }
    EXPECT_EQ(done, 3); // a failed request still reports that it is done
    EXPECT_TRUE(server.Requests().empty());
}

TEST(InternetHttp, MultipartFileArrivesUnchangedAndTextAsUtf8)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "upload.bin";
    std::string content;
    for (int i = 0; i < 4096; ++i)
        content += char(i % 256);
    std::ofstream(file, std::ios::binary) << content;

    LoopbackHttpServer server([](const LoopbackRequest&) { return Ok("stored"); });
    for (bool raw : {false, true}) {
        Client client;
        int uploadsDone = 0;
        client.http.uploadDoneCallback = [](std::uint32_t, void*, void* user) { ++*static_cast<int*>(user); };
        client.http.uploadDoneUser = &uploadsDone;
        auto text = std::make_unique<CQN_HttpFormField>();
        text->name = "title";
        text->value = u"Caf\u00e9 \u5b57";
        client.http.AddFormField(std::move(text));
        auto part = std::make_unique<CQN_HttpFormField>();
        part->name = "file";
        part->value = CQN_WideString(file.string());
        part->kind = HttpFieldKind::File;
        client.http.AddFormField(std::move(part));
        client.http.AddFormField(nullptr);
        EXPECT_EQ(client.http.FormFields().size(), 2u);
        client.http.SetUrl(server.Url("/upload"));

        EXPECT_TRUE(raw ? client.http.PerformUploadRaw() : client.http.Upload(7, 0, nullptr));
        EXPECT_EQ(uploadsDone, raw ? 0 : 1);
        EXPECT_EQ(client.body, "stored");
        const LoopbackRequest request = server.Requests().back();
        EXPECT_NE(request.Header("Content-Type").find("multipart/form-data"), std::string::npos);
        EXPECT_EQ(request.Header("Expect"), "");
        EXPECT_NE(request.body.find("Caf\xC3\xA9 \xE5\xAD\x97"), std::string::npos);
        EXPECT_NE(request.body.find("\r\n\r\n" + content + "\r\n"), std::string::npos);
        EXPECT_NE(request.body.find("filename=\"upload.bin\""), std::string::npos);
    }
}

TEST(InternetHttp, UploadThatBreaksOffAnswersFalse)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response = Ok(std::string(5000, 'x'));
        response.cutAfter = 10;
        return response;
    });
    Client client;
    auto field = std::make_unique<CQN_HttpFormField>();
    field->name = "a";
    field->value = "b";
    client.http.AddFormField(std::move(field));
    client.http.SetUrl(server.Url("/upload"));
    EXPECT_FALSE(client.http.PerformUpload());
    EXPECT_FALSE(client.http.PerformUploadRaw());
}

TEST(InternetHttp, CancelStopsTheTransferAndTheNextOneRuns)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response = Ok(std::string(200000, 'z'));
        if (request.target == "/slow")
            response.holdAfter = 1000;
        return response;
    });
    Client client;
    // The data callback cancels as soon as the first bytes arrive; the held
    // rest of the body never comes, so only the cancel can end the transfer.
    client.http.dataCallback = [](const void*, std::size_t, void* user) {
        static_cast<CQN_InternetHttp*>(user)->Cancel();
    };
    client.http.dataUser = &client.http;
    client.http.SetUrl(server.Url("/slow"));
    EXPECT_FALSE(client.http.Request(1, HttpRequestFlags::ReportProgress, nullptr));
    server.Release();

    client.http.dataCallback = &CollectInto;
    client.http.dataUser = &client.body;
    client.http.SetUrl(server.Url("/fast"));
    EXPECT_TRUE(client.http.Request(2, HttpRequestFlags::ReportProgress, nullptr));
    EXPECT_EQ(client.body.size(), 200000u);

    CQN_InternetHttp_Curl closed;
    EXPECT_FALSE(closed.Cancel());
    EXPECT_FALSE(closed.SetMethod(HttpMethod::Get));
}

TEST(InternetHttp, ThreadedRequestReturnsAtOnceAndCallsBackOnItsThread)
{
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response = Ok("threaded body");
        response.holdAfter = 4; // the request cannot finish before the test lets it
        return response;
    });
    struct Seen
    {
        std::thread::id dataThread;
        std::thread::id progressThread;
        std::promise<std::pair<std::uint32_t, void*>> done;
    } seen;
    int requestTag = 0;
    {
        CQN_InternetHttp_Curl http;
        ASSERT_TRUE(http.Open());
        http.dataCallback = [](const void*, std::size_t, void* user) {
            static_cast<Seen*>(user)->dataThread = std::this_thread::get_id();
        };
        http.dataUser = &seen;
        http.progressCallback = [](double, double, double, double, void* user) {
            static_cast<Seen*>(user)->progressThread = std::this_thread::get_id();
        };
        http.progressUser = &seen;
        http.requestDoneCallback = [](std::uint32_t id, void* requestUser, void* user) {
            static_cast<Seen*>(user)->done.set_value({id, requestUser});
        };
        http.requestDoneUser = &seen;
        http.SetUrl(server.Url("/"));
        EXPECT_TRUE(
            http.Request(42, HttpRequestFlags::Threaded | HttpRequestFlags::ReportProgress, &requestTag));
        server.Release();
        const auto [id, user] = seen.done.get_future().get();
        EXPECT_EQ(id, 42u);
        EXPECT_EQ(user, &requestTag);
    } // the client joins its thread here
    EXPECT_NE(seen.dataThread, std::thread::id());
    EXPECT_NE(seen.dataThread, std::this_thread::get_id());
    EXPECT_EQ(seen.progressThread, seen.dataThread);
}

TEST(InternetHttp, ThreadedRequestStartedFromTheDoneCallbackRuns)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) { return Ok("body of " + request.target); });
    struct Chain
    {
        CQN_InternetHttp_Curl* http = nullptr;
        std::string url;
        std::vector<std::uint32_t> done;
        std::promise<void> finished;
    } chain;
    std::string body;
    {
        CQN_InternetHttp_Curl http;
        ASSERT_TRUE(http.Open());
        chain.http = &http;
        chain.url = server.Url("/second");
        http.dataCallback = &CollectInto;
        http.dataUser = &body;
        // The first answer leads to a second request, started on the thread
        // that reports the first one done; a third request follows the same way.
        http.requestDoneCallback = [](std::uint32_t id, void*, void* user) {
            auto& chain = *static_cast<Chain*>(user);
            chain.done.push_back(id);
            if (id < 3) {
                chain.http->SetUrl(id == 1 ? chain.url : chain.url + "/third");
                EXPECT_TRUE(chain.http->Request(id + 1, HttpRequestFlags::Threaded, nullptr));
            } else {
                chain.finished.set_value();
            }
        };
        http.requestDoneUser = &chain;
        http.SetUrl(server.Url("/first"));
        ASSERT_TRUE(http.Request(1, HttpRequestFlags::Threaded, nullptr));
        chain.finished.get_future().get();
    } // the client joins whichever of its threads still run
    EXPECT_EQ(chain.done, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(body, "body of /firstbody of /secondbody of /second/third");
}

TEST(InternetHttp, DestroyingTheClientEndsAndJoinsItsThread)
{
    // The server sends ten bytes and holds the rest: the destruction cancels
    // the transfer, and its thread has reported the end before it returns.
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response = Ok(std::string(100, 'q'));
        response.holdAfter = 10;
        return response;
    });
    std::string body;
    std::atomic<int> doneCalls{0};
    {
        CQN_InternetHttp_Curl http;
        ASSERT_TRUE(http.Open());
        http.dataCallback = &CollectInto;
        http.dataUser = &body;
        http.requestDoneCallback = [](std::uint32_t, void*, void* user) {
            ++*static_cast<std::atomic<int>*>(user);
        };
        http.requestDoneUser = &doneCalls;
        http.SetUrl(server.Url("/"));
        ASSERT_TRUE(http.Request(1, HttpRequestFlags::Threaded, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the first bytes are in
    }
    EXPECT_EQ(doneCalls.load(), 1);
    EXPECT_EQ(body, std::string(10, 'q')); // nothing came after the client went
    server.Release();
}

TEST(InternetHttp, ClientGoingAwayDuringAThreadedChainEndsItCleanly)
{
    LoopbackHttpServer server([](const LoopbackRequest&) { return Ok("link"); });
    // Each done callback starts the next request on the thread that reports
    // the last one; the owner closes or destroys the client meanwhile, or the
    // chain itself deletes the client from a done callback.
    struct Chain
    {
        CQN_InternetHttp_Curl* http = nullptr;
        std::atomic<int> entered{0};
        std::atomic<int> returned{0};
        int deleteAt = 0;
        std::promise<void> deleted;
    };
    enum class End { Destroy, Close, DeleteFromCallback };
    for (End end : {End::Destroy, End::Close, End::DeleteFromCallback}) {
        for (int round = 0; round < 20; ++round) {
            Chain chain;
            chain.deleteAt = end == End::DeleteFromCallback ? 3 + round % 5 : 0;
            std::future<void> deleted = chain.deleted.get_future();
            auto http = std::make_unique<CQN_InternetHttp_Curl>();
            ASSERT_TRUE(http->Open());
            chain.http = http.get();
            http->requestDoneCallback = [](std::uint32_t id, void*, void* user) {
                auto& chain = *static_cast<Chain*>(user);
                ++chain.entered;
                if (chain.deleteAt != 0 && int(id) == chain.deleteAt) {
                    delete chain.http;
                    ++chain.returned;
                    chain.deleted.set_value();
                    return;
                }
                if (id < 500)
                    (void)chain.http->Request(id + 1, HttpRequestFlags::Threaded, nullptr);
                ++chain.returned;
            };
            http->requestDoneUser = &chain;
            http->SetUrl(server.Url("/"));
            ASSERT_TRUE(http->Request(1, HttpRequestFlags::Threaded, nullptr));
            if (end == End::DeleteFromCallback) {
                CQN_InternetHttp_Curl* owned = http.release(); // the chain deletes it
                (void)owned;
                ASSERT_EQ(deleted.wait_for(std::chrono::seconds(10)), std::future_status::ready);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 10)));
                if (end == End::Close) {
                    EXPECT_TRUE(http->Close());
                    EXPECT_EQ(chain.entered.load(), chain.returned.load());
                }
                http.reset();
            }
            const int calls = chain.entered.load();
            EXPECT_EQ(calls, chain.returned.load()) << int(end) << " round " << round;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_EQ(chain.entered.load(), calls) << "no callback after the client is gone";
            if (end == End::DeleteFromCallback) {
                EXPECT_EQ(calls, chain.deleteAt);
            }
        }
    }
}

TEST(InternetHttp, CancelRightAfterAThreadedStartIsKept)
{
    const CQN_FilePath file(std::string(std::getenv("TMPDIR")) + "/http-cancel.log");
    for (int round = 0; round < 5; ++round) {
        LoopbackHttpServer server([](const LoopbackRequest&) {
            LoopbackResponse response = Ok(std::string(100000, 'c'));
            response.holdAfter = 1000; // without the cancel the transfer waits for the release
            return response;
        });
        ASSERT_TRUE(file.WriteData(std::string_view(""), true));
        CQN_DebugLog log;
        log.SetPath(file);
        std::promise<void> done;
        std::string body;
        {
            CQN_InternetHttp_Curl http;
            ASSERT_TRUE(http.Open());
            http.log = &log;
            http.dataCallback = &CollectInto;
            http.dataUser = &body;
            http.requestDoneCallback = [](std::uint32_t, void*, void* user) {
                static_cast<std::promise<void>*>(user)->set_value();
            };
            http.requestDoneUser = &done;
            http.SetUrl(server.Url("/held"));
            ASSERT_TRUE(
                http.Request(1, HttpRequestFlags::Threaded | HttpRequestFlags::ReportProgress, nullptr));
            EXPECT_TRUE(http.Cancel());
            EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(3)), std::future_status::ready)
                << "round " << round;
            server.Release(); // lets a lost cancel's transfer end, so the client can go
        }
        EXPECT_LT(body.size(), 100000u) << "round " << round;
        const auto text = file.ReadData();
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(std::string(text->begin(), text->end()).rfind("CURL Err: 42\n", 0),
                  0u) // aborted by callback
            << "round " << round;
    }
}

TEST(InternetHttp, CloseDuringAThreadedTransferToASilentPeerEndsIt)
{
    // The peer takes the connection and never answers; no time limit is set,
    // so only the close can end the transfer, whether or not progress is
    // reported.
    const unsigned flagSets[] = {HttpRequestFlags::Threaded,
                                 HttpRequestFlags::Threaded | HttpRequestFlags::CollectHeaders,
                                 HttpRequestFlags::Threaded | HttpRequestFlags::ReportProgress};
    for (const unsigned flags : flagSets) {
        std::optional<SilentPeer> peer(std::in_place);
        ASSERT_TRUE(peer->Listening());

        std::atomic<int> doneCalls{0};
        CQN_InternetHttp_Curl http;
        ASSERT_TRUE(http.Open());
        http.requestDoneCallback = [](std::uint32_t, void*, void* user) {
            ++*static_cast<std::atomic<int>*>(user);
        };
        http.requestDoneUser = &doneCalls;
        http.SetUrl(peer->Url());
        ASSERT_TRUE(http.Request(1, flags, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the request is out and waiting

        const auto start = std::chrono::steady_clock::now();
        std::future<bool> closed = std::async(std::launch::async, [&http] { return http.Close(); });
        const bool inTime = closed.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        if (!inTime)
            peer.reset(); // the reset connection frees the test from a close that would wait for ever
        EXPECT_TRUE(closed.get()) << flags;
        EXPECT_TRUE(inTime) << "flags " << flags << ": Close took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count()
                            << " ms";
        EXPECT_EQ(doneCalls.load(), 1) << flags;
    }
}

TEST(InternetHttp, HeaderParserJoinsPiecesAndKeepsLeadingSpace)
{
    CQN_InternetHttp http;
    FeedHeaders(http, {"HTTP/1.1 200 OK\r\n", "X-Time: 10:", "20:30\r\n", "X-Bare: a\nb\r\n", "\r\n"});
    const auto& headers = http.Headers();
    ASSERT_GE(headers.size(), 3u);
    EXPECT_EQ(headers[0].name, "HTTP/1.1 200 OK");
    EXPECT_EQ(headers[0].value, "");
    EXPECT_EQ(headers[1].name, "X-Time");
    EXPECT_EQ(headers[1].value, " 10:20:30");
    EXPECT_EQ(headers[2].name, "X-Bare"); // a bare line feed does not end the line
    EXPECT_EQ(headers[2].value, " ab");
}

TEST(InternetHttp, ContentLengthMatchesTheNameWithoutCase)
{
    for (const auto& [line, found, expected] :
         std::initializer_list<std::tuple<std::string_view, bool, std::uint32_t>>{
             {"Content-Length:   1234  \r\n", true, 1234},
             {"content-length: 77\r\n", true, 77},
             {"Content-Length: 99999999999\r\n", false, 0},
             {"Content-Type: text/plain\r\n", false, 0}}) {
        CQN_InternetHttp http;
        FeedHeaders(http, {"HTTP/1.1 200 OK\r\n", line, "\r\n"});
        std::uint32_t length = 0;
        EXPECT_EQ(http.GetContentLength(length), found) << line;
        EXPECT_EQ(length, expected) << line;
    }
}

TEST(InternetHttp, ContentDispositionGivesOnlyAPlainFileName)
{
    for (const auto& [value, expected] : std::initializer_list<std::pair<std::string_view, const char*>>{
             {"attachment; filename=\"a b.zip\"; size=3", "a b.zip"},
             {"attachment; filename=plain.txt", "plain.txt"},
             {"attachment; filename=plain.txt; size=3", "plain.txt"},
             {"attachment; filename=\"../../.config/autostart/x.desktop\"", "x.desktop"},
             {"attachment; filename=\"..\\\\windows\\\\evil.exe\"", "evil.exe"},
             {"attachment; filename=\"/etc/passwd\"", "passwd"},
             {"attachment; filename=\"caf\xE9.txt\"", "caf\xC3\xA9.txt"}, // Windows-1252 bytes
             {"attachment; filename=\"Gr\xC3\xBC\xC3\x9F"
              "e.svg\"",
              "Gr\xC3\xBC\xC3\x9F"
              "e.svg"}, // UTF-8 bytes
             {"attachment; filename=\"report.pdf\"; creation-date=\"Wed, 12 Feb 1997 16:29:51 -0500\"",
              "report.pdf"},
             {"attachment; filename= \"spaced.zip\"", "spaced.zip"},
             {"attachment; FILENAME=\"upper.zip\"", "upper.zip"},
             {"attachment; filename=\"say \\\"hi\\\".txt\"", "say \"hi\".txt"},
             {"attachment; filename*=UTF-8''%e2%82%ac%20rates.txt", "\xE2\x82\xAC rates.txt"},
             {"attachment; filename=\"EURO rates.txt\"; filename*=utf-8''%e2%82%ac%20rates.txt",
              "\xE2\x82\xAC rates.txt"},
             {"attachment; filename*=iso-8859-1'en'%A3%20rates", "\xC2\xA3 rates"},
             {"attachment; filename=\"fallback.txt\"; filename*=utf-8''%FF%FE", "fallback.txt"},
             {"attachment; filename=\"\"", nullptr},
             {"attachment; filename=\"\"; size=3", nullptr},
             {"attachment; filename=\"..\"", nullptr},
             {"attachment; filename=\".\"", nullptr},
             {"attachment; filename=\"folder/\"", nullptr},
             {"inline", nullptr}}) {
        CQN_InternetHttp http;
        const std::string line = "CONTENT-DISPOSITION: " + std::string(value) + "\r\n";
        FeedHeaders(http, {"HTTP/1.1 200 OK\r\n", line, "\r\n"});
        CQN_WideString name = "unchanged";
        EXPECT_EQ(http.GetContentDispositionFileName(name), expected != nullptr) << value;
        EXPECT_EQ(name.ToUtf8(), expected != nullptr ? expected : "unchanged") << value;
    }
}

TEST(InternetHttp, RedirectChainAnswersFromTheLastResponse)
{
    LoopbackHttpServer server([&](const LoopbackRequest& request) {
        LoopbackResponse response = Ok("final");
        if (request.target == "/first") {
            response.status = 302;
            response.reason = "Found";
            response.headers = {{"Location", "/second"},
                                {"Content-Disposition", "attachment; filename=\"first.zip\""}};
            response.body = "moved";
        } else {
            response.headers = {{"content-disposition", "attachment; filename=\"second.zip\""}};
        }
        return response;
    });
    Client client;
    client.http.SetUrl(server.Url("/first"));
    ASSERT_TRUE(client.http.Request(1, HttpRequestFlags::CollectHeaders, nullptr));
    EXPECT_EQ(client.body, "final");
    EXPECT_EQ(client.http.GetResponseStatus(), 200);
    CQN_WideString name;
    ASSERT_TRUE(client.http.GetContentDispositionFileName(name));
    EXPECT_EQ(name.ToUtf8(), "second.zip");
    std::uint32_t length = 0;
    ASSERT_TRUE(client.http.GetContentLength(length));
    EXPECT_EQ(length, 5u);
}

TEST(InternetHttp, BaseClientDoesNoTransfer)
{
    CQN_InternetHttp http;
    EXPECT_TRUE(http.Open());
    EXPECT_EQ(http.GetHandle(), nullptr);
    EXPECT_FALSE(http.SetUrl("http://127.0.0.1/"));
    EXPECT_FALSE(http.Request(1, 0, nullptr));
    EXPECT_FALSE(http.PerformUpload());
    EXPECT_FALSE(http.Cancel());
    EXPECT_TRUE(http.Close());
}

TEST(InternetHttp, FailedRequestWritesTheErrorToTheLog)
{
    std::string url;
    {
        LoopbackHttpServer gone([](const LoopbackRequest&) { return Ok(); });
        url = gone.Url("/%d%s");
    } // nothing listens on that port now
    const CQN_FilePath file(std::string(std::getenv("TMPDIR")) + "/http.log");
    ASSERT_TRUE(file.WriteData(std::string_view(""), true)); // a log writes only into an existing file
    CQN_DebugLog log;
    log.SetPath(file);
    Client client;
    client.http.log = &log;
    client.http.SetUrl(url);
    EXPECT_FALSE(client.http.Request(1, 0, nullptr));
    const auto text = file.ReadData();
    ASSERT_TRUE(text.has_value());
    const std::string lines(text->begin(), text->end());
    EXPECT_EQ(lines.rfind("CURL Err: 7\n", 0), 0u) << lines; // could not connect
    EXPECT_GT(lines.size(), std::string("CURL Err: 7\n").size() + 1);
    EXPECT_EQ(client.http.GetResponseStatus(), 0);
}
