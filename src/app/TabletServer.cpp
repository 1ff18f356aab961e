// The tablet server of the main window: its sessions with the pairing rule,
// the "Tablet Server" dialog, and the window's operations that make, start
// and show it.
#include "app/TabletServer.h"
#include "app/WorkspaceUI.h"

#include "app/WorkspaceCut.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutui/flow/CutUI.h"
#include "drivers/Device.h"
#include "options/AppOptions.h"
#include "transports/LocalNetworkServer.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"
#include "ui/core/MessageBox.h"

// --- the catalogue the companions name -------------------------------------------------------

CQN_VeskCompanionCatalogue::CQN_VeskCompanionCatalogue() = default;
CQN_VeskCompanionCatalogue::~CQN_VeskCompanionCatalogue() = default;

CQN_TransportOwner* CQN_VeskCompanionCatalogue::FindBrand(const CQN_WideString& company)
{
    const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
    if (catalogue == nullptr)
        return nullptr;
    // A document names the brand as the catalogue stores it; files written
    // before carry the name the user sees, which is looked up second.
    const auto first = [catalogue, &company](auto nameOf) -> CQN_VeskCutter* {
        for (CQN_VeskCutter* brand : catalogue->Brands())
            if (brand != nullptr && nameOf(*brand) == company)
                return brand;
        return nullptr;
    };
    CQN_VeskCutter* found = first([](const CQN_VeskCutter& b) { return b.GetStoredCompanyName(); });
    if (found == nullptr)
        found = first([](const CQN_VeskCutter& b) { return b.GetCompanyName(); });
    if (found == nullptr)
        return nullptr;
    std::unique_ptr<CQN_TransportOwner>& owner = owners_[found];
    if (owner == nullptr)
        owner = MakeBrandOwner(*found);
    return owner.get();
}

void CQN_VeskCompanionCatalogue::SelectModel(CQN_TransportOwner& owner, const CQN_WideString& model)
{
    // The brand's own selector takes the names its model list shows (or its
    // keys, where the brand says so) and keeps the current model otherwise.
    if (CQN_VeskCutter* brand = BrandOf(&owner))
        (void)brand->SelectModelByName(model);
}

CQN_VeskCutter* CQN_VeskCompanionCatalogue::BrandOf(const CQN_TransportOwner* owner) const
{
    for (const auto& [brand, held] : owners_)
        if (held.get() == owner)
            return brand;
    return nullptr;
}

// --- the link -------------------------------------------------------------------------------------

CQN_VeskTabletLink::CQN_VeskTabletLink(CQN_LocalNetworkServer& server)
    : server_(server), service_(server, catalogue_)
{
    service_.onCutJob = [this](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
        return cutJobs ? cutJobs(std::move(job)) : false;
    };
    ApplyPairingOptions();
}

CQN_VeskTabletLink::~CQN_VeskTabletLink() { watch_.DropAll(); }

void CQN_VeskTabletLink::ApplyPairingOptions()
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    service_.RequirePairing(options.server_pass, options.wi_val);
}

void CQN_VeskTabletLink::SyncWatches()
{
    watch_.DropAll();
    for (const CQN_ServerDescriptor& d : server_.Descriptors())
        watch_.Watch(d.fd, d.events, [this](int fd, short revents) {
            server_.OnDescriptorReady(fd, revents);
            server_.ProcessBrowseResults();
            // Clients come and go with the event; the watch delivering now
            // is let go later by the watcher, so the set is rebuilt at once.
            SyncWatches();
        });
}

// --- the dialog ----------------------------------------------------------------------------------

Layout CQN_VeskWifiManagerDialog::Template()
{
    return Window("Tablet Server",
                  Column({
                      CheckBox(AutoStart, "Automatically start server when software starts"),
                      CheckBox(RequirePassword, "Require password to connect to this software"),
                      Form({{"Password:", Edit(Password).Password().Chars(24).Name("Password")}}),
                      Buttons({Button(StopServer, "Stop Server"), Button(StartServer, Str(606))}),
                  }));
}

bool CQN_VeskWifiManagerDialog::OnInitDialog()
{
    Bind(autoStart_, AutoStart);
    Bind(requirePassword_, RequirePassword);
    Bind(password_, Password);
    Bind(stop_, StopServer);
    Bind(start_, StartServer);
    const CQN_VeskAppOptions& options = GetAppOptions();
    autoStart_.SetCheck(options.autostart_server);
    requirePassword_.SetCheck(options.server_pass);
    password_.SetText(options.wi_val, false); // the stored password, so that a start keeps it
    password_.Enable(options.server_pass);
    const CQN_LocalNetworkServer* server = GetTabletServer();
    start_.SetTextFromStringId(server != nullptr && server->IsRegistered() ? 605 : 606);
    return true;
}

bool CQN_VeskWifiManagerDialog::SaveControls()
{
    CQN_VeskAppOptions& options = GetAppOptions();
    options.server_pass = requirePassword_.IsChecked();
    if (options.server_pass) {
        CQN_WideString text;
        password_.GetText(text);
        options.wi_val = text;
    }
    options.autostart_server = autoStart_.IsChecked();
    window_.OnTabletOptionsChanged();
    return true;
}

