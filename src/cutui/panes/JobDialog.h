#pragma once
/// The "Job" dialog that the cut flow shows before a job of a cut with
/// several jobs: the job on the cutter's mat, its colour or pen, and its cut
/// settings, which the user may adjust; then Cut (or Draw), Skip Job or Stop.
/// The cut settings of a job that follows its material presets are put back
/// when the dialog ends, so every job of such a cut starts from the model's
/// own settings.
///
/// The cut flow builds it for one job, runs it modally and acts on its
/// result; the dialog owns its preview and a snapshot of the model; it
/// borrows the document, the driver and the job list.

#include "cutui/controls/MaterialControls.h"
#include "cutui/preview/CutPreview.h"
#include "ui/controls/DrawnControl.h"

#include <functional>
#include <memory>

class CQN_VeskCutJob;
class CQN_VeskCutJobList;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutter;
class CQN_VeskCutUI;
class CQN_VeskDevice;
class CQN_VeskModelSnapshot;
class CQN_Image;

/// A small framed swatch: a plain colour, or a job's own swatch (its
/// shapes' colour, their pattern picture, or white with a red diagonal when
/// they have none), which the job paints. Borrows the job.
class CQN_VeskColorSwatchControl : public CQN_ControlDrawn
{
public:
    CQN_VeskColorSwatchControl();
    ~CQN_VeskColorSwatchControl() override;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    void SetColor(const CQN_Color& color);
    /// Shows the job's swatch from now on; null shows black.
    void SetJob(const CQN_VeskCutJob* job);

private:
    CQN_Color color_;
    const CQN_VeskCutJob* job_ = nullptr;
    bool showsJob_ = false;
    /// The job's swatch at the size in device pixels it was last painted.
    std::unique_ptr<CQN_Image> picture_;
};

class CQN_VeskCutColorJobDialog4 : public CQN_Dialog, public CQN_VeskCutSettingsMaterialControls4
{
public:
    static constexpr int kTemplate = 975;
    static constexpr int kZAxisTemplate = 978;
    /// The pictures of the four zoom buttons.
    static constexpr int kIconZoomIn = 487, kIconZoomOut = 488, kIconZoomMachine = 489, kIconZoomFit = 486;
    enum Item : int { Swatch = 1499, JobName = 2417, Counter = 1498, Preview = 1489, VerticalBar = 1502,
                      HorizontalBar = 1503, ZoomIn = 1494, ZoomOut = 1495, ZoomMachine = 1496, ZoomFit = 1497,
                      CutButton = 1490, StopButton = 1491, SkipButton = 1493, CutColorLabel = 2422,
                      PenSwatch = 1500, PenLabel = 2423, PenText = 2424 };

    /// All borrowed. Out of range job indices show no job.
    CQN_VeskCutColorJobDialog4(CQN_VeskDocument* document, CQN_VeskDevice& driver, CQN_VeskCutJobList& jobs,
                               int jobIndex);
    ~CQN_VeskCutColorJobDialog4() override;

    [[nodiscard]] static Layout Template();
    [[nodiscard]] static Layout ZAxisTemplate();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnStepper(int itemId, int direction) override;
    bool OnSize(int width, int height) override;

    /// Puts the model back when the job follows its presets, then ends.
    void EndWithResult(int result);

    [[nodiscard]] CQN_VeskControlCutPreview& GetPreview() { return preview_; }
    [[nodiscard]] CQN_VeskCutJob* GetJob() const { return job_; }

private:
    CQN_VeskDevice& driver_;
    CQN_VeskCutJobList& jobs_;
    int jobIndex_;
    CQN_VeskCutJob* job_ = nullptr;
    std::unique_ptr<CQN_VeskDocument> blank_;
    std::unique_ptr<CQN_VeskModelSnapshot> snapshot_;
    /// Objects of the job whose preset the model does not know.
    int withoutPreset_ = 1;
    CQN_VeskControlCutPreviewData data_;
    CQN_VeskControlCutPreview preview_;
    CQN_VeskControlCutPreviewScrollView view_;
    CQN_ControlScrollBar vertical_, horizontal_;
    CQN_ControlStaticText jobName_, counter_, cutColorLabel_, penLabel_, penText_;
    CQN_VeskColorSwatchControl swatch_, penSwatch_;
    CQN_ControlButton cut_, stop_, skip_, zoomIn_, zoomOut_, zoomMachine_, zoomFit_;
};

/// The catalogue preset that a material job makes the model's current one:
/// the cutter's preset of the first of the job's objects, in their order,
/// whose preset the cutter lists; null when there is none.
[[nodiscard]] CQN_VeskCutMaterialPreset* FirstListedMaterialPreset(const CQN_VeskCutJob& job, CQN_VeskCutter& cutter);

/// The job dialog as the cut flow's job hook: runs it for the flow's
/// current job and answers its result.
[[nodiscard]] std::function<int(CQN_VeskCutUI&, int)> CutColorJobDialogHook();
/// Registers the job dialog's templates.
void RegisterCutColorJobDialog();
