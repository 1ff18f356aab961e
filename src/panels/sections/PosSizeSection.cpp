// The Position and size section.
#include "panels/sections/PosSizeSection.h"

#include <cairo.h>

#include <algorithm>
#include <functional>

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/PanelPalette.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/sections/SectionSupport.h"
#include "ui/core/DialogTemplates.h"

namespace {

using I = CQN_VeskPropertiesSectionUI4PosSize::Item;
// Selection bounds come in 96 units to the inch, so a width of 192 is 2 inches. The section
// calculates in inches and converts to the document's unit only when showing or reading a box.
constexpr double kUnitsPerInch = 96.0;

// Uses the same unit codes as SetUnits: 1 is millimetres, 2 is centimetres, and every other code
// gives inches.
MeasureUnit BoxUnit(int unitCode)
{
    switch (unitCode) {
    case 1: return MeasureUnit::Mm;
    case 2: return MeasureUnit::Cm;
    default: return MeasureUnit::Inch;
    }
}

// The caption stays empty because RefreshControls puts an icon on the button; the name and the tip
// carry the words.
Layout IconButton(I item, const char* name, const char* tip) { return Button(item, "").Name(name).Tip(tip); }

/// Builds the derived content (lattice, line fill, rhinestones) of the changed
/// objects again: state 1 marks them as moved only, so that it follows them;
/// state 2 as reshaped.
void RebuildChangedObjects(CQN_VeskSelection& selection, int state)
{
    selection.SetObjectState(state);
    selection.RegenerateDecorations(state == 1 ? 1 : 0);
    // The state is needed only during the rebuild and goes back to 0, so that no object keeps the
    // mark of this change.
    selection.SetObjectState(0);
}

} // namespace

// --- the reference-point picker -----------------------------------------------------------

int CQN_VeskControlPropertiesPosition::CellAt(int x, int y, int width, int height)
{
    // The lower limit of 1 prevents a division by zero when the control is less than three pixels
    // wide or high.
    const int cellWidth = std::max(1, width / 3), cellHeight = std::max(1, height / 3);
    // The clamp catches the remainder of the integer division. At a width of 40 a cell is 13 wide,
    // so x = 39 gives 3 and is brought back to column 2.
    const int column = std::clamp(x / cellWidth, 0, 2);
    const int row = std::clamp(y / cellHeight, 0, 2);
    // Cells count row by row from the top left: 0 is the top-left corner, 4 the centre and 8 the
    // bottom-right corner. Elsewhere the column is taken back with % 3 and the row with / 3.
    return row * 3 + column;
}

bool CQN_VeskControlPropertiesPosition::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    // A picker that does not accept clicks still reports the click as handled, but leaves the
    // option alone.
    if (!acceptClicks_)
        return true;
    int width = 0, height = 0;
    GetSize(width, height);
    // The option must be stored before the section is told, because ShowX and ShowY read the
    // reference point from the options and not from an argument.
    GetAppOptions().ReferencePoint = CellAt(x, y, width, height);
    section_.OnReferencePointChanged();
    Invalidate();
    return true;
}

void CQN_VeskControlPropertiesPosition::OnPaint(CQN_DrawingContext& context, int w, int h)
{
    // The picker is a small view of the theme; its red mark reads on either.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.Clear(palette.base);
    // These are the left and top edges of squares four pixels wide. At a width of 40 they start at
    // 2, 18 and 34, which leaves a margin of two pixels on both sides.
    const int xs[3] = {2, static_cast<int>(w * 0.5) - 2, w - 6};
    const int ys[3] = {2, static_cast<int>(h * 0.5) - 2, h - 6};
    for (const int y : ys)
        for (const int x : xs)
            context.FillRect({x, y, x + 4, y + 4}, palette.text);
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    // The option is clamped before use, since a value outside 0 to 8 would index past the ends of
    // xs and ys.
    const int point = std::clamp(GetAppOptions().ReferencePoint, 0, 8);
    const int column = point % 3, row = point / 3;
    // The mark is centred on the chosen square.
    const double cx = xs[column] + 2, cy = ys[row] + 2;
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_line_width(cr, 2);
    const double hx = column == 0 ? 1 : column == 2 ? -1 : 0; // the direction into the grid
    const double hy = row == 0 ? 1 : row == 2 ? -1 : 0;
    // A corner gets two arms of eight pixels that meet at its square and point into the grid. For
    // the bottom-right corner hx and hy are both -1, so the arms run up and to the left.
    if (hx != 0 && hy != 0) {
        cairo_move_to(cr, cx, cy + 8 * hy);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + 8 * hx, cy);
    } else if (hx == 0 && hy == 0) {
        // The centre has no inward direction, so its mark is a full cross.
        cairo_move_to(cr, cx - 8, cy);
        cairo_line_to(cr, cx + 8, cy);
        cairo_move_to(cr, cx, cy - 8);
        cairo_line_to(cr, cx, cy + 8);
    } else if (hx == 0) {
        // The middle of the top or bottom edge: a bar along the edge and a stem into the grid,
        // downwards for the top (hy = 1) and upwards for the bottom (hy = -1).
        cairo_move_to(cr, cx - 8, cy);
        cairo_line_to(cr, cx + 8, cy);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy + 8 * hy);
    } else {
        // The middle of the left or right edge is the same figure turned: the bar is vertical and
        // the stem follows hx.
        cairo_move_to(cr, cx, cy - 8);
        cairo_line_to(cr, cx, cy + 8);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 8 * hx, cy);
    }
    // The branches above only build the path; this one call draws it.
    cairo_stroke(cr);
}

