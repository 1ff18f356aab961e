// The export options dialogs of vector and picture exports.
#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "formats/image/ImageRender.h"
#include "foundation/files/AppFolders.h"
#include "options/AppOptions.h"
#include "options/ConfigFile.h"
#include "ui/core/DialogTemplates.h"

#include <array>

namespace {

// The values behind both resolution lists: a row's index in the list is its index here. Entries
// can be added only together with a name at the same place in `kVectorDpiNames`. The picture
// dialog builds its row texts from these numbers and needs no second table.
constexpr std::array<int, 7> kDpis{72, 90, 96, 150, 172, 300, 600};
// Row texts of the vector dialog, matched to `kDpis` by position alone. Row 5 shows "300 DPI" and
// stands for `kDpis[5]`, which is 300. A changed order in just one of the two arrays would export
// at another resolution than the one shown.
constexpr std::array<const char*, 7> kVectorDpiNames{"72 DPI (Adobe Illustrator)",
                                                     "90 DPI (Inkscape)",
                                                     "96 DPI (CorelDraw/ScanNCut)",
                                                     "150 DPI",
                                                     "172 DPI",
                                                     "300 DPI",
                                                     "600 DPI"};

/// The unit list of the vector exports, in the order shown, with the
/// exporter's unit code of each row.
struct ExportUnitRow
{
    // The text the list shows; the rows are added in array order, so a list index is also an index
    // into `kUnitRows`.
    const char* name;
    ExportUnits units;
};
// The row number is not the stored value. `OnInitDialog` searches for the row that holds the
// setting's code and `SaveControls` translates back through `units`, so the rows can be reordered
// without changing what is stored. The fallback row number in `OnInitDialog` has to follow such a
// change.
constexpr std::array<ExportUnitRow, 4> kUnitRows{{{"cm", ExportUnits::Centimetres},
                                                  {"inch", ExportUnits::Inches},
                                                  {"mm", ExportUnits::Millimetres},
                                                  {"pixels", ExportUnits::Pixels}}};

} // namespace

// Turns a list row into dots per inch. The range test comes before the cast, because a negative
// index would become a huge unsigned one. Row 3 gives 150; a negative row or one past the end
// gives the first entry, 72.
int ExportDpiOfIndex(int index)
{
    return index >= 0 && index < static_cast<int>(kDpis.size()) ? kDpis[static_cast<std::size_t>(index)]
                                                                : kDpis[0];
}

// The reverse of `ExportDpiOfIndex`, by exact match. 300 gives row 5. A resolution that is not in
// the table, such as 200, gives row 0, so the dialog opens showing 72 and stores 72 when it is
// saved.
int ExportIndexOfDpi(int dpi)
{
    for (std::size_t i = 0; i < kDpis.size(); ++i)
        if (kDpis[i] == dpi)
            return static_cast<int>(i);
    return 0;
}

// --- vector exports ----------------------------------------------------------------------------------

Layout CQN_VeskExportImageOptionsDialog::Template()
{
    // Rows that depend on the format or the configuration start hidden, and `OnInitDialog` shows
    // those that apply. A new optional row therefore needs a matching `Show` call there, and a
    // guard of the same condition in `SaveControls`.
    return Window("Export Options",
                  Column({
                      Form({{"Resolution:", DropDown(Resolution).Chars(26).Name("Resolution")}}),
                      Row({Label(UnitsLabel, "Units:").Hidden(),
                           DropDown(Units).Chars(10).Name("Units").Hidden(), Stretch()}),
                      CheckBox(Marks, "Show Registration Marks"),
                      CheckBox(Selection, "Selection only").Hidden(),
                      CheckBox(Transparent, "Transparent background").Hidden(),
                      CheckBox(DesignSpace, "Design Space compatible").Hidden(),
                      CheckBox(VersaWorks, "VersaWorks compatible").Hidden(),
                      OkCancel(),
                  }));
}

