// The Preferences dialog with its General and Edit tabs.
#include "app/dialogs/OptionsDialog.h"

#include "app/dialogs/OptionChecks.h"

#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <initializer_list>

namespace {

/// The SVG DPI rows, in the order of the `svg_dpi` index.
constexpr const char* kSvgDpiRows[] = {"72 (Adobe Illustrator)", "90 (Inkscape)", "96 (Corel Draw/ScanNCut)", "100",
                                       "300 (Corel Draw)"};

// Upper bound on the decimals shown in the length and angle boxes. At three places a length of
// 0.123456 shows as 0.123, which is why the Edit tab keeps the loaded number beside its text.
constexpr int kPrecision = 3;

} // namespace

// --- General -----------------------------------------------------------------------

Layout CQN_VeskOptionsGeneralPane::Template()
{
    return Column({
        Form({{"SVG DPI:", DropDown(SvgDpi).Chars(24)}}),
        CheckBox(RememberMatSize, "Remember last mat size"),
        CheckBox(AutoScaleMat, "Auto scale mat to fit window"),
        CheckBox(KeepMatVisible, "Keep mat visible while cutting"),
        CheckBox(AutoPropTabs, "Automatically switch Property tabs based on current selection"),
        CheckBox(WarnFonts, "Warn me about too many fonts installed"),
        CheckBox(EmbedImages, "Embed images in project files"),
        CheckBox(FontMenuSample, "Show font menu sample").Hidden(),
        CheckBox(FullFontScan, "Use full font scan"),
        CheckBox(DisablePreview, "Disable open file preview"),
        // The image importer of this platform has no such part to turn off.
        CheckBox(DisableQuicktime, "Disable Quicktime for Importing Images").Hidden(),
        CheckBox(ShowHints, "Show Hints").Hidden(),
        Stretch(),
    });
}

// Binds each box member to its template item. ShowHints is in the template, but the pane has no
// member for it, so it is not bound here and no option is read from it.
bool CQN_VeskOptionsGeneralPane::AttachControls()
{
    Bind(svgDpi, SvgDpi);
    // The braced list is a temporary that lives until the loop ends, so the structured bindings
    // stay valid in the body. A new check box needs a pair here as well as a row in
    // kGeneralChecks.
    for (const auto& [box, item] : std::initializer_list<std::pair<CQN_ControlCheckBox*, Item>>{
             {&rememberMatSize, RememberMatSize}, {&autoScaleMat, AutoScaleMat}, {&keepMatVisible, KeepMatVisible},
             {&autoPropTabs, AutoPropTabs}, {&warnFonts, WarnFonts}, {&embedImages, EmbedImages},
             {&fontMenuSample, FontMenuSample}, {&fullFontScan, FullFontScan}, {&disablePreview, DisablePreview},
             {&disableQuicktime, DisableQuicktime}})
        Bind(*box, item);
    return true;
}

// Fills the resolution list. A row's position is what gets stored in `svg_dpi`, so reordering
// kSvgDpiRows would change the meaning of records already saved.
bool CQN_VeskOptionsGeneralPane::LoadControls()
{
    // Emptied first, so that a second call does not list the rows twice and push indices past the
    // table.
    svgDpi.ResetContent();
    for (const char* row : kSvgDpiRows)
        svgDpi.AddString(CQN_WideString(row));
    return true;
}

// The controls have to be bound before rows can be added to the list. Values are not shown here;
// the owning dialog calls LoadFrom once both panes exist.
bool CQN_VeskOptionsGeneralPane::OnInitDialog()
{
    AttachControls();
    LoadControls();
    return true;
}

// Goes back to the live record, so ticks that were not yet saved are lost.
void CQN_VeskOptionsGeneralPane::UpdateControls() { LoadFrom(owner_.Options()); }

namespace {

using General = CQN_VeskOptionsGeneralPane;
using Options = CQN_VeskAppOptions;
// One table serves both loading and saving, so a box listed here cannot be shown without also
// being written back. The hidden boxes are listed too: they receive the record's value and return
// it unchanged. Note that fullFontScan goes with `old_font_scan`.
constexpr OptionCheck<General> kGeneralChecks[] = {
    {&General::rememberMatSize, &Options::remember_last_mat_size},
    {&General::autoScaleMat, &Options::auto_scale_mat_to_fit_window},
    {&General::keepMatVisible, &Options::keep_mat_visible},
    {&General::autoPropTabs, &Options::auto_prop_tabs},
    {&General::warnFonts, &Options::warn_too_many_fonts},
    {&General::embedImages, &Options::embed_image_vskf},
    {&General::fontMenuSample, &Options::show_font_menu_sample},
    {&General::fullFontScan, &Options::old_font_scan},
    {&General::disablePreview, &Options::disable_open_preview},
    {&General::disableQuicktime, &Options::disable_quicktime},
};

} // namespace