// --- the section -------------------------------------------------------------------------

CQN_VeskPropertiesSectionUI4PosSize::CQN_VeskPropertiesSectionUI4PosSize(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kPositionSectionInfo), picker_(*this)
{
    // The layout is registered under the section's template number, the same number that its
    // section info carries.
    GetDialogTemplates().Register(kPositionSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4PosSize::~CQN_VeskPropertiesSectionUI4PosSize() = default;

Layout CQN_VeskPropertiesSectionUI4PosSize::Template()
{
    // The controls of the data-source group start hidden. RefreshDataSourceGroup shows them once
    // the selection contains a linked object.
    return Column({
        Row({
            Form({
                {"X:", Measure(I::X).Chars(9).Tip("Selection Horizontal Position")},
                {"Y:", Measure(I::Y).Chars(9).Tip("Selection Vertical Position")},
                {"W:", Measure(I::W).Chars(9).Tip("Selection Width")},
                {"H:", Measure(I::H).Chars(9).Tip("Selection Height")},
            }),
            Column({
                Canvas(I::Picker, "refpoint").MinSize(40, 40).Fixed().Tip("Relative position"),
                Stretch(),
            }),
        }),
        CheckBox(I::KeepProportions, "Keep Proportions").Tip("Maintain the current proportions when resizing"),
        Row({IconButton(I::NudgeLeft, "Nudge Left", "Nudge Left"), IconButton(I::NudgeRight, "Nudge Right", "Nudge Right"),
             IconButton(I::NudgeUp, "Nudge Up", "Nudge Up"), IconButton(I::NudgeDown, "Nudge Down", "Nudge Down"),
             Stretch(),
             IconButton(I::RotateClockwise, "Rotate clockwise", "Rotate the selection clockwise by 45 degrees"),
             IconButton(I::RotateCounterClockwise, "Rotate counter-clockwise",
                        "Rotate the selection counter-clockwise by 45 degrees")}),
        Row({IconButton(I::AlignLeft, "Align left", "Align to the left side"),
             IconButton(I::AlignCenter, "Align centre", "Align to the middle horizontally"),
             IconButton(I::AlignRight, "Align right", "Align to the right side"),
             IconButton(I::AlignTop, "Align top", "Align to the top side"),
             IconButton(I::AlignMiddle, "Align middle", "Align to the middle vertically"),
             IconButton(I::AlignBottom, "Align bottom", "Align to the bottom side")}),
        Row({Label("Align:"), DropDown(I::AlignTo).Grow(1).Name("Align to"), IconButton(I::FlipHorizontal, "Flip Horizontal", "Flip Horizontal"),
             IconButton(I::FlipVertical, "Flip Vertical", "Flip Vertical")}),
        CheckBox(I::DataSourceSizing, "Data Source Sizing").Hidden(),
        CheckBox(I::WrapText, "Wrap Text").Hidden(),
        Row({Label(I::WidthModeLabel, "W:").Hidden(), DropDown(I::WidthMode).Hidden().Grow(1),
             Measure(I::WidthValue).Chars(7).Hidden()}),
        Row({Label(I::HeightModeLabel, "H:").Hidden(), DropDown(I::HeightMode).Hidden().Grow(1),
             Measure(I::HeightValue).Chars(7).Hidden()}),
        Stretch(),
    })
        .Resizable(); // the section takes the width of its pane
}

bool CQN_VeskPropertiesSectionUI4PosSize::BuildControls()
{
    // Each member is tied to the template item with its id. This has to come before
    // RefreshControls, which fills and sets up the bound controls.
    Bind(x_, I::X);
    Bind(y_, I::Y);
    Bind(nudgeLeft_, I::NudgeLeft);
    Bind(nudgeRight_, I::NudgeRight);
    Bind(nudgeUp_, I::NudgeUp);
    Bind(nudgeDown_, I::NudgeDown);
    Bind(alignLeft_, I::AlignLeft);
    Bind(alignCenter_, I::AlignCenter);
    Bind(alignRight_, I::AlignRight);
    Bind(alignTop_, I::AlignTop);
    Bind(alignMiddle_, I::AlignMiddle);
    Bind(alignBottom_, I::AlignBottom);
    Bind(alignTo_, I::AlignTo);
    Bind(w_, I::W);
    Bind(h_, I::H);
    Bind(keepProportions_, I::KeepProportions);
    Bind(rotateClockwise_, I::RotateClockwise);
    Bind(rotateCounterClockwise_, I::RotateCounterClockwise);
    Bind(flipHorizontal_, I::FlipHorizontal);
    Bind(flipVertical_, I::FlipVertical);
    Bind(picker_, I::Picker);
    Bind(dataSourceSizing_, I::DataSourceSizing);
    Bind(wrapText_, I::WrapText);
    Bind(widthModeLabel_, I::WidthModeLabel);
    Bind(widthMode_, I::WidthMode);
    Bind(widthValue_, I::WidthValue);
    Bind(heightModeLabel_, I::HeightModeLabel);
    Bind(heightMode_, I::HeightMode);
    Bind(heightValue_, I::HeightValue);
    return true;
}

bool CQN_VeskPropertiesSectionUI4PosSize::RefreshControls()
{
    // Positions may be negative, but width and height start at 0.1, so the arrows cannot step a
    // size down to zero. A smaller typed number is dealt with in ReadWidth and ReadHeight.
    for (CQN_ControlEditBoxMeasure* box : {&x_, &y_})
        box->AddSpinArrows(-99999, 99999, 0.25);
    for (CQN_ControlEditBoxMeasure* box : {&w_, &h_})
        box->AddSpinArrows(0.1, 99999, 0.25);
    for (CQN_ControlEditBoxMeasure* box : {&widthValue_, &heightValue_})
        box->AddSpinArrows(0, 99999, 0.1);
    for (CQN_ControlEditBoxMeasure* box : {&x_, &y_, &w_, &h_, &widthValue_, &heightValue_}) {
        box->SetInputMode(EditInputMode::SignedDecimal);
        box->precision = 3;
        // Enter commits the typed value at once and leaves the focus in the box.
        box->enterHandler = true;
        box->keyFlags |= kEditEnterNotifies;
        // All six boxes report through OnControlNotify, which tells them apart by address and
        // ignores the code, so the 0 has no meaning there.
        box->valueEvent.ConnectOnly([this](CQN_ControlEditBox* changed) { OnControlNotify(0, changed); });
    }
    // The list is emptied first so that a second refresh does not double its entries. The order
    // matters: OnAlignToChanged takes index 0 as the page and anything else as the selection.
    alignTo_.ResetContent();
    alignTo_.AddString(PanelText(1148, "To Page"));
    alignTo_.AddString(PanelText(1149, "To Selection"));
    alignTo_.SetCurSel(GetAppOptions().align_obj_page ? 0 : 1);
    const std::pair<CQN_ControlButton*, int> icons[] = {
        {&nudgeLeft_, 240},   {&nudgeRight_, 241},   {&nudgeUp_, 242},         {&nudgeDown_, 239},
        {&alignLeft_, 316},   {&alignCenter_, 315},  {&alignRight_, 320},      {&alignTop_, 317},
        {&alignMiddle_, 318}, {&alignBottom_, 314},  {&rotateClockwise_, 322}, {&rotateCounterClockwise_, 323},
        {&flipHorizontal_, 286}, {&flipVertical_, 287}};
    for (const auto& [button, icon] : icons)
        button->SetIconById(icon);
    // The list index is itself the size mode stored in the objects, 0 to 3, so the entries must
    // keep their order. Modes 2 and 3 are the ones with a value box. Index 4 is left free for the
    // "mixed" entry that RefreshDataSourceGroup adds when needed.
    widthMode_.ResetContent();
    heightMode_.ResetContent();
    for (const char* text : {"Standard", "Keep Width", "Max Width", "Stretch Width"})
        widthMode_.AddString(CQN_WideString(text));
    for (const char* text : {"Standard", "Keep Height", "Max Height", "Stretch Height"})
        heightMode_.AddString(CQN_WideString(text));
    return true;
}

void CQN_VeskPropertiesSectionUI4PosSize::SetUnits(int unitCode)
{
    // The factor is the number of document units in one inch: values are multiplied by it for
    // display and divided by it when read. In millimetres, 2 inches show as 50.8.
    switch (unitCode) {
    case 0: unitFactor_ = 1.0; break;
    case 1: unitFactor_ = 25.4; break;
    case 2: unitFactor_ = 2.54; break;
    default: break;
    }
    for (CQN_ControlEditBoxMeasure* box : {&x_, &y_, &w_, &h_, &widthValue_, &heightValue_})
        box->SetUnit(BoxUnit(unitCode), true);
}

void CQN_VeskPropertiesSectionUI4PosSize::OnUnitsChanged()
{
    if (CQN_VeskDocument* document = Host().GetCurrentDocument())
        SetUnits(static_cast<int>(document->units));
}

// Gives the selection's box in inches. With no selection or no selected object it answers false
// and leaves the argument untouched, so callers must test the answer before they use the box.
bool CQN_VeskPropertiesSectionUI4PosSize::SelectionInches(CQN_VeskBounds& inches) const
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr || CountSelectedObjects(*selection) == 0)
        return false;
    CQN_VeskBounds box;
    selection->GetBounds(box);
    inches = {box.x0 / kUnitsPerInch, box.y0 / kUnitsPerInch, box.x1 / kUnitsPerInch, box.y1 / kUnitsPerInch};
    return true;
}

