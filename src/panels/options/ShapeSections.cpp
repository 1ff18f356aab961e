// The option sections of the selection, drawing, erasing, sampling and shape
// tools: templates, what each shows and what each stores.
#include "panels/options/ShapeSections.h"

#include <algorithm>
#include <cmath>

#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/sections/SectionSupport.h"

namespace {

// The sections read and write this one record directly, with no working copy: a stored value is
// what the tools read next, and UpdateControls is the way back from the record to the controls.
CQN_VeskAppOptions& Options() { return GetAppOptions(); }

/// A section strip: its controls from the left, the rest of the strip empty.
Layout Strip(std::initializer_list<Layout> items)
{
    // An initializer_list gives only const elements, so they are copied into the vector here; the
    // vector itself is then moved.
    std::vector<Layout> row(items);
    Layout strip = Row({});
    strip.children = std::move(row);
    strip.children.push_back(Stretch());
    return std::move(strip).Flush();
}

// False means the box gives no number; callers then leave the option as it was.
bool ReadNumber(const CQN_ControlEditBox& box, double& value) { return box.TryGetValue(value); }

/// Lengths of 0 or less are refused: the box shows the stored length again.
bool StorePositiveLength(CQN_ControlEditBoxMeasure& box, double& field, const FooterLengthUnit& unit)
{
    // The box holds document units, the field inches. In a millimetre document (factor 25.4) a
    // typed 50.8 stores 2; a typed 0 or -5 stores nothing and the box goes back to the field times
    // 25.4. An unreadable box also returns false, but its text is left alone.
    double value = 0;
    if (!ReadNumber(box, value))
        return false;
    if (value / unit.factor > 0) {
        field = value / unit.factor;
        return true;
    }
    box.SetDouble(field * unit.factor, 0, 3, true);
    return false;
}

// The unit goes in before the number, so the converted value is shown against its own unit. The
// length passed in is in inches, and the caller has to refresh the unit first.
void ShowLength(CQN_ControlEditBoxMeasure& box, double inches, const FooterLengthUnit& unit, int decimals)
{
    box.SetUnit(unit.unit, false);
    box.SetDouble(inches * unit.factor, 0, decimals, true);
}

} // namespace

// --- selection handles ------------------------------------------------------------

Layout CQN_VeskFooterSectionUI4_ToolArrow::Template()
{
    return Strip({Label("Handles:"), DropDown(Handles).Chars(12)});
}

bool CQN_VeskFooterSectionUI4_ToolArrow::AttachControls() { return Bind(handles, Handles); }

bool CQN_VeskFooterSectionUI4_ToolArrow::LoadControls()
{
    // Row order has to follow GripMode's values, since UpdateControls selects the row by casting
    // the mode, while OnCommand takes row 1 as Advanced.
    handles.ResetContent();
    handles.AddString(BarsText(897, "Basic"));
    handles.AddString(BarsText(898, "Advanced"));
    return true;
}

void CQN_VeskFooterSectionUI4_ToolArrow::UpdateControls()
{
    handles.SetCurSel(static_cast<int>(Options().grip_mode));
}

bool CQN_VeskFooterSectionUI4_ToolArrow::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id != Handles)
        return false;
    // Other command codes of the list are reported as handled but change nothing, and a negative
    // index, no row selected, is kept out of the option.
    const int index = handles.GetCurSel();
    if (info.code == CommandCode::SelectionChanged && index >= 0) {
        Options().grip_mode = index == 1 ? GripMode::Advanced : GripMode::Basic;
        // The mode is stored first, then applied by the host, and the repaint comes last so that
        // the canvas draws the handles of the new mode.
        Host().ApplyHandleMode();
        Host().RefreshCanvas(CanvasRepaint);
    }
    return true;
}

// --- freehand -----------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolFreehand::Template()
{
    return Strip({Label("Freehand smoothing:"), Edit(Smoothing).Chars(6)});
}

bool CQN_VeskFooterSectionUI_ToolFreehand::AttachControls() { return Bind(smoothing, Smoothing); }

bool CQN_VeskFooterSectionUI_ToolFreehand::LoadControls()
{
    // PrepareBox also subscribes the box; without it no edit would reach OnControlNotify.
    PrepareBox(smoothing, EditInputMode::UnsignedInteger, 0, 100, 1);
    return true;
}

