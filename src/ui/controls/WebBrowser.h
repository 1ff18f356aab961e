#pragma once
/// The page viewer of the hint and help panes: it shows the program's local
/// HTML pages (device, library and generator hints) in place of a WebView
/// item of a template. A click on a link never navigates the pane: a web
/// address (http or https) opens in the desktop's browser, any other address
/// opens nothing. Pages from the web are not shown inside the program;
/// Navigate hands a web address to the desktop's browser.
///
/// Downloads that a page's owner takes over (the design store) run through
/// the program's HTTP client, one worker thread each, into "_dlcache_<n>.bin"
/// in the per-run temporary folder; their progress reaches the overridable
/// operations on that worker thread, so overrides that touch windows post to
/// the interface thread. Members of their dialogs.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/FilePath.h"
#include "ui/core/Control.h"

/// One download the viewer started.
struct CQN_WebDownload
{
    std::string url;              ///< whole, however long
    CQN_FilePath target;          ///< the cache file
    CQN_WideString suggestedName; ///< from the server's Content-Disposition, its last name part
    std::atomic<bool> finished{false};
    std::thread worker;
};

class CQN_WebBrowserControl : public CQN_Control
{
public:
    ~CQN_WebBrowserControl() override;
    bool Subclass() override;

    /// Shows a local page.
    bool NavigateToFile(const CQN_FilePath& path);
    /// A local page (a path or file: address) shows here; a web address opens
    /// in the desktop's browser.
    bool Navigate(const char* utf8Address);
    bool ClearBackHistory();
    /// What a click on a link does.
    void OnLinkClicked(const std::string& href);

    /// Starts a download of the address into the next cache file; false when
    /// no thread could be started.
    bool Download(const std::string& url);
    /// Downloads started so far (their records stay until the control goes).
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_WebDownload>>& GetDownloads() const { return downloads_; }
    /// Waits for every download to end.
    void JoinDownloads();

    /// Worker thread: the transfer has begun, or bytes have arrived (the total
    /// is 0 when the server announced none), or it has ended.
    virtual void OnDownloadBegin(CQN_WebDownload& /*download*/, double /*soFar*/, double /*total*/) {}
    virtual void OnDownloadProgress(CQN_WebDownload& /*download*/, double /*soFar*/, double /*total*/) {}
    virtual void OnDownloadStopped(CQN_WebDownload& /*download*/, bool /*ok*/, const std::string& /*error*/) {}

    /// Whether the listener of page events is on (copied to the viewer).
    void SetListenEvents(bool listen) { listenEvents_ = listen; }

private:
    void RunDownload(CQN_WebDownload& download);
    std::vector<std::unique_ptr<CQN_WebDownload>> downloads_;
    bool listenEvents_ = false;
};

/// Whether an address is one the desktop's browser should open (http, https).
bool IsWebAddress(std::string_view address);
