#include "foundation/net/InternetHttp.h"

#include "foundation/log/DebugLog.h"
#include "foundation/net/CurlGlobal.h"
#include "foundation/strings/HexDigits.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view TrimSpaces(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The value of a header parameter: a quoted string ends at its closing
/// quotation mark (a backslash escapes a quotation mark or a backslash); a
/// bare value ends at the next ';'. `pos` is at the value's first character
/// and ends at the ';' after it, or at the end.
std::string ParameterValue(std::string_view text, std::size_t& pos)
{
    std::string value;
    if (pos < text.size() && text[pos] == '"') {
        for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
            if (text[pos] == '\\' && pos + 1 < text.size() && (text[pos + 1] == '"' || text[pos + 1] == '\\'))
                ++pos;
            value += text[pos];
        }
        pos = std::min(text.find(';', pos), text.size());
    } else {
        const std::size_t end = std::min(text.find(';', pos), text.size());
        value = TrimSpaces(text.substr(pos, end - pos));
        pos = end;
    }
    return value;
}

/// Reduces a suggested file name to its last component and converts it;
/// false when nothing usable is left. The server names a file, never a folder.
bool AssignFileName(std::string_view name, bool latin1, CQN_WideString& out)
{
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    if (latin1) {
        std::u16string text;
        for (char c : name)
            text += char16_t(static_cast<unsigned char>(c));
        return out.Assign(text);
    }
    // Servers send UTF-8 today; older ones send the Windows code page.
    return IsValidUtf8(name) ? out.AssignUtf8(name) : out.AssignAnsi(name);
}

/// An extended parameter value: charset, an optional language and the
/// percent-encoded name, as in UTF-8''%e2%82%ac%20rates.txt. False for a
/// charset other than UTF-8 and ISO-8859-1, a broken encoding or a control
/// character.
bool AssignExtendedFileName(std::string_view value, CQN_WideString& out)
{
    const std::size_t charsetEnd = value.find('\'');
    if (charsetEnd == std::string_view::npos)
        return false;
    const std::size_t languageEnd = value.find('\'', charsetEnd + 1);
    if (languageEnd == std::string_view::npos)
        return false;
    const std::string_view charset = value.substr(0, charsetEnd);
    const bool latin1 = EqualsIgnoringCase(charset, "iso-8859-1");
    if (!latin1 && !EqualsIgnoringCase(charset, "utf-8"))
        return false;
    std::string name;
    for (std::size_t i = languageEnd + 1; i < value.size(); ++i) {
        char c = value[i];
        if (c == '%') {
            const int high = i + 2 < value.size() ? HexDigitValue(value[i + 1]) : -1;
            const int low = high >= 0 ? HexDigitValue(value[i + 2]) : -1;
            if (low < 0)
                return false;
            c = char(high * 16 + low);
            i += 2;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
        name += c;
    }
    if (!latin1 && !IsValidUtf8(name))
        return false;
    return AssignFileName(name, latin1, out);
}

/// The file name of a Content-Disposition value. Parameter names match
/// without case; an extended filename* that can be read wins over filename.
bool DispositionFileName(std::string_view value, CQN_WideString& out)
{
    std::optional<std::string> plain;
    std::optional<std::string> extended;
    for (std::size_t pos = 0; pos < value.size(); ++pos) { // each step starts past a ';'
        const std::size_t end = std::min(value.find_first_of(";=", pos), value.size());
        if (end == value.size() || value[end] == ';') { // the disposition type, or a parameter without value
            pos = end;
            continue;
        }
        const std::string_view name = TrimSpaces(value.substr(pos, end - pos));
        pos = end + 1;
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t'))
            ++pos;
        std::string text = ParameterValue(value, pos);
        if (!plain && EqualsIgnoringCase(name, "filename"))
            plain = std::move(text);
        else if (!extended && EqualsIgnoringCase(name, "filename*"))
            extended = std::move(text);
    }
    if (extended && AssignExtendedFileName(*extended, out))
        return true;
    return plain && AssignFileName(*plain, false, out);
}

CURL* Easy(void* handle)
{
    return static_cast<CURL*>(handle);
}

std::size_t WriteThunk(char* bytes, std::size_t size, std::size_t count, void* user)
{
    auto* client = static_cast<CQN_InternetHttp*>(user);
    return client != nullptr ? client->OnWriteData(bytes, size, count) : 0;
}

std::size_t HeaderThunk(char* bytes, std::size_t size, std::size_t count, void* user)
{
    auto* client = static_cast<CQN_InternetHttp*>(user);
    return client != nullptr ? client->OnHeaderData(bytes, size, count) : 0;
}

int ProgressThunk(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                  curl_off_t uploaded)
{
    auto* client = static_cast<CQN_InternetHttp*>(user);
    if (client == nullptr)
        return 0;
    return client->OnProgress(double(downloadTotal), double(downloaded), double(uploadTotal),
                              double(uploaded));
}

/// The transfer function of a threaded transfer that reports no progress:
/// it only ends the transfer once the client is cancelled or closed.
int AbortCheckThunk(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* client = static_cast<CQN_InternetHttp*>(user);
    return client != nullptr && client->IsAborted() ? -1 : 0;
}

} // namespace

