// The gradient bar, the stop slider, the presets grid and the Gradient dialog.
#include "panels/dialogs/GradientDialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <cairo.h>

#include "document/selection/Selection.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/style/StyleRecord.h"
#include "panels/PanelHost.h"
#include "panels/PanelPalette.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/dialogs/RenameDialog.h"
#include "panels/dialogs/SwatchButtons.h"
#include "platform/system/WellKnownFolders.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

namespace {

// Edits one working gradient through a settings tab, a presets tab and a preview, and hands the
// result over on OK. The bar and the preview hold plain pointers to the dialog's working copy, and
// the slider reaches it through its bar, so an edit lands there directly and Refresh repaints the
// views. The selected stop is kept in the bar and drives the colour button and the position box.
// Clicking a preset copies it over the working gradient, while adding or removing one touches the
// shared preset list and the disk. EndWithResult is the one place where the selection, the swatch
// and the default style change.
void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3)
{
    // Cairo's whole coordinates fall between pixels; the half pixel centres a line of width 1 on
    // one pixel row or column, where it would otherwise blur over two.
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_line_to(cr, x3 + 0.5, y3 + 0.5);
    cairo_stroke(cr);
}

// The level runs from 0 to 255 and is scaled to cairo's 0 to 1, so 130 becomes about 0.51.
void SetGrey(cairo_t* cr, int level)
{
    cairo_set_source_rgb(cr, level / 255.0, level / 255.0, level / 255.0);
}

/// "Gradients" in the user's data folder; presets that older versions kept
/// in the data home move there once. Without the program's folders (no
/// start-up ran) the data home's folder serves.
CQN_FilePath UserGradientFolder()
{
    const CQN_FilePath older(vd::platform::DataHome() + "/vardeno/Gradients");
    const CQN_FilePath& gradients = GetAppFolders().Get(AppFolder::Gradients);
    if (gradients.IsEmpty())
        return older;
    (void)MoveOlderUserFiles(older, gradients);
    // The move is tried on each call and its result is dropped, so the new folder is returned even
    // when nothing could be moved.
    return gradients;
}

/// The process's presets: made on first use with the built-in ones and the
/// user's saved ".grad" files.
GradientPresetList& PresetList()
{
    if (GradientPresetList* list = GetGradientPresetList())
        return *list;
    // Reached only while no list exists yet. The result of loading the folder is dropped, so a
    // user folder that cannot be read still leaves a usable list.
    GradientPresetList* made = CreateGradientPresetList();
    made->AddBuiltIns();
    (void)made->LoadFolder(UserGradientFolder());
    return *made;
}

/// Whether the object already has the gradient fill it would be given: the
/// same stops and the same geometry after fitting. Such an object is left
/// alone, so that OK without a change records no step.
bool HasGradientFill(CQN_VeskObject& object, const CQN_VeskGradient& working, const CQN_VeskBounds* bounds)
{
    FillType type = FillType::None;
    CQN_VeskGradient* current = nullptr;
    // Both queries must answer Equal with a real gradient behind them; any other fill or answer
    // counts as different, and the caller then sets the fill.
    if (object.GetFillType(type) != int(CommonValue::Equal) || type != FillType::Gradient ||
        object.GetGradient(current) != int(CommonValue::Equal) || current == nullptr)
        return false;
    // A copy is fitted because the same working gradient is compared with every object of the
    // selection. The bounds are the ones SetGradient receives later, so an object that already
    // went through OK compares equal.
    CQN_VeskGradient fitted(working);
    if (bounds != nullptr)
        fitted.FitToBounds(bounds->x0, bounds->y0, bounds->x1, bounds->y1);
    return current->Equals(fitted) && current->Applied() == fitted.Applied() &&
           current->Displayed() == fitted.Displayed() && current->GetTransform() == fitted.GetTransform();
}

} // namespace

// --- the gradient bar -----------------------------------------------------------------