void CQN_VeskFooterSectionUI_ToolFreehand::UpdateControls()
{
    // The box takes whole numbers, so any fraction in the option is cut off for display: 12.7
    // would show as 12.
    smoothing.SetInt(static_cast<int>(Options().freehand_smooth), true);
}

bool CQN_VeskFooterSectionUI_ToolFreehand::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    int value = 0;
    // The sender is tested first, so TakeBoxEdit is asked only about this section's own box. The
    // return value tells whose box it was, not whether a number was stored.
    if (sender == &smoothing && TakeBoxEdit(sender) && smoothing.TryGetInt(value))
        Options().freehand_smooth = value;
    return sender == &smoothing;
}

// --- brush and eraser ---------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolBrush::Template() { return Strip({Label("Size:"), Measure(Size).Chars(9)}); }

bool CQN_VeskFooterSectionUI_ToolBrush::AttachControls() { return Bind(size, Size); }

bool CQN_VeskFooterSectionUI_ToolBrush::LoadControls()
{
    // SignedDecimal lets a minus sign into the box; StorePositiveLength is what turns zero and
    // negative sizes away.
    PrepareBox(size, EditInputMode::SignedDecimal, 0.1, 99999, 0.25);
    size.precision = 3; // a step keeps the three decimals the box shows
    return true;
}

void CQN_VeskFooterSectionUI_ToolBrush::UpdateControls()
{
    // The factor read here stays in the section's unit and is the one OnControlNotify divides by.
    // Showing and storing have to share it: a 1 inch brush shown as 25.4 would be stored as 25.4
    // inches if the division used factor 1.
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    ShowLength(size, Options().brush_thick, unit, 3);
}

bool CQN_VeskFooterSectionUI_ToolBrush::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &size)
        return false;
    // Handled either way: true tells that the box is this section's, even when the edit was not
    // taken or the size was refused.
    if (TakeBoxEdit(sender))
        StorePositiveLength(size, Options().brush_thick, unit);
    return true;
}

Layout CQN_VeskFooterSectionUI_ToolErase::Template()
{
    return Strip({Label("Size:"), Measure(Size).Chars(9), Spacing(12), Label("Eraser shape:"),
                  DropDown(Shape).Chars(8), Spacing(12), CheckBox(KeepClosed, "Keep closed paths"),
                  CheckBox(Inverse, "Inverse")});
}

bool CQN_VeskFooterSectionUI_ToolErase::AttachControls()
{
    return Bind(size, Size) && Bind(shape, Shape) && Bind(keepClosed, KeepClosed) && Bind(inverse, Inverse);
}

bool CQN_VeskFooterSectionUI_ToolErase::LoadControls()
{
    // erase_shape stores the row index itself, so Circle has to stay row 0 and Square row 1.
    shape.ResetContent();
    shape.AddString(BarsText(899, "Circle"));
    shape.AddString(BarsText(900, "Square"));
    PrepareBox(size, EditInputMode::SignedDecimal, 0.1, 99999, 0.25);
    size.precision = 3; // a step keeps the three decimals the box shows
    return true;
}

void CQN_VeskFooterSectionUI_ToolErase::UpdateControls()
{
    shape.SetCurSel(Options().erase_shape);
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    ShowLength(size, Options().erase_thick, unit, 3);
    keepClosed.SetCheck(Options().erase_keep_closed);
    inverse.SetCheck(Options().EraseInverse);
}

bool CQN_VeskFooterSectionUI_ToolErase::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Shape:
        // Without the test for a negative index, an empty selection would be stored as a shape
        // code.
        if (info.code == CommandCode::SelectionChanged && shape.GetCurSel() >= 0)
            Options().erase_shape = shape.GetCurSel();
        return true;
    case KeepClosed: Options().erase_keep_closed = keepClosed.IsChecked(); return true;
    case Inverse: Options().EraseInverse = inverse.IsChecked(); return true;
    default: return false;
    }
}

bool CQN_VeskFooterSectionUI_ToolErase::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &size)
        return false;
    if (TakeBoxEdit(sender))
        StorePositiveLength(size, Options().erase_thick, unit);
    return true;
}