// Shows the x of the chosen reference point, not always the left edge. For a selection from 1 to 3
// inches, the left column shows 1, the middle one 2 and the right one 3.
void CQN_VeskPropertiesSectionUI4PosSize::ShowX(const CQN_VeskBounds& inches)
{
    const int column = std::clamp(GetAppOptions().ReferencePoint, 0, 8) % 3;
    const double x = column == 0 ? inches.x0 : column == 1 ? inches.x0 + (inches.x1 - inches.x0) * 0.5 : inches.x1;
    x_.SetDouble(x * unitFactor_, 0, 3, true);
}

// The same for the vertical direction, with the row of the reference point: top edge, middle or
// bottom edge.
void CQN_VeskPropertiesSectionUI4PosSize::ShowY(const CQN_VeskBounds& inches)
{
    const int row = std::clamp(GetAppOptions().ReferencePoint, 0, 8) / 3;
    const double y = row == 0 ? inches.y0 : row == 1 ? inches.y0 + (inches.y1 - inches.y0) * 0.5 : inches.y1;
    y_.SetDouble(y * unitFactor_, 0, 3, true);
}

void CQN_VeskPropertiesSectionUI4PosSize::ShowSize(const CQN_VeskBounds& inches)
{
    w_.SetDouble((inches.x1 - inches.x0) * unitFactor_, 0, 3, true);
    h_.SetDouble((inches.y1 - inches.y0) * unitFactor_, 0, 3, true);
}