CQN_VeskControlFillGradient::CQN_VeskControlFillGradient(CQN_VeskGradient* gradient,
                                                         CQN_VeskControlFillGradientSlider* slider,
                                                         CQN_ControlColorButton* colorButton,
                                                         CQN_ControlEditBox* positionBox,
                                                         CQN_VeskControlFillGradient* linked)
    : gradient_(gradient), slider_(slider), colorButton_(colorButton), positionBox_(positionBox),
      linked_(linked)
{
    // The slider gets its way back to the bar here, so it must already be constructed:
    // CQN_VeskGradientSettingsPane declares slider before bar, as otherwise the slider's own
    // initialiser would reset bar_ to null afterwards.
    if (slider_ != nullptr)
        slider_->SetBar(this);
}

bool CQN_VeskControlFillGradient::Subclass()
{
    if (!CQN_ControlDrawn::Subclass())
        return false;
    // No stop is chosen at the start, which leaves the colour button and the position box disabled
    // until the slider selects one.
    SelectStop(nullptr);
    return true;
}

void CQN_VeskControlFillGradient::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(0x00FFFFFF);
    // Two pixels on each side are kept for the frame, so a bar 100 wide and 28 high fills x 2 to
    // 98 and y 2 to 26.
    const int l = 2, t = 2, r = width - 2, b = height - 2;
    cairo_t* cr = context.GetCairo();
    cairo_set_line_width(cr, 1.0);
    SetGrey(cr, 130);
    Line(cr, r + 2, t - 2, l - 2, t - 2, l - 2, b + 2);
    SetGrey(cr, 0);
    Line(cr, r - 1, t - 1, l - 1, t - 1, l - 1, b - 1);
    SetGrey(cr, 255);
    Line(cr, l - 2, b + 1, r + 1, b + 1, r + 1, t - 2);
    SetGrey(cr, 195);
    Line(cr, l - 2, b + 2, r + 2, b + 2, r + 2, t - 2);
    if (gradient_ == nullptr || r <= l || b <= t)
        return;
    const GradientType type = gradient_->GetType();
    if (linearOnly)
        gradient_->SetType(GradientType::Linear);
    gradient_->FillRect(context, l, t, r, b);
    // The type is switched for the fill alone. gradient_ is the shared working gradient, so
    // leaving it linear would turn a radial gradient into a linear one in the preview and in the
    // result.
    gradient_->SetType(type);
}

void CQN_VeskControlFillGradient::SelectStop(CQN_VeskGradientStop* stop)
{
    // A plain pointer to a stop the gradient holds. Whoever removes or replaces stops must call
    // this again with a live stop or null before the next paint or drag.
    selected_ = stop;
    if (colorButton_ != nullptr) {
        if (stop != nullptr)
            colorButton_->SetColor(stop->color, true);
        // Without a stop both controls are only disabled; they keep showing their last colour and
        // number.
        colorButton_->Enable(stop != nullptr);
    }
    if (positionBox_ != nullptr) {
        if (stop != nullptr)
            positionBox_->SetInt(static_cast<int>(stop->offset * 100), true);
        positionBox_->Enable(stop != nullptr);
    }
}

void CQN_VeskControlFillGradient::Refresh()
{
    // The call goes down the chain of linked bars and ends at one without a link, such as the
    // dialog's preview. Bars linked in a circle would never return.
    if (linked_ != nullptr)
        linked_->Refresh();
    Invalidate();
    if (slider_ != nullptr)
        slider_->Invalidate();
}

// --- the stop slider ------------------------------------------------------------------------

int CQN_VeskControlFillGradientSlider::MarkerX(double position, int width)
{
    // Position 0.5 on a slider 268 wide gives 260 * 0.5 + 4 = 134. PositionAt is the inverse, so
    // both must use the same inset or a marker would jump when dragged.
    return static_cast<int>((width - 2 * kInset) * position + kInset);
}