void CQN_VeskOptionsGeneralPane::LoadFrom(const CQN_VeskAppOptions& o)
{
    // The dialog type is spelled out because template deduction does not turn a plain array into a
    // span.
    ShowOptionChecks<CQN_VeskOptionsGeneralPane>(*this, kGeneralChecks, o);
    // The index selects the row directly: a stored 2 shows "96 (Corel Draw/ScanNCut)".
    svgDpi.SetCurSel(o.svg_dpi);
}

// Writes only this tab's fields. The rest of the record keeps what it held, so the two panes can
// save into the same record in either order.
void CQN_VeskOptionsGeneralPane::SaveTo(CQN_VeskAppOptions& o) const
{
    TakeOptionChecks<CQN_VeskOptionsGeneralPane>(*this, kGeneralChecks, o);
    o.svg_dpi = svgDpi.GetCurSel(); // -1 without a row reads as 72
}

bool CQN_VeskOptionsGeneralPane::SaveControls()
{
    // This is the point where the live record changes; until then edits exist only in the
    // controls.
    SaveTo(owner_.Options());
    return true;
}

// --- Edit ---------------------------------------------------------------------------

Layout CQN_VeskOptionsEditPane::Template()
{
    // One form, so that every box stands in one column; a check box spans
    // the label's column and the box's.
    return Column({
        Form({
            {"Constrain Angle:", Edit(ConstrainAngle).Chars(10)},
            {"Nudge:", Measure(Nudge).Chars(10)},
            {"Arrow Key Increment:", Measure(ArrowKeyIncrement).Chars(10)},
            {"", CheckBox(KeepOnMat, "Keep objects on mat when dragging")},
            {"", CheckBox(KeepProportions, "Keep Proportions as default")},
            {"", CheckBox(FreeTransformFree, "Do not keep proportions on Free Transform")},
            {"", CheckBox(DefaultShadowing, "Default Shadowing").Hidden()},
            {"Default Shadow Size:", Measure(ShadowSize).Chars(10)},
            {"", CheckBox(AutoSimplify, "Automatically Simplify Shapes")},
            {"Simplify Threshold:", Edit(SimplifyThreshold).Chars(10)},
            {"", CheckBox(FillClosedOnly, "Never fill open paths")},
        }),
        Stretch(),
    });
}

// Binds the Edit tab's boxes. The list holds base class pointers because it mixes check boxes,
// plain edit boxes and length boxes.
bool CQN_VeskOptionsEditPane::AttachControls()
{
    for (const auto& [box, item] : std::initializer_list<std::pair<CQN_Control*, Item>>{
             {&keepOnMat, KeepOnMat}, {&keepProportions, KeepProportions}, {&freeTransformFree, FreeTransformFree},
             {&angle, ConstrainAngle}, {&nudge, Nudge}, {&arrowKeys, ArrowKeyIncrement},
             {&defaultShadowing, DefaultShadowing}, {&shadowSize, ShadowSize}, {&autoSimplify, AutoSimplify},
             {&threshold, SimplifyThreshold}, {&fillClosedOnly, FillClosedOnly}})
        Bind(*box, item);
    return true;
}

// Sets up the boxes' behaviour, not their values. It runs after AttachControls, and the ranges
// given to the length boxes are for inches until ApplyUnits replaces them with those of the
// document's unit.
bool CQN_VeskOptionsEditPane::LoadControls()
{
    defaultShadowing.Show(false);
    angle.AddSpinArrows(0, 360, 5);
    // The casts give the list a single element type; without them the measure box pointers would
    // deduce a list of another type that does not convert to the loop variable.
    for (CQN_ControlEditBox* box : {static_cast<CQN_ControlEditBox*>(&nudge), static_cast<CQN_ControlEditBox*>(&arrowKeys),
                                    static_cast<CQN_ControlEditBox*>(&shadowSize)})
        box->AddSpinArrows(0, 20, 0.1);
    // The simplify threshold is left out: it is a whole number, read with TryGetInt, and needs
    // neither decimal input nor reformatting.
    for (CQN_ControlEditBox* box : {&angle, static_cast<CQN_ControlEditBox*>(&nudge),
                                    static_cast<CQN_ControlEditBox*>(&arrowKeys), static_cast<CQN_ControlEditBox*>(&shadowSize)}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->keyFlags = 0xFF;
        box->enterHandler = true;
        // The boxes are members of this pane, so the captured pointer stays valid as long as they
        // do. The angle box reports here as well, but OnControlNotify passes over it because it is
        // not a length.
        box->valueEvent.Connect([this](CQN_ControlEditBox* changed) { OnControlNotify(0, changed); });
    }
    return true;
}

bool CQN_VeskOptionsEditPane::OnInitDialog()
{
    AttachControls();
    LoadControls();
    return true;
}

