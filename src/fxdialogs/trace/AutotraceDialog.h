#pragma once
/// The Trace Image dialog: turns a raster picture into cuttable shapes. The
/// picture comes from an image file, from an image object selected on the
/// page, or from the page's background picture. The user chooses how it is
/// read (one colour against a threshold, colour layers, or one chosen
/// colour), prepares it (resample, filters, crop, a painted mask), previews
/// the traced outlines, and then inserts the result into the current page
/// as the one step "Add shape", or saves it as an SVG file.
///
/// The main window owns the trace settings: the current record, which the
/// dialog edits in place so that it lasts from one use to the next, and the
/// record of this opening, which Restore Settings reads. The dialog borrows
/// both and the host; it owns the pictures, the preview result and the
/// output until OK hands the output to the page.
///
/// Everything is handed over in memory: the rendered selection, the scan,
/// the trace result. Long work (large pictures, colour quantising, every
/// trace) runs on a worker behind the progress window; the worker touches
/// only the pictures, the settings and what it makes.
///
/// Units: pixels of the source picture for the crop; inches for the offset
/// size; the output is placed in inches at the picture's resolution.

#include "fxdialogs/trace/TraceControls.h"
#include "imaging/Image.h"
#include "imaging/trace/TraceParams.h"
#include "pathops/ObjectUtilsOffset.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Progress.h"

#include <memory>

class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_VeskPanelHost;

/// The offset settings of a trace's shadow outline: the join by the kind
/// ("Shadow" miter, "Shadow (Rounded)" round, "Shadow (Straight)" square),
/// the size in internal units (negative for Inset) and the miter limit.
[[nodiscard]] OffsetSettings TraceShadowOffsetSettings(const TRACE_PARAMS& settings);