double CQN_VeskControlFillGradientSlider::PositionAt(int x, int width)
{
    const int span = width - 2 * kInset;
    // A slider no wider than its two insets has no span to divide by and yields 0. Clamping lets a
    // drag past either end rest at 0 or 1.
    return span > 0 ? std::clamp(static_cast<double>(x - kInset) / span, 0.0, 1.0) : 0.0;
}

CQN_VeskGradientStop* CQN_VeskControlFillGradientSlider::FindStopAt(int x, int y, int width, int height) const
{
    CQN_VeskGradient* gradient = bar_ != nullptr ? bar_->GetGradient() : nullptr;
    // The lowest five pixels lie below the markers' base and do not count as a hit.
    if (gradient == nullptr || y < 0 || y > height - 5)
        return nullptr;
    // Where markers overlap, the earlier stop in the list wins. A marker at x 134 is hit from 130
    // to 138, the width of its base.
    for (const auto& stop : gradient->GetStops())
        if (std::abs(MarkerX(stop->offset, width) - x) <= 4)
            return stop.get();
    return nullptr;
}

void CQN_VeskControlFillGradientSlider::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // The markers stand on the dialog's own colour; their grey frames read on either theme.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.Clear(palette.window);
    CQN_VeskGradient* gradient = bar_ != nullptr ? bar_->GetGradient() : nullptr;
    if (gradient == nullptr)
        return;
    cairo_t* cr = context.GetCairo();
    CQN_VeskGradientStop* selected = bar_->GetSelectedStop();
    // The markers' base sits five pixels above the bottom edge, leaving a strip where the selected
    // stop gets its underline.
    const int h = height - 5;
    for (const auto& stop : gradient->GetStops()) {
        if (removing_ && stop.get() == selected)
            continue; // the stop being dragged away
        const int x = MarkerX(stop->offset, width);
        cairo_move_to(cr, x - 4, h);
        cairo_line_to(cr, x, 0);
        cairo_line_to(cr, x + 4, h);
        cairo_close_path(cr);
        context.SetSourceColor(stop->color);
        // The path is kept after filling so that the stroke below outlines the same triangle.
        cairo_fill_preserve(cr);
        SetGrey(cr, 136);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        if (stop.get() == selected)
            context.FillRect({x - 4, height - 3, x + 4, height + 2}, palette.text);
    }
}

void CQN_VeskControlFillGradientSlider::Press(int x, int y, int width, int height)
{
    // Drag measures its sideways threshold from this x.
    pressX_ = x;
    pressY_ = y;
    dragging_ = moved_ = false;
    if (bar_ == nullptr || bar_->GetGradient() == nullptr)
        return;
    CQN_VeskGradientStop* hit = FindStopAt(x, y, width, height);
    // Selecting comes first in either case: a miss passes null here, and the new stop is selected
    // right after it is inserted.
    bar_->SelectStop(hit);
    if (hit != nullptr) {
        dragging_ = true;
    } else {
        // dragging_ stays false on this branch, so moving the mouse after adding a stop does not
        // drag it; that takes a second press on its marker.
        bar_->SelectStop(bar_->GetGradient()->InsertStopAt(static_cast<float>(PositionAt(x, width))));
        bar_->Refresh();
    }
    Invalidate();
}

void CQN_VeskControlFillGradientSlider::Drag(int x, int y, int width, int height)
{
    CQN_VeskGradientStop* stop = bar_ != nullptr ? bar_->GetSelectedStop() : nullptr;
    if (!dragging_ || stop == nullptr)
        return;
    // Updated before the threshold test, so pulling a marker straight down is enough to arm the
    // removal, and moving back up disarms it.
    removing_ = y > height;
    // A shift of up to two pixels leaves the offset alone, so a plain click does not nudge the
    // stop. The repaint is still needed, because the marker hides or returns with removing_.
    if (!moved_ && std::abs(x - pressX_) <= 2) {
        Invalidate();
        return;
    }
    // Once the threshold is passed the stop follows the mouse for the rest of the drag, even back
    // within two pixels of the press.
    moved_ = true;
    stop->offset = static_cast<float>(PositionAt(x, width));
    if (CQN_ControlEditBox* box = bar_->GetPositionBox())
        box->SetInt(static_cast<int>(stop->offset * 100), true);
    bar_->Refresh();
}

