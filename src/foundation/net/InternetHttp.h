#pragma once
/// The program's HTTP client: `CQN_InternetHttp` is the interface and
/// `CQN_InternetHttp_Curl` its implementation over libcurl. The online
/// account, publishing and downloads use it. An owner creates one client,
/// opens it once, and for each transfer sets the URL (and POST data or form
/// fields) and its callbacks, then runs a request or a multipart upload,
/// either on the calling thread or (flag `Threaded`) on a thread of the
/// client's own, which the client joins before it dies. A done callback may
/// start the next transfer.
///
/// Response bytes, progress and completion arrive through plain callbacks
/// with a user-data pointer each; response headers can be collected and
/// queried. Every URL comes from the caller, whose host is a setting; a URL
/// without a host makes no request and fails.
///
/// A transfer's result says whether it completed. The HTTP status of the last
/// response (`GetResponseStatus`) tells callers what the server answered; the
/// body of an error response reaches the data callback like any other.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CQN_DebugLog;

/// Flags of `Request` and `Upload`; they combine.
namespace HttpRequestFlags {
inline constexpr unsigned CollectHeaders = 1; ///< gather the response headers
inline constexpr unsigned ReportProgress = 2; ///< call the progress callback; lets `Cancel` stop any transfer
inline constexpr unsigned Threaded = 4;       ///< run on the client's own thread and return at once
} // namespace HttpRequestFlags

/// Flags of `SetPostData`.
namespace HttpPostFlags {
inline constexpr unsigned EscapeSpaceAndPlus = 1; ///< " " becomes "%20" and "+" becomes "%2B"
} // namespace HttpPostFlags

enum class HttpMethod : std::int32_t { Get = 1 };

enum class HttpFieldKind : std::int32_t { Text = 0, File = 1 };

/// One field of a multipart upload. For a file field the value is the path
/// of the file to send.
struct CQN_HttpFormField
{
    CQN_WideString name;
    CQN_WideString value;
    CQN_FilePath file;
    HttpFieldKind kind = HttpFieldKind::Text;
};

/// One collected header line: a status line is a record whose name is the
/// whole line. Values keep their leading space.
struct CQN_HttpHeader
{
    std::string name;
    std::string value;
};

class CQN_InternetHttp
{
public:
    using DataCallback = void (*)(const void* bytes, std::size_t count, void* user);
    using ProgressCallback = void (*)(double downloadTotal, double downloaded, double uploadTotal,
                                      double uploaded, void* user);
    using DoneCallback = void (*)(std::uint32_t requestId, void* requestUser, void* user);

    CQN_InternetHttp() = default;
    virtual ~CQN_InternetHttp();
    CQN_InternetHttp(const CQN_InternetHttp&) = delete;
    CQN_InternetHttp& operator=(const CQN_InternetHttp&) = delete;

    /// The base answers Open and Close with true and every transfer
    /// operation with false; an implementation does the work.
    [[nodiscard]] virtual bool Open() { return true; }
    virtual bool Close() { return true; }
    /// The library's handle, for diagnostics; null without one.
    [[nodiscard]] virtual void* GetHandle() { return nullptr; }
    /// The URL is base followed by appended.
    virtual bool SetUrl(std::string_view base, std::string_view appended = {});
    /// The body of the next requests, which makes them POSTs.
    virtual bool SetPostData(std::string_view body, unsigned flags);
    virtual bool SetMethod(HttpMethod method);
    /// Runs a request now, or with `Threaded` on the client's thread. Without
    /// `Threaded` the answer is the request's; with it, true once started.
    /// While the client closes or is destroyed (from a done callback, say)
    /// nothing starts: the answer is false and no done callback follows.
    [[nodiscard]] virtual bool Request(std::uint32_t requestId, unsigned flags, void* requestUser);
    [[nodiscard]] virtual bool PerformRequest();
    /// A multipart/form-data POST of the form fields, now or threaded.
    [[nodiscard]] virtual bool Upload(std::uint32_t requestId, unsigned flags, void* requestUser);
    [[nodiscard]] virtual bool PerformUpload();
    /// As PerformUpload, for callers that read the response synchronously:
    /// the upload-done callback is not called.
    [[nodiscard]] virtual bool PerformUploadRaw();
    /// Stops the running transfer at its next progress report, or a threaded
    /// one at its next check. Any thread.
    virtual bool Cancel();

