/*
 * Lets the user choose how a job's paths are ordered and plays that order back as a picture. The
 * options go to a sorter, whose buckets are flattened into numbered rows; the list, the slider and
 * the preview all index that one row vector, so it has to be rebuilt after each sort. A slider
 * position stands for a row and a phase, and timer ticks, scrolling and row clicks end in the
 * preview drawing one row in one phase colour. The preview keeps two surfaces, the visible one and
 * a copy of the plain grey job, and wipes playback drawing by copying the second over the first.
 * The document and the defaults change only when the dialog is accepted.
 */
#include "cutui/settings/CutOrderDialog.h"

#include "cutjobs/jobs/CutJob.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "document/Document.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "options/AppOptions.h"
#include "ui/core/DialogTemplates.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

/// The buckets in the order the cut emits them: draw, score, crease, cut, FlexCut.
constexpr int kEmitOrder[] = {1, 2, 4, 0, 3};
// The index of a text is cast straight to CutOrder when the options are read, so the sequence here
// has to follow the enum's values.
constexpr const char* kOrders[] = {"Start closest to origin", "Start farthest from origin",
                                   "Layer order (Back to Front)", "Layer order (Front to Back)"};
// Timer intervals in the sequence of the Slow, Normal and Fast entries of the speed list; the
// chosen list index picks the interval.
constexpr int kSpeedsMs[] = {1000, 500, 300};

// Walks the entry tree depth first, so the rows of the children come before the row of the entry
// that holds them.
void AddRows(CQN_VeskCutObjectSorterEntry& entry, std::vector<CutOrderRow>& rows)
{
    for (CQN_VeskCutObjectSorterEntry* child : entry.Children().Entries())
        if (child != nullptr)
            AddRows(*child, rows);
    // A compound entry only groups its children, which have their rows by now; a row of its own
    // would list the same outlines twice.
    if (entry.IsCompound())
        return;
    CutOrderRow row;
    // The row borrows the sorter's entry and does not own it, so rows must not outlive the sort
    // they were built from.
    row.entry = &entry;
    rows.push_back(row);
}

/// A row's text: its number and its object's name, marked with the cut
/// action where the blade does not simply cut.
const char* RowFormat(SortAction action)
{
    // Each format takes the number first and the name second, as BuildCutOrderRows passes them; a
    // new one has to keep both placeholders in that order.
    switch (action) {
    case SortAction::Score: return "%d %s (score)";
    case SortAction::Creasing: return "%d %s (crease)";
    case SortAction::FlexCutSumma: return "%d %s (flexcut summa)";
    case SortAction::FlexCutDorsk: return "%d %s (flexcut dorsk)";
    default: return "%d %s";
    }
}

/// The object drawing of the job: outlines only, one pixel, in the colour given.
constexpr std::uint32_t kCutOrderDrawFlags =
    DrawChildren | DrawStrokeArgument | DrawOutline | DrawOwnShapeOnly;

/// The 0x00BBGGRR colour of a playback phase.
std::uint32_t PhaseColour(int phase)
{
    // With blue in the high byte, phase 1 is light green, 2 and 3 are full green and 4 is red.
    // Black serves phase 0, a row that was clicked rather than played.
    switch (phase) {
    case 1:
        return 0x88FF88;
    case 2:
    case 3:
        return 0x00FF00;
    case 4:
        return 0x0000FF;
    default:
        return 0x000000;
    }
}

// Gives the first sampled point of the entry's first path, in the path's own units. A null entry,
// one without a path, or a path that yields no samples gives (0, 0), so callers need no check of
// their own.
void StartPoint(const CQN_VeskCutObjectSorterEntry* entry, double& x, double& y)
{
    const CQN_VeskPath* path = entry != nullptr ? entry->FindFirstPath() : nullptr;
    std::vector<CQN_Point> points;
    if (path != nullptr)
        path->SamplePoints(points, 4.0);
    x = points.empty() ? 0 : points.front().x;
    y = points.empty() ? 0 : points.front().y;
}

} // namespace