// Binds the members to the template's items first, then fills the lists, and selects rows and sets
// checks last. A row can only be selected once its list holds it.
bool CQN_VeskExportImageOptionsDialog::OnInitDialog()
{
    Bind(resolution_, Resolution);
    Bind(marks_, Marks);
    Bind(selection_, Selection);
    Bind(transparent_, Transparent);
    Bind(designSpace_, DesignSpace);
    Bind(versaWorks_, VersaWorks);
    Bind(units_, Units);
    Bind(unitsLabel_, UnitsLabel);
    for (const char* name : kVectorDpiNames)
        resolution_.AddString(CQN_WideString(name));
    // The unit list depends on a configuration switch and not on the export format. The answer is
    // kept in a member so that `SaveControls` reads the list only if it was filled here.
    unitsOffered_ = GetAppFolders().config[std::size_t(ConfigSwitch::ExportUnits)] != 0;
    unitsLabel_.Show(unitsOffered_);
    units_.Show(unitsOffered_);
    if (unitsOffered_) {
        int current = 1; // inches, for units the list does not hold
        // Looks for the row with the setting's unit code. For millimetres the loop ends with
        // `current` at 2, the "mm" row; without a match it stays at 1.
        for (std::size_t i = 0; i < kUnitRows.size(); ++i) {
            units_.AddString(CQN_WideString(kUnitRows[i].name));
            if (static_cast<int>(kUnitRows[i].units) == settings_.units)
                current = static_cast<int>(i);
        }
        units_.SetCurSel(current);
    }
    // Each bit of `optionPages` stands for one optional row that the chosen format offers.
    // `SaveControls` tests the same bits before it reads a box.
    const std::uint32_t pages = settings_.optionPages;
    selection_.Show((pages & ExportPageSelection) != 0);
    transparent_.Show((pages & ExportPageTransparency) != 0);
    designSpace_.Show((pages & ExportPageDesignSpace) != 0);
    versaWorks_.Show((pages & ExportPageVersaWorks) != 0);
    resolution_.SetCurSel(ExportIndexOfDpi(settings_.dpi));
    // The hidden boxes are set as well. This does no harm to the settings, because the save reads
    // a box only when its row is offered.
    marks_.SetCheck(settings_.registrationMarks);
    selection_.SetCheck(settings_.selectionOnly);
    transparent_.SetCheck(settings_.transparentBackground);
    designSpace_.SetCheck(settings_.designSpaceCompatible);
    versaWorks_.SetCheck(settings_.versaWorksCompatible);
    // Puts the dialog in the state that `OnCommand` produces when the box is ticked. It has to
    // follow the selection of the stored resolution above, which would otherwise replace row 0. A
    // stored tick has no effect here when the format does not offer the row.
    if (settings_.designSpaceCompatible && (pages & ExportPageDesignSpace) != 0) {
        resolution_.SetCurSel(0); // that program reads 72 dots per inch
        resolution_.Enable(false);
    }
    return true;
}

// Ties the resolution to the compatibility box and leaves every other id unhandled. Ticking
// selects row 0, which is 72, and locks the list. Unticking only unlocks it: the row that was
// selected before does not come back.
bool CQN_VeskExportImageOptionsDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != DesignSpace)
        return false;
    if (designSpace_.IsChecked())
        resolution_.SetCurSel(0);
    resolution_.Enable(!designSpace_.IsChecked());
    return true;
}

// Writes the accepted values to `settings_` for this export and most of them also to the program's
// options, which keep them as the next defaults. Rows that were not offered leave both places
// untouched.
bool CQN_VeskExportImageOptionsDialog::SaveControls()
{
    CQN_VeskAppOptions& o = GetAppOptions();
    const std::uint32_t pages = settings_.optionPages;
    settings_.dpi = o.export_dpi = ExportDpiOfIndex(resolution_.GetCurSel());
    settings_.registrationMarks = o.export_reg_marks = marks_.IsChecked();
    if (unitsOffered_) {
        const int row = units_.GetCurSel();
        // A row outside the table, such as a negative one for no selection, keeps the unit the
        // settings already had.
        if (row >= 0 && row < static_cast<int>(kUnitRows.size()))
            settings_.units = static_cast<std::int32_t>(kUnitRows[static_cast<std::size_t>(row)].units);
    }
    // Without this guard, an export to a format that lacks the row would overwrite the choice
    // remembered for the formats that have it. The compatibility rows below are guarded for the
    // same reason.
    if ((pages & ExportPageSelection) != 0)
        settings_.selectionOnly = o.export_selection = selection_.IsChecked();
    if ((pages & ExportPageTransparency) != 0)
        settings_.transparentBackground = transparent_.IsChecked();
    if ((pages & ExportPageDesignSpace) != 0)
        settings_.designSpaceCompatible = o.export_svg_ds = designSpace_.IsChecked();
    if ((pages & ExportPageVersaWorks) != 0)
        settings_.versaWorksCompatible = o.export_pdf_vw = versaWorks_.IsChecked();
    return true;
}

