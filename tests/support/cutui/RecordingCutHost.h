#pragma once
/// A cut host for the tests and benches of the cut library: it records what
/// the cut flow asks of the main window (errors, repaints, the end of the
/// session) and loads the page of its document into the job list as the
/// main window does, without simplifying.

#include "cutjobs/jobs/CutJobList.h"
#include "cutui/CutHost.h"
#include "document/Document.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"

#include <string>
#include <vector>

class RecordingCutHost : public CQN_VeskCutHost
{
public:
    CQN_Dialog* GetCutOwnerWindow() override { return nullptr; }
    CQN_VeskDocument* GetCutDocument() override { return document; }
    CQN_VeskAppOptions& GetCutOptions() override { return options; }
    int GetEditionValue() const override { return edition; }
    std::string GetCutterPresetFolder() const override { return {}; }
    CQN_WideString GetLocalNetworkPassword() const override { return {}; }
    bool PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list, const CQN_VeskCutArea& area) override;
    void ShowCutError(int, int code, CQN_Dialog* owner) override
    {
        errors.push_back(code);
        errorOwners.push_back(owner);
    }
    void ShowCutterNotFound(int, CQN_Dialog*) override { ++notFound; }
    void ShowDeviceNotFound(CQN_Dialog*) override { ++notFound; }
    void OnCutFinished() override { ++finished; }
    void RefreshCanvas() override { ++canvasRepaints; }
    void OnCutterModelChanged() override { ++modelChanges; }
    void RefreshStyleSection() override {}
    void OnCutterListChanged() override { ++listChanges; }
    void SetCutMatSize(int, int) override {}
    bool Print() override { return ++prints, true; }

    CQN_VeskDocument* document = nullptr;
    CQN_VeskAppOptions options;
    int edition = 0;
    std::vector<int> errors;
    std::vector<CQN_Dialog*> errorOwners; ///< the window each error message is shown over
    int notFound = 0;
    int finished = 0;
    int canvasRepaints = 0;
    int modelChanges = 0;
    int listChanges = 0;
    int prints = 0;
};