void CQN_VeskControlFillGradientSlider::Release()
{
    if (removing_ && bar_ != nullptr && bar_->GetGradient() != nullptr) {
        // Cleared before the repaint, since OnPaint leaves out the selected stop's marker while it
        // is set and another stop may be selected by then.
        removing_ = false;
        // The selection moves to whatever stop RemoveStop hands back, so the bar does not go on
        // pointing at the removed one.
        bar_->SelectStop(bar_->GetGradient()->RemoveStop(bar_->GetSelectedStop()));
        bar_->Refresh();
    }
    removing_ = false;
    dragging_ = moved_ = false;
}

bool CQN_VeskControlFillGradientSlider::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    int width = 0, height = 0;
    GetSize(width, height);
    SetFocus();
    Press(x, y, width, height);
    return true;
}

bool CQN_VeskControlFillGradientSlider::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    int width = 0, height = 0;
    GetSize(width, height);
    Drag(x, y, width, height);
    return true;
}

bool CQN_VeskControlFillGradientSlider::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    Release();
    return true;
}

// --- the presets grid -------------------------------------------------------------------------

void CQN_VeskControlGradientPresets::GetContentSize(int& width, int& height) const
{
    int w = 0, h = 0;
    GetSize(w, h);
    width = w;
    // The height is a count of rows, not pixels, the same unit that ScrollTo takes.
    height = static_cast<int>(PresetList().gradients.size());
}

void CQN_VeskControlGradientPresets::ScrollTo(int /*x*/, int y)
{
    // y is the index of the first row shown. Only negative values are corrected here; the upper
    // limit comes from the scroll bar's range.
    firstRow_ = std::max(0, y);
    Invalidate();
}

void CQN_VeskControlGradientPresets::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // A list of the theme, its chosen row marked as the layers list marks it.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.Clear(palette.base);
    const GradientPresetList& list = PresetList();
    CQN_TextContext font;
    font.faceName = ThemeFontFace();
    font.height = -13; // 10 points at 96 pixels to the inch
    context.SetFont(font);
    // Rows start at firstRow_ and go on while their top edge is inside the grid, so a partly
    // visible last row is drawn too: a height of 170 shows up to six rows, the last starting at
    // 160.
    for (std::size_t i = static_cast<std::size_t>(firstRow_), y = 0;
         i < list.gradients.size() && static_cast<int>(y) < height; ++i, y += kRowHeight) {
        CQN_VeskGradient& preset = *list.gradients[i];
        const int top = static_cast<int>(y);
        // The chosen row is found by id, not by address.
        const bool chosen = selected_ != nullptr && selected_->GetId() == preset.GetId();
        if (chosen)
            context.FillRect({0, top, width, top + kRowHeight}, palette.rowSelected);
        context.StrokeRect({0, top, width, top + kRowHeight}, MixColors(palette.base, palette.text, 0.2));
        preset.FillRect(context, 4, top + 4, 28, top + 28);
        context.StrokeRect({4, top + 4, 28, top + 28}, palette.text);
        context.SetColor(chosen ? palette.rowText : palette.text);
        context.DrawText(preset.GetName().View(), {40, top, width, top + 21}, 0);
    }
}

void CQN_VeskControlGradientPresets::ClickAt(int y)
{
    GradientPresetList& list = PresetList();
    // With firstRow_ at 3, a click at y 70 gives 3 + 70 / 32 = 5. The index is used only after the
    // check below has turned away a negative y and the space under the last row.
    const std::size_t index = static_cast<std::size_t>(firstRow_ + y / kRowHeight);
    if (y < 0 || index >= list.gradients.size())
        return;
    // Points into the shared preset list, so RemovePreset has to clear it when that entry goes.
    selected_ = list.gradients[index].get();
    Invalidate();
    owner_.UsePreset(*selected_);
}