// The reverse of ShowX: turns the typed position of the reference point into the left edge in
// inches. It fails, without touching the argument, if the text is no number or nothing is
// selected.
bool CQN_VeskPropertiesSectionUI4PosSize::ReadLeft(double& out)
{
    double value = 0;
    CQN_VeskBounds inches;
    if (!x_.TryGetDouble(value) || !SelectionInches(inches))
        return false;
    // The unit is removed first because the width subtracted below is in inches. In millimetres
    // with the middle column, 50.8 becomes 2, and a selection 2 inches wide gets its left edge at
    // 1.
    value /= unitFactor_;
    const int column = std::clamp(GetAppOptions().ReferencePoint, 0, 8) % 3;
    if (column == 1)
        value -= inches.Width() * 0.5;
    else if (column == 2)
        value -= inches.Width();
    out = value;
    return true;
}

bool CQN_VeskPropertiesSectionUI4PosSize::ReadTop(double& out)
{
    double value = 0;
    CQN_VeskBounds inches;
    if (!y_.TryGetDouble(value) || !SelectionInches(inches))
        return false;
    // The same steps as in ReadLeft: first to inches, then back from the middle or the bottom edge
    // to the top by half or all of the height.
    value /= unitFactor_;
    const int row = std::clamp(GetAppOptions().ReferencePoint, 0, 8) / 3;
    if (row == 1)
        value -= inches.Height() * 0.5;
    else if (row == 2)
        value -= inches.Height();
    out = value;
    return true;
}

bool CQN_VeskPropertiesSectionUI4PosSize::ReadWidth(double& out)
{
    double value = 0;
    if (!w_.TryGetDouble(value))
        return false;
    value /= unitFactor_;
    // Zero and negative entries become 0.01 inch, so a resize is not asked for an empty or
    // reversed selection. In millimetres, typing 0 therefore asks for 0.254.
    out = value <= 0 ? 0.01 : value;
    return true;
}

bool CQN_VeskPropertiesSectionUI4PosSize::ReadHeight(double& out)
{
    double value = 0;
    if (!h_.TryGetDouble(value))
        return false;
    value /= unitFactor_;
    out = value <= 0 ? 0.01 : value;
    return true;
}

// A lighter refresh than UpdateControls: it renews the four numbers and leaves the check boxes,
// the enabled states and the data-source group alone. Without a selection the boxes keep their
// text, while UpdateControls clears them.
void CQN_VeskPropertiesSectionUI4PosSize::RefreshPositionSize()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    const int unit = static_cast<int>(document->units);
    unitFactor_ = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
    CQN_VeskBounds inches;
    if (!SelectionInches(inches))
        return;
    ShowX(inches);
    ShowY(inches);
    ShowSize(inches);
}

void CQN_VeskPropertiesSectionUI4PosSize::UpdateControls()
{
    // This stands before the document test because the option belongs to the program, so the list
    // follows it even when no document is open.
    alignTo_.SetCurSel(GetAppOptions().align_obj_page ? 0 : 1);
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    // The unit must be set before any number is shown, since ShowX, ShowY, ShowSize and the
    // data-source values all multiply by unitFactor_.
    SetUnits(static_cast<int>(document->units));
    CQN_VeskSelection* selection = Host().GetSelection();
    CQN_VeskBounds inches;
    if (selection == nullptr || !SelectionInches(inches)) {
        // With nothing selected the data-source group disappears, the four boxes are emptied so
        // that no old numbers stay visible, and the remaining controls are switched off.
        for (CQN_Control* control : {static_cast<CQN_Control*>(&wrapText_), static_cast<CQN_Control*>(&dataSourceSizing_),
                                     static_cast<CQN_Control*>(&widthModeLabel_), static_cast<CQN_Control*>(&heightModeLabel_),
                                     static_cast<CQN_Control*>(&widthMode_), static_cast<CQN_Control*>(&heightMode_),
                                     static_cast<CQN_Control*>(&widthValue_), static_cast<CQN_Control*>(&heightValue_)})
            control->Show(false);
        for (CQN_ControlEditBoxMeasure* box : {&x_, &y_, &w_, &h_})
            box->ClearText();
        EnableControls(false);
        return;
    }
    ShowX(inches);
    ShowY(inches);
    ShowSize(inches);
    keepProportions_.SetCheck(selection->GetCommonKeepAspectRatio());
    bool linked = false;
    const int linkStatus = selection->GetCommonDataSourceFlag(linked);
    // Status 2 counts as linked whatever the flag holds, so the group also appears in that case.
    const bool anyLinked = linked || linkStatus == 2;
    RefreshDataSourceGroup(anyLinked);
    // This comes last because EnableControls reads the Data Source Sizing check that
    // RefreshDataSourceGroup has just set. In the other order the mode lists would follow the
    // previous selection.
    EnableControls(true);
}

