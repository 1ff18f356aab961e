// The page viewer over QTextBrowser; downloads over the program's HTTP client.
#include "ui/controls/WebBrowser.h"

#include <QTextBrowser>
#include <QUrl>

#include <filesystem>
#include <fstream>

#include "foundation/net/InternetHttp.h"
#include "ui/core/Interface.h"
#include "ui/qt/QtSupport.h"

namespace {

// Raised by Download before each worker starts, so that every download of this run gets a file
// name of its own.
int g_lastDownloadFile = 0;

} // namespace

bool IsWebAddress(std::string_view address)
{
    auto startsWith = [&](std::string_view prefix) {
        if (address.size() < prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// The workers use this object and its records, and destroying a std::thread that is still joinable
// ends the program. The wait lasts until running transfers finish; nothing here stops them early.
CQN_WebBrowserControl::~CQN_WebBrowserControl() { JoinDownloads(); }

bool CQN_WebBrowserControl::Subclass()
{
    auto* browser = WidgetAs<QTextBrowser>(*this);
    if (browser == nullptr)
        return false;
    // The view must not follow links by itself, so that each click goes through OnLinkClicked,
    // which decides what happens.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    QObject::connect(browser, &QTextBrowser::anchorClicked, ContextOf(*this),
                     [this](const QUrl& url) { OnLinkClicked(url.toString().toStdString()); });
    return true;
}

bool CQN_WebBrowserControl::NavigateToFile(const CQN_FilePath& path)
{
    auto* browser = WidgetAs<QTextBrowser>(*this);
    if (browser == nullptr || path.IsEmpty())
        return false;
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(path.GetPathUtf8())));
    return true;
}

bool CQN_WebBrowserControl::Navigate(const char* utf8Address)
{
    if (utf8Address == nullptr)
        return false;
    const std::string address(utf8Address);
    // Web addresses leave the program and need no bound view, so this test comes before the widget
    // lookup.
    if (IsWebAddress(address))
        return OpenExternally(address.c_str());
    auto* browser = WidgetAs<QTextBrowser>(*this);
    if (browser == nullptr)
        return false;
    const QString text = QString::fromStdString(address);
    // Text starting with "file:" is parsed as a URL; anything else is taken as a local path.
    browser->setSource(text.startsWith(QLatin1String("file:")) ? QUrl(text) : QUrl::fromLocalFile(text));
    return true;
}

bool CQN_WebBrowserControl::ClearBackHistory()
{
    auto* browser = WidgetAs<QTextBrowser>(*this);
    if (browser == nullptr)
        return false;
    browser->clearHistory();
    return true;
}

void CQN_WebBrowserControl::OnLinkClicked(const std::string& href)
{
    if (href.empty())
        return;
    // "#part" scrolls to the anchor "part" in the page already shown.
    if (href.front() == '#') {
        if (auto* browser = WidgetAs<QTextBrowser>(*this))
            browser->scrollToAnchor(QString::fromStdString(href.substr(1)));
        return;
    }
    // Links that are neither anchors nor web addresses, such as relative paths, do nothing. An
    // address is cut to its first 2047 bytes.
    if (IsWebAddress(href))
        OpenExternally(href.substr(0, 2047).c_str());
}

bool CQN_WebBrowserControl::Download(const std::string& url)
{
    auto download = std::make_unique<CQN_WebDownload>();
    download->url = url;
    download->target.SetInTempFolder("_dlcache_" + std::to_string(++g_lastDownloadFile) + ".bin", true);
    // The worker refers to the record on the heap, whose address stays the same when the pointer
    // moves into downloads_ or that vector grows.
    CQN_WebDownload& record = *download;
    try {
        record.worker = std::thread([this, &record] { RunDownload(record); });
    } catch (const std::system_error&) {
        // No thread could be started: the record is freed with its pointer and downloads_ stays as
        // it was.
        return false;
    }
    downloads_.push_back(std::move(download));
    return true;
}

void CQN_WebBrowserControl::JoinDownloads()
{
    // Finished records stay in the list; the joinable test lets this be called again after they
    // were joined.
    for (const auto& download : downloads_)
        if (download->worker.joinable())
            download->worker.join();
}

// Runs on the worker thread, and so do the calls to OnDownloadBegin, OnDownloadProgress and
// OnDownloadStopped made from here. finished is set before OnDownloadStopped on each path.
void CQN_WebBrowserControl::RunDownload(CQN_WebDownload& download)
{
    struct Transfer
    {
        CQN_WebBrowserControl* control;
        CQN_WebDownload* download;
        CQN_InternetHttp_Curl* client;
        std::ofstream file;
        bool begun = false;
        double soFar = 0;
        double total = 0;
    };
    std::error_code ignored;
    // The error is ignored because a missing folder shows up just below, when the file fails to
    // open.
    std::filesystem::create_directories(std::filesystem::path(download.target.GetPathUtf8()).parent_path(), ignored);
    CQN_InternetHttp_Curl client;
    Transfer transfer{this, &download, &client, std::ofstream(download.target.GetPathUtf8(), std::ios::binary | std::ios::trunc)};
    if (!transfer.file || !client.Open() || !client.SetUrl(download.url)) {
        download.finished = true;
        OnDownloadStopped(download, false, "the download could not start");
        return;
    }
    // Points at a local object, so the callback must not run after this function returns.
    client.dataUser = &transfer;
    client.dataCallback = [](const void* bytes, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        // The beginning is reported with the first block of data, since by then the headers with
        // the file name and length have arrived. Without a length, total stays 0.
        if (!t.begun) {
            t.begun = true;
            CQN_WideString name;
            if (t.client->GetContentDispositionFileName(name))
                t.download->suggestedName = name;
            std::uint32_t length = 0;
            if (t.client->GetContentLength(length))
                t.total = length;
            t.control->OnDownloadBegin(*t.download, 0, t.total);
        }
        t.file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        t.soFar += static_cast<double>(count);
        t.control->OnDownloadProgress(*t.download, t.soFar, t.total);
    };
    const bool ok = client.Request(1, HttpRequestFlags::CollectHeaders, nullptr);
    // Closing flushes the last buffered bytes, so a full disk may show only now; fail() is
    // therefore read after it.
    transfer.file.close();
    const bool written = !transfer.file.fail();
    const long status = client.GetResponseStatus();
    download.finished = true;
    // A request that went through can still fail by its status: 404 gives "the server answered
    // 404". If the request itself failed, the client's own error text is passed on.
    if (ok && written && status >= 200 && status < 300)
        OnDownloadStopped(download, true, {});
    else
        OnDownloadStopped(download, false, ok ? "the server answered " + std::to_string(status) : client.GetErrorText());
}
