#pragma once
/// The host of a cut that runs without windows (the probe, the benches, the
/// tests of whole cuts): it stands where the main window stands, over one
/// document and an options record, and answers the cut's messages with
/// message boxes, which the windowless run records. Its job list is loaded
/// from the page exactly as the main window loads it.

#include "cutui/CutHost.h"

#include <string>

class CQN_VeskAppOptions;
class CQN_VeskCutJobList;
class CQN_VeskCutter;
class CQN_VeskDocument;

/// Loads the document's current page into the job list over the cut area,
/// with the user's simplify and colour-grouping choices: what a cut session
/// starts from, in the window and without one.
bool LoadPageIntoJobList(const CQN_VeskAppOptions& options, CQN_VeskDocument* document,
                         CQN_VeskCutter& cutter, CQN_VeskCutJobList& list, const CQN_VeskCutArea& area);

class CQN_VeskWindowlessCutHost final : public CQN_VeskCutHost
{
public:
    /// Borrows the document and the options; the preset folder is where the
    /// brands read and write their preset files (empty reads none).
    CQN_VeskWindowlessCutHost(CQN_VeskDocument* document, CQN_VeskAppOptions& options,
                              std::string presetFolder = {})
        : document_(document), options_(options), presetFolder_(std::move(presetFolder))
    {
    }

    [[nodiscard]] CQN_Dialog* GetCutOwnerWindow() override { return nullptr; }
    [[nodiscard]] CQN_VeskDocument* GetCutDocument() override { return document_; }
    [[nodiscard]] CQN_VeskAppOptions& GetCutOptions() override { return options_; }
    [[nodiscard]] std::string GetCutterPresetFolder() const override { return presetFolder_; }
    [[nodiscard]] CQN_WideString GetLocalNetworkPassword() const override { return password; }
    bool PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list,
                           const CQN_VeskCutArea& area) override;
    void ShowCutError(int driverType, int code, CQN_Dialog* owner) override;
    /// The message of the "Cutting Machine Not Found" window, as a box.
    void ShowCutterNotFound(int driverType, CQN_Dialog* owner) override;
    void ShowDeviceNotFound(CQN_Dialog* owner) override;
    void OnCutFinished() override {}
    void RefreshCanvas() override {}
    void OnCutterModelChanged() override {}
    void RefreshStyleSection() override {}
    void OnCutterListChanged() override {}
    void SetCutMatSize(int, int) override {}

    /// The local-network server's password of this run (empty: none).
    CQN_WideString password;

private:
    CQN_VeskDocument* document_;
    CQN_VeskAppOptions& options_;
    std::string presetFolder_;
};