// --- eyedropper and crop ------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolEyeDropper::Template()
{
    return Strip({Label("Sample:"), DropDown(Sample).Chars(14)});
}

bool CQN_VeskFooterSectionUI_ToolEyeDropper::AttachControls() { return Bind(sample, Sample); }

bool CQN_VeskFooterSectionUI_ToolEyeDropper::LoadControls()
{
    // The rows stand in the order of DropperSample's codes 0 to 2; UpdateControls and OnCommand
    // both cast between row and code.
    sample.ResetContent();
    sample.AddString(CQN_WideString("Fill and Stroke"));
    sample.AddString(CQN_WideString("Fill"));
    sample.AddString(CQN_WideString("Stroke"));
    return true;
}

void CQN_VeskFooterSectionUI_ToolEyeDropper::UpdateControls()
{
    sample.SetCurSel(static_cast<int>(Options().dropper_sample));
}

bool CQN_VeskFooterSectionUI_ToolEyeDropper::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id != Sample)
        return false;
    const int index = sample.GetCurSel();
    if (info.code == CommandCode::SelectionChanged && index >= 0 && index <= 2)
        Options().dropper_sample = static_cast<DropperSample>(index);
    return true;
}

Layout CQN_VeskFooterSectionUI_ToolCrop::Template() { return Strip({CheckBox(SelectionOnly, "Crop Selection Only")}); }

bool CQN_VeskFooterSectionUI_ToolCrop::AttachControls() { return Bind(selectionOnly, SelectionOnly); }

void CQN_VeskFooterSectionUI_ToolCrop::UpdateControls() { selectionOnly.SetCheck(Options().crop_selection); }

bool CQN_VeskFooterSectionUI_ToolCrop::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != SelectionOnly)
        return false;
    Options().crop_selection = selectionOnly.IsChecked();
    return true;
}

// --- rounded rectangle, polygon, star ---------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolShapeRoundRect::Template()
{
    return Strip({Label("Rectangle Corner Radius:"), Measure(Radius).Chars(9)});
}

bool CQN_VeskFooterSectionUI_ToolShapeRoundRect::AttachControls() { return Bind(radius, Radius); }

bool CQN_VeskFooterSectionUI_ToolShapeRoundRect::LoadControls()
{
    PrepareBox(radius, EditInputMode::UnsignedDecimal, 0.01, 100, 0.1, true);
    radius.precision = 3; // a step keeps the three decimals the box shows
    return true;
}

void CQN_VeskFooterSectionUI_ToolShapeRoundRect::UpdateControls()
{
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    ShowLength(radius, Options().shape_rrect_radius, unit, 3);
}

bool CQN_VeskFooterSectionUI_ToolShapeRoundRect::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &radius)
        return false;
    double value = 0;
    // No lower limit is tested here, so a radius of 0 is stored, unlike a brush size.
    if (TakeBoxEdit(sender) && ReadNumber(radius, value)) {
        Options().shape_rrect_radius = value / unit.factor;
        // The option has to be written before this call, because the tool rebuilds its preview
        // from the options and not from the box. The box is then written back from the option:
        // 12.7 in a millimetre document is stored as 0.5 inch and shown as 12.7 again.
        ApplyToCurrentTool();
        radius.SetDouble(Options().shape_rrect_radius * unit.factor, 0, 3, true);
    }
    return true;
}

namespace {

/// The spin arrows step corner and point counts within 1 to 50; a typed
/// count is taken as it stands from 1 (none would leave the shape without
/// an outline) up to the most corners a shape is built with (a count of
/// billions would not fit in memory, nor its star's corners in a count).
constexpr int kMinimumCount = 1;
constexpr int kMaximumCount = 50;
constexpr int kMostTypedCount = 10000;

/// Stores a typed count; the box shows what was stored.
void StoreCount(CQN_ControlEditBox& box, std::int32_t& field)
{
    int value = 0;
    if (!box.TryGetInt(value))
        return;
    // A typed 60 is stored although the arrows stop at 50; 0 becomes 1 and 20000 becomes 10000.
    field = std::clamp(value, kMinimumCount, kMostTypedCount);
    if (field != value)
        box.SetInt(field, true);
}

} // namespace