bool CQN_VeskControlGradientPresets::OnMouseDown(int /*x*/, int y, unsigned /*keys*/)
{
    SetFocus();
    ClickAt(y);
    return false;
}

// --- settings pane -------------------------------------------------------------------------------

CQN_VeskGradientSettingsPane::CQN_VeskGradientSettingsPane(CQN_VeskGradientDialog& owner)
    : bar(&owner.Working(), &slider, &stopColor, &position, &owner.Preview()), owner_(owner)
{
}

// The position box is read-only: SelectStop and the slider's Drag fill it, and OnCommand has no
// case for it.
Layout CQN_VeskGradientSettingsPane::Template()
{
    return Column({
        Form({{"Type:", DropDown(Type).Chars(10)}}),
        Canvas(Bar, "gradient").MinSize(260, 28).Name("Gradient"),
        Canvas(Slider, "gradient-slider").MinSize(260, 16).Name("Color stops"),
        Row({Label("Position:"), Edit(Position).Chars(5).ReadOnly(), Spacing(12), Label("Color:"),
             ColorButton(StopColor), Stretch(), Button(Reverse, "Reverse")}),
        Stretch(),
    });
}

bool CQN_VeskGradientSettingsPane::OnInitDialog()
{
    // bar is bound after position and stopColor because its Subclass calls Enable on both of them.
    Bind(slider, Slider);
    Bind(position, Position);
    Bind(stopColor, StopColor);
    Bind(bar, Bar);
    Bind(type, Type);
    LoadControls();
    UpdateControls();
    return true;
}

bool CQN_VeskGradientSettingsPane::LoadControls()
{
    type.ResetContent();
    // The order of the entries must match the numeric values of GradientType: UpdateControls and
    // OnCommand cast between the list index and the type without a lookup.
    type.AddString(BarsText(922, "Linear"));
    type.AddString(BarsText(923, "Radial"));
    position.SetText(CQN_WideString(), true);
    // The bar keeps its colours running from left to right, in line with the markers below it,
    // even for a radial gradient; the preview shows the real type.
    bar.linearOnly = true;
    return true;
}

void CQN_VeskGradientSettingsPane::UpdateControls()
{
    bar.Refresh();
    type.SetCurSel(static_cast<int>(owner_.Working().GetType()));
}

void CQN_VeskGradientSettingsPane::ApplyStopColor()
{
    // With no stop selected the colour is ignored and nothing repaints.
    if (CQN_VeskGradientStop* stop = bar.GetSelectedStop()) {
        stop->color = stopColor.GetColor();
        bar.Refresh();
    }
}

bool CQN_VeskGradientSettingsPane::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Type:
        // A negative index means no entry is chosen and must not be cast to a type.
        if (info.code == CommandCode::SelectionChanged && type.GetCurSel() >= 0) {
            owner_.Working().SetType(static_cast<GradientType>(type.GetCurSel()));
            bar.Refresh();
        }
        return true;
    case StopColor:
        ApplyStopColor();
        return true;
    case Reverse:
        owner_.Working().ReverseStops();
        // The selected stop moved: the position box shows where it is now.
        if (CQN_VeskGradientStop* selected = bar.GetSelectedStop())
            bar.SelectStop(selected);
        bar.Refresh();
        return true;
    default:
        return false;
    }
}

// --- presets pane ----------------------------------------------------------------------------------

CQN_VeskGradientPresetsPane::CQN_VeskGradientPresetsPane(CQN_VeskGradientDialog& owner)
    : grid(owner), owner_(owner)
{
}

Layout CQN_VeskGradientPresetsPane::Template()
{
    return Column({
        Row({Canvas(Grid, "gradient-presets").MinSize(240, 160).Grow(1).Name("Gradient presets"),
             ScrollBar(Scroll).Vertical()})
            .Grow(1),
        Row({Stretch(), Button(Remove, "Remove").Disabled()}),
    });
}

