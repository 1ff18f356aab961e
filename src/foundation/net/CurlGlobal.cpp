/*
 * Guards libcurl's one-time set-up and uses its URL parser to tell whether an address names a
 * host.
 */
#include "foundation/net/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

bool EnsureCurlGlobalInit()
{
    static std::once_flag once;
    static bool ok = false;
    // A failed set-up is not retried: later calls return the same false.
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return ok;
}

bool UrlHasHost(const std::string& url)
{
    if (url.empty())
        return false;
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return false;
    bool hasHost = false;
    // The default-scheme flag lets "host/path" parse without a scheme.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_DEFAULT_SCHEME) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr && *host != '\0')
            hasHost = true;
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return hasHost;
}