// Gathers the rows of all buckets first and numbers them in a second pass, so that the numbers run
// on across bucket borders: with two draw rows and three cut rows, the first cut row is number 3.
std::vector<CutOrderRow> BuildCutOrderRows(const CQN_VeskCutObjectSorter& sorter)
{
    std::vector<CutOrderRow> rows;
    for (const int bucket : kEmitOrder)
        for (CQN_VeskCutObjectSorterEntry* entry : sorter.Bucket(bucket).Entries())
            if (entry != nullptr)
                AddRows(*entry, rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first row has no predecessor; the null tells DrawEntry to start the move at the
        // machine's start point instead.
        rows[i].previous = i > 0 ? rows[i - 1].entry : nullptr;
        rows[i].text.Format(RowFormat(rows[i].entry->action), static_cast<int>(i + 1), rows[i].entry->GetName());
    }
    return rows;
}

// Turns a slider position into a row and a phase. With moves a row takes four positions, phases 1
// to 4: position 7 is row 1, phase 4. Without moves it takes two, phases 3 and 4: position 7 is
// row 3, phase 4. The row is not checked against the row count, so callers have to do that.
CutOrderStep CutOrderStepAt(int position, bool showMoves)
{
    if (showMoves)
        return {position / 4, position % 4 + 1};
    return {position / 2, position % 4 == 0 || position % 4 == 2 ? 3 : 4};
}

// --- the preview ---------------------------------------------------------------------

void CQN_VeskControlCutPathSorterPreview::SetPictureSize(int width, int height)
{
    viewWidth_ = std::max(1, width);
    viewHeight_ = std::max(1, height);
    // The surfaces only grow, while the view size follows the control. Going from 400 x 300 to 300
    // x 350 leaves a view of 300 x 350 on pictures of 400 x 350.
    width_ = std::max(width_, viewWidth_);
    height_ = std::max(height_, viewHeight_);
}

// The inset is a twentieth of the width on all four sides, the top and bottom too: a view of 400 x
// 300 gives 20, hence the rectangle 20, 20, 380, 280. The grey job and the playback both use it,
// which keeps them aligned.
CQN_DrawRect CQN_VeskControlCutPathSorterPreview::FitRect() const
{
    // The control's own area, whatever the pictures have grown to.
    const int inset = static_cast<int>(0.05 * viewWidth_);
    return {inset, inset, viewWidth_ - inset, viewHeight_ - inset};
}

// Starts both pictures anew for the sorter's objects, which drops any playback steps drawn so far.
// The sorter is borrowed and kept for later repaints and resizes; it may be null, and then the
// picture stays white.
void CQN_VeskControlCutPathSorterPreview::SetJob(const CQN_VeskCutObjectSorter* sorter, bool playing)
{
    sorter_ = sorter;
    int w = 0, h = 0;
    // A control that cannot give a usable size yet keeps the last view size, which SetPictureSize
    // holds at one pixel or more.
    if (GetSize(w, h) && w > 0 && h > 0)
        SetPictureSize(w, h);
    else
        SetPictureSize(viewWidth_, viewHeight_);
    visible_.CreateSurface(width_, height_, DrawingSurfaceKind::Image);
    base_.CreateSurface(width_, height_, DrawingSurfaceKind::Image);
    visible_.Clear(0xFFFFFF);
    DrawJob(playing);
    Invalidate();
}

// Draws the plain job and then stores it as the picture that Restore brings back. It has to run
// before any step is drawn, or that step would become part of the stored picture.
void CQN_VeskControlCutPathSorterPreview::DrawJob(bool playing)
{
    list_.objects.clear();
    if (sorter_ != nullptr)
        CollectPreviewObjects(sorter_->objects, list_.objects, false);
    if (visible_.GetCairo() != nullptr && sorter_ != nullptr) {
        // The job is a little darker during playback: 0.5 against 150 / 255, about 0.59.
        const double grey = playing ? 0.5 : 150 / 255.0;
        const CQN_Color colour = CQN_Color::FromRgb(grey, grey, grey);
        list_.DrawCut(visible_, FitRect(), kCutOrderDrawFlags, 0, &colour);
    }
    if (base_.GetSurface() != nullptr && visible_.GetSurface() != nullptr)
        visible_.PaintToContext(nullptr, base_, nullptr);
}

// Removes every step drawn since the last DrawJob by copying the stored picture back, without
// drawing the job's paths again.
void CQN_VeskControlCutPathSorterPreview::Restore()
{
    if (base_.GetSurface() != nullptr && visible_.GetSurface() != nullptr)
        base_.PaintToContext(nullptr, visible_, nullptr);
    Invalidate();
}