int CQN_VeskGradientPresetsPane::ScrollMaximum(int gridHeight, int presets)
{
    // Only rows that count as visible are taken off the total. A height of 160 gives 5, so 12
    // presets scroll up to first row 7; a height of 170 has a remainder, counts 4 and gives 8.
    // With few presets the result stays at 0.
    int visible = gridHeight / CQN_VeskControlGradientPresets::kRowHeight;
    if (gridHeight % CQN_VeskControlGradientPresets::kRowHeight != 0)
        visible -= 1;
    return std::max(0, presets - visible);
}

bool CQN_VeskGradientPresetsPane::OnInitDialog()
{
    Bind(grid, Grid);
    Bind(scrollBar, Scroll);
    Bind(remove, Remove);
    view.SetContent(&grid);
    grid.SetHost(&view);
    view.rowHeight = CQN_VeskControlGradientPresets::kRowHeight;
    scrollBar.SetRangeMax(0);
    scrollBar.lineStep = 1;
    scrollBar.pageStep = 5; // rows
    // The scroll bar counts in rows, so its position goes to the grid without conversion.
    scrollBar.positionEvent.Connect([this](long position) { grid.ScrollTo(0, static_cast<int>(position)); });
    remove.Enable(false);
    UpdateScrollRange();
    return true;
}

void CQN_VeskGradientPresetsPane::UpdateScrollRange()
{
    // The range follows the number of presets and the grid's height, so code that adds or removes
    // a preset must call this afterwards, as SavePreset and RemovePreset do.
    scrollBar.SetRangeMax(ScrollMaximum(grid.GetHeight(), static_cast<int>(PresetList().gradients.size())));
}

void CQN_VeskGradientPresetsPane::RemovePreset()
{
    CQN_VeskGradient* preset = grid.GetSelected();
    // The tests run from left to right and deleting the file comes last, so a built-in preset
    // never gets that far. If the file is missing or cannot be deleted, the entry stays in the
    // list.
    if (preset == nullptr || preset->IsBuiltIn() != 0 || preset->GetFilePath().IsEmpty() ||
        !preset->GetFilePath().Exists() || !preset->GetFilePath().Delete())
        return;
    GradientPresetList& list = PresetList();
    // The list's own pointer to the preset is dropped before the entry is erased, so it cannot
    // outlive it.
    if (list.current == preset)
        list.current = nullptr;
    std::erase_if(list.gradients, [preset](const auto& entry) { return entry.get() == preset; });
    // The grid still holds the erased entry's address until this call, so nothing may paint or
    // read the selection in between. The working gradient is unaffected, as UsePreset copied the
    // preset.
    grid.ClearSelection();
    remove.Enable(false);
    UpdateScrollRange();
}

bool CQN_VeskGradientPresetsPane::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != Remove)
        return false;
    RemovePreset();
    return true;
}

// --- the dialog ------------------------------------------------------------------------------------

CQN_VeskGradientDialog::CQN_VeskGradientDialog(CQN_VeskPanelHost& workspace, const CQN_VeskGradient* gradient,
                                               CQN_VeskControlFillButton4* swatch,
                                               GradientDialogTarget target)
    : presetFolder(UserGradientFolder()), workspace_(workspace),
      working_(gradient != nullptr ? std::make_unique<CQN_VeskGradient>(*gradient)
                                   : std::make_unique<CQN_VeskGradient>(0)),
      swatch_(swatch), target_(target), settings_(*this), presets_(*this),
      preview_(working_.get(), nullptr, nullptr, nullptr, nullptr)
{
    // The panes are created by template number in OnInitDialog, so registration has to come before
    // that. The member order matters as well: settings_ reads *working_ while it is constructed,
    // so working_ is declared ahead of it, whereas only the address of the later preview_ is
    // taken.
    RegisterGradientDialogTemplates();
}