bool CQN_VeskWifiManagerDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case RequirePassword:
        password_.Enable(requirePassword_.IsChecked());
        return true;
    case StopServer:
        if (CQN_LocalNetworkServer* server = GetTabletServer()) {
            server->Stop();
            window_.WatchTabletServer();
        }
        start_.SetTextFromStringId(606);
        return true;
    case StartServer: {
        // A start saves nothing (Enter does); only the pairing the dialog
        // shows counts for the server as it now starts, so that a password
        // just typed is the one companions must give.
        (void)window_.InitLocalNetworkServer(false); // made when missing, and tied to the window
        CQN_LocalNetworkServer* server = GetTabletServer();
        if (server == nullptr)
            return true;
        const bool pairing = requirePassword_.IsChecked();
        CQN_WideString password = GetAppOptions().wi_val;
        if (pairing)
            password_.GetText(password);
        window_.UseTabletPairing(pairing, password);
        if (server->IsRegistered())
            server->Stop(); // a restart
        const bool started = server->Start(2);
        window_.WatchTabletServer();
        if (started && server->IsRegistered()) {
            EndModal(kIdOk);
            return true;
        }
        // The dialog stays open for another try, with the reason in view.
        start_.SetTextFromStringId(606);
        MessageBoxRequest request;
        InitMessageBoxRequest(request, this, MessageBoxStyle::IconWarning, {}, nullptr);
        (void)ShowMessageBox(request, CQN_WideString("Tablet Server"),
                             CQN_WideString("The server could not be started. Tablets find it through the "
                                            "network's service discovery (DNS-SD): check that it runs on "
                                            "this computer and that the network is connected."));
        return true;
    }
    default:
        return false;
    }
}

bool CQN_VeskWifiManagerDialog::OnKeyDown(const CQN_KeyEvent& key)
{
    // The dialog has no OK button: Enter is its OK, wherever the focus is.
    if (key.key != kKeyReturn)
        return false;
    if (!key.autoRepeat)
        DispatchCommand(kIdOk, {});
    return true;
}

// --- the main window's operations -------------------------------------------------------------------

void CQN_VeskWorkspaceUI::TabletDelete::operator()(CQN_VeskTabletLink* link) const
{
    std::default_delete<CQN_VeskTabletLink>()(link);
}

bool CQN_VeskWorkspaceUI::InitLocalNetworkServer(bool start)
{
    if (GetTabletServer() == nullptr)
        (void)CreateTabletServer();
    CQN_LocalNetworkServer* server = GetTabletServer();
    if (server == nullptr)
        return true;
    if (tablet_ == nullptr || &tablet_->Server() != server) {
        tablet_.reset(); // the old link lets go of its server first
        tablet_.reset(std::make_unique<CQN_VeskTabletLink>(*server).release());
        tablet_->cutJobs = [this](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
            return companionCutJobs ? companionCutJobs(std::move(job)) : false;
        };
    }
    if (start && !server->IsRegistered())
        (void)server->Start(2);
    WatchTabletServer();
    return true;
}

bool CQN_VeskWorkspaceUI::RunCompanionCutJob(std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job)
{
    if (job == nullptr || tablet_ == nullptr)
        return false;
    CQN_VeskCutter* brand = tablet_->BrandOf(job->cutter);
    if (brand == nullptr) {
        if (job->company.IsEmpty())
            ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                                  CQN_WideString("A cut job from the tablet names no cutter; it was not cut."));
        else
            ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                                  CQN_WideString("A cut job from the tablet names the cutter \"%s\", which this "
                                                 "program does not know; it was not cut."),
                                  job->company);
        return false;
    }
    if (job->chunks.empty())
        return false;
    CQN_VeskCutUI& flow = GetCut().Flow();
    if (flow.IsSessionOpen() || flow.GetProgress() != nullptr)
        return false; // the companion's model must not change under a running cut
    auto raw = std::make_shared<CQN_VeskRawJob>();
    raw->brand = brand;
    raw->blocks = std::move(job->chunks);
    const int userModel = brand->GetModelIndex();
    job->SelectModel();
    const bool started = flow.StartCutWithProgress(*brand, std::move(raw));
    brand->SetModelIndex(userModel); // the cut has ended: the user's model is current again
    return started;
}

void CQN_VeskWorkspaceUI::WatchTabletServer()
{
    if (tablet_ != nullptr)
        tablet_->SyncWatches();
}

void CQN_VeskWorkspaceUI::OnTabletOptionsChanged()
{
    if (tablet_ != nullptr)
        tablet_->ApplyPairingOptions();
}

void CQN_VeskWorkspaceUI::UseTabletPairing(bool required, const CQN_WideString& password)
{
    if (tablet_ != nullptr)
        tablet_->Service().RequirePairing(required, password);
}

bool CQN_VeskWorkspaceUI::ShowTabletConnection()
{
    CQN_VeskWifiManagerDialog dialog(*this);
    return RunDialog(dialog, CQN_VeskWifiManagerDialog::kTemplate, CQN_VeskWifiManagerDialog::kDialogNumber) == kIdOk;
}

void RegisterTabletServerDialog()
{
    GetDialogTemplates().Register(CQN_VeskWifiManagerDialog::kTemplate, &CQN_VeskWifiManagerDialog::Template);
}