// --- CQN_InternetHttp ------------------------------------------------------------

CQN_InternetHttp::~CQN_InternetHttp() = default;

bool CQN_InternetHttp::SetUrl(std::string_view, std::string_view)
{
    return false;
}
bool CQN_InternetHttp::SetPostData(std::string_view, unsigned)
{
    return false;
}
bool CQN_InternetHttp::SetMethod(HttpMethod)
{
    return false;
}
bool CQN_InternetHttp::Request(std::uint32_t, unsigned, void*)
{
    return false;
}
bool CQN_InternetHttp::PerformRequest()
{
    return false;
}
bool CQN_InternetHttp::Upload(std::uint32_t, unsigned, void*)
{
    return false;
}
bool CQN_InternetHttp::PerformUpload()
{
    return false;
}
bool CQN_InternetHttp::PerformUploadRaw()
{
    return false;
}
bool CQN_InternetHttp::Cancel()
{
    return false;
}

void CQN_InternetHttp::StoreRequest(std::uint32_t requestId, unsigned flags, void* requestUser)
{
    requestId_ = requestId;
    requestFlags_ = flags;
    requestUser_ = requestUser;
}

void CQN_InternetHttp::NotifyRequestDone()
{
    if (requestDoneCallback != nullptr)
        requestDoneCallback(requestId_, requestUser_, requestDoneUser);
}

void CQN_InternetHttp::NotifyUploadDone()
{
    if (uploadDoneCallback != nullptr)
        uploadDoneCallback(requestId_, requestUser_, uploadDoneUser);
}

std::size_t CQN_InternetHttp::OnWriteData(const char* bytes, std::size_t size, std::size_t count)
{
    const std::size_t n = size * count;
    if (dataCallback != nullptr)
        dataCallback(bytes, n, dataUser);
    return n;
}

int CQN_InternetHttp::OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded)
{
    if (abort_.load())
        return -1;
    if (progressCallback != nullptr)
        progressCallback(downloadTotal, downloaded, uploadTotal, uploaded, progressUser);
    return 0;
}

void CQN_InternetHttp::ResetHeaders()
{
    headers_.clear();
    currentHeader_ = std::string::npos;
    nameComplete_ = false;
    carriageReturns_ = 0;
}

std::size_t CQN_InternetHttp::OnHeaderData(const char* bytes, std::size_t size, std::size_t count)
{
    const std::size_t n = size * count;
    std::string line;
    auto flush = [this, &line] {
        auto& record = headers_[currentHeader_];
        (nameComplete_ ? record.value : record.name) += line;
        line.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (currentHeader_ == std::string::npos) {
            headers_.emplace_back();
            currentHeader_ = headers_.size() - 1;
            nameComplete_ = false;
        }
        const char c = bytes[i];
        if (c == '\r') {
            ++carriageReturns_;
        } else if (c == '\n') {
            if (carriageReturns_ == 0)
                continue; // a bare line feed does not end a header line
            flush();
            carriageReturns_ = 0;
            currentHeader_ = std::string::npos;
        } else if (c == ':' && !nameComplete_) {
            flush();
            nameComplete_ = true;
        } else {
            line += c;
        }
    }
    if (currentHeader_ != std::string::npos)
        flush(); // the line may go on in the next piece
    return n;
}

std::size_t CQN_InternetHttp::LastResponseStart() const
{
    // Each response of a redirect chain starts with its status line.
    for (std::size_t i = headers_.size(); i-- > 0;)
        if (headers_[i].name.starts_with("HTTP/"))
            return i;
    return 0;
}

const CQN_HttpHeader* CQN_InternetHttp::FindHeader(std::string_view name) const
{
    for (std::size_t i = LastResponseStart(); i < headers_.size(); ++i)
        if (EqualsIgnoringCase(headers_[i].name, name))
            return &headers_[i];
    return nullptr;
}

bool CQN_InternetHttp::GetContentLength(std::uint32_t& out) const
{
    const CQN_HttpHeader* header = FindHeader("Content-Length");
    if (header == nullptr)
        return false;
    const std::string_view text = TrimSpaces(header->value);
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range || value > std::numeric_limits<std::uint32_t>::max())
        return false;
    out = std::uint32_t(value); // digits up to the first other character; none reads as 0
    return true;
}