// --- picture exports -----------------------------------------------------------------------------------

Layout CQN_VeskExportImageOptionsDialog4::Template()
{
    // Gives the length and opacity boxes one common width. The blur box is a plain edit box,
    // because its value carries no unit.
    const auto measure = [](Item id, const char* name) { return Measure(id).Chars(8).Name(name); };
    Layout settings =
        Group("Settings",
              Column({
                  Form({{"Resolution:", DropDown(Resolution).Chars(12).Name("Resolution")}}),
                  CheckBox(Marks, "Show Registration Marks"),
                  CheckBox(Selection, "Selection only").Hidden(),
                  Row({Label("Background:"), DropDown(Background).Grow(1).Name("Background"),
                       ColorButton(BackgroundColor).Name("Background color")}),
                  CheckBox(Crop, "Crop"),
                  Form({{"Border X:", measure(BorderX, "Border X")}, {"Y:", measure(BorderY, "Border Y")}}),
                  CheckBox(DropShadow, "Drop Shadow"),
                  CheckBox(ShadowLayers, "Apply to layers"),
                  Form({{"Color:", ColorButton(ShadowColor).Name("Shadow color")},
                        {"Offset X:", measure(OffsetX, "Shadow offset X")},
                        {"Y:", measure(OffsetY, "Shadow offset Y")},
                        {"Opacity:", measure(Opacity, "Shadow opacity")},
                        {"Blur:", Edit(Blur).Chars(8).Name("Shadow blur")}}),
              }));
    // The preview column is the part that grows; its canvas keeps at least 320 by 320.
    return Window(
        "Export Options",
        Column({
            // On a narrow screen the preview goes below the settings.
            Row({settings, Column({Canvas(Preview, "preview").MinSize(320, 320).Grow(1).Name("Preview"),
                                   Row({Button(PreviewButton, "Preview"),
                                        CheckBox(AutoPreview, "Auto Preview"), Stretch()})})
                               .Grow(1)})
                .Wrap(),
            OkCancel(),
        }));
}