// Adds one step on top of what the picture already shows. Nothing is erased here, so a caller that
// wants the step alone calls Restore first. Phases 1 and 2 add the line of the move; the path
// itself is drawn in any phase.
void CQN_VeskControlCutPathSorterPreview::DrawEntry(const CutOrderRow& row, int phase)
{
    cairo_t* cr = visible_.GetCairo();
    if (cr == nullptr || row.entry == nullptr)
        return;
    const std::uint32_t colour = PhaseColour(phase);
    // The playback draws over the grey job and over earlier steps in its pure
    // phase colours: one whole pixel wide, never blended with its neighbours.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (phase == 1 || phase == 2) {
        // The move from where the previous path started (or the machine's
        // start point) to this path's start, in the job's fit.
        double fromX = 0, fromY = 0, toX = 0, toY = 0;
        if (row.previous != nullptr)
            StartPoint(row.previous, fromX, fromY);
        else if (sorter_ != nullptr && sorter_->Document() != nullptr) {
            // The start point comes in inches and the sampled path points in content units, so it
            // is scaled before the two are joined by a line.
            sorter_->Document()->GetMachineStartPoint(fromX, fromY);
            fromX *= UnitsPerInch;
            fromY *= UnitsPerInch;
        }
        StartPoint(row.entry, toX, toY);
        // Phase 1 shows the first half of the move: from (0, 0) to (100, 40) the line ends at (50,
        // 20). Phase 2 then draws it in full.
        if (phase == 1) {
            toX = (fromX + toX) / 2;
            toY = (fromY + toY) / 2;
        }
        // The fit shifts first and scales second: with a shift of 5 and a scale of 2, x = 10 lands
        // at 30. Swapping the two would move the line off the job.
        const PreviewFit& fit = list_.Fit(FitRect());
        // The inner save keeps the line width set for the move from carrying over to the path
        // drawn below.
        cairo_save(cr);
        cairo_set_line_width(cr, 1);
        visible_.SetColor(colour);
        cairo_move_to(cr, (fromX + fit.translateX) * fit.scale, (fromY + fit.translateY) * fit.scale);
        cairo_line_to(cr, (toX + fit.translateX) * fit.scale, (toY + fit.translateY) * fit.scale);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (row.entry->path != nullptr)
        list_.DrawPath(*row.entry->path, colour, visible_, FitRect());
    cairo_restore(cr);
    Invalidate();
}

void CQN_VeskControlCutPathSorterPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // The fill comes first because the picture may be absent or may not cover the whole area.
    context.FillRect({0, 0, width, height}, 0x97D5B3);
    if (visible_.GetSurface() == nullptr || context.GetCairo() == nullptr)
        return;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_source_surface(cr, visible_.GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// An unchanged size returns early, which keeps the steps already drawn; a real change rebuilds the
// pictures and loses them.
bool CQN_VeskControlCutPathSorterPreview::OnResize(int width, int height)
{
    if (width == viewWidth_ && height == viewHeight_)
        return false;
    SetPictureSize(width, height);
    SetJob(sorter_, false);
    return true;
}

// The playback timer runs on the preview control, so its ticks arrive here and are handed to the
// dialog, which holds the play state.
void CQN_VeskControlCutPathSorterPreview::OnTimer(int timerId)
{
    if (timerId == CQN_VeskCutPathSorterDialog::kTimerId)
        dialog_.Tick();
}

// --- the dialog --------------------------------------------------------------------------

Layout CQN_VeskCutPathSorterDialog::Template()
{
    return Window("Cut Order",
                  Column({
                      Row({Label("Order:"), DropDown(Order).Chars(28).Name("Order"), Spacing(12), Label("Job:"),
                           DropDown(Job).Chars(20).Name("Job"), Stretch()}),
                      Row({
                          Column({
                              CheckBox(KeepCompound, "Keep compound paths"),
                              CheckBox(InnerFirst, "Inner paths first"),
                              CheckBox(MinimizeRoller, "Minimize roller movement"),
                              Form({{"Roller threshold:", Measure(Threshold).Chars(10)}}),
                              CheckBox(StepByStep, "Section Cutting (Step by step)"),
                              ListView(Paths).Columns({""}).Lines(12).Name("Cut order").Grow(1),
                          }),
                          Column({
                              Canvas(Preview, "cutsort").MinSize(320, 280).Name("Cut order picture").Grow(1),
                              Row({Button(Play, "Play").Tip("Play the cut order"), Button(Stop, "Stop").Tip("Stop"),
                                   DropDown(Speed).Name("Playback speed"), CheckBox(ShowMoves, "Show moves").Checked()}),
                              Slider(Position).Name("Playback position"),
                          })
                              .Grow(1),
                      })
                          .Grow(1),
                      OkCancel(),
                  }));
}

// The options start as the shared defaults and are replaced by the document's own settings in
// UpdateControls.
CQN_VeskCutPathSorterDialog::CQN_VeskCutPathSorterDialog(CQN_VeskDocument& document, CQN_VeskCutJobList& jobs,
                                                         CQN_VeskCutter* brand, CQN_VeskAppOptions* options)
    : document_(document), jobs_(jobs), brand_(brand), appOptions_(options), options_(DefaultCutOrderSettings()),
      sorter_(std::make_unique<CQN_VeskCutObjectSorter>(&document, brand)), preview_(*this)
{
}

// Covers a dialog that goes away without passing through Stop, OK or Cancel, so that no tick is
// asked for after it is gone.
CQN_VeskCutPathSorterDialog::~CQN_VeskCutPathSorterDialog()
{
    preview_.StopTimer(kTimerId);
}

// The order matters: the controls are bound before LoadControls fills their lists, and the lists
// are filled before UpdateControls selects entries in them.
bool CQN_VeskCutPathSorterDialog::OnInitDialog()
{
    Bind(order_, Order);
    Bind(job_, Job);
    Bind(speedList_, Speed);
    Bind(keepCompound_, KeepCompound);
    Bind(innerFirst_, InnerFirst);
    Bind(minimizeRoller_, MinimizeRoller);
    Bind(stepByStep_, StepByStep);
    Bind(showMovesBox_, ShowMoves);
    Bind(threshold_, Threshold);
    Bind(paths_, Paths);
    Bind(play_, Play);
    Bind(stop_, Stop);
    Bind(position_, Position);
    Bind(preview_, Preview);
    LoadControls();
    UpdateControls();
    return true;
}

bool CQN_VeskCutPathSorterDialog::LoadControls()
{
    threshold_.SetInputMode(EditInputMode::UnsignedDecimal);
    threshold_.AddSpinArrows(0.001, 100, 1);
    threshold_.precision = 3; // a spin step writes the length as the box shows it
    for (const char* text : kOrders)
        order_.AddString(text);
    for (const char* text : {"Slow", "Normal", "Fast"})
        speedList_.AddString(text);
    paths_.SetColumns({}); // one column, no heading
    paths_.SetColumnWidth(0, 200);
    play_.SetIconById(kPlayImage);
    stop_.SetIconById(kStopImage);
    return true;
}

void CQN_VeskCutPathSorterDialog::SetDisplayUnit(int unit)
{
    unitFactor_ = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
    threshold_.AddSpinArrows(0.001, unit == 1 ? 5000 : unit == 2 ? 500 : 1000, 1);
    threshold_.SetUnit(unit == 1 ? MeasureUnit::Mm : unit == 2 ? MeasureUnit::Cm : MeasureUnit::Inch, true);
}

// Refills the sorter with the current job's shapes and sorts them. Without a current job the
// object list stays empty and the sort runs on nothing.
void CQN_VeskCutPathSorterDialog::SortCurrent()
{
    sorter_->objects.clear();
    if (current_ >= 0 && current_ < static_cast<int>(clones_.size()) && clones_[current_] != nullptr) {
        // The job list's own job answers the shapes the cut sends (weld
        // unions, crops, dashes); its copy here knows none of them.
        jobs_.jobs[current_]->CollectCutShapes(sorter_->objects, 0);
        // The sorter only points at the copy; clones_ owns it and has to keep it while the sorter
        // works with it.
        sorter_->job = clones_[current_].get();
    }
    SortAgain();
}

// Sorts the objects the sorter already holds by the current options, without collecting shapes.
// ResolveOrder turns the options into a strategy and bits; SortScoreBuckets is added whatever the
// options say.
void CQN_VeskCutPathSorterDialog::SortAgain()
{
    SortStrategy strategy = SortStrategy::RowsDown;
    std::uint32_t bits = 0;
    sorter_->ResolveOrder(options_, strategy, bits);
    sorter_->SortObjects(strategy, bits | SortScoreBuckets);
}

// An index outside the list, such as the -1 of an empty selection, changes nothing. Choosing the
// current job again does nothing either, so the slider and the picture stay as they are.
void CQN_VeskCutPathSorterDialog::ChooseJob(int index)
{
    if (index < 0 || index >= static_cast<int>(jobs_.jobs.size()))
        return;
    // Each job is copied the first time it is chosen, and the copy is used again when the user
    // comes back to it.
    if (clones_[index] == nullptr)
        clones_[index] = jobs_.jobs[index]->Clone();
    if (index == current_)
        return;
    current_ = index;
    SortCurrent();
    RebuildRows();
    // This comes after the sort because the preview collects its objects from the sorter. A paused
    // run counts as playing here and gets the darker grey.
    preview_.SetJob(sorter_.get(), playState_ != PlayState::Stopped);
}

void CQN_VeskCutPathSorterDialog::UpdateControls()
{
    // The options have to be in place before ChooseJob below, which sorts by them.
    options_ = document_.cut_order;
    job_.ResetContent();
    for (std::size_t i = 0; i < jobs_.jobs.size(); ++i)
        job_.AddString(CQN_WideString::Formatted("%i.%s", static_cast<int>(i + 1), jobs_.jobs[i]->name));
    clones_.clear();
    clones_.resize(jobs_.jobs.size());
    // With -1 the ChooseJob(0) below cannot mistake job 0 for the one already chosen, and sorts it
    // afresh.
    current_ = -1;
    job_.SetCurSel(jobs_.jobs.empty() ? -1 : 0);
    SetDisplayUnit(static_cast<int>(document_.units));
    ChooseJob(0);
    // Still negative means that there are no jobs: the list, the slider and the picture are then
    // set up empty.
    if (current_ < 0) {
        SortCurrent();
        RebuildRows();
        preview_.SetJob(sorter_.get(), false);
    }
    order_.SetCurSel(static_cast<int>(options_.order));
    keepCompound_.SetCheck(options_.keep_compound_paths);
    innerFirst_.SetCheck(options_.inner_paths_first);
    minimizeRoller_.SetCheck(options_.minimize_roller);
    stepByStep_.SetCheck(options_.section_step_by_step);
    threshold_.ShowValue(options_.roller_threshold * unitFactor_, 0, 3);
    threshold_.Enable(options_.minimize_roller);
    // Cutting by sections depends on the roller option, so both dependent controls are enabled
    // only along with it.
    stepByStep_.Enable(options_.minimize_roller);
    speedList_.SetCurSel(speed_);
}

// List items are inserted with the index of their row, and clicks and marks rely on that match.
// The phases, the slider range and the position restart with the new rows, since old positions
// would name other paths.
void CQN_VeskCutPathSorterDialog::RebuildRows()
{
    rows_ = BuildCutOrderRows(*sorter_);
    // -1 means that no step of the row is shown.
    phases_.assign(rows_.size(), -1);
    paths_.DeleteAllItems();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text;
        item.item = static_cast<int>(i);
        item.text = rows_[i].text;
        paths_.InsertItem(item);
    }
    // Before the box is bound, moves count as shown.
    showMoves_ = !showMovesBox_.IsBound() || showMovesBox_.IsChecked();
    sliderMax_ = static_cast<int>(rows_.size()) * CutOrderStepsPerRow(showMoves_);
    position_.SetRange(0, sliderMax_);
    position_.SetPos(0);
}

