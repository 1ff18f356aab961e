// The network client's functions that the program calls, each reaching the
// client library on its first use: a run that makes no request never loads
// it. Without the library each answers as the client does when it cannot
// start (no handle, or CURLE_FAILED_INIT).
#include "platform/system/SharedLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

template <class Function>
Function* Real(const char* name)
{
    return reinterpret_cast<Function*>(vd::platform::LibrarySymbol("libcurl.so.4", name));
}

} // namespace

// The client's own function of the name, looked up once.
#define CURL_REAL(name) static auto* const real = Real<decltype(name)>(#name)

extern "C" {

CURLcode curl_global_init(long flags)
{
    CURL_REAL(curl_global_init);
    return real != nullptr ? real(flags) : CURLE_FAILED_INIT;
}

void curl_free(void* p)
{
    CURL_REAL(curl_free);
    if (real != nullptr)
        real(p);
}

CURL* curl_easy_init(void)
{
    CURL_REAL(curl_easy_init);
    return real != nullptr ? real() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    CURL_REAL(curl_easy_setopt);
    if (real == nullptr)
        return CURLE_FAILED_INIT;
    // The option's number tells the kind of its one value, as the client reads it.
    va_list values;
    va_start(values, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = real(curl, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = real(curl, option, va_arg(values, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = real(curl, option, va_arg(values, curl_off_t));
    else
        result = real(curl, option, va_arg(values, void*));
    va_end(values);
    return result;
}

CURLcode curl_easy_perform(CURL* curl)
{
    CURL_REAL(curl_easy_perform);
    return real != nullptr ? real(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl)
{
    CURL_REAL(curl_easy_cleanup);
    if (real != nullptr)
        real(curl);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    CURL_REAL(curl_easy_getinfo);
    if (real == nullptr)
        return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    const CURLcode result = real(curl, info, va_arg(values, void*)); // always where to put the answer
    va_end(values);
    return result;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    CURL_REAL(curl_slist_append);
    return real != nullptr ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    CURL_REAL(curl_slist_free_all);
    if (real != nullptr)
        real(list);
}

curl_mime* curl_mime_init(CURL* easy)
{
    CURL_REAL(curl_mime_init);
    return real != nullptr ? real(easy) : nullptr;
}

void curl_mime_free(curl_mime* mime)
{
    CURL_REAL(curl_mime_free);
    if (real != nullptr)
        real(mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime)
{
    CURL_REAL(curl_mime_addpart);
    return real != nullptr ? real(mime) : nullptr;
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name)
{
    CURL_REAL(curl_mime_name);
    return real != nullptr ? real(part, name) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t size)
{
    CURL_REAL(curl_mime_data);
    return real != nullptr ? real(part, data, size) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_filedata(curl_mimepart* part, const char* filename)
{
    CURL_REAL(curl_mime_filedata);
    return real != nullptr ? real(part, filename) : CURLE_FAILED_INIT;
}

CURLU* curl_url(void)
{
    CURL_REAL(curl_url);
    return real != nullptr ? real() : nullptr;
}

void curl_url_cleanup(CURLU* handle)
{
    CURL_REAL(curl_url_cleanup);
    if (real != nullptr)
        real(handle);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags)
{
    CURL_REAL(curl_url_get);
    return real != nullptr ? real(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags)
{
    CURL_REAL(curl_url_set);
    return real != nullptr ? real(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

} // extern "C"
