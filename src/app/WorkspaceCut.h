#pragma once
/// The main window's side of the cut: the host through which the cut flow
/// reaches the window (jobs from the current page, messages, repaints, the
/// cutter list), the cut flow itself, and the drivers' transports and clock.
/// The main window makes it on the first cutter command and owns it.
///
/// On creation it makes sure the cutter catalogue exists, reads the user's
/// cutter list and the brands' saved settings, and registers the drivers'
/// factory over the system's transports; when it goes, it saves the brands'
/// settings and unregisters the factory.

#include "cutui/CutHost.h"
#include "cutui/flow/CutMessages.h"
#include "drivers/Drivers.h"
#include "transports/LinuxTransportFactory.h"

#include <functional>
#include <memory>
#include <string>

class CQN_VeskCutUI;
class CQN_VeskWorkspaceUI;

class CQN_VeskWorkspaceCut final : public CQN_VeskCutHost
{
public:
    explicit CQN_VeskWorkspaceCut(CQN_VeskWorkspaceUI& window);
    ~CQN_VeskWorkspaceCut() override;

    [[nodiscard]] CQN_VeskCutUI& Flow() { return *flow_; }

    // --- the host --------------------------------------------------------------
    [[nodiscard]] CQN_Dialog* GetCutOwnerWindow() override;
    [[nodiscard]] CQN_VeskDocument* GetCutDocument() override;
    [[nodiscard]] CQN_VeskAppOptions& GetCutOptions() override;
    [[nodiscard]] std::string GetCutterPresetFolder() const override;
    [[nodiscard]] CQN_WideString GetLocalNetworkPassword() const override;
    bool PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list,
                           const CQN_VeskCutArea& area) override;
    void ShowCutError(int driverType, int code, CQN_Dialog* owner) override;
    void ShowCutterNotFound(int driverType, CQN_Dialog* owner) override;
    void ShowDeviceNotFound(CQN_Dialog* owner) override;
    void OnCutFinished() override;
    void RefreshCanvas() override;
    void OnCutterModelChanged() override;
    void RefreshStyleSection() override {}
    void OnCutterListChanged() override;
    void SetCutMatSize(int first, int second) override;
    bool Print() override;

    /// Runs the cut's dialogs modally over the window and answers their
    /// result (-1 for no dialog); tests replace it.
    std::function<int(CQN_Dialog& dialog, int templateNumber, int dialogNumber)> runDialog;

    /// Saves the user's cutter list; false when the settings could not be written.
    bool SaveCutterList();
    /// Saves the settings of every brand of the user's list.
    bool SaveBrandSettings();

private:
    /// Runs a not-found dialog over the dialog that asked for it.
    void RunOverOwner(CQN_Dialog& dialog, CQN_Dialog* owner, int templateNumber);

    CQN_VeskWorkspaceUI& window_;
    CQN_Dialog* asker_ = nullptr; ///< the owner of the dialog being shown, else null
    CQN_LinuxTransportFactory transports_;
    CQN_VeskDriversFactory drivers_;
    std::unique_ptr<CQN_VeskCutUI> flow_;
};
