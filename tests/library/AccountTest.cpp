// The online account against a local service: login and its sealed
// credentials, the sync check and its downloads, order files, and what
// happens without a service address.
#include "foundation/net/InternetHttp.h"
#include "foundation/LoopbackHttpServer.h"
#include "library/DownloadManager.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "library/OnlineAccount.h"
#include "options/AppOptions.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

using namespace libraryfixtures;
namespace fs = std::filesystem;

namespace {

/// The service as the tests play it: one user, one design the library lacks.
LoopbackResponse Serve(const LoopbackRequest& request)
{
    LoopbackResponse response;
    if (request.target == "/account/login") {
        // The form must arrive percent-encoded: an '&' sent as it is would end the password field
        // after "s3cret". A match therefore proves the encoding as well as the values.
        const bool good = request.body.find("user=ann%40example.org") != std::string::npos &&
                          request.body.find("password=s3cret%26more") != std::string::npos;
        response.body = good ? "result=0\ntoken=T0K3N\nname=Ann\n" : "result=1\n";
    } else if (request.target == "/account/sync") {
        // The token is checked before anything else, so a sync without a login is refused. A body
        // that lists design 42 as held gets a bare success, and any other gets the Rose item.
        if (request.body.find("token=T0K3N") == std::string::npos)
            response.body = "result=1\n";
        else if (request.body.find("have=42") != std::string::npos)
            response.body = "result=0\n";
        else
            response.body = "result=0\nitem=42;1;Rose;/account/download?id=42\n";
    } else if (request.target == "/account/download?id=42") {
        // The suggested name climbs out of its folder on purpose. The sync test expects the file
        // to be saved as plain "x.svg".
        response.headers.push_back({"Content-Disposition", "attachment; filename=\"../../x.svg\""});
        response.body = SquareSvg("Rose", {"flower"});
    } else {
        response.status = 404;
        response.reason = "Not Found";
    }
    return response;
}

class AccountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests of this fixture do not meet each other's
        // files.
        root_ = std::string(std::getenv("TMPDIR")) + "/account-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folders_ = MakeFolders(root_);
        ASSERT_TRUE(indexes_.OpenAll(folders_.Get(AppFolder::Data)));
        designs_ = std::make_unique<CQN_VeskMyLibraryManager_MyLibrary>(folders_, indexes_, context_);
        ASSERT_TRUE(designs_->Open());
        (void)GetAppOptions().SaveAccountCredentials({}, {}, nullptr);
    }

    /// Runs what the downloads posted to the interface thread.
    void RunPosted()
    {
        // Each piece of work leaves the queue before it runs, so it may post more. The loop ends
        // only when nothing is left, including what was posted meanwhile.
        while (!posted_.empty()) {
            auto work = std::move(posted_.front());
            posted_.pop_front();
            work();
        }
    }

    std::unique_ptr<CQN_VeskDownloadManager> NewDownloads(CQN_VeskOnlineAccount& account)
    {
        // Both callbacks reach into the fixture, so the manager must not outlive it. Only kind 1
        // has a library here, which is the kind the service gives for Rose; other kinds get null.
        return std::make_unique<CQN_VeskDownloadManager>(
            account, [this](std::function<void()> work) { posted_.push_back(std::move(work)); },
            [this](std::uint32_t kind) -> CQN_VeskMyLibraryManager* { return kind == 1 ? designs_.get() : nullptr; });
    }

    std::string root_;
    CQN_AppFolders folders_;
    CQN_VeskContentContext context_{LoadContentKey()};
    LibraryDatabaseList indexes_;
    // Declared after the folders, context and indexes it is built with, so it is destroyed before
    // them.
    std::unique_ptr<CQN_VeskMyLibraryManager_MyLibrary> designs_;
    std::deque<std::function<void()>> posted_;
};

} // namespace

