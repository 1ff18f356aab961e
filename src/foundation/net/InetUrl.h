#pragma once
/// A small blocking HTTP client for callers that want a whole response body
/// in memory with no callbacks: the software version check, web links that
/// fetch a page, publishing dialogs and drivers that fetch a picture from a
/// device's web server. The caller fills in the URL (and for a POST the body
/// and request headers), calls `Get` or `Post` on its own thread, and reads
/// the response afterwards. One object serves one thread at a time.
///
/// Every URL comes from the caller, whose host is a setting: a URL without a
/// host makes no request and fails. A transfer that breaks off answers false
/// and keeps the bytes that did arrive; the HTTP status is kept as well.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CQN_InetUrl
{
public:
    CQN_InetUrl() = default;
    explicit CQN_InetUrl(CQN_WideString address) : url(std::move(address)) {}

    /// GET that follows redirects. True when the transfer completed and
    /// the response holds at least one byte.
    [[nodiscard]] bool Get();
    /// POST of `requestBody` with `requestHeaders` to a URL of the form
    /// "http://host/path", "https://host/path" or "host/path" (plain HTTP).
    /// Redirects are not followed: a redirect's own response is the result.
    /// True when the transfer completed and the response holds at least one byte.
    [[nodiscard]] bool Post();
    /// Drops the request headers, the request body and the response.
    void Clear();
    /// Clear, and forgets the URL.
    void Destroy();
    /// Appends received bytes; the buffer grows with 1,024,000 spare bytes.
    void AppendResponse(const void* bytes, std::size_t count);

    [[nodiscard]] const std::vector<std::uint8_t>& Response() const { return response_; }
    [[nodiscard]] std::size_t ResponseLength() const { return response_.size(); }
    [[nodiscard]] std::string ResponseText() const { return {response_.begin(), response_.end()}; }
    /// The HTTP status of the last response; 0 when none arrived.
    [[nodiscard]] long GetResponseStatus() const { return status_; }

    CQN_WideString url;
    std::vector<std::uint8_t> requestBody;
    /// Sent by `Post` in this order, each as "name: value"; a later header of
    /// a name already listed replaces that one. Post also sends
    /// "Pragma: no-cache" unless a header here names Pragma.
    std::vector<std::pair<CQN_WideString, CQN_WideString>> requestHeaders;
    /// The longest a whole transfer may take, seconds; 0 for no limit.
    long timeoutSeconds = 0;
    /// Without that limit a transfer still ends when connecting, or the peer
    /// sending nothing, lasts this long, seconds: a device that stops
    /// answering does not hold its caller for ever.
    long stallSeconds = 60;

    static constexpr std::size_t kGrowth = 1024000;

private:
    bool Transfer(const std::string& address, bool post);

    std::vector<std::uint8_t> response_;
    long status_ = 0;
};
