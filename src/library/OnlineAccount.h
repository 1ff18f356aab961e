#pragma once
/// The user's two online accounts (number 0, the design store's, and 1, the
/// second service's) and their sessions with the account service. The
/// service's base address is the design store address of the settings
/// (`CQN_NetworkAddresses::designStore`); without one no request is made and
/// a login reports a connection failure. The service's paths, forms and
/// replies are described in docs/account-service.md. Passwords go to the
/// service and, sealed, to the settings; they are never logged or shown.
///
/// The main window owns both accounts. A request's transfer runs through
/// the session's request runner, which the window sets to run it on a worker
/// behind its wait window, so that the window keeps painting; without a
/// runner it runs on the calling thread. Either way the transfer has a time
/// limit, and the session's own state changes on the calling thread only.
/// Downloads are the download manager's.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQN_InternetHttp;
class CQN_VeskAppOptions;
class CQN_VeskDownloadManager;

/// Result codes of account requests.
enum class AccountResult : std::int32_t {
    Ok = 0,
    Refused = 1,          ///< the service refused the name, password or token
    NotSignedIn = 2,      ///< a request that needs a session without one
    ConnectionFailed = 3, ///< no address, no answer, or an answer that is no reply
    ServerError = 4,      ///< the service answered with an error status
    Rejected = -1,        ///< the session did not accept the request
};

/// Request numbers of `StartRequest`.
enum class AccountRequestKind : std::int32_t {
    Login = 5,
    SyncCheck = 15,
};

/// One item the service lists for the account.
struct AccountItem
{
    std::uint32_t fileId = 0;
    std::uint32_t kind = 0; ///< a LibraryIndexBits value
    CQN_WideString title;
    std::string downloadPath; ///< below the service's base address
};

/// An account request and its answer.
struct CQN_VeskAccountRequest
{
    AccountRequestKind kind = AccountRequestKind::Login;
    AccountResult result = AccountResult::Ok;
    std::vector<AccountItem> missing; ///< a sync check's items not in the library
};

[[nodiscard]] std::unique_ptr<CQN_VeskAccountRequest> NewAccountRequest();

/// Makes the HTTP client of a session; tests give their own factory only
/// to count connections.
using HttpClientFactory = std::function<std::unique_ptr<CQN_InternetHttp>()>;
/// Runs one transfer and returns when it is done; the transfer touches
/// nothing but its own client and reply.
using AccountRequestRunner = std::function<void(const std::function<void()>& transfer)>;

class CQN_VeskOnlineAccountSession
{
public:
    using CompletionHandler = std::function<void(CQN_VeskAccountRequest&)>;

    CQN_VeskOnlineAccountSession(int accountNumber, CQN_VeskAppOptions& options);
    ~CQN_VeskOnlineAccountSession();

    /// The service's base address; empty means no request is made.
    void SetBaseAddress(std::string address) { base_ = std::move(address); }
    [[nodiscard]] const std::string& GetBaseAddress() const { return base_; }
    void SetHttpClientFactory(HttpClientFactory factory) { factory_ = std::move(factory); }
    void SetRequestRunner(AccountRequestRunner runner) { runner_ = std::move(runner); }

    /// Logs in; on success the session holds the account and the sealed
    /// credentials are saved. The request's result says how it went. False
    /// when the request could not be made at all (no address, no answer).
    bool Login(const CQN_WideString& userName, const CQN_WideString& password, CQN_VeskAccountRequest& request);
    /// Logs in with the saved credentials; false when none are saved or the
    /// request could not be made.
    bool LoginWithSavedCredentials(CQN_VeskAccountRequest& request);
    void Logout();
    /// Status query 15: whether a user is signed in.
    [[nodiscard]] bool IsSignedIn() const { return signedIn_; }
    [[nodiscard]] const CQN_WideString& GetUserName() const { return userName_; }

    /// Starts a request: 15 asks which of the account's items the library
    /// lacks (the file ids it has in `libraryIds` and `projectIds`) and
    /// queues them in the download manager. The completion handlers run
    /// when it is done. False when the session refuses (not signed in, or an
    /// unknown request).
    bool StartRequest(AccountRequestKind kind, const std::vector<std::uint32_t>& libraryIds,
                      const std::vector<std::uint32_t>& projectIds, CQN_VeskDownloadManager* downloads,
                      CQN_VeskAccountRequest& request);

    /// The login form value of a user name and password (a third value is
    /// passed on as the client), URL-encoded; empty without a name or
    /// password.
    static void BuildLoginPayload(const CQN_WideString& userName, const CQN_WideString& password,
                                  const CQN_WideString& third, std::string& out);

    void AddCompletionHandler(CompletionHandler handler) { handlers_.push_back(std::move(handler)); }
    void ClearCompletionHandlers() { handlers_.clear(); }
    [[nodiscard]] std::size_t CompletionHandlerCount() const { return handlers_.size(); }

    /// Runs one POST to base + path; the reply's body in `reply`. The
    /// result is Ok, ConnectionFailed or ServerError.
    AccountResult Post(const std::string& path, const std::string& body, std::string& reply);
    [[nodiscard]] int GetAccountNumber() const { return number_; }

private:
    void Complete(CQN_VeskAccountRequest& request);

    int number_;
    CQN_VeskAppOptions& options_;
    std::string base_;
    HttpClientFactory factory_;
    AccountRequestRunner runner_;
    bool signedIn_ = false;
    CQN_WideString userName_;
    std::string token_;
    std::vector<CompletionHandler> handlers_;
};

/// One online account with its session.
class CQN_VeskOnlineAccount
{
public:
    CQN_VeskOnlineAccount(int number, CQN_VeskAppOptions& options) : number_(number), session_(number, options) {}
    [[nodiscard]] int GetNumber() const { return number_; }
    [[nodiscard]] CQN_VeskOnlineAccountSession& GetSession() { return session_; }
    [[nodiscard]] const CQN_VeskOnlineAccountSession& GetSession() const { return session_; }

private:
    int number_;
    CQN_VeskOnlineAccountSession session_;
};

/// The value of one `key=value` line of a service reply; empty when absent.
[[nodiscard]] std::string AccountReplyValue(const std::string& reply, const std::string& key);
/// Percent-encodes a form value.
[[nodiscard]] std::string FormEncode(const std::string& text);