void CQN_VeskPropertiesSectionUI4PosSize::RefreshDataSourceGroup(bool linked)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (!linked || selection == nullptr || selection->IsEmpty()) {
        dataSourceSizing_.Show(false);
        widthValue_.Show(false);
        heightValue_.Show(false);
    } else {
        dataSourceSizing_.Show(true);
        dataSourceSizing_.Enable(true);
        // One pass for each direction with the same steps: find the common mode, then set the list
        // and the value box.
        for (const bool width : {true, false}) {
            CQN_ControlDropList& list = width ? widthMode_ : heightMode_;
            CQN_ControlEditBoxMeasure& box = width ? widthValue_ : heightValue_;
            int common = -1;
            bool mixed = false;
            for (CQN_VeskObject* object : selection->Objects()) {
                int mode = 0;
                const int status = width ? object->GetSizeModeX(mode) : object->GetSizeModeY(mode);
                // The first object's mode is the measure for the others. Modes 2, 2, 3 make the
                // third object differ, so the direction is mixed; an object that cannot give its
                // mode has the same effect.
                if (status != 0 || (common >= 0 && mode != common))
                    mixed = true;
                if (common < 0)
                    common = mode;
            }
            int first = 0;
            if (width)
                (void)selection->Objects().front()->GetSizeModeX(first);
            else
                (void)selection->Objects().front()->GetSizeModeY(first);
            // The first object alone decides whether the value box shows, even when the modes are
            // mixed.
            box.Show(first >= 2);
            box.Enable(first >= 2);
            if (!mixed) {
                // A fifth entry can only be the "mixed" one from an earlier selection. It is
                // removed once the modes agree, so the list again holds just the four real modes.
                if (list.GetCount() > 4)
                    list.DeleteLast();
                list.SetCurSel(common);
            } else {
                // The count test keeps the "mixed" entry from being added twice. Going from 4 to 5
                // entries puts it at index 4, the index OnModeChanged treats as no mode.
                if (list.GetCount() < 5)
                    list.AddString(CQN_WideString(kMixedWords));
                list.SetCurSel(4);
            }
            double value = 0;
            const int status = width ? selection->GetCommonSizeValueX(value) : selection->GetCommonSizeValueY(value);
            // Stored sizes are in inches. When the selection has no common value to give, the box
            // is left empty instead of showing one object's number.
            if (status == 0)
                box.SetDouble(value * unitFactor_, 0, 3, true);
            else
                box.ClearText();
        }
        std::uint8_t flagB = 0, option = 0;
        (void)selection->Objects().front()->GetAttachedFlagB(flagB);
        (void)selection->Objects().front()->GetOptionFlag(option);
        // Both check boxes show the state of the first object only, while a click on either writes
        // the new state to all selected objects.
        dataSourceSizing_.SetCheck(flagB != 0);
        wrapText_.SetCheck(option != 0);
        for (CQN_Control* control : {static_cast<CQN_Control*>(&widthMode_), static_cast<CQN_Control*>(&heightMode_),
                                     static_cast<CQN_Control*>(&widthValue_), static_cast<CQN_Control*>(&heightValue_)})
            control->Enable(flagB != 0);
    }
    for (CQN_Control* control : {static_cast<CQN_Control*>(&wrapText_), static_cast<CQN_Control*>(&widthModeLabel_),
                                 static_cast<CQN_Control*>(&heightModeLabel_), static_cast<CQN_Control*>(&widthMode_),
                                 static_cast<CQN_Control*>(&heightMode_)})
        control->Show(linked);
}

void CQN_VeskPropertiesSectionUI4PosSize::EnableControls(bool enable)
{
    for (CQN_Control* control :
         {static_cast<CQN_Control*>(&x_), static_cast<CQN_Control*>(&y_), static_cast<CQN_Control*>(&nudgeLeft_),
          static_cast<CQN_Control*>(&nudgeRight_), static_cast<CQN_Control*>(&nudgeUp_),
          static_cast<CQN_Control*>(&nudgeDown_), static_cast<CQN_Control*>(&alignLeft_),
          static_cast<CQN_Control*>(&alignCenter_), static_cast<CQN_Control*>(&alignRight_),
          static_cast<CQN_Control*>(&alignTop_), static_cast<CQN_Control*>(&alignMiddle_),
          static_cast<CQN_Control*>(&alignBottom_), static_cast<CQN_Control*>(&rotateClockwise_),
          static_cast<CQN_Control*>(&rotateCounterClockwise_), static_cast<CQN_Control*>(&flipHorizontal_),
          static_cast<CQN_Control*>(&flipVertical_), static_cast<CQN_Control*>(&alignTo_), static_cast<CQN_Control*>(&w_),
          static_cast<CQN_Control*>(&h_), static_cast<CQN_Control*>(&keepProportions_),
          static_cast<CQN_Control*>(&dataSourceSizing_)})
        control->Enable(enable);
    // The sizing controls need both an enabled section and a checked Data Source Sizing box; one
    // alone is not enough.
    const bool sizing = enable && dataSourceSizing_.IsChecked();
    for (CQN_Control* control : {static_cast<CQN_Control*>(&wrapText_), static_cast<CQN_Control*>(&widthMode_),
                                 static_cast<CQN_Control*>(&heightMode_), static_cast<CQN_Control*>(&widthValue_),
                                 static_cast<CQN_Control*>(&heightValue_)})
        control->Enable(sizing);
}