// Sets up in a fixed order: bind, units and input modes, list rows, stored values, and the first
// preview at the very end. `UpdatePreview` reads all of the controls back into `settings_`, so
// running it earlier would replace stored settings with the contents of controls not yet filled.
bool CQN_VeskExportImageOptionsDialog4::OnInitDialog()
{
    Bind(resolution_, Resolution);
    Bind(marks_, Marks);
    Bind(selection_, Selection);
    Bind(background_, Background);
    Bind(backgroundColor_, BackgroundColor);
    Bind(crop_, Crop);
    Bind(borderX_, BorderX);
    Bind(borderY_, BorderY);
    Bind(dropShadow_, DropShadow);
    Bind(shadowLayers_, ShadowLayers);
    Bind(shadowColor_, ShadowColor);
    Bind(offsetX_, OffsetX);
    Bind(offsetY_, OffsetY);
    Bind(opacity_, Opacity);
    Bind(blur_, Blur);
    Bind(autoPreviewBox_, AutoPreview);
    Bind(preview_, Preview);

    // The length boxes speak the document's unit.
    const CQN_VeskDocument* document = window_.GetCurrentDocument();
    // Without an open document the boxes show inches, which is also the unit the settings are kept
    // in.
    const DocumentUnit unit = document != nullptr ? document->units : DocumentUnit::Inch;
    // Units per inch. `ShowLength` multiplies by it and `ReadLength` divides: half an inch shows
    // as 12.7 in a millimetre document, and 12.7 typed there is stored as 0.5. It has to agree
    // with `unit_` below, or the number and its unit would contradict each other.
    unitFactor_ = unit == DocumentUnit::Millimetre ? 25.4 : unit == DocumentUnit::Centimetre ? 2.54 : 1.0;
    unit_ = unit == DocumentUnit::Millimetre   ? MeasureUnit::Mm
            : unit == DocumentUnit::Centimetre ? MeasureUnit::Cm
                                               : MeasureUnit::Inch;
    for (CQN_ControlEditBoxMeasure* box : {&borderX_, &borderY_, &offsetX_, &offsetY_})
        box->SetUnit(unit_, false);
    // Without a number kind the spin arrows would not step.
    for (CQN_ControlEditBox* box :
         std::initializer_list<CQN_ControlEditBox*>{&borderX_, &borderY_, &opacity_, &blur_})
        box->SetInputMode(EditInputMode::UnsignedDecimal);
    // Offsets need the signed kind, since a shadow may fall to either side; the borders, opacity
    // and blur are not negative.
    offsetX_.SetInputMode(EditInputMode::SignedDecimal);
    offsetY_.SetInputMode(EditInputMode::SignedDecimal);
    // A spin step is taken and previewed at once, as a box that is left.
    for (CQN_ControlEditBox* box : std::initializer_list<CQN_ControlEditBox*>{&borderX_, &borderY_, &offsetX_,
                                                                              &offsetY_, &opacity_, &blur_})
        box->valueEvent.Connect([this](CQN_ControlEditBox* stepped) { (void)OnControlNotify(0, stepped); });
    // The limits and steps are plain numbers in the box's own unit, not converted from inches. One
    // step of a border is 0.5 mm in a millimetre document and 0.5 inch in an inch document.
    borderX_.AddSpinArrows(0, 100, 0.5);
    borderY_.AddSpinArrows(0, 100, 0.5);
    offsetX_.AddSpinArrows(-100, 100, 0.1);
    offsetY_.AddSpinArrows(-100, 100, 0.1);
    // The lengths show three decimals, and a step keeps them.
    for (CQN_ControlEditBoxMeasure* box : {&borderX_, &borderY_, &offsetX_, &offsetY_})
        box->precision = 3;
    opacity_.SetUnit(MeasureUnit::Percent, false);
    opacity_.AddSpinArrows(0, 100, 1);
    blur_.AddSpinArrows(0, 100, 1);

    // The same table order as in the vector dialog, so `ExportIndexOfDpi` and `ExportDpiOfIndex`
    // serve both lists.
    for (int dpi : kDpis)
        resolution_.AddString(CQN_WideString(std::to_string(dpi) + " DPI"));
    background_.AddString(CQN_WideString("Color"));
    // "Color" is always row 0 and "Transparent" is row 1, present only if the format can store it.
    // `StoreValues` relies on these positions and takes row 1 as transparent.
    const bool transparency = (settings_.optionPages & ExportPageTransparency) != 0;
    if (transparency)
        background_.AddString(CQN_WideString("Transparent"));
    selection_.Show((settings_.optionPages & ExportPageSelection) != 0);

    resolution_.SetCurSel(ExportIndexOfDpi(settings_.dpi));
    marks_.SetCheck(settings_.registrationMarks);
    selection_.SetCheck(settings_.selectionOnly);
    // A stored wish for transparency is ignored for a format without it, as row 1 would not exist
    // then.
    const bool transparent = transparency && settings_.transparentBackground;
    background_.SetCurSel(transparent ? 1 : 0);
    backgroundColor_.SetColor(settings_.background, false);
    backgroundColor_.Enable(!transparent);
    crop_.SetCheck(settings_.crop);
    // The borders have a meaning only while cropping is on; `OnCommand` repeats this when the box
    // changes.
    borderX_.Enable(settings_.crop);
    borderY_.Enable(settings_.crop);
    ShowLength(borderX_, settings_.cropBorderX);
    ShowLength(borderY_, settings_.cropBorderY);
    dropShadow_.SetCheck(settings_.dropShadow);
    shadowLayers_.SetCheck(settings_.dropShadowPerLayer);
    ShowLength(offsetX_, settings_.shadowOffsetX);
    ShowLength(offsetY_, settings_.shadowOffsetY);
    // Opacity is kept as a fraction and shown in percent: 0.4 appears as 40, and `StoreValues`
    // divides by 100 again.
    opacity_.ShowValue(settings_.shadowOpacity * 100, 0, 1);
    blur_.SetDouble(settings_.shadowBlur, 0, 1, false);
    shadowColor_.SetColor(settings_.shadowColour, false);
    UpdateShadowControls();
    // Automatic preview is on each time the dialog opens; the choice is not among the stored
    // settings.
    autoPreviewBox_.SetCheck(true);
    autoPreview_ = true;
    UpdatePreview();
    return true;
}

