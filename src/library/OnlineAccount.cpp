#include "library/OnlineAccount.h"

#include "foundation/net/InternetHttp.h"
#include "library/DownloadManager.h"
#include "options/AppOptions.h"

#include <charconv>
#include <functional>

namespace {

/// The whole reply a request may bring; a longer one is no reply.
constexpr std::size_t kMaxReplyBytes = 1u << 20;
/// The items one sync reply may list.
constexpr std::size_t kMaxSyncItems = 10000;
constexpr std::int32_t kRequestSeconds = 30;

struct ReplyBuffer
{
    std::string bytes;
    bool overflow = false;
};

void CollectReply(const void* data, std::size_t count, void* user)
{
    auto& reply = *static_cast<ReplyBuffer*>(user);
    if (reply.bytes.size() + count > kMaxReplyBytes) {
        reply.overflow = true;
        return;
    }
    reply.bytes.append(static_cast<const char*>(data), count);
}

std::string JoinIds(const std::vector<std::uint32_t>& ids)
{
    std::string text;
    for (const std::uint32_t id : ids) {
        if (!text.empty())
            text += ',';
        text += std::to_string(id);
    }
    return text;
}

bool ParseNumber(std::string_view text, std::uint32_t& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

/// "item=<id>;<kind>;<title>;<path>" lines of a sync reply.
std::vector<AccountItem> ParseItems(const std::string& reply)
{
    std::vector<AccountItem> items;
    std::size_t start = 0;
    while (start < reply.size() && items.size() < kMaxSyncItems) {
        std::size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        std::string line = reply.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("item=", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::size_t from = 5;
        for (int i = 0; i < 3; ++i) {
            const std::size_t semi = line.find(';', from);
            if (semi == std::string::npos)
                break;
            fields.push_back(line.substr(from, semi - from));
            from = semi + 1;
        }
        if (fields.size() != 3)
            continue;
        AccountItem item;
        if (!ParseNumber(fields[0], item.fileId) || !ParseNumber(fields[1], item.kind) || item.fileId == 0)
            continue;
        item.title = CQN_WideString::FromUtf8(fields[2]);
        item.downloadPath = line.substr(from);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

std::unique_ptr<CQN_VeskAccountRequest> NewAccountRequest() { return std::make_unique<CQN_VeskAccountRequest>(); }

std::string FormEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string AccountReplyValue(const std::string& reply, const std::string& key)
{
    const std::string prefix = key + "=";
    std::size_t start = 0;
    while (start < reply.size()) {
        std::size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        if (reply.compare(start, prefix.size(), prefix) == 0) {
            std::string value = reply.substr(start + prefix.size(), end - start - prefix.size());
            if (!value.empty() && value.back() == '\r')
                value.pop_back();
            return value;
        }
        start = end + 1;
    }
    return {};
}

CQN_VeskOnlineAccountSession::CQN_VeskOnlineAccountSession(int accountNumber, CQN_VeskAppOptions& options)
    : number_(accountNumber), options_(options),
      factory_([] { return std::unique_ptr<CQN_InternetHttp>(std::make_unique<CQN_InternetHttp_Curl>()); })
{
}

CQN_VeskOnlineAccountSession::~CQN_VeskOnlineAccountSession() = default;

AccountResult CQN_VeskOnlineAccountSession::Post(const std::string& path, const std::string& body, std::string& reply)
{
    reply.clear();
    if (base_.empty())
        return AccountResult::ConnectionFailed; // no address: no request
    std::unique_ptr<CQN_InternetHttp> http = factory_();
    if (http == nullptr || !http->Open())
        return AccountResult::ConnectionFailed;
    ReplyBuffer buffer;
    http->dataCallback = &CollectReply;
    http->dataUser = &buffer;
    http->timeoutSeconds = kRequestSeconds;
    bool answered = false;
    long status = 0;
    const std::function<void()> transfer = [&] {
        answered = http->SetUrl(base_, path) && http->SetPostData(body, 0) && http->Request(0, 0, nullptr);
        status = http->GetResponseStatus();
    };
    if (runner_)
        runner_(transfer);
    else
        transfer();
    if (!answered || buffer.overflow)
        return AccountResult::ConnectionFailed;
    if (status != 200)
        return AccountResult::ServerError;
    reply = std::move(buffer.bytes);
    return AccountResult::Ok;
}

void CQN_VeskOnlineAccountSession::BuildLoginPayload(const CQN_WideString& userName, const CQN_WideString& password,
                                                     const CQN_WideString& third, std::string& out)
{
    out.clear();
    if (userName.IsEmpty() || password.IsEmpty())
        return;
    out = "user=" + FormEncode(userName.ToUtf8String()) + "&password=" + FormEncode(password.ToUtf8String());
    if (!third.IsEmpty())
        out += "&client=" + FormEncode(third.ToUtf8String());
}

bool CQN_VeskOnlineAccountSession::Login(const CQN_WideString& userName, const CQN_WideString& password,
                                         CQN_VeskAccountRequest& request)
{
    request.kind = AccountRequestKind::Login;
    std::string body;
    BuildLoginPayload(userName, password, CQN_WideString("vardeno"), body);
    if (body.empty()) {
        request.result = AccountResult::Refused;
        return true;
    }
    body += "&account=" + std::to_string(number_);
    std::string reply;
    request.result = Post("/account/login", body, reply);
    if (request.result == AccountResult::ConnectionFailed) {
        Complete(request);
        return false;
    }
    if (request.result == AccountResult::Ok) {
        const std::string result = AccountReplyValue(reply, "result");
        const std::string token = AccountReplyValue(reply, "token");
        if (result.empty())
            request.result = AccountResult::ConnectionFailed; // not a reply of the service
        else if (result != "0" || token.empty())
            request.result = AccountResult::Refused;
        if (request.result == AccountResult::Ok) {
            signedIn_ = true;
            token_ = token;
            const std::string shown = AccountReplyValue(reply, "name");
            userName_ = shown.empty() ? userName : CQN_WideString::FromUtf8(shown);
            const std::vector<std::uint8_t> block(token.begin(), token.end());
            (void)(number_ == 0 ? options_.SaveAccountCredentials(userName, password, &block)
                                : options_.SaveAccountCredentials2(userName, password, &block));
        }
    }
    Complete(request);
    return true;
}

bool CQN_VeskOnlineAccountSession::LoginWithSavedCredentials(CQN_VeskAccountRequest& request)
{
    const auto block = number_ == 0 ? options_.LoadAccountCredentials() : options_.LoadAccountCredentials2();
    const CQN_WideString& name = number_ == 0 ? options_.share_username : options_.share_username2;
    const CQN_WideString& password = number_ == 0 ? options_.stoken : options_.stoken2;
    if (!block || name.IsEmpty() || password.IsEmpty())
        return false;
    return Login(name, password, request);
}

void CQN_VeskOnlineAccountSession::Logout()
{
    signedIn_ = false;
    token_.clear();
    userName_.Clear();
}

bool CQN_VeskOnlineAccountSession::StartRequest(AccountRequestKind kind, const std::vector<std::uint32_t>& libraryIds,
                                                const std::vector<std::uint32_t>& projectIds,
                                                CQN_VeskDownloadManager* downloads, CQN_VeskAccountRequest& request)
{
    if (kind != AccountRequestKind::SyncCheck || !signedIn_)
        return false;
    request.kind = kind;
    request.missing.clear();
    const std::string body = "account=" + std::to_string(number_) + "&token=" + FormEncode(token_) +
                             "&have=" + JoinIds(libraryIds) + "&projects=" + JoinIds(projectIds);
    std::string reply;
    request.result = Post("/account/sync", body, reply);
    if (request.result == AccountResult::Ok) {
        const std::string result = AccountReplyValue(reply, "result");
        if (result.empty())
            request.result = AccountResult::ConnectionFailed;
        else if (result != "0")
            request.result = AccountResult::Refused;
        else
            request.missing = ParseItems(reply);
    }
    if (downloads != nullptr)
        for (const AccountItem& item : request.missing)
            downloads->Add(item);
    Complete(request);
    return true;
}

void CQN_VeskOnlineAccountSession::Complete(CQN_VeskAccountRequest& request)
{
    // A handler may clear the handlers: run a copy.
    const std::vector<CompletionHandler> handlers = handlers_;
    for (const auto& handler : handlers)
        handler(request);
}