// --- edits ----------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4PosSize::TransformStep(std::uint32_t nameId, const char* name, int state,
                                                        const std::function<void(CQN_VeskSelection&)>& change,
                                                        bool refreshLayers)
{
    // The selection is dereferenced without a test, so callers must have made sure that there is
    // one. OnPositionChanged and OnSizeChanged both do so before they read their box.
    CQN_VeskSelection& selection = *Host().GetSelection();
    CQN_VeskPanelUndoStep step(Host(), PanelText(nameId, name), 0, PanelStepStart::Deferred);
    step.Begin();
    selection.BeginTransform();
    change(selection);
    // The counter, not the request, tells whether the document changed. Typing the position the
    // selection already has can thus end without undo items.
    const bool changed = DocumentChangeCounter != 0;
    if (changed) {
        // The derived content is rebuilt before the undo items are collected, so the order of
        // these two calls must stay.
        RebuildChangedObjects(selection, state);
        selection.AddTransformUndoItems(step.Action());
    } else {
        selection.transforming = false;
    }
    // The canvas and the controls are refreshed only if the step was really committed.
    // UpdateControls then replaces the typed text with the values the selection ended up with.
    if (step.Commit()) {
        Host().RefreshCanvas(CanvasRepaint);
        if (refreshLayers)
            Host().RefreshLayers(false);
        UpdateControls();
    }
}

void CQN_VeskPropertiesSectionUI4PosSize::OnPositionChanged(bool horizontal)
{
    CQN_ControlEditBoxMeasure& box = horizontal ? x_ : y_;
    double edge = 0;
    if (Host().GetCurrentDocument() == nullptr || Host().GetSelection() == nullptr)
        return;
    // The edge is worked out before the transform starts, while the bounds are still the old ones.
    // Text that cannot be read changes nothing, and the box is told to refresh its text.
    if (!(horizontal ? ReadLeft(edge) : ReadTop(edge))) {
        box.RefreshText(true);
        return;
    }
    // State 1 marks a plain move. The change function runs inside this call, so it may hold the
    // local edge by reference.
    TransformStep(771, "Move object", 1, [&](CQN_VeskSelection& selection) {
        if (horizontal)
            selection.SetLeft(edge);
        else
            selection.SetTop(edge);
    }, false);
}

void CQN_VeskPropertiesSectionUI4PosSize::OnSizeChanged(bool width)
{
    CQN_ControlEditBoxMeasure& box = width ? w_ : h_;
    double size = 0;
    CQN_VeskBounds before;
    if (Host().GetCurrentDocument() == nullptr || Host().GetSelection() == nullptr)
        return;
    // The old bounds are taken here because MoveTo below needs the corner as it was before the
    // resize.
    if (!(width ? ReadWidth(size) : ReadHeight(size)) || !SelectionInches(before)) {
        box.RefreshText(true);
        return;
    }
    // Resizing grows and shrinks away from the top-left corner, whatever the reference point.
    TransformStep(773, "Scale object", 2, [&](CQN_VeskSelection& selection) {
        if (width)
            selection.SetWidth(size, keepProportions_.IsChecked(), GetAppOptions().scale_stroke);
        else
            selection.SetHeight(size, keepProportions_.IsChecked(), GetAppOptions().scale_stroke);
        // Puts the top-left corner back, in inches. A selection from 1 to 3 inches that is set to
        // a width of 4 then runs from 1 to 5.
        selection.MoveTo(before.x0, before.y0);
    }, true);
}

void CQN_VeskPropertiesSectionUI4PosSize::OnXChanged() { OnPositionChanged(true); }
void CQN_VeskPropertiesSectionUI4PosSize::OnYChanged() { OnPositionChanged(false); }
void CQN_VeskPropertiesSectionUI4PosSize::OnWidthChanged() { OnSizeChanged(true); }
void CQN_VeskPropertiesSectionUI4PosSize::OnHeightChanged() { OnSizeChanged(false); }

// Moves along one direction only: dx is tested before dy, and the last branch is down. The callers
// pass exactly one non-zero argument, of which only the sign counts; the distance comes from the
// options.
void CQN_VeskPropertiesSectionUI4PosSize::Nudge(int dx, int dy)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (Host().GetCurrentDocument() == nullptr || selection == nullptr || selection->IsEmpty())
        return;
    const double distance = GetAppOptions().nudge_increment;
    CQN_VeskPanelUndoStep step(Host(), PanelText(771, "Move object"), 0, PanelStepStart::Deferred);
    step.Begin();
    selection->transforming = true;
    // Each object's matrix is saved before the move, so the state from before it is still known
    // when the undo items are collected.
    for (CQN_VeskObject* object : selection->Objects())
        object->SaveMatrix();
    if (dx < 0)
        selection->NudgeLeft(distance);
    else if (dx > 0)
        selection->NudgeRight(distance);
    else if (dy < 0)
        selection->NudgeUp(distance);
    else
        selection->NudgeDown(distance);
    if (DocumentChangeCounter != 0) {
        selection->AddTransformUndoItems(step.Action());
    } else {
        selection->transforming = false;
    }
    step.Commit();
    CQN_VeskBounds inches;
    // A nudge changes one coordinate, so only that box is renewed. The size boxes stay as they
    // are.
    if (SelectionInches(inches)) {
        if (dx != 0)
            ShowX(inches);
        else
            ShowY(inches);
    }
    Host().RefreshCanvas(CanvasRepaint);
}