// The one place where a stored length becomes text, always converted from inches to the document's
// unit.
void CQN_VeskExportImageOptionsDialog4::ShowLength(CQN_ControlEditBoxMeasure& box, double inches)
{
    box.ShowValue(inches * unitFactor_, 0, 3);
}

// Takes the box's number if it parses and is not below `low`, and otherwise leaves `inches` as it
// was. `low` is compared before the conversion, so it is in the document's unit. With 25.4 typed
// in a millimetre document, `inches` becomes 1.0; with -3 in a border box it keeps its value.
void CQN_VeskExportImageOptionsDialog4::ReadLength(CQN_ControlEditBoxMeasure& box, double& inches, double low)
{
    double typed = 0;
    if (box.TryGetDouble(typed) && typed >= low)
        inches = typed / unitFactor_;
    ShowLength(box, inches); // a refused value shows the kept one again
}

// Greys out the details of a shadow that is switched off. The values stay in their boxes and come
// back into use when it is ticked again.
void CQN_VeskExportImageOptionsDialog4::UpdateShadowControls()
{
    const bool on = dropShadow_.IsChecked();
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&shadowLayers_, &offsetX_, &offsetY_,
                                                                    &opacity_, &blur_, &shadowColor_})
        control->Enable(on);
}

// Updates what depends on the changed control, then redraws if automatic preview is on. Cases that
// end in `break` change the picture and reach the redraw; those that return do not. With automatic
// preview off nothing is stored here, so the values wait for the button or for `SaveControls`.
bool CQN_VeskExportImageOptionsDialog4::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Background:
        // The colour counts only for row 0, the plain colour background.
        backgroundColor_.Enable(background_.GetCurSel() == 0);
        break;
    case Crop:
        borderX_.Enable(crop_.IsChecked());
        borderY_.Enable(crop_.IsChecked());
        break;
    case DropShadow:
        UpdateShadowControls();
        break;
    case AutoPreview:
        // Ticking the box draws nothing by itself; the next change does.
        autoPreview_ = autoPreviewBox_.IsChecked();
        return true;
    case PreviewButton:
        // The button draws whether or not automatic preview is on.
        UpdatePreview();
        return true;
    case Resolution:
    case BackgroundColor:
    case ShadowColor:
    case ShadowLayers:
    case Marks:
    case Selection:
        break;
    default:
        // An id that is not one of this dialog's own is reported as unhandled.
        return false;
    }
    if (autoPreview_)
        UpdatePreview();
    return true;
}

// Whichever box reports, all controls are read again, so a refused entry is replaced at once even
// with automatic preview off. The `valueEvent` handlers from `OnInitDialog` come through here too.
bool CQN_VeskExportImageOptionsDialog4::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // Called when a box is left and after each of its spin steps.
    if (sender == nullptr)
        return false;
    StoreValues(); // parses the box and shows what was taken
    if (autoPreview_)
        UpdatePreview();
    return true;
}

// Reads the controls into `settings_`; the preview and the save both start with it. Details of an
// option that is off are not read and keep their last accepted values. It also writes to the
// boxes, showing the value that was kept or taken.
void CQN_VeskExportImageOptionsDialog4::StoreValues()
{
    settings_.dpi = ExportDpiOfIndex(resolution_.GetCurSel());
    settings_.registrationMarks = marks_.IsChecked();
    if ((settings_.optionPages & ExportPageSelection) != 0)
        settings_.selectionOnly = selection_.IsChecked();
    // No test of `optionPages` is needed: row 1 exists only for formats that offer transparency,
    // so the result is false for the others.
    settings_.transparentBackground = background_.GetCurSel() == 1;
    if (!settings_.transparentBackground)
        settings_.background = backgroundColor_.GetColor();
    settings_.crop = crop_.IsChecked();
    if (settings_.crop) {
        ReadLength(borderX_, settings_.cropBorderX, 0);
        ReadLength(borderY_, settings_.cropBorderY, 0);
    }
    settings_.dropShadow = dropShadow_.IsChecked();
    if (!settings_.dropShadow)
        return;
    settings_.dropShadowPerLayer = shadowLayers_.IsChecked();
    // The low limit of -1e9 lets practically any negative offset through, whereas the borders
    // above stop at 0.
    ReadLength(offsetX_, settings_.shadowOffsetX, -1e9);
    ReadLength(offsetY_, settings_.shadowOffsetY, -1e9);
    double percent = 0;
    // Only 0 to 100 is accepted. 40 is stored as 0.4; 150 changes nothing, and the next line puts
    // the old percentage back in the box.
    if (opacity_.TryGetDouble(percent) && percent >= 0 && percent <= 100)
        settings_.shadowOpacity = percent / 100;
    opacity_.ShowValue(settings_.shadowOpacity * 100, 0, 1);
    double blur = 0;
    // The blur is stored as typed, without the unit factor; a negative number is refused.
    if (blur_.TryGetDouble(blur) && blur >= 0)
        settings_.shadowBlur = blur;
    blur_.SetDouble(settings_.shadowBlur, 0, 1, false);
    settings_.shadowColour = shadowColor_.GetColor();
}