// Defined here, where CQN_VeskGradient is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CQN_VeskGradientDialog::~CQN_VeskGradientDialog() = default;

Layout CQN_VeskGradientDialog::Template()
{
    return Window("Gradient", Column({
                                  Canvas(PreviewBar, "gradient").MinSize(280, 60).Name("Preview"),
                                  Tabs(Tab, {}).Grow(1),
                                  Buttons({Button(AddPresetButton, "Add Preset"), Button(Ok, "OK").Default(),
                                           Button(Cancel, "Cancel")}),
                              }));
}

bool CQN_VeskGradientDialog::OnInitDialog()
{
    Bind(tab_, Tab);
    Bind(preview_, PreviewBar);
    // A pane that cannot be created simply gets no tab, and the dialog opens without it.
    if (settings_.CreateModeless(CQN_VeskGradientSettingsPane::kTemplate, 4400))
        tab_.AddTab(settings_, BarsText(713, "Settings"));
    if (presets_.CreateModeless(CQN_VeskGradientPresetsPane::kTemplate, 4401))
        tab_.AddTab(presets_, BarsText(712, "Presets"));
    tab_.SelectTab(0);
    UpdateControls();
    return true;
}

void CQN_VeskGradientDialog::UpdateControls()
{
    settings_.UpdateControls();
    presets_.UpdateControls();
    preview_.Invalidate();
}

bool CQN_VeskGradientDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Ok:
        EndWithResult(kIdOk);
        return true;
    case Cancel:
        EndWithResult(kIdCancel);
        return true;
    case AddPresetButton:
        // Takes effect at once: a preset saved here stays even if the dialog is then cancelled.
        AddPreset();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskGradientDialog::ValidatePresetName(const CQN_WideString& name)
{
    // The name also becomes the file name in SavePreset, so it has to be valid as one.
    if (!IsValidFileName(name)) {
        ShowErrorBoxFormatted(this, BarsText(133, "Error"), CQN_WideString("%s"),
                              BarsText(873, "Please enter a valid name for the gradient."));
        return false;
    }
    // Only the user's own presets block a name; a built-in preset's name may be used again.
    for (const auto& preset : PresetList().gradients)
        if (preset->IsBuiltIn() == 0 && preset->GetName().Equals(name.View(), false)) {
            ShowErrorBoxFormatted(this, BarsText(133, "Error"), CQN_WideString("%s"),
                                  BarsText(874, "A gradient with that name already exists."));
            return false;
        }
    return true;
}

bool CQN_VeskGradientDialog::SavePreset(const CQN_WideString& name)
{
    // The saved preset is the user's own even when the working gradient came
    // from a built-in one: it can be deleted and its name blocks another.
    auto preset = std::make_unique<CQN_VeskGradient>(*working_, 0);
    preset->SetName(name);
    std::error_code ignored; // a folder that cannot be made shows as a failed write
    // The error_code overload reports through its argument instead of throwing.
    std::filesystem::create_directories(presetFolder.GetPathUtf8(), ignored);
    // The extension follows the whole name: a dot in the name is the user's,
    // and cutting there would give two presets one file.
    CQN_FilePath file;
    // Without the whole name, "Sky 1.2" and "Sky 1.5" would both end up in "Sky 1.grad".
    file.SetFolderAndName(name.ToUtf8String() + ".grad", presetFolder.GetPathUtf8());
    preset->SetFilePath(file);
    const bool written = WriteGradientFile(*preset, file);
    // The preset joins the list whether or not its file was written. The move leaves the local
    // pointer null, so the write has to come before it.
    PresetList().gradients.push_back(std::move(preset));
    presets_.grid.Invalidate();
    presets_.UpdateScrollRange();
    if (!written)
        ShowErrorBoxFormatted(this, BarsText(133, "Error"),
                              CQN_WideString("Unable to save the gradient to %s"),
                              CQN_WideString(file.GetPathUtf8().c_str()));
    return written;
}

