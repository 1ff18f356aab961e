#pragma once
/// The tablet server as the main window runs it: the link that drives the
/// process's tablet server from the window's event loop and applies the
/// pairing options to its companions' commands, and the "Tablet Server"
/// dialog that starts, restarts and stops it and keeps its options.

#include "transports/LocalNetworkCommands.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/core/DescriptorWatch.h"
#include "ui/core/Dialog.h"

#include <functional>
#include <map>
#include <memory>

class CQN_LocalNetworkServer;
class CQN_VeskCutter;
class CQN_VeskWorkspaceUI;

/// The cutter catalogue as a companion's cut job names its brand and model.
class CQN_VeskCompanionCatalogue final : public CQN_CutJobCatalogue
{
public:
    CQN_VeskCompanionCatalogue();
    ~CQN_VeskCompanionCatalogue() override;
    CQN_TransportOwner* FindBrand(const CQN_WideString& company) override;
    void SelectModel(CQN_TransportOwner& brand, const CQN_WideString& model) override;
    /// The catalogue brand behind an owner this catalogue handed out, or null.
    [[nodiscard]] CQN_VeskCutter* BrandOf(const CQN_TransportOwner* owner) const;

private:
    std::map<CQN_VeskCutter*, std::unique_ptr<CQN_TransportOwner>> owners_;
};

/// Ties the process's tablet server to the main window: its descriptors are
/// watched from the event loop, and the commands of its companions go
/// through the command service, which takes a cut job only from a companion
/// that paired while the option `server_pass` is set. Owned by the window.
class CQN_VeskTabletLink
{
public:
    explicit CQN_VeskTabletLink(CQN_LocalNetworkServer& server);
    ~CQN_VeskTabletLink();
    CQN_VeskTabletLink(const CQN_VeskTabletLink&) = delete;
    CQN_VeskTabletLink& operator=(const CQN_VeskTabletLink&) = delete;

    /// The options `server_pass` and the password, as they stand now.
    void ApplyPairingOptions();
    /// Watches what the server lists now (none once it stopped).
    void SyncWatches();
    [[nodiscard]] CQN_LocalNetworkServer& Server() const { return server_; }
    [[nodiscard]] CQN_TabletCommandService& Service() { return service_; }
    /// The catalogue brand a companion's job names, or null.
    [[nodiscard]] CQN_VeskCutter* BrandOf(const CQN_TransportOwner* owner) const { return catalogue_.BrandOf(owner); }

    /// Cut jobs that may run; answers whether the cut started. Empty: none does.
    CQN_TabletCommandService::CutJobHandler cutJobs;

private:
    CQN_LocalNetworkServer& server_;
    CQN_VeskCompanionCatalogue catalogue_;
    CQN_TabletCommandService service_;
    CQN_DescriptorWatch watch_;
};

/// Cutter > Tablet Connection...: the modal "Tablet Server" dialog. Enter
/// saves the options and closes; the close box closes without saving;
/// "Start Server" starts (or restarts) the server and closes once it runs,
/// saving nothing: the pairing it shows holds for that run of the server
/// alone.
class CQN_VeskWifiManagerDialog : public CQN_Dialog
{
public:
    enum Item : int { AutoStart = 1789, RequirePassword = 1169, Password = 1599, StopServer = 1797, StartServer = 1798 };
    static constexpr int kTemplate = 609;
    static constexpr int kDialogNumber = 2955;

    explicit CQN_VeskWifiManagerDialog(CQN_VeskWorkspaceUI& window) : window_(window) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnKeyDown(const CQN_KeyEvent& key) override;

private:
    CQN_VeskWorkspaceUI& window_;
    CQN_ControlCheckBox autoStart_, requirePassword_;
    CQN_ControlEditBox password_;
    CQN_ControlButton stop_, start_;
};

void RegisterTabletServerDialog();
