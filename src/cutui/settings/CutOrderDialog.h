#pragma once
/// The modal "Cut Order" dialog: how the paths of each cut job are ordered.
/// It lists the order as numbered rows, shows it on a picture of the job and
/// plays it back step by step. It sorts with the program's cut object
/// sorter, so what it shows is the order the cut will use, and it works on
/// a private copy of the document's cut order options that OK writes back
/// (with the defaults of new documents and the options record).
///
/// The cut settings dialog builds it on the document and the job list and
/// runs it modally; the dialog owns its sorter, the clones of the jobs it
/// has shown and its preview; it borrows the document, the job list and the
/// options record.

#include "document/CutOrderSettings.h"
#include "foundation/draw/DrawingContext.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"
#include "ui/preview/PreviewObjects.h"

#include <memory>
#include <vector>

class CQN_VeskAppOptions;
class CQN_VeskCutJob;
class CQN_VeskCutJobList;
class CQN_VeskCutObjectSorter;
class CQN_VeskCutObjectSorterEntry;
class CQN_VeskCutPathSorterDialog;
class CQN_VeskCutter;
class CQN_VeskDocument;
class CQN_VeskObject;

/// One row of the path list: the entry and the one cut before it.
struct CutOrderRow
{
    CQN_VeskCutObjectSorterEntry* entry = nullptr;
    CQN_VeskCutObjectSorterEntry* previous = nullptr;
    CQN_WideString text;
};
/// The rows of a sorted job in the order the cut emits them: the buckets
/// draw, score, crease, cut, FlexCut; in each, an entry's contained entries
/// (depth first) before the entry itself; compound entries have no row.
[[nodiscard]] std::vector<CutOrderRow> BuildCutOrderRows(const CQN_VeskCutObjectSorter& sorter);

/// A playback step: the row it shows and its phase (1 half the move and
/// the path light green, 2 the whole move and the path green, 3 the path
/// green, 4 the path red; 0 the path black).
struct CutOrderStep
{
    int row = 0;
    int phase = 0;
};
[[nodiscard]] CutOrderStep CutOrderStepAt(int position, bool showMoves);
[[nodiscard]] inline int CutOrderStepsPerRow(bool showMoves) { return showMoves ? 4 : 2; }

/// The picture of the job and of the playback. Keeps a base picture (the
/// job in grey) and the visible one, onto which the playback draws.
class CQN_VeskControlCutPathSorterPreview : public CQN_ControlDrawn
{
public:
    explicit CQN_VeskControlCutPathSorterPreview(CQN_VeskCutPathSorterDialog& dialog) : dialog_(dialog) {}

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    void OnTimer(int timerId) override;
    /// The pictures grow with the control (they never shrink); the job is
    /// fitted into the control's size again.
    bool OnResize(int width, int height) override;
    /// Collects the objects to draw from the sorter and draws the job.
    void SetJob(const CQN_VeskCutObjectSorter* sorter, bool playing);
    /// The visible picture becomes the base picture again.
    void Restore();
    /// Draws one row's entry in a playback phase onto the visible picture.
    void DrawEntry(const CutOrderRow& row, int phase);
    /// The size drawn when the control has no window.
    void SetPictureSize(int width, int height);
    [[nodiscard]] CQN_DrawingContext& Visible() { return visible_; }

private:
    void DrawJob(bool playing);
    /// The picture inset by 5 % of its width on every side.
    [[nodiscard]] CQN_DrawRect FitRect() const;

    CQN_VeskCutPathSorterDialog& dialog_;
    const CQN_VeskCutObjectSorter* sorter_ = nullptr;
    CQN_DrawingContext visible_;
    CQN_DrawingContext base_;
    /// The job's objects and the fit that the entries and moves share.
    PreviewObjectList list_;
    /// The pictures' size, which only grows, and the control's size, which
    /// the job is fitted into.
    int width_ = 0;
    int height_ = 0;
    int viewWidth_ = 300;
    int viewHeight_ = 300;
};

class CQN_VeskCutPathSorterDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 563;
    static constexpr int kTimerId = 11125;
    /// The play, pause and stop pictures of the playback buttons.
    static constexpr int kPlayImage = 954, kPauseImage = 953, kStopImage = 974;
    enum Item : int {
        Order = 1752, KeepCompound = 1169, InnerFirst = 2270, MinimizeRoller = 2279, Threshold = 1599,
        StepByStep = 2492, Job = 1807, Paths = 1753, Preview = 1754, Play = 2278, Stop = 2277, Speed = 2280,
        Position = 1805, ShowMoves = 2313,
    };
    enum class PlayState { Stopped = 0, Playing = 1, Paused = 2 };

    /// Borrows all; the options record receives the choices on OK (may be null).
    CQN_VeskCutPathSorterDialog(CQN_VeskDocument& document, CQN_VeskCutJobList& jobs, CQN_VeskCutter* brand,
                                CQN_VeskAppOptions* options);
    ~CQN_VeskCutPathSorterDialog() override;

    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;

    /// One tick of the playback timer.
    void Tick();
    /// The user moved the slider to a step.
    void ShowStep(int position);
    /// A row of the path list was clicked.
    void OnRowClicked(int row);
    void SetDisplayUnit(int unit);

    [[nodiscard]] const std::vector<CutOrderRow>& Rows() const { return rows_; }
    [[nodiscard]] const CQN_VeskCutOrderSettings& Options() const { return options_; }
    [[nodiscard]] PlayState GetPlayState() const { return playState_; }
    [[nodiscard]] int GetPosition() const { return position_.GetPos(); }
    [[nodiscard]] int GetSliderMax() const { return sliderMax_; }
    /// The phase each row was last drawn in (-1: not drawn since the restore).
    [[nodiscard]] const std::vector<int>& RowPhases() const { return phases_; }

private:
    /// Selects the row of the step shown, and no other.
    void MarkRow(int row);
    /// Draws the step alone on the restored picture; playback goes on.
    void DrawStepAlone(int position);
    void ReadOptions();
    void Resort();
    /// Collects the current job's cut shapes and sorts them.
    void SortCurrent();
    /// Sorts the shapes collected last again with the options.
    void SortAgain();
    void RebuildRows();
    void ChooseJob(int index);
    void SetPlayImage();

    CQN_VeskDocument& document_;
    CQN_VeskCutJobList& jobs_;
    CQN_VeskCutter* brand_;
    CQN_VeskAppOptions* appOptions_;
    CQN_VeskCutOrderSettings options_;
    std::unique_ptr<CQN_VeskCutObjectSorter> sorter_;
    std::vector<std::unique_ptr<CQN_VeskCutJob>> clones_;
    int current_ = -1;
    std::vector<CutOrderRow> rows_;
    std::vector<int> phases_;
    double unitFactor_ = 1.0;
    int speed_ = 1;
    PlayState playState_ = PlayState::Stopped;
    bool showMoves_ = true;
    int sliderMax_ = 0;

    CQN_ControlDropList order_, job_, speedList_;
    CQN_ControlCheckBox keepCompound_, innerFirst_, minimizeRoller_, stepByStep_, showMovesBox_;
    CQN_ControlEditBoxMeasure threshold_;
    CQN_ControlListView paths_;
    CQN_ControlButton play_, stop_;
    CQN_ControlSlider position_;
    CQN_VeskControlCutPathSorterPreview preview_;
};