TEST_F(AccountTest, WithoutAnAddressLoginFailsToConnectAndOpensNoConnection)
{
    CQN_VeskOnlineAccount account(0, GetAppOptions());
    int connections = 0;
    // The factory counts each client asked for, so a count of 0 shows that login gave up before it
    // even made one.
    account.GetSession().SetHttpClientFactory([&] {
        ++connections;
        return std::unique_ptr<CQN_InternetHttp>(std::make_unique<CQN_InternetHttp_Curl>());
    });
    auto request = NewAccountRequest();
    EXPECT_FALSE(account.GetSession().Login(CQN_WideString("ann@example.org"), CQN_WideString("pw"), *request));
    EXPECT_EQ(request->result, AccountResult::ConnectionFailed);
    EXPECT_EQ(connections, 0);
    EXPECT_FALSE(account.GetSession().IsSignedIn());
}

TEST_F(AccountTest, LoginStoresSealedCredentialsAndAWrongPasswordIsRefused)
{
    LoopbackHttpServer server(&Serve);
    CQN_VeskOnlineAccount account(0, GetAppOptions());
    account.GetSession().SetBaseAddress(server.Url(""));

    auto wrong = NewAccountRequest();
    // Login returns true because the service answered; the refusal is told only by the result.
    // Without an address it returns false with ConnectionFailed.
    ASSERT_TRUE(account.GetSession().Login(CQN_WideString("ann@example.org"), CQN_WideString("nope"), *wrong));
    EXPECT_EQ(wrong->result, AccountResult::Refused);
    EXPECT_FALSE(account.GetSession().IsSignedIn());

    int completions = 0;
    // Added after the refused login, so the expected count of 1 belongs to the good login alone.
    account.GetSession().AddCompletionHandler([&](CQN_VeskAccountRequest&) { ++completions; });
    auto request = NewAccountRequest();
    ASSERT_TRUE(account.GetSession().Login(CQN_WideString("ann@example.org"), CQN_WideString("s3cret&more"), *request));
    EXPECT_EQ(request->result, AccountResult::Ok);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(account.GetSession().IsSignedIn());
    EXPECT_EQ(account.GetSession().GetUserName(), CQN_WideString("Ann"));

    // After a restart the saved login opens; the settings hold no password in the clear.
    auto& store = vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User);
    // What the store holds in memory is dropped, so the saved login has to come back from the
    // file.
    store.DiscardMemory();
    ASSERT_TRUE(fs::exists(store.File()));
    // The text searched for ends before the '&', so it would be found in a plain as well as a
    // percent-encoded password.
    EXPECT_EQ(ReadText(CQN_FilePath(store.File().string())).find("s3cret"), std::string::npos);
    CQN_VeskAppOptions restarted;
    CQN_VeskOnlineAccount again(0, restarted);
    again.GetSession().SetBaseAddress(server.Url(""));
    auto saved = NewAccountRequest();
    ASSERT_TRUE(again.GetSession().LoginWithSavedCredentials(*saved));
    EXPECT_EQ(saved->result, AccountResult::Ok);

    // The second account keeps its own login.
    CQN_VeskOnlineAccount second(1, GetAppOptions());
    // The service can be reached, so the failure below comes from the missing saved login and not
    // from the connection.
    second.GetSession().SetBaseAddress(server.Url(""));
    auto none = NewAccountRequest();
    EXPECT_FALSE(second.GetSession().LoginWithSavedCredentials(*none));
}