void CQN_VeskGradientDialog::AddPreset()
{
    RenameRequest request;
    request.titleId = 824;
    request.title = "Gradient Title";
    request.labelId = 825;
    request.label = "Gradient Name";
    request.mode = 1;
    request.name = lastPresetName;
    request.validator = [this](const CQN_WideString& name, int mode, CQN_Dialog* /*owner*/) {
        // Only modes 1 and 2 have their name checked; any other mode accepts it as it is.
        return (mode != 1 && mode != 2) || ValidatePresetName(name);
    };
    const bool accepted = RunRenameDialog(request, this);
    // Kept after a cancel too, so the next request starts from this name.
    lastPresetName = request.name;
    if (accepted)
        SavePreset(request.name);
}

void CQN_VeskGradientDialog::UsePreset(const CQN_VeskGradient& preset)
{
    // Copied into the existing object rather than replacing it, because the bar and the preview
    // hold its address.
    working_->CopyFrom(preset);
    // The old selection belongs to the stops just overwritten, so it is dropped before anything
    // repaints or edits it.
    settings_.bar.SelectStop(nullptr);
    preview_.Invalidate();
    settings_.UpdateControls();
    // The Remove button follows the clicked preset: enabled for the user's own, disabled for a
    // built-in one.
    presets_.remove.Enable(preset.IsBuiltIn() == 0);
}

void CQN_VeskGradientDialog::EndWithResult(int result)
{
    if (result == kIdOk) {
        if (target_ == GradientDialogTarget::Selection) {
            CQN_VeskSelection* selection = workspace_.GetSelection();
            // The step is opened before the objects change and covers them all, so one undo takes
            // back the whole selection.
            CQN_VeskPanelUndoStep step(workspace_, BarsText(782, "Gradient"));
            if (selection != nullptr) {
                // Recorded before the loop below, while the objects still have their old fills.
                selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Fill);
                // Each object's gradient is fitted to the bounds of the whole selection.
                CQN_VeskBounds bounds;
                // Without bounds, null is passed on and the gradient is both compared and set
                // unfitted.
                const bool hasBounds = selection->GetBounds(bounds);
                for (CQN_VeskObject* object : selection->Objects()) {
                    if (HasGradientFill(*object, *working_, hasBounds ? &bounds : nullptr))
                        continue;
                    // The fill type is switched first, then the gradient is supplied; objects that
                    // already match were skipped above and stay untouched.
                    object->SetFillType(FillType::Gradient);
                    object->SetGradient(working_.get(), hasBounds ? &bounds : nullptr);
                }
            }
            if (swatch_ != nullptr)
                swatch_->SetGradient(working_.get(), false);
            StyleRecord& style = DefaultStyle();
            // The default style takes its own copy, made the first time and overwritten later, so
            // it does not depend on the dialog's lifetime. This happens even with nothing
            // selected.
            if (style.gradient == nullptr)
                style.gradient = std::make_unique<CQN_VeskGradient>(*working_);
            else
                style.gradient->CopyFrom(*working_);
            // The canvas and the layers are refreshed only if the step commits; the swatch and the
            // default style have been updated by then either way.
            if (step.Commit()) {
                workspace_.RefreshCanvas(CanvasRepaint);
                workspace_.RefreshLayers(false);
            }
        } else if (swatch_ != nullptr) {
            // For the Swatch target the swatch is all that changes: no undo step is opened and the
            // default style is left alone.
            swatch_->SetGradient(working_.get(), false);
        }
    }
    // Any result other than OK comes straight here, and the working copy goes away with the
    // dialog.
    EndModal(result);
}

void RegisterGradientDialogTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskGradientDialog::kTemplate, &CQN_VeskGradientDialog::Template);
    templates.Register(CQN_VeskGradientSettingsPane::kTemplate, &CQN_VeskGradientSettingsPane::Template);
    templates.Register(CQN_VeskGradientPresetsPane::kTemplate, &CQN_VeskGradientPresetsPane::Template);
}
