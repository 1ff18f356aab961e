// The login, download list and sync dialogs of the online accounts.
#include "libraryui/AccountDialogs.h"

#include "libraryui/StoreDialog.h"
#include "options/AppOptions.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Progress.h"

namespace {

/// One account transfer, run by the worker of the wait window.
class AccountTransferJob : public CQN_Dialog
{
public:
    explicit AccountTransferJob(const std::function<void()>& transfer) : transfer_(transfer) {}
    void DoWork(CQN_DialogWorkerThreadParams& /*params*/) override { transfer_(); }

private:
    const std::function<void()>& transfer_;
};

} // namespace

void RunAccountRequestsOnWorker(CQN_VeskOnlineAccountSession& session, CQN_Dialog* owner)
{
    session.SetRequestRunner([owner](const std::function<void()>& transfer) {
        AccountTransferJob job(transfer);
        CQN_DialogWorkerThreadParams params;
        params.dialog = &job;
        ProgressHudParams hud;
        CQN_Dialog* modal = GetActiveModalDialog();
        hud.owner = modal != nullptr ? modal : owner;
        hud.message = CQN_WideString("Please wait...");
        params.progress = std::make_unique<CQN_ProgressHUD>(hud);
        job.RunWorker(params); // returns once the transfer is done and joined
    });
}

CQN_WideString AccountResultText(AccountResult result)
{
    switch (result) {
    case AccountResult::Ok: return CQN_WideString("Signed in.");
    case AccountResult::Refused: return CQN_WideString("The user name or password is not right.");
    case AccountResult::NotSignedIn: return CQN_WideString("Please log in first.");
    case AccountResult::ServerError: return CQN_WideString("The account service cannot answer now. Please try later.");
    case AccountResult::ConnectionFailed:
    case AccountResult::Rejected: break;
    }
    CQN_WideString text;
    (void)text.Format(u"Connection failed: %d", static_cast<int>(result));
    return text;
}

// --- login -------------------------------------------------------------------------------------

Layout CQN_VeskPublishLoginDialogVesk::Template()
{
    return Window("Login", Column({
                               Form({{"User name:", Edit(UserName).Chars(30)},
                                     {"Password:", Edit(Password).Chars(30).Password()}}),
                               Label(Message, "").Wrap().MinSize(300, 0),
                               OkCancel(),
                           }));
}

bool CQN_VeskPublishLoginDialogVesk::OnInitDialog()
{
    Bind(userName_, UserName);
    Bind(password_, Password);
    Bind(message_, Message);
    const CQN_VeskAppOptions& options = GetAppOptions();
    (void)userName_.SetText(account_.GetNumber() == 0 ? options.share_username : options.share_username2, false);
    return true;
}

bool CQN_VeskPublishLoginDialogVesk::SaveControls()
{
    CQN_WideString name, password;
    userName_.GetText(name);
    password_.GetText(password);
    auto request = NewAccountRequest();
    if (!account_.GetSession().Login(name, password, *request) || request->result != AccountResult::Ok) {
        result_ = request->result;
        (void)message_.SetText(AccountResultText(result_));
        return false; // stays open
    }
    result_ = AccountResult::Ok;
    return true;
}

// --- download lists ----------------------------------------------------------------------------

namespace {

CQN_WideString StateText(DownloadState state)
{
    switch (state) {
    case DownloadState::Waiting: return CQN_WideString("Waiting");
    case DownloadState::Running: return CQN_WideString("Downloading");
    case DownloadState::Done: return CQN_WideString("Done");
    case DownloadState::Failed: return CQN_WideString("Failed");
    }
    return {};
}

} // namespace

CQN_VeskDownloadManagerDialog::CQN_VeskDownloadManagerDialog(CQN_VeskDownloadManager& downloads)
    : downloads_(downloads)
{
}

CQN_VeskDownloadManagerDialog::~CQN_VeskDownloadManagerDialog()
{
    *alive_ = false;
    downloads_.onFinished = nullptr;
}

Layout CQN_VeskDownloadManagerDialog::Template()
{
    return Window("Downloads", Column({
                                   ListView(List).Columns({"Name", "Status"}).MinSize(420, 220),
                                   Label(Status, ""),
                                   Buttons({Button(Download, "Download"), Button(kIdCancel, "Close")}),
                               }));
}

bool CQN_VeskDownloadManagerDialog::OnInitDialog()
{
    Bind(list_, List);
    Bind(status_, Status);
    Bind(download_, Download);
    // Each finished download shows at once; the queue calls on the interface thread.
    downloads_.onFinished = [this, alive = alive_](const DownloadEntry&) {
        if (*alive)
            RefreshList();
    };
    RefreshList();
    return true;
}