Layout CQN_VeskFooterSectionUI_ToolShapePolygon::Template()
{
    return Strip({Label("Polygon corners:"), Edit(Corners).Chars(5)});
}

bool CQN_VeskFooterSectionUI_ToolShapePolygon::AttachControls() { return Bind(corners, Corners); }

bool CQN_VeskFooterSectionUI_ToolShapePolygon::LoadControls()
{
    PrepareBox(corners, EditInputMode::UnsignedInteger, kMinimumCount, kMaximumCount, 1, true);
    return true;
}

void CQN_VeskFooterSectionUI_ToolShapePolygon::UpdateControls() { corners.SetInt(Options().shape_poly_corners, true); }

bool CQN_VeskFooterSectionUI_ToolShapePolygon::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // Two exits in one: another sender gives false, this box with an edit not taken gives true,
    // and only a taken edit goes on.
    if (sender != &corners || !TakeBoxEdit(sender))
        return sender == &corners;
    StoreCount(corners, Options().shape_poly_corners);
    ApplyToCurrentTool();
    return true;
}

Layout CQN_VeskFooterSectionUI_ToolShapeStar::Template()
{
    // The leading :: picks the global layout function; inside this class plain Slider is the item
    // id.
    return Strip({Label("Star points:"), Edit(Points).Chars(5), Spacing(12), Label("Inner Radius:"),
                  ::Slider(Slider).MinSize(120, 0), Measure(Percent).Chars(8).Name("Inner radius percent")});
}

bool CQN_VeskFooterSectionUI_ToolShapeStar::AttachControls()
{
    return Bind(points, Points) && Bind(slider, Slider) && Bind(percent, Percent);
}

bool CQN_VeskFooterSectionUI_ToolShapeStar::LoadControls()
{
    PrepareBox(points, EditInputMode::UnsignedInteger, kMinimumCount, kMaximumCount, 1);
    PrepareBox(percent, EditInputMode::UnsignedDecimal, 1, 100, 1);
    // One slider position is one percent, which lets positions and percentages be exchanged
    // without scaling.
    slider.SetRange(0, 100);
    return true;
}

void CQN_VeskFooterSectionUI_ToolShapeStar::UpdateControls()
{
    points.SetInt(Options().shape_star_pts, true);
    percent.SetUnit(MeasureUnit::Percent, false);
    // shape_star_radius is a fraction, the box a percentage: 0.385 shows as 38.5, while the
    // slider, with whole positions only, is set to 38.
    percent.SetDouble(Options().shape_star_radius * 100, 0, 2, true);
    slider.SetPos(static_cast<int>(Options().shape_star_radius * 100));
}

// The one place where slider movement is stored, reached from OnCommand, OnHScroll and
// OnControlNotify. It writes the box but not the slider, which is already at the position.
void CQN_VeskFooterSectionUI_ToolShapeStar::OnSliderMoved(int position)
{
    percent.SetDouble(position, 0, 2, true);
    // Dividing by 100.0 keeps the fraction: position 40 gives 0.4, where whole-number division
    // would give 0.
    Options().shape_star_radius = position / 100.0;
    ApplyToCurrentTool();
}

bool CQN_VeskFooterSectionUI_ToolShapeStar::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != Slider)
        return false;
    OnSliderMoved(slider.GetPos());
    return true;
}

bool CQN_VeskFooterSectionUI_ToolShapeStar::OnHScroll(int itemId, int position)
{
    if (itemId != Slider)
        return false;
    OnSliderMoved(position);
    return true;
}

bool CQN_VeskFooterSectionUI_ToolShapeStar::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // Only the two edit boxes go through TakeBoxEdit; slider messages and foreign senders fall to
    // the branches below.
    if ((sender == &points || sender == &percent) && !TakeBoxEdit(sender))
        return true;
    if (sender == &points) {
        StoreCount(points, Options().shape_star_pts);
    } else if (sender == &percent) {
        double value = 0;
        if (!ReadNumber(percent, value))
            return true;
        Options().shape_star_radius = value / 100;
        // The slider follows the box with the fraction dropped: 38.5 stores 0.385 and moves it to
        // 38.
        slider.SetPos(static_cast<int>(value));
    } else if (sender == &slider) {
        OnSliderMoved(slider.GetPos());
        // Leaves here because OnSliderMoved has already rebuilt the preview; going on would do it
        // twice.
        return true;
    } else {
        return false;
    }
    ApplyToCurrentTool();
    return true;
}