class CQN_VeskAutotrace4Dialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 748;
    static constexpr int kIconZoomFit = 837, kIconZoomOut = 838, kIconZoomIn = 839;
    /// Pictures of more pixels than this are prepared on the worker.
    static constexpr long long kPrepareAtOnceLimit = 10'000'000;
    /// A preparation that would run behind the progress window waits until
    /// typing in the threshold box pauses this long (milliseconds): the
    /// window takes the keyboard while it is up, and keys typed meanwhile
    /// would be lost.
    static constexpr int kTypingPauseMs = 400;
    static constexpr int kTypingPauseTimer = 1146;

    enum class Item : int {
        ChooseImage = 1143, SourceName = 1144, Thumbnail = 1145, SourceSize = 1992, TraceBackground = 2466,
        Mode = 1260, ThresholdLabel = 1261, ThresholdSlider = 1805, Threshold = 1146, Color = 1999,
        DropperHint = 2000, DropperSample = 1412, DropperText = 1997, UseAlpha = 1996, Resample = 1807,
        Despeckle = 2346, HighPass = 2347, LowPass = 2348, HighPassRadius = 2349, LowPassValue = 2017,
        Palette = 2001, PaletteBar = 2003, Smooth = 1147, Detail = 1148, SingleLine = 1993,
        BreakApart = 1169, Blackout = 1173, ImageLayer = 1171,
        Offset = 2635, Inset = 2634, OffsetSize = 2636, MiterLabel = 2640, Miter = 2105,
        Preview = 1153, PreviewDown = 1059, PreviewAcross = 1995, ShowNodes = 1431, NodeCount = 1256,
        SourceOpacity = 1994, ZoomIn = 1409, ZoomOut = 1410, ZoomFit = 1411,
        EditMode = 2389, BrushLabel = 2390, BrushSize = 2104, BrushKind = 2351, UpdateMask = 2344,
        PreviewHint = 1998, UpdatePreview = 1151, SaveSvg = 1152, RestoreSettings = 1155, PromptContinue = 2313,
    };
    /// The worker's jobs.
    enum class Job : int { FinalTrace = 0, SvgTrace = 1, PreviewTrace = 2, Prepare = 3 };
    /// Where the picture came from.
    enum class SourceKind : int { None = 0, File = 1, Selection = 2 };

    static Layout Template();

    CQN_VeskAutotrace4Dialog(CQN_VeskPanelHost& host, TRACE_PARAMS& settings, TRACE_PARAMS& opening);
    ~CQN_VeskAutotrace4Dialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    // --- the picture ---------------------------------------------------------------
    /// Reads a picture file as the source; false (the load-failed flag set)
    /// when no reader takes it.
    bool LoadSourceFile(const CQN_FilePath& path);
    /// Takes a picture already in memory (a rendered selection, a scan) as
    /// the source at its resolution.
    bool LoadSourcePicture(const CQN_Image& picture, SourceKind kind);
    /// After every load: the controls, the crop and the preview follow.
    void OnImageLoaded();
    /// The selected (or background) image object rendered as the source.
    bool TraceSelection(CQN_VeskObject* object);

    // --- preparing, tracing, assembling ---------------------------------------------
    /// Rebuilds the prepared picture from the source and the settings (either thread).
    void PrepareImage();
    /// Prepares now, or on the worker for large pictures and colour layers, and shows it.
    void RefreshPreparedImage();
    /// The preparation runs on the worker, behind the progress window.
    [[nodiscard]] bool PreparesOnWorker() const;
    void ShowPreparedImage();
    /// Traces the prepared picture; the result belongs to the caller (either thread).
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> TracePreparedImage(bool preview);
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ApplyOffset(std::unique_ptr<CQN_VeskObject> shape);
    /// Takes a traced shape into the output; false, with the error box, without one.
    bool AddTraceResult(std::unique_ptr<CQN_VeskObject> shape);
    /// Hands the output to the page as the step "Add shape".
    void InsertResult();
    /// Writes a copy of the output as an SVG file; the output stays for OK.
    bool SaveTraceAsSvg(const CQN_FilePath& path);

    // --- what tests and the probe read ------------------------------------------------
    [[nodiscard]] const CQN_Image& GetSourceImage() const { return sourceImage_; }
    [[nodiscard]] const CQN_Image& GetPreparedImage() const { return preparedImage_; }
    [[nodiscard]] CQN_VeskTraceViewState& GetViewState() { return view_; }
    [[nodiscard]] CQN_VeskControlAutotrace4Preview& GetPreview() { return preview_; }
    [[nodiscard]] CQN_ControlImage& GetThumbnail() { return thumbnail_; }
    [[nodiscard]] CQN_VeskControlAutotrace4Palette& GetPalette() { return palette_; }
    [[nodiscard]] CQN_VeskObject* GetTraceOutput() const { return traceOutput_.get(); }
    [[nodiscard]] int GetContinueCount() const { return continueCount_; }
    [[nodiscard]] SourceKind GetSourceKind() const { return sourceKind_; }
    /// The resample factor really applied to the source picture.
    [[nodiscard]] double GetAppliedFactor() const { return appliedFactor_; }
    /// How many preview traces finished.
    [[nodiscard]] int GetPreviewCount() const { return previewCount_; }
    /// How many preparations ran on the worker.
    [[nodiscard]] int GetWorkerPreparations() const { return workerPreparations_; }
    /// Whether a crop is set: non-empty and not the whole picture.
    [[nodiscard]] bool HasCrop() const;