void CQN_VeskDownloadManagerDialog::RefreshList()
{
    (void)list_.DeleteAllItems();
    int waiting = 0;
    const std::vector<DownloadEntry> entries = downloads_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Text;
        row.item = static_cast<int>(i);
        row.text = entries[i].item.title;
        const int index = list_.InsertItem(row);
        row.item = index;
        row.subItem = 1;
        row.text = StateText(entries[i].state);
        (void)list_.SetItem(row);
        waiting += entries[i].state == DownloadState::Waiting ? 1 : 0;
    }
    CQN_WideString text;
    if (entries.empty())
        text = CQN_WideString("Nothing to download.");
    else
        (void)text.Format(u"%d of %d waiting", waiting, static_cast<int>(entries.size()));
    (void)status_.SetText(text);
    (void)download_.Enable(waiting > 0 && downloads_.IsIdle());
}

CQN_WideString CQN_VeskDownloadManagerDialog::GetRowText(int row, int column) const
{
    CQN_ListViewItem item;
    item.mask = CQN_ListViewItem::Text;
    item.item = row;
    item.subItem = column;
    return list_.GetItem(item) ? item.text : CQN_WideString();
}

bool CQN_VeskDownloadManagerDialog::StartDownloads()
{
    const bool started = downloads_.StartDownloads();
    RefreshList();
    return started;
}

bool CQN_VeskDownloadManagerDialog::OpenOrderFile(const CQN_FilePath& path)
{
    const bool read = downloads_.ReadOrderFile(path);
    RefreshList();
    return read;
}

bool CQN_VeskDownloadManagerDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == Download) {
        (void)StartDownloads();
        return true;
    }
    return false;
}

// --- sync ----------------------------------------------------------------------------------------

Layout CQN_VeskMissingDesignsDialogVesk::Template()
{
    return Window("Sync Library",
                  Column({
                      Label(Status, "").Wrap().MinSize(380, 0),
                      ListView(List).Columns({"Name"}).CheckBoxes().MinSize(380, 220),
                      Buttons({Button(Download, "Download"), Button(kIdCancel, "Close")}),
                  }));
}

bool CQN_VeskMissingDesignsDialogVesk::OnInitDialog()
{
    Bind(list_, List);
    Bind(status_, Status);
    Bind(download_, Download);
    missing_.clear();
    AccountResult result = AccountResult::NotSignedIn;
    if (downloads_ != nullptr && check_) {
        // The items are listed here and queued only when the user asks.
        auto request = NewAccountRequest();
        if (check_(kinds_, *request))
            result = request->result;
        missing_ = request->missing;
    }
    for (std::size_t i = 0; i < missing_.size(); ++i) {
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Check;
        row.item = static_cast<int>(i);
        row.text = missing_[i].title;
        row.checked = true;
        (void)list_.InsertItem(row);
    }
    CQN_WideString text;
    if (result != AccountResult::Ok)
        text = AccountResultText(result);
    else if (missing_.empty())
        text = CQN_WideString("Your library holds every item of your account.");
    else
        (void)text.Format(u"%d items of your account are not in your library.", static_cast<int>(missing_.size()));
    (void)status_.SetText(text);
    (void)download_.Enable(!missing_.empty());
    return true;
}

bool CQN_VeskMissingDesignsDialogVesk::DownloadChecked()
{
    if (downloads_ == nullptr)
        return false;
    for (std::size_t i = 0; i < missing_.size(); ++i) {
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Check;
        row.item = static_cast<int>(i);
        if (list_.GetItem(row) && row.checked)
            downloads_->Add(missing_[i]);
    }
    return downloads_->StartDownloads();
}

bool CQN_VeskMissingDesignsDialogVesk::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == Download) {
        (void)DownloadChecked();
        EndModal(kIdOk);
        return true;
    }
    return false;
}

void RegisterAccountDialogTemplates()
{
    GetDialogTemplates().Register(CQN_VeskPublishLoginDialogVesk::kTemplate, &CQN_VeskPublishLoginDialogVesk::Template);
    GetDialogTemplates().Register(CQN_VeskDownloadManagerDialog::kTemplate, &CQN_VeskDownloadManagerDialog::Template);
    GetDialogTemplates().Register(CQN_VeskMissingDesignsDialogVesk::kTemplate,
                                  &CQN_VeskMissingDesignsDialogVesk::Template);
    GetDialogTemplates().Register(CQN_VeskStoreDialog::kTemplate, &CQN_VeskStoreDialog::Template);
}
