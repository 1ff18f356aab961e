#pragma once
/// The nest dialog: the objects of the page's layers packed into an area
/// (the mat by default) with a spacing, turned and moved by the nesting
/// engine. Update Preview runs the passes on a worker thread behind the
/// progress window and shows the placement in the dialog; OK commits the
/// last previewed placement, or nests once and commits, as the step "Nest".
/// A run makes at most 20 passes and starts none after 5 seconds of its
/// clock; the progress window's Cancel asks the engine to stop.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/NestPreview.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"
#include "ui/core/Progress.h"

#include <functional>
#include <memory>

class CQN_Clock;
class CQN_VeskObjectUtilsNest;
struct NestSettings;
class CQN_UndoAction_Vesk;
class CQN_VeskPanelHost;
class CQN_VeskSelection;

using CQN_VeskNestParams = NestSettings;

class CQN_VeskFxDialog_Nest : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 946;
    static constexpr int kMaxPasses = 20;
    static constexpr double kMaxSeconds = 5.0;
    enum Item {
        AreaWidth = 1599, AreaHeight = 1600, Spacing = 1601, MaxRotations = 1602, FitThreshold = 2017,
        Ungroup = 2313, SelectionOnly = 2410, UseHoles = 2388, UseConcave = 2387, NewPage = 2434,
        AutoPreview = 1169, UpdatePreview = 1947, PreviewControl = 2320,
        ZoomInButton = 2324, ZoomOutButton = 1409, ZoomObjectsButton = 1410, ZoomAreaButton = 1411,
        VerticalBar = 1059, HorizontalBar = 2405,
    };
    /// The zoom buttons' icons.
    static constexpr int kIconZoomArea = 486, kIconZoomIn = 487, kIconZoomOut = 488, kIconZoomObjects = 489;
    static Layout Template();

    CQN_VeskFxDialog_Nest(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    ~CQN_VeskFxDialog_Nest() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    /// Update Preview: read, prepare when needed, run in preview mode.
    void ShowPreview();
    /// OK: commits the last preview, or nests once and commits.
    bool ApplyEffect();

    [[nodiscard]] const CQN_VeskNestParams& GetParams() const { return params_; }
    [[nodiscard]] CQN_VeskObjectUtilsNest& GetEngine() { return nest_; }
    [[nodiscard]] CQN_VeskControlFxNestPreview& Preview() { return preview_; }
    /// The progress window of the run under way, or null (tests cancel it).
    [[nodiscard]] CQN_ProgressHUD* RunProgress() const { return worker_.progress.get(); }
    /// Passes made by the last run.
    [[nodiscard]] int PassesOfLastRun() const { return passes_; }

    /// The clock of the run's time limit; the system's unless a test gives its own.
    CQN_Clock* clock = nullptr;
    /// Called on the worker after every pass (tests move their clock here).
    std::function<void()> afterPass;

private:
    enum class Mode { Preview = 1, Apply = 0 };
    void PrepareIfNeeded();
    void RunNest(Mode mode);
    void ShowNestResult();
    /// Points the preview at the page's own layers.
    void ShowDesign(unsigned renderMode);
    void Commit();
    void SetUnits(int unit);
    void Store(double& field, double value);
    void Store(std::int32_t& field, std::int32_t value);
    void Store(bool& field, bool value);

    CQN_VeskPanelHost& host_;
    CQN_VeskSelection* selection_;
    std::unique_ptr<CQN_VeskNestParams> paramsRecord_;
    CQN_VeskNestParams& params_;
    std::unique_ptr<CQN_VeskObjectUtilsNest> engine_;
    CQN_VeskObjectUtilsNest& nest_;
    CQN_ControlEditBoxMeasure width_, height_, spacing_;
    CQN_ControlEditBox rotations_, threshold_;
    CQN_ControlCheckBox ungroup_, selectionOnly_, useHoles_, useConcave_, newPage_, autoPreview_;
    CQN_ControlButton update_, zoomIn_, zoomOut_, zoomObjects_, zoomArea_;
    CQN_VeskControlFxNestPreview preview_;
    CQN_ControlScrollView view_;
    CQN_ControlScrollBar vertical_, horizontal_;
    CQN_DialogWorkerThreadParams worker_;
    std::unique_ptr<CQN_UndoAction_Vesk> undo_;
    bool noResult_ = true;
    bool preparedUngroup_ = false, preparedSelectionOnly_ = false;
    std::int32_t preparedHullDetail_ = 0;
    int passes_ = 0;
    double unitFactor_ = 1.0;
};