// Rewrites a length box after its value changed, so that the text takes the box's unit and at most
// three decimals. Text that does not parse is left as typed. It returns false in every case,
// including when a box was rewritten.
bool CQN_VeskOptionsEditPane::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    for (CQN_ControlEditBoxMeasure* box : {&nudge, &arrowKeys, &shadowSize}) {
        double value = 0;
        if (sender == box && box->TryGetDouble(value))
            box->SetDouble(value, 0, kPrecision, true); // shown again in the box's own unit
    }
    return false;
}

// Sets the factor between stored inches and shown lengths, and gives the three length boxes
// matching steps and limits. It does not convert text already in the boxes, so ShowLength has to
// follow for each of them.
void CQN_VeskOptionsEditPane::ApplyUnits(MatUnits unit)
{
    struct UnitRow
    {
        double factor;
        MeasureUnit measure;
        double step, maximum;
        int intStep, intMaximum;
    };
    // The inch row is the starting value and also serves a unit that no case names. The
    // whole-number step is 0 where the real step is 0.1, since the fraction has no integer form.
    UnitRow row{1.0, MeasureUnit::Inch, 0.1, 20.0, 0, 20};
    switch (unit) {
    case MatUnits::Inch: break;
    // Limits are counted in the shown unit and are not the inch limits converted: 200 here is 200
    // mm, about 7.87 inches.
    case MatUnits::Millimetre: row = {25.4, MeasureUnit::Mm, 1.0, 200.0, 1, 200}; break;
    case MatUnits::Centimetre: row = {2.54, MeasureUnit::Cm, 0.1, 200.0, 0, 200}; break;
    }
    factor_ = row.factor;
    for (CQN_ControlEditBoxMeasure* box : {&nudge, &arrowKeys, &shadowSize}) {
        // The unit changes before the limits, and all three boxes get the same row, so one factor_
        // is enough to read any of them back.
        box->SetUnit(row.measure, true);
        box->step = row.step;
        box->minimum = 0;
        box->maximum = row.maximum;
        box->intStep = row.intStep;
        box->intMinimum = 0;
        box->intMaximum = row.intMaximum;
    }
}

void CQN_VeskOptionsEditPane::UpdateControls() { LoadFrom(owner_.Options()); }

// Fills the tab from the given record, which may be the live one or a record of defaults.
void CQN_VeskOptionsEditPane::LoadFrom(const CQN_VeskAppOptions& o)
{
    // The unit comes from the live record even when defaults are being shown, so Restore Defaults
    // does not switch the boxes to another unit. It has to come first because ShowLength
    // multiplies by factor_.
    ApplyUnits(owner_.Options().document_units);
    keepOnMat.SetCheck(o.keep_drag_objects_on_mat);
    keepProportions.SetCheck(o.keep_proportions_by_default);
    // The box says the opposite of the field: it is ticked when proportions are not kept. SaveTo
    // inverts it again, and the two must stay in step.
    freeTransformFree.SetCheck(!o.keep_proportions_free_transform);
    defaultShadowing.SetCheck(o.default_shadowing);
    ShowLength(shadowSize, loadedShadowSize_, o.default_shadow_size);
    ShowLength(nudge, loadedNudge_, o.nudge_increment);
    ShowLength(arrowKeys, loadedArrowKeys_, o.arrow_key_increment);
    angle.SetDouble(o.angle_constrain, 0, kPrecision, true);
    autoSimplify.SetCheck(o.auto_simplify);
    threshold.SetInt(o.auto_simplify_thresh, true);
    fillClosedOnly.SetCheck(o.fill_closed_only);
}

// Shows inches in the box's unit and remembers both the exact number and the text that resulted.
// With millimetres, 0.1 inches is shown as 2.54.
void CQN_VeskOptionsEditPane::ShowLength(CQN_ControlEditBoxMeasure& box, LoadedLength& loaded, double inches)
{
    box.SetDouble(inches * factor_, 0, kPrecision, true);
    // The text is read back from the box rather than formatted here, so the later comparison uses
    // exactly what the box produced.
    loaded.inches = inches;
    (void)box.GetText(loaded.text);
}

// Turns a box back into inches. Unchanged text returns the loaded number, so opening the dialog
// and pressing OK does not round it: 0.123456 shown as 0.123 stays 0.123456. Changed text is
// divided by the factor, so 5 typed in millimetres gives 5 / 25.4, about 0.19685. Text that is
// neither leaves `inches` as it was.
void CQN_VeskOptionsEditPane::ReadLength(const CQN_ControlEditBoxMeasure& box, const LoadedLength& loaded,
                                         double factor, double& inches)
{
    CQN_WideString text;
    (void)box.GetText(text);
    double value = 0;
    if (text == loaded.text)
        inches = loaded.inches;
    else if (box.TryGetDouble(value))
        inches = value / factor;
}

