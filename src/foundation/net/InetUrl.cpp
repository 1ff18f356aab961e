/*
 * Runs one blocking libcurl transfer per call and gathers the body in memory. `Get` passes its URL
 * on as it is, while `Post` first rebuilds it from scheme, host and path; both end in `Transfer`,
 * which clears the previous result, sets up a new handle and performs the request. During it,
 * libcurl hands each piece to `AppendThunk`, which passes it to the object given as user data.
 */
#include "foundation/net/InetUrl.h"

#include "foundation/net/CurlGlobal.h"

#include <curl/curl.h>

#include <algorithm>

namespace {

std::size_t AppendThunk(char* bytes, std::size_t size, std::size_t count, void* user)
{
    static_cast<CQN_InetUrl*>(user)->AppendResponse(bytes, size * count);
    // libcurl ends the transfer with a write error if the returned count differs from the bytes it
    // delivered.
    return size * count;
}

} // namespace

void CQN_InetUrl::AppendResponse(const void* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // The spare room saves reallocating for each piece: a first piece of 16,384 bytes reserves
    // 1,040,384.
    if (response_.capacity() < response_.size() + count)
        response_.reserve(response_.size() + count + kGrowth);
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    response_.insert(response_.end(), first, first + count);
}

void CQN_InetUrl::Clear()
{
    requestHeaders.clear();
    requestBody.clear();
    // Clearing a vector keeps its capacity; this asks for the memory back.
    requestBody.shrink_to_fit();
    response_.clear();
    response_.shrink_to_fit();
}

void CQN_InetUrl::Destroy()
{
    Clear();
    url.Clear();
}

bool CQN_InetUrl::Get()
{
    return Transfer(url.ToUtf8(), false);
}

bool CQN_InetUrl::Post()
{
    // Only an exact lower-case scheme counts; anything else is a host name.
    std::string rest = url.ToUtf8();
    bool secure = false;
    if (rest.starts_with("https://")) {
        secure = true;
        rest.erase(0, 8);
    } else if (rest.starts_with("http://")) {
        rest.erase(0, 7);
    }
    const std::size_t slash = rest.find('/');
    const std::string host = rest.substr(0, slash);
    const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (host.empty()) {
        // This return bypasses `Transfer`, so the previous response and status are dropped here
        // too.
        response_.clear();
        status_ = 0;
        return false;
    }
    return Transfer((secure ? "https://" : "http://") + host + path, true);
}

bool CQN_InetUrl::Transfer(const std::string& address, bool post)
{
    response_.clear();
    status_ = 0;
    if (address.empty() || !UrlHasHost(address) || !EnsureCurlGlobalInit())
        return false;
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return false;
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "InetURL/1.0");
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // Keeps libcurl from using signals, which affect the whole process, for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendThunk);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // A total limit replaces the stall rule. With the defaults, 0 and 60, connecting may take 60
    // seconds, and afterwards a transfer averaging below 1 byte per second for 60 seconds ends.
    if (timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    } else if (stallSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, stallSeconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    }

    curl_slist* headers = nullptr;
    if (post) {
        // A post asks past any cache. A header whose name (in any case) came
        // before takes that one's place, so each name goes out once, with
        // its last value.
        std::vector<std::pair<CQN_WideString, std::string>> lines{
            {CQN_WideString(u"Pragma"), "Pragma: no-cache"}};
        for (const auto& [name, value] : requestHeaders) {
            std::string line = name.ToUtf8() + ": " + value.ToUtf8();
            const auto same = std::find_if(lines.begin(), lines.end(), [&name](const auto& held) {
                return held.first.Equals(name, false);
            });
            if (same != lines.end())
                same->second = std::move(line);
            else
                lines.emplace_back(name, std::move(line));
        }
        // The body goes as it is: no content type unless the caller names one.
        bool hasContentType = false;
        for (const auto& [name, line] : lines) {
            hasContentType = hasContentType || name.Equals(u"Content-Type", false);
            headers = curl_slist_append(headers, line.c_str());
        }
        // A name with nothing after the colon removes libcurl's own header, here its default form
        // type. "Expect:" likewise avoids waiting for a "100 Continue" reply.
        if (!hasContentType)
            headers = curl_slist_append(headers, "Content-Type:");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        // The explicit size lets the body contain zero bytes. libcurl does not copy the body, so
        // `requestBody` must stay unchanged until the transfer returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         requestBody.empty() ? "" : reinterpret_cast<const char*>(requestBody.data()));
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    } else {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    }
    const CURLcode result = curl_easy_perform(easy);
    // Read before the handle is freed, and after a failed transfer too, so a status that arrived
    // before the break is kept.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
    curl_easy_cleanup(easy);
    // libcurl uses the list without copying it, so it is freed after the transfer. For a GET it is
    // null, which is accepted.
    curl_slist_free_all(headers);
    // The status plays no part: a 404 with a page gives true, a 204 without a body false.
    return result == CURLE_OK && !response_.empty();
}