bool CQN_InternetHttp::GetContentDispositionFileName(CQN_WideString& out) const
{
    for (std::size_t i = LastResponseStart(); i < headers_.size(); ++i) {
        const CQN_HttpHeader& header = headers_[i];
        if (EqualsIgnoringCase(header.name, "Content-Disposition") && DispositionFileName(header.value, out))
            return true;
    }
    return false;
}

void CQN_InternetHttp::AddFormField(std::unique_ptr<CQN_HttpFormField> field)
{
    if (field)
        formFields_.push_back(std::move(field));
}

void CQN_InternetHttp::ClearFormFields()
{
    formFields_.clear();
}

// --- CQN_InternetHttp_Curl -----------------------------------------------------------

CQN_InternetHttp_Curl::CQN_InternetHttp_Curl()
{
    (void)EnsureCurlGlobalInit(); // a failed set-up shows in the first request
}

CQN_InternetHttp_Curl::~CQN_InternetHttp_Curl()
{
    Close();
    // Only a client destroyed from a done callback gets here with a thread
    // left: the calling request thread, which ends once the callback returns
    // and touches the client no more.
    for (std::thread& thread : requestThreads_)
        thread.detach();
}

void CQN_InternetHttp_Curl::JoinRequestThreads(bool closing)
{
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        std::thread thread;
        {
            const std::lock_guard lock(threadMutex_);
            if (closing)
                closing_ = true;
            const auto other = std::find_if(requestThreads_.begin(), requestThreads_.end(),
                                            [self](const std::thread& t) { return t.get_id() != self; });
            if (other == requestThreads_.end())
                return;
            thread = std::move(*other);
            requestThreads_.erase(other);
        }
        // Outside the lock: the thread's done callback may start the next
        // request, which is then joined in the next round (or refused while
        // closing).
        thread.join();
    }
}

bool CQN_InternetHttp_Curl::IsClosing()
{
    const std::lock_guard lock(threadMutex_);
    return closing_;
}

bool CQN_InternetHttp_Curl::StartRequestThread(bool upload)
{
    const std::lock_guard lock(threadMutex_);
    if (closing_)
        return false;
    // Perform itself, not the public operations: those clear a Cancel that
    // may already have come.
    requestThreads_.emplace_back([this, upload] { (void)Perform(upload, true); });
    return true;
}

bool CQN_InternetHttp_Curl::Open()
{
    Close();
    if (!EnsureCurlGlobalInit())
        return false;
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return false;
    handle_ = easy;
    postBody_ = false; // a new handle makes GET requests
    errorBuffer_[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookie engine on, in memory only
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_HEADER, 0L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteThunk);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<CQN_InternetHttp*>(this));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    return true;
}

bool CQN_InternetHttp_Curl::Close()
{
    // A transfer still running is cancelled rather than waited for: a peer
    // that never answers would hold the close for ever. Closing is marked
    // first, so that no done callback starts a request the cancel misses.
    {
        const std::lock_guard lock(threadMutex_);
        closing_ = true;
    }
    abort_.store(true);
    JoinRequestThreads(true);
    if (handle_ != nullptr) {
        curl_easy_cleanup(Easy(handle_));
        handle_ = nullptr;
    }
    const std::lock_guard lock(threadMutex_);
    closing_ = false;
    return true;
}

bool CQN_InternetHttp_Curl::SetUrl(std::string_view base, std::string_view appended)
{
    url_.assign(base);
    url_.append(appended);
    DebugTrace("SetUrl: %s", url_);
    if (handle_ != nullptr)
        curl_easy_setopt(Easy(handle_), CURLOPT_URL, url_.c_str());
    return true;
}

bool CQN_InternetHttp_Curl::SetPostData(std::string_view body, unsigned flags)
{
    postData_.clear();
    if ((flags & HttpPostFlags::EscapeSpaceAndPlus) != 0) {
        for (char c : body) {
            if (c == ' ')
                postData_ += "%20";
            else if (c == '+')
                postData_ += "%2B";
            else
                postData_ += c;
        }
    } else {
        postData_.assign(body);
    }
    if (handle_ != nullptr) {
        curl_easy_setopt(Easy(handle_), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData_.size()));
        curl_easy_setopt(Easy(handle_), CURLOPT_POSTFIELDS, postData_.c_str());
        postBody_ = true;
    }
    return true;
}