// Copies `settings_` to the program's options as defaults for later exports. It reads no control,
// so `StoreValues` has to run first. Only an accepted dialog gets here; previews change
// `settings_` alone.
void CQN_VeskExportImageOptionsDialog4::RememberValues() const
{
    CQN_VeskAppOptions& o = GetAppOptions();
    o.export_dpi = settings_.dpi;
    o.export_reg_marks = settings_.registrationMarks;
    // A format without this row must not change the choice remembered for others.
    if ((settings_.optionPages & ExportPageSelection) != 0)
        o.export_selection = settings_.selectionOnly;
    o.export_bg_transparent = settings_.transparentBackground;
    if (!settings_.transparentBackground)
        o.export_bg_color = settings_.background;
    o.export_crop = settings_.crop;
    // With cropping off, the remembered borders stay for the next time it is switched on.
    if (settings_.crop) {
        o.export_crop_bx = settings_.cropBorderX;
        o.export_crop_by = settings_.cropBorderY;
    }
    o.export_drop_shadow = settings_.dropShadow;
    if (!settings_.dropShadow)
        return; // the remembered shadow stays as it was
    o.export_drop_shadow_layers = settings_.dropShadowPerLayer;
    o.export_drop_shadow_x = settings_.shadowOffsetX;
    o.export_drop_shadow_y = settings_.shadowOffsetY;
    o.export_drop_shadow_opacity = settings_.shadowOpacity;
    o.export_drop_shadow_blur = settings_.shadowBlur;
    o.export_drop_shadow_color = settings_.shadowColour;
}

// Renders the current page with the values in the dialog and shows the result. The render state
// lives only for this call. Without a page, or when rendering fails, the preview is emptied so
// that no outdated picture remains.
void CQN_VeskExportImageOptionsDialog4::UpdatePreview()
{
    StoreValues();
    CQN_VeskImageRenderState state;
    state.document = window_.GetCurrentDocument();
    state.page = window_.GetCurrentPage();
    // Defaults first, then the dialog's settings over them; the reverse order would wipe out the
    // settings.
    InitImageRenderOptions(state.options);
    ExportFileSettingsToRenderOptions(settings_, state.options);
    // Has to follow the copy of the settings, which carries the export resolution. The preview is
    // drawn at 96 whatever is selected, so choosing 600 does not make it larger or slower;
    // `settings_.dpi` keeps the choice for the export.
    state.options.dpiX = state.options.dpiY = 96;
    state.options.render = true;
    if (state.page != nullptr && RenderExportImage(state))
        preview_.ShowContext(state.context);
    else
        preview_.ClearPreview();
    // Runs on both paths, and only after the preview has been given the context, which belongs to
    // this state.
    ReleaseImageRenderState(state);
}

// Reads the controls once more, because changes made with automatic preview off may not be in
// `settings_` yet. A number that is refused does not keep the dialog open: the last accepted value
// is used.
bool CQN_VeskExportImageOptionsDialog4::SaveControls()
{
    StoreValues();
    RememberValues();
    return true;
}

// --- plot files ------------------------------------------------------------------------------------------

Layout CQN_VeskExportPltOptionsDialog::Template()
{
    return Window("Export Options",
                  Column({
                      Group("General", Form({{"Plotter Origin:", DropDown(Origin).Chars(14)},
                                             {"Plotter Units:", Edit(Units).Chars(8)},
                                             {"Curve Resolution:", DropDown(CurveResolution).Chars(14)}})),
                      Group("Pen", Form({{"Pen Width:", Edit(PenWidth).Chars(8)},
                                         {"Pen Velocity:", Edit(PenVelocity).Chars(8)}})),
                      OkCancel(),
                  }));
}