TEST_F(AccountTest, SyncDownloadsAMissingDesignIntoTheDownloadsFolderAndTheLibrary)
{
    LoopbackHttpServer server(&Serve);
    CQN_VeskOnlineAccount account(0, GetAppOptions());
    account.GetSession().SetBaseAddress(server.Url(""));
    auto downloads = NewDownloads(account);
    auto refused = NewAccountRequest();
    EXPECT_FALSE(account.GetSession().StartRequest(AccountRequestKind::SyncCheck, {}, {}, downloads.get(), *refused))
        << "not signed in";

    auto login = NewAccountRequest();
    ASSERT_TRUE(account.GetSession().Login(CQN_WideString("ann@example.org"), CQN_WideString("s3cret&more"), *login));
    auto sync = NewAccountRequest();
    // Design 7 is passed and 42 is not, so the service does not see "have=42" and offers Rose.
    ASSERT_TRUE(account.GetSession().StartRequest(AccountRequestKind::SyncCheck, {7}, {}, downloads.get(), *sync));
    ASSERT_EQ(sync->result, AccountResult::Ok);
    ASSERT_EQ(sync->missing.size(), 1u);
    EXPECT_EQ(sync->missing[0].fileId, 42u);
    EXPECT_EQ(sync->missing[0].title, CQN_WideString("Rose"));

    ASSERT_TRUE(downloads->StartDownloads());
    // After Wait the transfer is over, but saving is still queued in posted_. The entry stays
    // Running until RunPosted does that work.
    downloads->Wait();
    EXPECT_EQ(downloads->Entries()[0].state, DownloadState::Running) << "saved on the interface thread only";
    RunPosted();
    EXPECT_TRUE(downloads->IsIdle());
    ASSERT_EQ(downloads->Entries()[0].state, DownloadState::Done);

    CQN_FilePath expected = folders_.Get(AppFolder::DesignDownloads);
    expected.AppendComponent("x.svg");
    EXPECT_EQ(downloads->Entries()[0].saved.GetPathUtf8(), expected.GetPathUtf8());
    EXPECT_TRUE(expected.Exists());
    // A file here would mean that the "../" parts of the suggested name had been followed.
    EXPECT_FALSE(fs::exists(folders_.Get(AppFolder::UserData).GetPathUtf8() + "/x.svg"));
    // One download has to show up in three places: the recent folder in memory, the search index
    // and the stored list of recent downloads.
    ASSERT_EQ(designs_->GetRecentDownloadsFolder()->Children().size(), 1u);
    EXPECT_EQ(designs_->GetRecentDownloadsFolder()->Children()[0]->title, CQN_WideString("Rose"));
    EXPECT_TRUE(designs_->GetIndex().Find(expected.GetPathUtf8()).has_value());
    std::vector<std::string> recent;
    ASSERT_TRUE(designs_->GetFavoritesDb().ListRecentDownloads(recent));
    EXPECT_EQ(recent, std::vector<std::string>{expected.GetPathUtf8()});
}

TEST_F(AccountTest, OrderFilesQueueTheirItemsAndKeepNamesAndPathsInside)
{
    CQN_VeskOnlineAccount account(0, GetAppOptions());
    auto downloads = NewDownloads(account);
    const CQN_FilePath order(root_ + "/shop.veskorder");
    // Two of the five items are to remain. 42 keeps only the last part of its name, and 45 is
    // plain. 43 names another host, 44 has ".." for a name, and the last has "x" where a number
    // belongs.
    WriteText(order, "VESKORDER 1\r\n"
                     "42;1;../../Rose.svg;/account/download?id=42\r\n"
                     "43;1;Tulip.svg;http://elsewhere.example/t.svg\r\n"
                     "44;1;..;/account/download?id=44\r\n"
                     "x;1;Bad.svg;/a\r\n"
                     "45;1;Lily.svg;/account/download?id=45\r\n");
    ASSERT_TRUE(downloads->ReadOrderFile(order));
    const auto entries = downloads->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].item.title, CQN_WideString("Rose.svg"));
    EXPECT_EQ(entries[1].item.fileId, 45u);

    // The file is the same one that was just read with success; only the account number differs.
    CQN_VeskOnlineAccount second(1, GetAppOptions());
    auto other = NewDownloads(second);
    EXPECT_FALSE(other->ReadOrderFile(order)) << "an order of the first account";

    // Both slash kinds separate folders, and only the part after the last one counts, so "dir/"
    // leaves nothing. value_or makes a missing name and an empty one look alike here.
    for (const auto& [suggested, kept] : std::initializer_list<std::pair<const char*, const char*>>{
             {"../../x.svg", "x.svg"}, {"a\\b\\c.vesk", "c.vesk"}, {"..", ""}, {"", ""}, {"dir/", ""}})
        EXPECT_EQ(CQN_VeskDownloadManager::SafeFileName(suggested).value_or(""), kept) << suggested;
}