// --- spiral ---------------------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolShapeSpiral::Template()
{
    return Strip({Label("Turns:"), Edit(Turns).Chars(6), Spacing(12), Label("Divergence:"), Edit(Divergence).Chars(6),
                  Spacing(12), Label("Inner Radius:"), Measure(InnerRadius).Chars(9), Spacing(12),
                  CheckBox(Clockwise, "Clockwise")});
}

bool CQN_VeskFooterSectionUI_ToolShapeSpiral::AttachControls()
{
    return Bind(turns, Turns) && Bind(divergence, Divergence) && Bind(innerRadius, InnerRadius) &&
           Bind(clockwise, Clockwise);
}

bool CQN_VeskFooterSectionUI_ToolShapeSpiral::LoadControls()
{
    PrepareBox(turns, EditInputMode::UnsignedDecimal, 1, 50, 1);
    PrepareBox(divergence, EditInputMode::UnsignedDecimal, 0.1, 100, 0.1);
    PrepareBox(innerRadius, EditInputMode::UnsignedDecimal, 0, 100, 0.1);
    innerRadius.precision = 3; // a step keeps the three decimals the box shows
    // Fills the boxes as part of loading, after their kinds are set; without a document
    // UpdateControls leaves them as they are.
    UpdateControls();
    return true;
}

void CQN_VeskFooterSectionUI_ToolShapeSpiral::UpdateControls()
{
    // The length unit comes from the document, so with none open nothing is shown and the unit
    // keeps its last factor.
    if (Host().GetCurrentDocument() == nullptr)
        return;
    const CQN_VeskAppOptions& options = Options();
    turns.SetDouble(options.SpiralTurns, 0, 2, true);
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    ShowLength(innerRadius, options.SpiralInnerRadius, unit, 3);
    divergence.SetDouble(options.SpiralDivergence, 0, 2, true);
    clockwise.SetCheck(options.SpiralClockwise);
}

bool CQN_VeskFooterSectionUI_ToolShapeSpiral::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != Clockwise)
        return false;
    Options().SpiralClockwise = clockwise.IsChecked();
    ApplyToCurrentTool();
    return true;
}

bool CQN_VeskFooterSectionUI_ToolShapeSpiral::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    CQN_VeskAppOptions& options = Options();
    if ((sender == &turns || sender == &divergence || sender == &innerRadius) && !TakeBoxEdit(sender))
        return true;
    double value = 0;
    if (sender == &turns) {
        if (!ReadNumber(turns, value))
            return true;
        // Zero turns are refused: the box shows the stored number again and the preview is not
        // rebuilt. Divergence follows the same rule.
        if (value > 0) {
            options.SpiralTurns = value;
            ApplyToCurrentTool();
        } else {
            turns.SetDouble(options.SpiralTurns, 0, 2, true);
        }
    } else if (sender == &divergence) {
        if (!ReadNumber(divergence, value))
            return true;
        if (value > 0) {
            options.SpiralDivergence = value;
            ApplyToCurrentTool();
        } else {
            divergence.SetDouble(options.SpiralDivergence, 0, 3, true);
        }
    } else if (sender == &innerRadius) {
        if (!ReadNumber(innerRadius, value))
            return true;
        // Zero is allowed here, unlike for turns and divergence. The sign can be tested on the
        // unconverted number because the unit factor is positive; 50.8 in a millimetre document
        // then stores 2 inches.
        if (value >= 0) {
            options.SpiralInnerRadius = value / unit.factor;
            ApplyToCurrentTool();
        } else {
            innerRadius.SetDouble(options.SpiralInnerRadius * unit.factor, 0, 3, true);
        }
    } else {
        return false;
    }
    return true;
}

// --- stencil bridge ------------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolStencilBridge::Template()
{
    return Strip({Label("Stencil bridge size:"), Measure(Size).Chars(9), CheckBox(Negative, "Negative").Hidden()});
}