private:
    struct WorkerParams : CQN_DialogWorkerThreadParams
    {
        Job job = Job::PreviewTrace;
        std::unique_ptr<CQN_VeskObject> shape;
        CQN_FilePath svgPath;
    };

    void RunJob(Job job, const CQN_FilePath* svgPath = nullptr);
    void UpdatePreview();
    void ChooseImage();
    void TraceBackground();
    void SetModeControls(int mode);
    void ApplyOffsetEnabling();
    void EnableTraceControls(bool enable);
    void ApplyEditMode(int mode);
    void RestoreSettings();
    void InvalidatePreviewResult();
    void SaveAsSvg();
    void EndTracing(int result);
    void ShowThreshold(int mode, const TRACE_PARAMS& from);
    /// Smooth or Detail was left with a value out of range: the message follows.
    void ReportOutOfRange(CQN_ControlEditBox& box, const char* text);
    /// A trace command refuses a setting with the message.
    void Refuse(const char* text);
    /// The threshold box changed: stores its value by the mode. A key
    /// typed or stepped (`keyed`) leaves a preparation on the worker waiting
    /// until the typing pauses; leaving the box runs a waiting one at once.
    void OnThresholdChanged(bool keyed);
    /// Drops a preparation waiting for the typing to pause.
    void CancelWaitingPreparation();
    void OnColorPicked(std::uint32_t colour, bool final);
    void StartDropper();
    [[nodiscard]] int Mode() const { return settings_.mode; }
    [[nodiscard]] double UnitFactor() const;
    [[nodiscard]] CQN_WideString SourceFileName() const;
    std::unique_ptr<CQN_VeskObject> ImageLayerGroup(std::unique_ptr<CQN_VeskObject> shape, bool sizeToSource);

    CQN_VeskPanelHost& host_;
    TRACE_PARAMS& settings_;
    TRACE_PARAMS& opening_;

    CQN_Image keptPicture_;   ///< the picture as loaded: resampling starts again from it
    CQN_Image sourceImage_;   ///< 32 bits, after resampling
    CQN_Image preparedImage_; ///< what the tracer reads
    CQN_FilePath sourcePath_;
    SourceKind sourceKind_ = SourceKind::None;
    CQN_VeskObject* sourceObject_ = nullptr; ///< the selected image it came from (borrowed)
    double dpiX_ = 72, dpiY_ = 72;
    int loadedWidth_ = 0, loadedHeight_ = 0;
    bool sourceHasAlpha_ = false; ///< some pixel of the picture as read is not fully opaque
    bool loadFailed_ = false;
    bool fromBackground_ = false;
    std::array<double, 4> cropFractions_{0, 0, 1, 1};
    int editMode_ = 0;
    bool settingsChanged_ = false;
    bool resampleChanged_ = false;
    bool autoPreview_ = false;
    bool preparationWaiting_ = false; ///< a typed threshold waits for the typing to pause
    double appliedFactor_ = 1.0;
    int workerPreparations_ = 0;
    int previewCount_ = 0;
    int refusals_ = 0; ///< settings refused by the trace commands
    std::unique_ptr<CQN_VeskObject> traceOutput_;
    int continueCount_ = 0;
    CQN_VeskTraceViewState view_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); ///< for work posted to later

    CQN_ControlButton chooseImage_, traceBackground_, colorDropper_, zoomIn_, zoomOut_, zoomFit_, updateMask_,
        updatePreview_, saveSvg_, restoreSettings_, ok_;
    CQN_ControlStaticText sourceName_, sourceSize_, thresholdLabel_, dropperHint_, dropperText_, miterLabel_,
        nodeCount_, brushLabel_, previewHint_;
    CQN_ControlImage thumbnail_, dropperSample_;
    CQN_ControlDropList mode_, resample_, offset_, editModeList_, brushKind_;
    CQN_ControlSlider thresholdSlider_, sourceOpacity_;
    CQN_ControlEditBox threshold_, highPassRadius_, lowPassValue_, smooth_, detail_, singleLine_, miter_, brushSize_;
    CQN_ControlEditBoxMeasure offsetSize_;
    CQN_ControlCheckBox useAlpha_, despeckle_, highPass_, lowPass_, breakApart_, blackout_, imageLayer_, inset_,
        showNodes_, promptContinue_;
    CQN_ControlColorButton color_;
    CQN_ControlScrollBar paletteBar_, previewDown_, previewAcross_;
    CQN_VeskControlAutotrace4Palette palette_;
    CQN_VeskControlAutotrace4Preview preview_;
};