// Takes over what the controls say and keeps the old value where one has no answer: no selected
// order, or a threshold text that is not a number.
void CQN_VeskCutPathSorterDialog::ReadOptions()
{
    if (order_.GetCurSel() >= 0)
        options_.order = static_cast<CutOrder>(order_.GetCurSel());
    options_.keep_compound_paths = keepCompound_.IsChecked();
    options_.inner_paths_first = innerFirst_.IsChecked();
    options_.minimize_roller = minimizeRoller_.IsChecked();
    options_.section_step_by_step = stepByStep_.IsChecked();
    double value = 0;
    // The box holds the shown unit, so the value goes back to inches before the floor of one inch
    // applies: 12.7 mm is 0.5 inch and becomes 1.
    if (threshold_.TryGetDouble(value))
        options_.roller_threshold = std::max(1.0, value / unitFactor_);
}

// Applies changed options. The play state is left alone, so a run in progress goes on from
// position 0 in the new order.
void CQN_VeskCutPathSorterDialog::Resort()
{
    ReadOptions();
    // The job's shapes stay; only their order changes, so the picture of
    // the job stays too.
    SortAgain();
    RebuildRows();
    preview_.Restore();
}

// Stopped and paused look the same; only a running playback shows the pause face.
void CQN_VeskCutPathSorterDialog::SetPlayImage()
{
    const bool playing = playState_ == PlayState::Playing;
    play_.SetIconById(playing ? kPauseImage : kPlayImage);
    play_.SetWindowText(playing ? "Pause" : "Play");
}