void CQN_VeskPropertiesSectionUI4PosSize::NudgeLeft() { Nudge(-1, 0); }
void CQN_VeskPropertiesSectionUI4PosSize::NudgeRight() { Nudge(1, 0); }
void CQN_VeskPropertiesSectionUI4PosSize::NudgeUp() { Nudge(0, -1); }
void CQN_VeskPropertiesSectionUI4PosSize::NudgeDown() { Nudge(0, 1); }

void CQN_VeskPropertiesSectionUI4PosSize::Rotate(double degrees)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (Host().GetCurrentDocument() == nullptr || selection == nullptr || selection->IsEmpty())
        return;
    CQN_VeskPanelUndoStep step(Host(), PanelText(774, "Rotate object"), 0, PanelStepStart::Deferred);
    step.Begin();
    selection->transforming = true;
    for (CQN_VeskObject* object : selection->Objects())
        object->SaveMatrix();
    double cx = 0, cy = 0;
    // The pivot is the centre of the whole selection, set before the rotation; the point chosen in
    // the picker plays no part.
    selection->GetCenter(cx, cy);
    selection->SetReferencePoint(cx, cy);
    selection->RotateBy(degrees);
    if (DocumentChangeCounter != 0) {
        RebuildChangedObjects(*selection, 2);
        selection->AddTransformUndoItems(step.Action());
    } else {
        selection->transforming = false;
    }
    step.Commit();
    CQN_VeskBounds inches;
    // Turning changes the bounding box as well as the position, so all four numbers are renewed. A
    // square with sides of 2 inches turned by 45 degrees measures about 2.828 each way.
    if (SelectionInches(inches)) {
        ShowX(inches);
        ShowY(inches);
        ShowSize(inches);
    }
    Host().RefreshCanvas(CanvasRepaint);
}

void CQN_VeskPropertiesSectionUI4PosSize::Align(PosSizeCommand command, bool horizontal)
{
    if (Host().GetCurrentDocument() == nullptr)
        return;
    // The main window does the aligning, so no undo step is opened here. The section only reads
    // the new bounds afterwards and renews the coordinate of that direction.
    Host().RunCommand(static_cast<int>(command));
    CQN_VeskBounds inches;
    if (SelectionInches(inches)) {
        if (horizontal)
            ShowX(inches);
        else
            ShowY(inches);
    }
}

void CQN_VeskPropertiesSectionUI4PosSize::FlipHorizontal()
{
    Host().RunCommand(static_cast<int>(PosSizeCommand::FlipHorizontal));
}

void CQN_VeskPropertiesSectionUI4PosSize::FlipVertical()
{
    Host().RunCommand(static_cast<int>(PosSizeCommand::FlipVertical));
}

void CQN_VeskPropertiesSectionUI4PosSize::OnKeepProportionsClicked()
{
    // The setting is stored with the selection, from where UpdateControls reads it back.
    // OnSizeChanged takes it straight from the check box.
    if (CQN_VeskSelection* selection = Host().GetSelection())
        selection->SetKeepAspectRatio(keepProportions_.IsChecked());
}

// Changes nothing at once; OnSizeChanged hands the option on at the next resize.
void CQN_VeskPropertiesSectionUI4PosSize::OnScaleStrokeClicked(bool checked) { GetAppOptions().scale_stroke = checked; }

void CQN_VeskPropertiesSectionUI4PosSize::OnAlignToChanged()
{
    const bool toPage = alignTo_.GetCurSel() == 0;
    GetAppOptions().align_obj_page = toPage;
    // The main window's Align to commands set the same option and the menu checks.
    Host().RunCommand(static_cast<int>(toPage ? PosSizeCommand::AlignToPage : PosSizeCommand::AlignToSelection));
}

void CQN_VeskPropertiesSectionUI4PosSize::OnReferencePointChanged()
{
    CQN_VeskBounds inches;
    if (!SelectionInches(inches))
        return;
    // Nothing moves: the same selection is only described from another point. Width and height do
    // not depend on that point and need no renewal.
    ShowX(inches);
    ShowY(inches);
}

// --- data-source sizing --------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4PosSize::OnDataSourceSizingClicked()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return;
    const bool on = dataSourceSizing_.IsChecked();
    for (CQN_VeskObject* object : selection->Objects())
        object->SetAttachedFlagB(on ? 1 : 0);
    Host().MarkDocumentChanged();
    // The sizing controls follow the check at once, without waiting for the next UpdateControls.
    for (CQN_Control* control : {static_cast<CQN_Control*>(&wrapText_), static_cast<CQN_Control*>(&widthMode_),
                                 static_cast<CQN_Control*>(&heightMode_), static_cast<CQN_Control*>(&widthValue_),
                                 static_cast<CQN_Control*>(&heightValue_)})
        control->Enable(on);
}

void CQN_VeskPropertiesSectionUI4PosSize::OnWrapTextClicked()
{
    if (CQN_VeskSelection* selection = Host().GetSelection())
    {
        for (CQN_VeskObject* object : selection->Objects())
            object->SetOptionFlag(wrapText_.IsChecked() ? 1 : 0);
        Host().MarkDocumentChanged();
    }
}