void CQN_VeskOptionsEditPane::SaveTo(CQN_VeskAppOptions& o) const
{
    o.keep_drag_objects_on_mat = keepOnMat.IsChecked();
    o.keep_proportions_by_default = keepProportions.IsChecked();
    o.default_shadowing = false; // the hidden switch is always turned off
    o.keep_proportions_free_transform = !freeTransformFree.IsChecked();
    ReadLength(shadowSize, loadedShadowSize_, factor_, o.default_shadow_size);
    ReadLength(nudge, loadedNudge_, factor_, o.nudge_increment);
    ReadLength(arrowKeys, loadedArrowKeys_, factor_, o.arrow_key_increment);
    double value = 0;
    // An angle that cannot be read keeps the record's old one.
    if (angle.TryGetDouble(value))
        o.angle_constrain = value;
    o.auto_simplify = autoSimplify.IsChecked();
    int threshold_value = 0;
    // Unlike the angle and the lengths, a threshold that cannot be read is stored as 0 and does
    // not keep its old value.
    o.auto_simplify_thresh = threshold.TryGetInt(threshold_value) ? threshold_value : 0;
    o.fill_closed_only = fillClosedOnly.IsChecked();
}

bool CQN_VeskOptionsEditPane::SaveControls()
{
    SaveTo(owner_.Options());
    return true;
}

// --- the dialog ------------------------------------------------------------------------

Layout CQN_VeskOptionsDialog::Template()
{
    // The tab control starts without pages; OnInitDialog adds the panes to it.
    return Window("Preferences", Column({
                                     Tabs(Tab, {}).Grow(1),
                                     Buttons({Button(RestoreDefaults, "Restore Defaults"),
                                              Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")}),
                                 }));
}

// The panes have templates of their own and are created by template number, so all three must be
// registered before the dialog opens.
void CQN_VeskOptionsDialog::RegisterTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(kTemplate, &Template);
    templates.Register(CQN_VeskOptionsGeneralPane::kTemplate, &CQN_VeskOptionsGeneralPane::Template);
    templates.Register(CQN_VeskOptionsEditPane::kTemplate, &CQN_VeskOptionsEditPane::Template);
}

// The panes receive this dialog while it is still being constructed. That works because their
// constructors only store the reference; they must not call Options() there.
CQN_VeskOptionsDialog::CQN_VeskOptionsDialog(CQN_VeskAppOptions& options, int firstTab)
    : options_(options), firstTab_(firstTab), general_(std::make_unique<CQN_VeskOptionsGeneralPane>(*this)),
      edit_(std::make_unique<CQN_VeskOptionsEditPane>(*this))
{
}

CQN_VeskOptionsDialog::~CQN_VeskOptionsDialog() = default;

// Creates each pane first and adds its tab only if that succeeded. A negative result from the
// string table lookup leads to the fixed English caption. General is added before Edit, which
// gives them the indices 0 and 1 that `firstTab` refers to.
bool CQN_VeskOptionsDialog::OnInitDialog()
{
    Bind(tab, Tab);
    // The captions come from the string tables; English stands in when they are missing.
    if (general_->CreateModeless(CQN_VeskOptionsGeneralPane::kTemplate, 0) &&
        tab.AddDialogTabFromStringId(*general_, 684) < 0)
        tab.AddTab(*general_, CQN_WideString(u"General"));
    if (edit_->CreateModeless(CQN_VeskOptionsEditPane::kTemplate, 0) && tab.AddDialogTabFromStringId(*edit_, 683) < 0)
        tab.AddTab(*edit_, CQN_WideString(u"Edit"));
    tab.SelectTab(firstTab_);
    // Values come last, since the panes' boxes must be bound before LoadFrom can fill them.
    UpdateControls();
    return true;
}

void CQN_VeskOptionsDialog::UpdateControls()
{
    general_->LoadFrom(options_);
    edit_->LoadFrom(options_);
}

bool CQN_VeskOptionsDialog::SaveControls()
{
    (void)general_->SaveControls();
    (void)edit_->SaveControls();
    return true;
}

// Handles Restore Defaults alone; false for other ids leaves them, OK and Cancel included, to the
// caller.
bool CQN_VeskOptionsDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != RestoreDefaults)
        return false;
    // The message box reports through this variable. Only an explicit Yes refills the tabs.
    int answer = 0;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {}, &answer);
    ShowMessageBoxByIds(request, 218, 219);
    if (answer == static_cast<int>(MessageBoxResult::Yes)) {
        // A fresh record holds the defaults; the live record waits for OK.
        const CQN_VeskAppOptions defaults;
        // LoadFrom also replaces the remembered lengths, so pressing OK afterwards stores the
        // exact defaults and not their rounded text.
        general_->LoadFrom(defaults);
        edit_->LoadFrom(defaults);
    }
    return true;
}