    void NotifyRequestDone();
    void NotifyUploadDone();
    /// Passes received bytes to the data callback; answers size x count.
    std::size_t OnWriteData(const char* bytes, std::size_t size, std::size_t count);
    /// Feeds header bytes to the header parser; answers size x count.
    std::size_t OnHeaderData(const char* bytes, std::size_t size, std::size_t count);
    /// 0 to go on, -1 to abort the transfer.
    int OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded);
    /// True once `Cancel` or a close asked the running transfer to stop.
    bool IsAborted() const { return abort_.load(); }

    /// Appends a field; the client owns it. Null is ignored.
    void AddFormField(std::unique_ptr<CQN_HttpFormField> field);
    void ClearFormFields();
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_HttpFormField>>& FormFields() const
    {
        return formFields_;
    }

    /// Headers of every response of the last transfer, in arrival order.
    [[nodiscard]] const std::vector<CQN_HttpHeader>& Headers() const { return headers_; }
    /// Content-Length of the last response, when it has one that fits.
    [[nodiscard]] bool GetContentLength(std::uint32_t& out) const;
    /// The file name that the last response's Content-Disposition suggests,
    /// reduced to its last component. False when there is none, or when it
    /// is empty, "." or "..".
    [[nodiscard]] bool GetContentDispositionFileName(CQN_WideString& out) const;
    /// The HTTP status of the last response of the last transfer; 0 when no
    /// response arrived.
    [[nodiscard]] long GetResponseStatus() const { return responseStatus_; }

    std::uint32_t GetRequestId() const { return requestId_; }
    unsigned GetRequestFlags() const { return requestFlags_; }

    // Set by the owner directly.
    DataCallback dataCallback = nullptr;
    void* dataUser = nullptr;
    ProgressCallback progressCallback = nullptr;
    void* progressUser = nullptr;
    DoneCallback requestDoneCallback = nullptr;
    void* requestDoneUser = nullptr;
    DoneCallback uploadDoneCallback = nullptr;
    void* uploadDoneUser = nullptr;
    /// Receives transfer errors; borrowed, none by default.
    CQN_DebugLog* log = nullptr;
    /// Time limit of a whole transfer in seconds; 0 is none.
    std::int32_t timeoutSeconds = 0;

protected:
    void StoreRequest(std::uint32_t requestId, unsigned flags, void* requestUser);
    void ResetHeaders();
    /// Index of the first header record of the last response.
    std::size_t LastResponseStart() const;

    std::uint32_t requestId_ = 0;
    unsigned requestFlags_ = 0;
    void* requestUser_ = nullptr;
    std::atomic<bool> abort_{false};
    long responseStatus_ = 0;

private:
    const CQN_HttpHeader* FindHeader(std::string_view name) const;

    std::vector<std::unique_ptr<CQN_HttpFormField>> formFields_;
    std::vector<CQN_HttpHeader> headers_;
    // Header parser state: the record being filled (npos for none), whether
    // its name is complete, carriage returns seen since the last line end.
    std::size_t currentHeader_ = std::string::npos;
    bool nameComplete_ = false;
    int carriageReturns_ = 0;
};

/// The client over libcurl's easy interface. Verifies TLS peers, follows
/// redirects over HTTP and HTTPS only, and keeps cookies in the handle for
/// its lifetime (no cookie file is read or written).
class CQN_InternetHttp_Curl final : public CQN_InternetHttp
{
public:
    CQN_InternetHttp_Curl();
    ~CQN_InternetHttp_Curl() override;

    bool Open() override;
    bool Close() override;
    void* GetHandle() override { return handle_; }
    bool SetUrl(std::string_view base, std::string_view appended = {}) override;
    bool SetPostData(std::string_view body, unsigned flags) override;
    bool SetMethod(HttpMethod method) override;
    bool Request(std::uint32_t requestId, unsigned flags, void* requestUser) override;
    bool PerformRequest() override;
    bool Upload(std::uint32_t requestId, unsigned flags, void* requestUser) override;
    bool PerformUpload() override;
    bool PerformUploadRaw() override;
    bool Cancel() override;

    /// The URL last set, for diagnostics.
    [[nodiscard]] const std::string& GetUrl() const { return url_; }
    /// The text of libcurl's last error.
    [[nodiscard]] const char* GetErrorText() const { return errorBuffer_; }

private:
    /// Runs a transfer with the abort flag as it stands.
    bool Perform(bool upload, bool notify);
    bool Start(bool upload, std::uint32_t requestId, unsigned flags, void* requestUser);
    /// Joins every request thread other than the calling one. With `closing`
    /// no transfer starts until Close has finished, so a chain of requests
    /// started from done callbacks ends.
    void JoinRequestThreads(bool closing);
    bool StartRequestThread(bool upload);
    bool IsClosing();
    void LogError(int code);

    void* handle_ = nullptr; ///< CURL*
    char errorBuffer_[256] = {};
    std::string url_;
    std::string postData_;
    /// Whether the handle sends postData_ (SetPostData came after any
    /// SetMethod); an upload puts this method back when it ends.
    bool postBody_ = false;
    /// Guards requestThreads_ and closing_.
    std::mutex threadMutex_;
    /// Request threads not yet joined: the running one and the one that
    /// started it from its done callback, which ends once the callback returns.
    std::vector<std::thread> requestThreads_;
    bool closing_ = false;
};