bool CQN_VeskFooterSectionUI_ToolStencilBridge::AttachControls()
{
    const bool bound = Bind(size, Size) && Bind(negative, Negative);
    // The check box is bound but kept hidden, so UpdateControls can still set it and OnCommand
    // still knows its id. The bind result is saved first so that hiding comes after binding.
    negative.Show(false);
    return bound;
}

bool CQN_VeskFooterSectionUI_ToolStencilBridge::LoadControls()
{
    // The minus sign matters here: OnControlNotify stores negative sizes too.
    PrepareBox(size, EditInputMode::SignedDecimal, 0.1, 99999, 0.25);
    size.precision = 3; // a step keeps the three decimals the box shows
    return true;
}

void CQN_VeskFooterSectionUI_ToolStencilBridge::UpdateControls()
{
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    ShowLength(size, Options().stencil_width, unit, 3);
    negative.SetCheck(Options().stencil_neg);
}

bool CQN_VeskFooterSectionUI_ToolStencilBridge::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != Negative)
        return false;
    Options().stencil_neg = negative.IsChecked();
    return true;
}

bool CQN_VeskFooterSectionUI_ToolStencilBridge::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &size)
        return false;
    if (!TakeBoxEdit(sender))
        return true;
    // Any size is taken: a bridge of nothing cuts nothing, and a negative
    // one cuts a bridge as wide as its size.
    double value = 0;
    // In a millimetre document 12.7 is stored as 0.5 inch and -12.7 as -0.5.
    if (ReadNumber(size, value))
        Options().stencil_width = value / unit.factor;
    // Runs for unreadable input as well, which brings the stored size back into the box.
    size.SetDouble(Options().stencil_width * unit.factor, 0, 3, true);
    return true;
}

// --- arrow shape -------------------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolShapeArrow::Template()
{
    // Head length and tail width each pair a box with a unit list; the head width has no list and
    // is handled as a length throughout.
    return Strip({CheckBox(FixedHeadWidth, "Fixed Head Width"), Measure(HeadWidth).Chars(9).Name("Head width"),
                  Spacing(12), Label("Head Length:"), Measure(HeadLength).Chars(9),
                  DropDown(HeadLengthUnit).Chars(11).Name("Head length unit"), Spacing(12), Label("Tail Width:"),
                  Measure(TailWidth).Chars(9), DropDown(TailWidthUnit).Chars(11).Name("Tail width unit")});
}

bool CQN_VeskFooterSectionUI_ToolShapeArrow::AttachControls()
{
    return Bind(fixedHeadWidth, FixedHeadWidth) && Bind(headWidth, HeadWidth) && Bind(headLength, HeadLength) &&
           Bind(headLengthUnit, HeadLengthUnit) && Bind(tailWidth, TailWidth) && Bind(tailWidthUnit, TailWidthUnit);
}

bool CQN_VeskFooterSectionUI_ToolShapeArrow::LoadControls()
{
    for (CQN_ControlEditBoxMeasure* box : {&headWidth, &headLength, &tailWidth})
        PrepareBox(*box, EditInputMode::UnsignedDecimal, 1, 100, 1);
    // The row index is the stored mode: 0 a length in document units, 1 a percentage.
    for (CQN_ControlDropList* list : {&headLengthUnit, &tailWidthUnit}) {
        list->ResetContent();
        list->AddString(BarsText(688, "Dimensions"));
        list->AddString(BarsText(687, "Percentage"));
    }
    return true;
}

void CQN_VeskFooterSectionUI_ToolShapeArrow::UpdateControls()
{
    const CQN_VeskAppOptions& options = Options();
    // Refreshed first, since the unit labels and the length conversions below use it.
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    headWidth.SetUnit(unit.unit, false);
    headLength.SetUnit(options.ArrowHeadLengthMode == 1 ? MeasureUnit::Percent : unit.unit, false);
    tailWidth.SetUnit(options.ArrowTailWidthMode == 1 ? MeasureUnit::Percent : unit.unit, false);
    fixedHeadWidth.SetCheck(options.ArrowFixedHeadWidth);
    // The box shows only while the fixed width is on; its number is loaded even when hidden, so
    // that turning the check box on needs no reload.
    headWidth.Show(options.ArrowFixedHeadWidth);
    headWidth.SetDouble(options.ArrowHeadWidth * unit.factor, 0, 2, true);
    headLengthUnit.SetCurSel(options.ArrowHeadLengthMode);
    // Length and percentage are separate options, and the mode picks which of the two is shown.
    // Only the length is multiplied by the unit factor: 0.5 inch shows as 12.7 in a millimetre
    // document, a percentage of 50 as 50.
    headLength.SetDouble(options.ArrowHeadLengthMode == 1 ? options.ArrowHeadLengthPercent
                                                          : options.ArrowHeadLength * unit.factor,
                         0, 2, true);
    tailWidthUnit.SetCurSel(options.ArrowTailWidthMode);
    tailWidth.SetDouble(options.ArrowTailWidthMode == 1 ? options.ArrowTailWidthPercent
                                                        : options.ArrowTailWidth * unit.factor,
                        0, 2, true);
}