// The lists get their rows before `UpdateControls` selects in them. Their order is part of the
// stored options: corner 0 is "Top Left" and 3 is "Bottom Right", quality 0 is "Low" and 2 is
// "High".
bool CQN_VeskExportPltOptionsDialog::OnInitDialog()
{
    Bind(origin_, Origin);
    Bind(units_, Units);
    Bind(curveResolution_, CurveResolution);
    Bind(penWidth_, PenWidth);
    Bind(penVelocity_, PenVelocity);
    for (const char* corner : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"})
        origin_.AddString(CQN_WideString(corner));
    for (const char* quality : {"Low", "Normal", "High"})
        curveResolution_.AddString(CQN_WideString(quality));
    units_.SetInputMode(EditInputMode::UnsignedInteger);
    penWidth_.SetInputMode(EditInputMode::UnsignedDecimal);
    penVelocity_.SetInputMode(EditInputMode::UnsignedInteger);
    UpdateControls();
    return true;
}

// Shows `options_` in the controls; the list values are used directly as row numbers, with no
// table between.
void CQN_VeskExportPltOptionsDialog::UpdateControls()
{
    origin_.SetCurSel(options_.originCorner);
    (void)units_.SetInt(options_.plotterUnits, true);
    curveResolution_.SetCurSel(options_.curveQuality);
    (void)penWidth_.SetDouble(options_.penWidth, 0, 3, true);
    (void)penVelocity_.SetInt(options_.penVelocity, true);
}

// Each value is checked on its own, so one refused box does not hold back the others, and the
// dialog is accepted in any case.
bool CQN_VeskExportPltOptionsDialog::SaveControls()
{
    // A box that holds no number keeps the value it showed.
    int units = 0, velocity = 0;
    double width = 0;
    // Units must be above zero; a typed 0 keeps the earlier number. Pen width and velocity accept
    // any number that parses, zero included.
    if (units_.TryGetInt(units) && units > 0)
        options_.plotterUnits = units;
    if (penWidth_.TryGetDouble(width))
        options_.penWidth = width;
    if (penVelocity_.TryGetInt(velocity))
        options_.penVelocity = velocity;
    // A negative row means that nothing is selected and must not be stored as a quality; the
    // corner below is treated alike.
    if (curveResolution_.GetCurSel() >= 0)
        options_.curveQuality = curveResolution_.GetCurSel();
    if (origin_.GetCurSel() >= 0)
        options_.originCorner = origin_.GetCurSel();
    return true;
}

bool CQN_VeskExportPltOptionsDialog::OnCommand(int /*id*/, const CQN_CommandInfo& /*info*/)
{
    return false; // OK and Cancel keep their standard meaning
}

// Files each layout under the `kTemplate` number of its class, the same number that
// `RunExportOptionsDialog` hands to `RunDialog`.
void RegisterExportOptionsDialogs()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskExportPltOptionsDialog::kTemplate, &CQN_VeskExportPltOptionsDialog::Template);
    templates.Register(CQN_VeskExportImageOptionsDialog::kTemplate,
                       &CQN_VeskExportImageOptionsDialog::Template);
    templates.Register(CQN_VeskExportImageOptionsDialog4::kTemplate,
                       &CQN_VeskExportImageOptionsDialog4::Template);
}

// Picks the dialog by the option bits, runs it, and hands back the edited settings. Returns true
// only after OK; on any other result `settings` is not assigned. A format that offers just
// selection and transparency has neither compatibility bit and gets the picture dialog with the
// preview.
bool RunExportOptionsDialog(CQN_VeskWorkspaceUI& window, CQN_VeskExportFileSettings& settings)
{
    // The vector formats are those that offer a compatibility row.
    if ((settings.optionPages & (ExportPageDesignSpace | ExportPageVersaWorks)) != 0) {
        CQN_VeskExportImageOptionsDialog dialog(settings);
        if (window.RunDialog(dialog, CQN_VeskExportImageOptionsDialog::kTemplate, 0) != kIdOk)
            return false;
        settings = dialog.Settings();
        return true;
    }
    CQN_VeskExportImageOptionsDialog4 dialog(window, settings);
    if (window.RunDialog(dialog, CQN_VeskExportImageOptionsDialog4::kTemplate, 0) != kIdOk)
        return false;
    settings = dialog.Settings();
    return true;
}