void CQN_VeskPropertiesSectionUI4PosSize::OnModeChanged(bool width)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    CQN_ControlDropList& list = width ? widthMode_ : heightMode_;
    CQN_ControlEditBoxMeasure& box = width ? widthValue_ : heightValue_;
    const int mode = list.GetCurSel();
    if (selection == nullptr || mode < 0)
        return;
    // Index 4 is the "mixed" entry and no real mode, so nothing is written to the objects; storing
    // 4 would give them a mode the list does not have.
    if (mode == 4) {
        box.Show(false);
        return;
    }
    for (CQN_VeskObject* object : selection->Objects())
        (void)(width ? object->SetSizeModeX(mode) : object->SetSizeModeY(mode));
    Host().MarkDocumentChanged();
    // The value is read again after the mode was written, and the box is emptied if the objects
    // have no common one. It stays visible only for modes 2 and 3.
    double value = 0;
    const int status = width ? selection->GetCommonSizeValueX(value) : selection->GetCommonSizeValueY(value);
    if (status == 0)
        box.SetDouble(value * unitFactor_, 0, 3, true);
    else
        box.ClearText();
    box.Show(mode >= 2);
}

void CQN_VeskPropertiesSectionUI4PosSize::OnValueChanged(bool width)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    CQN_ControlEditBoxMeasure& box = width ? widthValue_ : heightValue_;
    double value = 0;
    if (selection == nullptr || selection->IsEmpty() || !box.TryGetDouble(value))
        return;
    // Sizes are stored in inches, so an entry of 50.8 in millimetres is written as 2 to every
    // selected object.
    value /= unitFactor_;
    for (CQN_VeskObject* object : selection->Objects())
        (void)(width ? object->SetSizeValueX(value) : object->SetSizeValueY(value));
    Host().MarkDocumentChanged();
    double shown = 0;
    // The box then shows what the first object really holds, which need not be the number typed.
    if ((width ? selection->Objects().front()->GetSizeValueX(shown) : selection->Objects().front()->GetSizeValueY(shown)) ==
        0)
        box.SetDouble(shown * unitFactor_, 0, 3, true);
}

void CQN_VeskPropertiesSectionUI4PosSize::OnWidthModeChanged() { OnModeChanged(true); }
void CQN_VeskPropertiesSectionUI4PosSize::OnWidthValueChanged() { OnValueChanged(true); }
void CQN_VeskPropertiesSectionUI4PosSize::OnHeightModeChanged() { OnModeChanged(false); }
void CQN_VeskPropertiesSectionUI4PosSize::OnHeightValueChanged() { OnValueChanged(false); }

// --- routing --------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4PosSize::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Only the two mode lists look at this. Their other notifications count as handled but must
    // not write, or merely using the list could store a mode again in all selected objects.
    const bool changed = info.code == CommandCode::SelectionChanged;
    switch (static_cast<Item>(id)) {
    case Item::NudgeLeft: NudgeLeft(); return true;
    case Item::NudgeRight: NudgeRight(); return true;
    case Item::NudgeUp: NudgeUp(); return true;
    case Item::NudgeDown: NudgeDown(); return true;
    case Item::AlignLeft: Align(PosSizeCommand::AlignLeft, true); return true;
    case Item::AlignCenter: Align(PosSizeCommand::AlignHorizontalCenter, true); return true;
    case Item::AlignRight: Align(PosSizeCommand::AlignRight, true); return true;
    case Item::AlignTop: Align(PosSizeCommand::AlignTop, false); return true;
    case Item::AlignMiddle: Align(PosSizeCommand::AlignVerticalCenter, false); return true;
    case Item::AlignBottom: Align(PosSizeCommand::AlignBottom, false); return true;
    case Item::AlignTo: OnAlignToChanged(); return true;
    case Item::KeepProportions: OnKeepProportionsClicked(); return true;
    case Item::RotateClockwise: RotateClockwise(); return true;
    case Item::RotateCounterClockwise: RotateCounterClockwise(); return true;
    case Item::FlipHorizontal: FlipHorizontal(); return true;
    case Item::FlipVertical: FlipVertical(); return true;
    case Item::DataSourceSizing: OnDataSourceSizingClicked(); return true;
    case Item::WrapText: OnWrapTextClicked(); return true;
    case Item::WidthMode:
        if (changed)
            OnWidthModeChanged();
        return true;
    case Item::HeightMode:
        if (changed)
            OnHeightModeChanged();
        return true;
    default: return false;
    }
}

bool CQN_VeskPropertiesSectionUI4PosSize::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // Edits that TakeBoxEdit turns down end here and count as handled, so no box handler runs for
    // them.
    if (!TakeBoxEdit(sender))
        return true;
    // The sender's address selects the handler. A control that is none of the six boxes gives
    // false.
    if (sender == &x_)
        OnXChanged();
    else if (sender == &y_)
        OnYChanged();
    else if (sender == &w_)
        OnWidthChanged();
    else if (sender == &h_)
        OnHeightChanged();
    else if (sender == &widthValue_)
        OnWidthValueChanged();
    else if (sender == &heightValue_)
        OnHeightValueChanged();
    else
        return false;
    return true;
}