// The mode is a reference into the options and is written here; the percentage and the length are
// the stored values and are only shown. Nothing is converted between the two: going from length to
// percentage and back brings up the same length as before.
void CQN_VeskFooterSectionUI_ToolShapeArrow::OnModeChanged(CQN_ControlDropList& list, CQN_ControlEditBoxMeasure& box,
                                                           std::int32_t& mode, double percent, double inches)
{
    const int index = list.GetCurSel();
    if (index < 0 || index == mode)
        return;
    mode = index;
    if (index == 1) {
        box.SetUnit(MeasureUnit::Percent, false);
        box.SetDouble(percent, 0, 2, true);
    } else {
        unit.FromDocumentUnit(Host().GetDocumentUnits());
        box.SetUnit(unit.unit, false);
        box.SetDouble(inches * unit.factor, 0, 2, true);
    }
    ApplyToCurrentTool();
}

bool CQN_VeskFooterSectionUI_ToolShapeArrow::OnCommand(int id, const CQN_CommandInfo& info)
{
    CQN_VeskAppOptions& options = Options();
    switch (id) {
    case FixedHeadWidth:
        options.ArrowFixedHeadWidth = fixedHeadWidth.IsChecked();
        headWidth.Show(options.ArrowFixedHeadWidth);
        return true;
    case HeadLengthUnit:
        if (info.code == CommandCode::SelectionChanged)
            OnModeChanged(headLengthUnit, headLength, options.ArrowHeadLengthMode, options.ArrowHeadLengthPercent,
                          options.ArrowHeadLength);
        return true;
    case TailWidthUnit:
        if (info.code == CommandCode::SelectionChanged)
            OnModeChanged(tailWidthUnit, tailWidth, options.ArrowTailWidthMode, options.ArrowTailWidthPercent,
                          options.ArrowTailWidth);
        return true;
    default: return false;
    }
}

bool CQN_VeskFooterSectionUI_ToolShapeArrow::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    CQN_VeskAppOptions& options = Options();
    // A percentage stays within 0.01 to 100; the box keeps what was typed.
    auto percentOf = [](double value) { return std::clamp(value, 0.01, 100.0); };
    if ((sender == &headWidth || sender == &headLength || sender == &tailWidth) && !TakeBoxEdit(sender))
        return true;
    double value = 0;
    if (sender == &headWidth) {
        if (!ReadNumber(headWidth, value))
            return true;
        options.ArrowHeadWidth = value / unit.factor;
    } else if (sender == &headLength) {
        if (!ReadNumber(headLength, value))
            return true;
        // The mode decides which option a typed number goes to; the other keeps its value. In
        // percentage mode 250 is stored as 100 and 0 as 0.01; in length mode 25.4 in a millimetre
        // document is stored as 1 inch.
        if (options.ArrowHeadLengthMode == 1)
            options.ArrowHeadLengthPercent = percentOf(value);
        else
            options.ArrowHeadLength = value / unit.factor;
    } else if (sender == &tailWidth) {
        if (!ReadNumber(tailWidth, value))
            return true;
        if (options.ArrowTailWidthMode == 1)
            options.ArrowTailWidthPercent = percentOf(value);
        else
            options.ArrowTailWidth = value / unit.factor;
    } else {
        return false;
    }
    // Shared by the three boxes; unreadable input has returned earlier, so the preview is rebuilt
    // only after a value was stored.
    ApplyToCurrentTool();
    return true;
}