bool CQN_InternetHttp_Curl::SetMethod(HttpMethod method)
{
    if (handle_ == nullptr)
        return false;
    if (method == HttpMethod::Get) {
        curl_easy_setopt(Easy(handle_), CURLOPT_HTTPGET, 1L);
        postBody_ = false;
    }
    return true;
}

bool CQN_InternetHttp_Curl::Cancel()
{
    if (handle_ == nullptr)
        return false;
    abort_.store(true);
    return true;
}

bool CQN_InternetHttp_Curl::Request(std::uint32_t requestId, unsigned flags, void* requestUser)
{
    return Start(false, requestId, flags, requestUser);
}

bool CQN_InternetHttp_Curl::Upload(std::uint32_t requestId, unsigned flags, void* requestUser)
{
    return Start(true, requestId, flags, requestUser);
}

bool CQN_InternetHttp_Curl::Start(bool upload, std::uint32_t requestId, unsigned flags, void* requestUser)
{
    // While the client closes, a done callback starts nothing (and is not
    // called again), so a chain of requests ends.
    if (IsClosing())
        return false;
    JoinRequestThreads(false); // one transfer at a time; the previous thread has ended or ends now
    StoreRequest(requestId, flags, requestUser);
    // Cleared here, before a thread starts: a Cancel right after the call
    // must stop this transfer.
    abort_.store(false);
    if ((flags & HttpRequestFlags::Threaded) == 0)
        return Perform(upload, true);
    return StartRequestThread(upload);
}

bool CQN_InternetHttp_Curl::PerformRequest()
{
    abort_.store(false);
    return Perform(false, true);
}

bool CQN_InternetHttp_Curl::PerformUpload()
{
    abort_.store(false);
    return Perform(true, true);
}

bool CQN_InternetHttp_Curl::PerformUploadRaw()
{
    // The fields hold wide text: the raw form sends the same UTF-8 as the
    // plain upload, and leaves the done callback to its synchronous caller.
    abort_.store(false);
    return Perform(true, false);
}

void CQN_InternetHttp_Curl::LogError(int code)
{
    if (log == nullptr)
        return;
    log->Printf("CURL Err: %d", code);
    log->LogWide(CQN_WideString::FromAnsi(errorBuffer_).View()); // as text, never as a format
}

bool CQN_InternetHttp_Curl::Perform(bool upload, bool notify)
{
    responseStatus_ = 0;
    const auto done = [this, upload, notify] {
        if (notify)
            upload ? NotifyUploadDone() : NotifyRequestDone();
    };
    if (handle_ == nullptr || !UrlHasHost(url_)) {
        done();
        return false;
    }
    CURL* easy = Easy(handle_);
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str()); // also when it was set before Open
    const bool headers = (requestFlags_ & HttpRequestFlags::CollectHeaders) != 0;
    const bool progress = upload || (requestFlags_ & HttpRequestFlags::ReportProgress) != 0;
    // A transfer on its own thread is watched also without progress reports,
    // so that Close and Cancel end it when the peer never answers.
    const bool watched = progress || (requestFlags_ & HttpRequestFlags::Threaded) != 0;
    if (headers) {
        ResetHeaders();
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderThunk);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<CQN_InternetHttp*>(this));
    }
    if (watched) {
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress ? &ProgressThunk : &AbortCheckThunk);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, static_cast<CQN_InternetHttp*>(this));
    }
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, long(timeoutSeconds > 0 ? timeoutSeconds : 0));

    curl_mime* form = nullptr;
    curl_slist* extraHeaders = nullptr;
    if (upload) {
        form = curl_mime_init(easy);
        for (const auto& field : FormFields()) {
            curl_mimepart* part = curl_mime_addpart(form);
            const std::string name = field->name.ToUtf8();
            const std::string value = field->value.ToUtf8();
            curl_mime_name(part, name.c_str());
            if (field->kind == HttpFieldKind::File)
                curl_mime_filedata(part, value.c_str());
            else
                curl_mime_data(part, value.data(), value.size());
        }
        extraHeaders = curl_slist_append(nullptr, "Expect:"); // no "100-continue" round trip
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, extraHeaders);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, form);
    }

    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    responseStatus_ = status;

    if (upload) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, nullptr);
        curl_mime_free(form);
        curl_slist_free_all(extraHeaders);
        // The form replaced the POST body on the handle: put back the method
        // that SetPostData or SetMethod chose last.
        if (postBody_) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData_.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postData_.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
    }
    if (headers) {
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, nullptr);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
    }
    if (watched) {
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, nullptr);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);
    }
    // The error goes to the log before the done callback: once that is
    // called, the owner may start the next transfer on this handle.
    if (result != CURLE_OK)
        LogError(int(result));
    done();
    return result == CURLE_OK;
}