// Advances by one position and draws its step over the earlier ones, so the picture fills up as
// the run goes on. Ticks also come while paused and are dropped by the first test, which lets a
// run resume without starting the timer again.
void CQN_VeskCutPathSorterDialog::Tick()
{
    if (playState_ != PlayState::Playing)
        return;
    const int position = position_.GetPos() + 1;
    position_.SetPos(position);
    const CutOrderStep step = CutOrderStepAt(position, showMoves_);
    // Past the last row there is no step left to draw.
    if (step.row < 0 || step.row >= static_cast<int>(rows_.size()))
        return;
    phases_[step.row] = step.phase;
    MarkRow(step.row);
    preview_.DrawEntry(rows_[step.row], step.phase);
}

// Leaves exactly this row selected. The selection is read into a vector first, because the loop
// changes it.
void CQN_VeskCutPathSorterDialog::MarkRow(int row)
{
    std::vector<int> selected;
    (void)paths_.GetSelectedIndices(&selected);
    for (const int other : selected)
        if (other != row)
            (void)paths_.SelectItem(other, false);
    (void)paths_.SelectItem(row, true);
}

// Moving the slider pauses a running playback, so the next tick does not carry the position away
// from the user's choice. A stopped one stays stopped.
void CQN_VeskCutPathSorterDialog::ShowStep(int position)
{
    if (playState_ == PlayState::Playing) {
        playState_ = PlayState::Paused;
        SetPlayImage();
    }
    DrawStepAlone(position);
}

// Shows one step on the plain job, with none of the steps before it. A position past the last row
// leaves just the plain job. The play state is not touched, which is why ShowStep does the
// pausing.
void CQN_VeskCutPathSorterDialog::DrawStepAlone(int position)
{
    preview_.Restore();
    std::fill(phases_.begin(), phases_.end(), -1);
    const CutOrderStep step = CutOrderStepAt(position, showMoves_);
    if (step.row < 0 || step.row >= static_cast<int>(rows_.size()))
        return;
    phases_[step.row] = step.phase;
    MarkRow(step.row);
    preview_.DrawEntry(rows_[step.row], step.phase);
}

void CQN_VeskCutPathSorterDialog::OnRowClicked(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    if (playState_ == PlayState::Playing) {
        playState_ = PlayState::Paused;
        SetPlayImage();
    }
    // The slider goes to the row's first position, so a paused run continues from the clicked row.
    // With four steps a row, row 3 goes to position 12.
    position_.SetPos(row * CutOrderStepsPerRow(showMoves_));
    preview_.Restore();
    std::fill(phases_.begin(), phases_.end(), -1);
    // CutOrderStepAt gives phases from 1 up for slider positions, so 0 marks a row picked by hand;
    // it is drawn in black.
    phases_[row] = 0;
    preview_.DrawEntry(rows_[row], 0);
}

bool CQN_VeskCutPathSorterDialog::OnHScroll(int itemId, int position)
{
    if (itemId != Position)
        return false;
    ShowStep(position);
    return true;
}

