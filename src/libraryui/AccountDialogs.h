#pragma once
/// The dialogs of the online accounts: the login (template 465), an
/// account's download list (template 538; one window per account, the
/// store's and the second account's) and "Sync Library" (template 550),
/// which lists the account's items that the library lacks and downloads
/// them. Each borrows the account or download queue it shows; the main
/// window owns them.

#include "library/DownloadManager.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskPublishLoginDialogVesk : public CQN_Dialog
{
public:
    enum Item : int { UserName = 4651, Password = 4652, Message = 4653 };
    static constexpr int kTemplate = 465;

    explicit CQN_VeskPublishLoginDialogVesk(CQN_VeskOnlineAccount& account) : account_(account) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// OK logs in; the dialog stays open with the reason when it fails.
    bool SaveControls() override;
    /// The result of the last attempt.
    [[nodiscard]] AccountResult GetResult() const { return result_; }

private:
    CQN_VeskOnlineAccount& account_;
    CQN_ControlEditBox userName_, password_;
    CQN_ControlStaticText message_;
    AccountResult result_ = AccountResult::NotSignedIn;
};

/// The download list of the store's account.
class CQN_VeskDownloadManagerDialog : public CQN_Dialog
{
public:
    enum Item : int { List = 5381, Status = 5382, Download = 5383 };
    static constexpr int kTemplate = 538;
    static constexpr int kDialogId = 2933;

    explicit CQN_VeskDownloadManagerDialog(CQN_VeskDownloadManager& downloads);
    ~CQN_VeskDownloadManagerDialog() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Lists the queue's entries anew.
    void RefreshList();
    [[nodiscard]] CQN_VeskDownloadManager& GetDownloadManager() { return downloads_; }
    /// Starts the waiting downloads (when idle).
    bool StartDownloads();
    /// Reads an order file into the queue and lists it.
    bool OpenOrderFile(const CQN_FilePath& path);
    [[nodiscard]] int GetRowCount() const { return list_.GetItemCount(); }
    [[nodiscard]] CQN_WideString GetRowText(int row, int column) const;

private:
    CQN_VeskDownloadManager& downloads_;
    CQN_ControlListView list_;
    CQN_ControlStaticText status_;
    CQN_ControlButton download_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The download list of the second account.
class CQN_VeskDownloadManagerDialog_Vesk : public CQN_VeskDownloadManagerDialog
{
public:
    using CQN_VeskDownloadManagerDialog::CQN_VeskDownloadManagerDialog;
};

/// "Sync Library": asks the account which of its items of the kinds the
/// library lacks and downloads the ones the user leaves ticked.
class CQN_VeskMissingDesignsDialogVesk : public CQN_Dialog
{
public:
    enum Item : int { List = 5501, Status = 5502, Download = 5503 };
    static constexpr int kTemplate = 550;
    static constexpr int kHelpId = 2934;

    /// The main window's sync check for the kinds: it asks the account
    /// which of its items the library lacks and answers into the request,
    /// queueing nothing; false when the session refuses.
    using SyncCheck = std::function<bool(std::uint32_t kinds, CQN_VeskAccountRequest& answer)>;
    CQN_VeskMissingDesignsDialogVesk(std::uint32_t kinds, SyncCheck check)
        : kinds_(kinds), check_(std::move(check))
    {
    }
    void SetDownloadManager(CQN_VeskDownloadManager* downloads) { downloads_ = downloads; }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    [[nodiscard]] const std::vector<AccountItem>& GetMissing() const { return missing_; }
    /// Queues the ticked items and starts the downloads.
    bool DownloadChecked();

private:
    std::uint32_t kinds_;
    SyncCheck check_;
    CQN_VeskDownloadManager* downloads_ = nullptr;
    std::vector<AccountItem> missing_;
    CQN_ControlListView list_;
    CQN_ControlStaticText status_;
    CQN_ControlButton download_;
};

/// The text a failed account request shows.
[[nodiscard]] CQN_WideString AccountResultText(AccountResult result);

/// Lets the session's requests run on a worker while the "Please wait..."
/// window shows over the open modal dialog (else over `owner`); the caller
/// waits for the answer and the windows keep painting.
void RunAccountRequestsOnWorker(CQN_VeskOnlineAccountSession& session, CQN_Dialog* owner);

/// Registers the templates of these dialogs.
void RegisterAccountDialogTemplates();