// The threshold takes effect when its box loses the focus, not with each key, so half-typed
// numbers do not start a sort.
bool CQN_VeskCutPathSorterDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (sender != &threshold_ || code != kNotifyFocusLost)
        return false;
    const double before = options_.roller_threshold;
    double value = 0;
    if (threshold_.TryGetDouble(value))
        options_.roller_threshold = std::max(1.0, value / unitFactor_);
    // Writing the value back shows the floor at work: 0.4 typed in inches comes back as 1. Text
    // that is not a number is replaced by the last valid threshold.
    threshold_.ShowValue(options_.roller_threshold * unitFactor_, 0, 3);
    if (options_.roller_threshold != before)
        Resort();
    return true;
}

bool CQN_VeskCutPathSorterDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Lists send other codes too; only a changed selection is acted on.
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    case Order:
        if (chosen)
            Resort();
        return true;
    case KeepCompound:
    case InnerFirst:
    case StepByStep:
        Resort();
        return true;
    case MinimizeRoller:
        threshold_.Enable(minimizeRoller_.IsChecked());
        stepByStep_.Enable(minimizeRoller_.IsChecked());
        Resort();
        return true;
    case Job:
        if (chosen)
            ChooseJob(job_.GetCurSel());
        return true;
    case Paths:
        if (chosen)
            OnRowClicked(paths_.GetFirstSelectedIndex());
        return true;
    case Speed:
        if (chosen && speedList_.GetCurSel() >= 0)
            speed_ = speedList_.GetCurSel();
        return true;
    // The order is unaffected, so nothing is sorted; only the number of slider positions per row
    // changes, and an old position would mean another step.
    case ShowMoves:
        showMoves_ = showMovesBox_.IsChecked();
        sliderMax_ = static_cast<int>(rows_.size()) * CutOrderStepsPerRow(showMoves_);
        position_.SetRange(0, sliderMax_);
        position_.SetPos(0);
        DrawStepAlone(0);
        return true;
    case Play:
        if (playState_ == PlayState::Stopped) {
            position_.SetPos(0);
            preview_.Restore();
            playState_ = PlayState::Playing;
            // The interval is taken here, on a start from Stopped; resuming from a pause keeps the
            // timer that is already running.
            preview_.StartTimer(kTimerId, kSpeedsMs[speed_ == 0 ? 0 : speed_ == 2 ? 2 : 1]);
        } else {
            playState_ = playState_ == PlayState::Playing ? PlayState::Paused : PlayState::Playing;
        }
        SetPlayImage();
        return true;
    case Stop:
        preview_.StopTimer(kTimerId);
        playState_ = PlayState::Stopped;
        SetPlayImage();
        position_.SetPos(0);
        for (std::size_t i = 0; i < rows_.size(); ++i)
            paths_.SelectItem(static_cast<int>(i), false);
        preview_.Restore();
        return true;
    // Nothing needs undoing, since the options were changed only in the dialog's own copy.
    case kIdCancel:
        preview_.StopTimer(kTimerId);
        EndModal(kIdCancel);
        return true;
    case kIdOk:
        preview_.StopTimer(kTimerId);
        if (SaveControls())
            EndModal(kIdOk);
        return true;
    default:
        return false;
    }
}

bool CQN_VeskCutPathSorterDialog::SaveControls()
{
    // Reads the controls once more, which catches a threshold typed but not yet taken over by a
    // focus change.
    ReadOptions();
    document_.cut_order = options_;
    // This is a reference to the shared defaults, so the assignments below change what the next
    // dialog starts from.
    CQN_VeskCutOrderSettings& defaults = DefaultCutOrderSettings();
    defaults.order = options_.order;
    defaults.roller_threshold = options_.roller_threshold;
    defaults.keep_compound_paths = options_.keep_compound_paths;
    defaults.inner_paths_first = options_.inner_paths_first;
    defaults.minimize_roller = options_.minimize_roller;
    defaults.section_step_by_step = options_.section_step_by_step;
    // The application options are optional. The order is cast by number, so CutSortOrder and
    // CutOrder have to keep the same values.
    if (appOptions_ != nullptr) {
        appOptions_->cutsort_sort = static_cast<CutSortOrder>(options_.order);
        appOptions_->cutsort_min_roll_inch = options_.roller_threshold;
        appOptions_->cusort_keep_cpth = options_.keep_compound_paths;
        appOptions_->cutsort_inner = options_.inner_paths_first;
        appOptions_->cutsort_min_roll = options_.minimize_roller;
        appOptions_->cutsort_step = options_.section_step_by_step;
    }
    return true;
}
