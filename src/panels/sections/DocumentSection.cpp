// The Document section: mat, orientation, units, display options, page
// colour, template and guide lines.
#include "panels/sections/DocumentSection.h"

#include <cctype>
#include <cmath>
#include <span>

// Before the document headers: their material-limit function hides the
// options record of the same name.
#include "options/InstallConfig.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/Document.h"
#include "document/mat/MatSizes.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/sections/SectionSupport.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

// The document's mat as the Mat Size menu stores it: the first dimension
// along the feed (the mat's length), the second across it.
const CQN_VeskMatPreset kMatPresets[8] = {
    {"12\" x 12\"", 0, 32796, 12000, 12000},       {"12\" x 24\"", 1, 32797, 24000, 12000},
    {"24\" x 24\"", 2, 33631, 24000, 24000},       {"8.5\" x 11\"", 3, 33199, 11000, 8500},
    {"A3 (29.7 x 42 cm)", 4, 33444, 16540, 11690}, {"A4 (21 x 29.7 cm)", 5, 33445, 11690, 8270},
    {"7.5\"x10.5\"", 6, 33678, 10500, 7500},       {"8\"x10\"", 7, 33677, 10000, 8000},
};

namespace {

using I = CQN_VeskPropertiesSectionUI4Document::Item;

/// The installation whose mats follow its two cutter models.
constexpr Edition kTwoMatEdition = Edition::Tavisk;
// Compared with the current cutter's brand in BuildMatSizeList: a match lets the cutter's model
// narrow the list to one preset, while another brand or no cutter leaves both presets on offer.
constexpr std::uint32_t kTwoMatBrand = 71;

// The one test that switches the preset list, the codes SelectCurrentMat tries and the reaction to
// a cutter change, so these three stay in step.
bool IsTwoMatInstallation() { return GetInstallConfig().edition == kTwoMatEdition; }

// Folds case for ASCII letters alone: "Mat A" equals "mat a", but two accented letters that differ
// in case stay different. SelectCurrentMat uses it to tell apart saved mats of equal size by their
// names.
bool EqualsNoCase(const CQN_WideString& a, const CQN_WideString& b)
{
    const std::u16string_view x = a.View(), y = b.View();
    // Equal lengths are settled first, so the loop can index both views by the same i.
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The bound of 128 keeps the argument within what std::tolower accepts; a larger char16_t
        // value could lie outside its domain and is compared as it stands.
        const char16_t p = x[i] < 128 ? static_cast<char16_t>(std::tolower(x[i])) : x[i];
        const char16_t q = y[i] < 128 ? static_cast<char16_t>(std::tolower(y[i])) : y[i];
        if (p != q)
            return false;
    }
    return true;
}

/// The saved mat's text in its own unit.
CQN_WideString SavedMatText(const CQN_VeskMatSizeEntry& entry, const CQN_WideString& previous)
{
    // Whole inches plus the remainder, as the stored thousandths read.
    const double first = entry.width / 1000 + (entry.width % 1000) / 1000.0;
    const double second = entry.height / 1000 + (entry.height % 1000) / 1000.0;
    // W x H, as the custom mat size dialog reads the size: second, then first.
    CQN_WideString text;
    // The stored size is in thousandths of an inch whatever the unit, so the unit decides the
    // conversion and the suffix, not the meaning of the numbers. A width of 12000 and a height of
    // 8500 in centimetres read (21.59 x 30.48 cm).
    switch (entry.unit) {
    case MatSizeUnit::Inch:
        text.Format("%s (%.2f x %.2f\")", entry.name, second, first);
        break;
    case MatSizeUnit::Centimetre:
        text.Format("%s (%.2f x %.2f cm)", entry.name, second * 2.54, first * 2.54);
        break;
    case MatSizeUnit::Millimetre:
        text.Format("%s (%.2f x %.2f mm)", entry.name, second * 25.4, first * 25.4);
        break;
    // Any other unit repeats the text passed in, which RefreshSavedMats keeps from the row before
    // and starts out empty.
    default: text = previous; break;
    }
    return text;
}

} // namespace

CQN_VeskPropertiesSectionUI4Document::CQN_VeskPropertiesSectionUI4Document(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kDocumentSectionInfo)
{
    // Registers the layout function under the number that the section's info record carries, the
    // same record the base class is built with, so the two cannot name different templates.
    GetDialogTemplates().Register(kDocumentSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4Document::~CQN_VeskPropertiesSectionUI4Document() = default;

// Describes the layout alone: texts such as the alpha value "100" and the empty template name are
// placeholders until the refresh and update steps fill them. An item used here needs its Bind line
// in BuildControls before its member can drive it.
Layout CQN_VeskPropertiesSectionUI4Document::Template()
{
    return Column({
        Form({
            {"Mat Size:", DropDown(I::MatSize).Tip(Str(247))},
            {"Orientation:", DropDown(I::Orientation).Tip(Str(248))},
            {"Units:", DropDown(I::Units).Tip(Str(249))},
        }),
        Separator(),
        // Numbers 930 and 931 of the string tables name canvas tools, so these
        // two tips are written out.
        CheckBox(I::ShowGrid, "Show Grid").Tip("Show grid lines"),
        Form({
            {"Grid Lines:", Measure(I::GridSpacing).Chars(8).Tip("Distance between each major grid line")},
            {"Subdivision:", Edit(I::Subdivision).Chars(8).Tip(Str(932))},
            {"Workspace Alpha:", Row({Slider(I::Alpha).Grow(1).Tip(Str(933)), Label(I::AlphaValue, "100").Chars(3)})},
        }),
        CheckBox(I::OutlinesOnly, "Show Outlines Only").Tip(Str(934)),
        CheckBox(I::RegMarks, "Show Reg Marks"),
        CheckBox(I::PrintMargins, "Show Print Margins"),
        Row({CheckBox(I::ShowPageColor, "Show Page Color"), Stretch(),
             ColorButton(I::PageColor).Name("Page color")}),
        Separator(),
        Row({CheckBox(I::ShowTemplate, "Show Template"), Stretch(), Button(I::SetTemplate, "Set Template")}),
        Label(I::TemplateName, ""),
        Row({CheckBox(I::ShowGuidelines, "Show Guidelines"), Stretch(), Button(I::EditGuidelines, "Edit...")}),
        Stretch(),
    })
        .Resizable(); // the section takes the width of its pane
}

// Ties the members to the template's items by id. RefreshControls and UpdateControls work through
// these members, so the binding has to come before them.
bool CQN_VeskPropertiesSectionUI4Document::BuildControls()
{
    Bind(matSize_, I::MatSize);
    Bind(orientation_, I::Orientation);
    Bind(units_, I::Units);
    Bind(showGrid_, I::ShowGrid);
    Bind(gridSpacing_, I::GridSpacing);
    Bind(subdivision_, I::Subdivision);
    Bind(alpha_, I::Alpha);
    Bind(alphaValue_, I::AlphaValue);
    Bind(outlinesOnly_, I::OutlinesOnly);
    Bind(regMarks_, I::RegMarks);
    Bind(printMargins_, I::PrintMargins);
    Bind(showPageColor_, I::ShowPageColor);
    Bind(pageColor_, I::PageColor);
    Bind(showTemplate_, I::ShowTemplate);
    Bind(setTemplate_, I::SetTemplate);
    Bind(templateName_, I::TemplateName);
    Bind(showGuidelines_, I::ShowGuidelines);
    Bind(editGuidelines_, I::EditGuidelines);
    return true;
}

// Sets up lists, input modes, ranges and handlers without looking at the document. Row 0 chosen in
// the mat and orientation lists is provisional; UpdateControls puts the document's own choice
// there. The lists are emptied before they are filled, so a second call adds no duplicate rows.
bool CQN_VeskPropertiesSectionUI4Document::RefreshControls()
{
    BuildMatSizeList();
    matSize_.SetCurSel(0);
    orientation_.ResetContent();
    // The row order carries meaning: ApplyOrientation and OnOrientationSelected read row 1 as
    // vertical, and UpdateControls uses the orientation's numeric value as the row.
    orientation_.AddString(PanelText(405, "Horizontal (Landscape)"));
    orientation_.AddString(PanelText(406, "Vertical (Portrait)"));
    orientation_.SetCurSel(0);
    units_.ResetContent();
    // Row numbers serve as unit codes: OnUnitsSelected casts the row to DocumentUnit, and SetUnits
    // takes 0, 1 and 2 as inches, millimetres and centimetres. Reordering these rows would change
    // the unit a choice stores.
    units_.AddString(CQN_WideString("Inches"));
    units_.AddString(CQN_WideString("Mm"));
    units_.AddString(CQN_WideString("Cm"));
    gridSpacing_.SetInputMode(EditInputMode::UnsignedDecimal);
    gridSpacing_.AddSpinArrows(0, 20, 1);
    subdivision_.SetInputMode(EditInputMode::UnsignedInteger);
    subdivision_.AddSpinArrows(0, 20, 1);
    // Enter applies the value as leaving the box does.
    gridSpacing_.enterHandler = true;
    subdivision_.enterHandler = true;
    // Both boxes report through OnControlNotify, which tells them apart by the sender's address
    // and ignores the code, hence the plain 0.
    gridSpacing_.valueEvent.ConnectOnly([this](CQN_ControlEditBox* box) { OnControlNotify(0, box); });
    subdivision_.valueEvent.ConnectOnly([this](CQN_ControlEditBox* box) { OnControlNotify(0, box); });
    alpha_.SetRange(0, 100);
    templateName_.SetText(CQN_WideString());
    // The Mat Template dialog belongs to the library browser: without it the
    // button stays off.
    setTemplate_.Enable(static_cast<bool>(Host().Dialogs().editMatTemplate));
    return true;
}

void CQN_VeskPropertiesSectionUI4Document::ShowGridSpacing()
{
    // The option holds inches and unitFactor_ turns them into the unit on show: a stored 0.5
    // appears as 12.7 in millimetres. SetUnits must therefore have run for the current unit first.
    gridSpacing_.SetDouble(GetAppOptions().user_grid_hdistance * unitFactor_, 0, 2, true);
}

// Loads the controls from the document, its current page and the application options. Without a
// document it returns early and the controls keep what they last showed.
void CQN_VeskPropertiesSectionUI4Document::UpdateControls()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    const CQN_VeskAppOptions& options = GetAppOptions();
    // Comes before the mat and the grid spacing are shown, as both SelectCurrentMat's custom size
    // text and ShowGridSpacing multiply by the factor set here.
    SetUnits(static_cast<int>(document->units));
    SelectCurrentMat();
    orientation_.SetCurSel(static_cast<int>(document->orientation));
    units_.SetCurSel(static_cast<int>(document->units));
    showGrid_.SetCheck(options.show_grid);
    ShowGridSpacing();
    subdivision_.SetInt(options.user_grid_hsubdivisions, true);
    gridSpacing_.Enable(options.show_grid);
    subdivision_.Enable(options.show_grid);
    // The text shows the slider's own 0..100, also for a stored value beyond.
    const int alpha = std::clamp(options.workspace_alpha_fill, 0, 100);
    // The clamped value goes to the controls and not back into the option: a stored 130 shows as
    // 100 and stays 130 until the slider is moved.
    alpha_.SetPos(alpha);
    alphaValue_.SetNumber(alpha);
    outlinesOnly_.SetCheck(options.outlines_only);
    printMargins_.SetCheck(options.doc_show_print_margins);
    regMarks_.SetCheck(options.doc_show_reg_marks);
    showPageColor_.SetCheck(options.use_mat_bg_color);
    pageColor_.Enable(options.use_mat_bg_color);
    const bool templateDialog = static_cast<bool>(Host().Dialogs().editMatTemplate);
    if (CQN_VeskPage* page = document->GetCurrentPage()) {
        pageColor_.SetColor(page->color, true);
        showTemplate_.SetCheck(page->show_template);
        // Two conditions must hold: the page shows its template, and the host offers the dialog.
        // ShowTemplate in OnCommand repeats the same test, so a change to one belongs in both.
        setTemplate_.Enable(page->show_template && templateDialog);
        RefreshTemplateName();
        showGuidelines_.SetCheck(page->show_guidelines);
        editGuidelines_.Enable(page->show_guidelines);
    } else {
        showTemplate_.SetCheck(false);
        setTemplate_.Enable(false);
        templateName_.SetText(CQN_WideString());
    }
}

// Takes the unit from the document and not from the list, so the factor, the spacing box and the
// Units list all follow a change made outside this section.
void CQN_VeskPropertiesSectionUI4Document::OnUnitsChanged()
{
    if (CQN_VeskDocument* document = Host().GetCurrentDocument()) {
        SetUnits(static_cast<int>(document->units));
        units_.SetCurSel(static_cast<int>(document->units));
    }
}

void CQN_VeskPropertiesSectionUI4Document::OnCutterChanged()
{
    // In other installations the presets do not depend on the cutter, so there is nothing to
    // rebuild.
    if (!IsTwoMatInstallation())
        return;
    BuildMatSizeList();
    // Rebuilding empties the list, and the selection with it, so the document's mat has to be
    // looked up again among the new rows.
    SelectCurrentMat();
}

void CQN_VeskPropertiesSectionUI4Document::UpdateShowGridCheck()
{
    // The grid's boxes are offered while the grid shows, as after a click here.
    const bool shown = GetAppOptions().show_grid;
    showGrid_.SetCheck(shown);
    gridSpacing_.Enable(shown);
    subdivision_.Enable(shown);
}

void CQN_VeskPropertiesSectionUI4Document::UpdateGuidelinesCheck()
{
    if (CQN_VeskPage* page = Host().GetCurrentPage()) {
        showGuidelines_.SetCheck(page->show_guidelines);
        editGuidelines_.Enable(page->show_guidelines);
    }
}

// The colour is taken from the page, but whether the button can be used depends on an application
// option, so the enabling step runs even without a page.
void CQN_VeskPropertiesSectionUI4Document::UpdatePageColorButton()
{
    if (CQN_VeskPage* page = Host().GetCurrentPage())
        pageColor_.SetColor(page->color, true);
    pageColor_.Enable(GetAppOptions().use_mat_bg_color);
}

void CQN_VeskPropertiesSectionUI4Document::RefreshTemplateName()
{
    CQN_VeskPage* page = Host().GetCurrentPage();
    const CQN_VeskObject* templateObject = page != nullptr ? page->GetCanvas() : nullptr;
    // No page and a page without a template object both end in an empty name, which clears the
    // name of a template shown earlier.
    templateName_.SetText(templateObject != nullptr ? templateObject->name : CQN_WideString());
}

// --- the Mat Size list --------------------------------------------------------------------

int CQN_VeskPropertiesSectionUI4Document::GetPresetCode(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < presetCodes_.size() ? presetCodes_[static_cast<std::size_t>(index)]
                                                                              : 0;
}

// The reverse of GetPresetCode. The presets are the first rows of the list, so the position found
// is also the row to select: with codes {6, 7}, code 7 gives row 1. The result is -1 when the list
// does not offer the preset.
int CQN_VeskPropertiesSectionUI4Document::FindPresetIndex(int code) const
{
    for (std::size_t i = 0; i < presetCodes_.size(); ++i)
        if (presetCodes_[i] == code)
            return static_cast<int>(i);
    return -1;
}

// Lays the list out as presets, separator, saved mats and the custom size row. OnMatSizeSelected
// recovers the meaning of a row from its position alone, so this order and the two counters must
// change together.
void CQN_VeskPropertiesSectionUI4Document::BuildMatSizeList()
{
    presetCodes_.clear();
    matSize_.ResetContent();
    fixedItems_ = 0;
    savedItems_ = 0;
    if (IsTwoMatInstallation()) {
        CQN_VeskCutter* cutter = GetCurrentCutter();
        const bool ours = cutter != nullptr && cutter->GetBrandId() == kTwoMatBrand;
        if (ours && cutter->GetModelIndex() == 0)
            presetCodes_ = {7};
        else if (ours && cutter->GetModelIndex() == 1)
            presetCodes_ = {6};
        else
            presetCodes_ = {6, 7};
    } else {
        // These codes index kMatPresets; they are not list rows, though in this branch the two
        // happen to be equal.
        presetCodes_ = {0, 1, 2, 3, 4, 5};
    }
    for (const int code : presetCodes_) {
        matSize_.AddString(CQN_WideString(kMatPresets[code].label));
        ++fixedItems_;
    }
    matSize_.AddSeparator();
    // The separator counts as a fixed row: six presets make fixedItems_ 7, with the separator at
    // row 6 and the first saved mat at row 7.
    ++fixedItems_;
    // This row has to be there before RefreshSavedMats runs, because that method begins by
    // deleting the last row; without it the separator would go instead.
    matSize_.AddString(PanelText(640, "Custom Size..."));
    RefreshSavedMats();
}

// Replaces the saved mats and leaves the fixed rows alone. Rows can be removed only from the end
// here, so the custom size row goes first, then the savedItems_ rows, and the custom size row is
// added again at the bottom with its plain text.
void CQN_VeskPropertiesSectionUI4Document::RefreshSavedMats()
{
    matSize_.DeleteLast();
    for (int i = 0; i < savedItems_; ++i)
        matSize_.DeleteLast();
    savedItems_ = 0;
    if (const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet()) {
        CQN_WideString previous;
        for (const auto& entry : set->entries) {
            if (entry == nullptr)
                continue;
            previous = SavedMatText(*entry, previous);
            // Counts just the rows the list accepted, since the next refresh deletes exactly this
            // many.
            if (matSize_.AddString(previous) >= 0)
                ++savedItems_;
        }
    }
    matSize_.AddString(PanelText(640, "Custom Size..."));
}

// Looks for the document's mat in three stages: a preset on offer, a saved mat of the same size
// and name, and last the custom size row. Sizes must match exactly and in order: 12000 by 24000
// does not match the preset held as 24000 by 12000.
void CQN_VeskPropertiesSectionUI4Document::SelectCurrentMat()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    const int w = document->mat_wu, h = document->mat_hu;
    // The presets hold the mat as the Mat Size menu stores it, in every edition.
    static constexpr int kTwoMatCodes[] = {6, 7}, kStandardCodes[] = {5, 3, 4, 0, 1, 2};
    int code = -1;
    for (const int candidate :
         IsTwoMatInstallation() ? std::span<const int>(kTwoMatCodes) : std::span<const int>(kStandardCodes))
        if (kMatPresets[candidate].first == w && kMatPresets[candidate].second == h)
            code = candidate;
    // The last item names the mat only while the mat is a custom size.
    if (code >= 0)
        if (const int index = FindPresetIndex(code); index >= 0) {
            (void)SetCustomItemText(PanelText(640, "Custom Size..."));
            // A matching size is not enough, since the preset must also be in the list. With one
            // preset on offer, the other one's size gets index -1 and goes on to the saved mats
            // and the custom row.
            matSize_.SetCurSel(index);
            return;
        }
    if (const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet()) {
        // The name decides between saved mats that share a size; a saved mat of the right size
        // under another name is passed over.
        const CQN_WideString current = Host().GetCurrentMatName();
        for (std::size_t i = 0; i < set->entries.size(); ++i) {
            const CQN_VeskMatSizeEntry* entry = set->entries[i].get();
            if (entry != nullptr && entry->width == w && entry->height == h && EqualsNoCase(entry->name, current)) {
                (void)SetCustomItemText(PanelText(640, "Custom Size..."));
                matSize_.SetCurSel(fixedItems_ + static_cast<int>(i));
                return;
            }
        }
    }
    // Across the feed first, as the presets' labels read the mats they hold.
    CQN_WideString text;
    // Thousandths of an inch become the unit on show: a mat of 14000 by 9000 reads "9.0x14.0" in
    // inches and "228.6x355.6" in millimetres, followed by the custom size text.
    text.Format("%.1fx%.1f %s", h / 1000.0 * unitFactor_, w / 1000.0 * unitFactor_,
                PanelText(640, "Custom Size..."));
    matSize_.SetCurSel(SetCustomItemText(text));
}

// Renames the custom size row by deleting and adding it, so that row must be the last one when
// this is called. Callers set the selection afterwards, because the selected row may be the one
// just removed. The result is the new row's index.
int CQN_VeskPropertiesSectionUI4Document::SetCustomItemText(const CQN_WideString& text)
{
    matSize_.DeleteLast();
    return matSize_.AddString(text);
}

// Turns a row position into a command for the host. With fixedItems_ 7 and two saved mats, rows 0
// to 5 are presets, row 6 the separator, rows 7 and 8 saved mats and row 9 the custom size.
void CQN_VeskPropertiesSectionUI4Document::OnMatSizeSelected()
{
    const int chosen = matSize_.GetCurSel();
    if (chosen < 0)
        return;
    // The separator line closes the presets; choosing it sets no mat.
    if (chosen == fixedItems_ - 1)
        return;
    if (chosen < fixedItems_) {
        Host().SetMatSize(kMatPresets[GetPresetCode(chosen)].command);
        return;
    }
    // Tested before the saved mats, because the custom row also lies past the fixed rows and would
    // otherwise be sent as one more saved mat.
    if (chosen == matSize_.GetCount() - 1) {
        Host().SetMatSize(kCustomMatSizeCommand);
        return;
    }
    // Numbers the saved rows from 0: with fixedItems_ 7, row 8 sends kFirstSavedMatCommand + 1.
    Host().SelectSavedMat(kFirstSavedMatCommand + (chosen - fixedItems_));
}

// --- orientation and units ----------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Document::ApplyOrientation(bool rotate)
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    // The list is read again here, so the choice is not carried along by the question about
    // rotating; the list must still hold it when the answer arrives. Any row but 1 means
    // horizontal.
    const int chosen = orientation_.GetCurSel();
    // Kept before the document is changed, so that choosing the orientation already in force does
    // not mark the project as changed.
    const MatOrientation before = document->orientation;
    document->SetMatOrientation(chosen == 1 ? MatOrientation::Vertical : MatOrientation::Horizontal, rotate);
    document->UpdateCuttableArea();
    // The project keeps its mat's orientation (and the objects turned with it).
    if (document->orientation != before)
        Host().MarkDocumentChanged();
    Host().ApplyMatOrientation();
}

void CQN_VeskPropertiesSectionUI4Document::OnRotateObjectsAnswered(bool rotate) { ApplyOrientation(rotate); }

void CQN_VeskPropertiesSectionUI4Document::OnOrientationSelected()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    const int chosen = orientation_.GetCurSel();
    if (chosen < 0 || document == nullptr)
        return;
    const MatOrientation wanted = chosen == 1 ? MatOrientation::Vertical : MatOrientation::Horizontal;
    CQN_VeskPage* page = document->GetCurrentPage();
    const bool hasObjects = page != nullptr && page->GetRoot() != nullptr && !page->GetRoot()->children.empty();
    // The question is asked when the orientation really changes and the page has objects to turn.
    // In the other cases the orientation is applied at once without rotation.
    if (wanted != document->orientation && hasObjects) {
        MessageBoxRequest request;
        InitMessageBoxRequest(request, Host().GetHostWindow(),
                              MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning | MessageBoxStyle::SetForeground,
                              {}, nullptr);
        // Yes turns the objects along. Any other result leaves them as they are, but the new
        // orientation is applied all the same; the answer does not cancel the change.
        request.completion = [this](int result) { OnRotateObjectsAnswered(result == kIdYes); };
        ShowMessageBox(request, PanelText(971, "Rotate Objects?"),
                       PanelText(972, "Do you want to adjust the objects to match the new orientation?"));
        // The rest of the work belongs to the completion; going on would apply the orientation
        // before the question is answered.
        return;
    }
    ApplyOrientation(false);
}

void CQN_VeskPropertiesSectionUI4Document::OnUnitsSelected()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    const int chosen = units_.GetCurSel();
    // The bounds cover the list's three rows, so the cast below cannot produce a value outside
    // them; -1, no selection, is dropped too.
    if (document == nullptr || chosen < 0 || chosen > 2)
        return;
    document->units = static_cast<DocumentUnit>(chosen);
    Host().ApplyDocumentUnits();
}

// Sets unitFactor_, the number of display units in one inch, together with the spacing box's unit
// and arrows. Stored spacings stay in inches, so a change of unit leaves the grid itself alone.
void CQN_VeskPropertiesSectionUI4Document::SetUnits(int unitCode)
{
    switch (unitCode) {
    case 0:
        unitFactor_ = 1.0;
        gridSpacing_.SetUnit(MeasureUnit::Inch, true);
        gridSpacing_.AddSpinArrows(0, 20, 1);
        break;
    case 1:
        unitFactor_ = 25.4;
        gridSpacing_.SetUnit(MeasureUnit::Mm, true);
        // Ten inches a step, in whole-number and decimal steps alike.
        gridSpacing_.AddSpinArrows(0, 800, 254);
        break;
    case 2:
        unitFactor_ = 2.54;
        gridSpacing_.SetUnit(MeasureUnit::Cm, true);
        gridSpacing_.AddSpinArrows(0, 40, 2.54);
        // The step of 2.54 has no whole-number form, so the whole-number step is given separately.
        gridSpacing_.intStep = 2;
        break;
    default: gridSpacing_.SetUnit(MeasureUnit::Inch, true); break;
    }
}

// --- commands ------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Document::OnCommand(int id, const CQN_CommandInfo& info)
{
    // A drop-down list can send other codes as well; those are answered as handled below but
    // change nothing.
    const bool changed = info.code == CommandCode::SelectionChanged;
    CQN_VeskAppOptions& options = GetAppOptions();
    switch (static_cast<Item>(id)) {
    case Item::MatSize:
        if (changed)
            OnMatSizeSelected();
        return true;
    case Item::Orientation:
        if (changed)
            OnOrientationSelected();
        return true;
    case Item::Units:
        if (changed)
            OnUnitsSelected();
        return true;
    case Item::ShowGrid: OnShowGridClicked(); return true;
    case Item::Alpha: OnWorkspaceAlphaChanged(); return true;
    case Item::SetTemplate: ShowMatTemplateDialog(); return true;
    case Item::OutlinesOnly:
        // The option is first set to the opposite of the box, so that a toggle which flips it ends
        // at the state the box shows.
        options.outlines_only = !outlinesOnly_.IsChecked();
        Host().ToggleOutlinesOnly();
        return true;
    case Item::ShowGuidelines:
        Host().ShowHideGuidelines(showGuidelines_.IsChecked());
        editGuidelines_.Enable(showGuidelines_.IsChecked());
        Host().MarkDocumentChanged();
        return true;
    case Item::ShowPageColor:
        options.use_mat_bg_color = showPageColor_.IsChecked();
        pageColor_.Enable(options.use_mat_bg_color);
        Host().RefreshCanvas(CanvasRenderMat);
        return true;
    case Item::PrintMargins: Host().TogglePrintMargins(); return true;
    case Item::PageColor: ApplyPageColor(); return true;
    case Item::ShowTemplate:
        setTemplate_.Enable(showTemplate_.IsChecked() && static_cast<bool>(Host().Dialogs().editMatTemplate));
        if (CQN_VeskPage* page = Host().GetCurrentPage()) {
            // The page's flag and the template object's visibility are set together; a page
            // without a template object still keeps the flag.
            page->show_template = showTemplate_.IsChecked();
            if (CQN_VeskObject* templateObject = page->GetCanvas())
                templateObject->SetVisible(page->show_template);
            Host().MarkDocumentChanged(); // the project keeps the page's flag
        }
        Host().RefreshCanvas(CanvasRenderMat);
        return true;
    case Item::EditGuidelines: Host().ShowGuidelinesDialog(); return true;
    case Item::RegMarks: Host().ToggleRegMarks(); return true;
    default: return false;
    }
}

bool CQN_VeskPropertiesSectionUI4Document::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != static_cast<int>(Item::Alpha))
        return false;
    // The position argument is not needed, as the handler reads the slider itself; the slider's
    // command in OnCommand therefore shares the same path.
    OnWorkspaceAlphaChanged();
    return true;
}

bool CQN_VeskPropertiesSectionUI4Document::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // When the box has no edit to take, the notification counts as handled and neither the options
    // nor the grid are touched.
    if (!TakeBoxEdit(sender))
        return true;
    CQN_VeskAppOptions& options = GetAppOptions();
    if (sender == &gridSpacing_) {
        double value = 0;
        // A spacing of 0 draws no grid at all: keep the one stored.
        if (gridSpacing_.TryGetDouble(value) && value / unitFactor_ > 0) {
            // Stored in inches whatever the unit: 25.4 typed in millimetres is kept as 1.0. With 4
            // subdivisions the minor step becomes 0.25; the check for more than 0 keeps the
            // division valid.
            options.user_grid_hdistance = value / unitFactor_;
            if (options.user_grid_hsubdivisions > 0)
                Host().SetGridMinorStep(options.user_grid_hdistance / options.user_grid_hsubdivisions);
            Host().RefreshCanvas(CanvasRenderMat); // the grid is drawn into the mat's picture
        }
        // Runs for accepted and rejected input alike, so a refused text gives way to the stored
        // spacing.
        ShowGridSpacing();
        return true;
    }
    if (sender == &subdivision_) {
        int value = 0;
        // No subdivisions would make the minor step endless.
        if (subdivision_.TryGetInt(value) && value > 0) {
            options.user_grid_hsubdivisions = value;
            Host().SetGridMinorStep(options.user_grid_hdistance / value);
            Host().RefreshCanvas(CanvasRenderMat);
        } else {
            // Puts the stored count back in place of an empty, unreadable or zero entry.
            subdivision_.SetInt(options.user_grid_hsubdivisions, true);
        }
        return true;
    }
    return false;
}

void CQN_VeskPropertiesSectionUI4Document::OnShowGridClicked()
{
    Host().ToggleGrid();
    subdivision_.Enable(showGrid_.IsChecked());
    gridSpacing_.Enable(showGrid_.IsChecked());
}

void CQN_VeskPropertiesSectionUI4Document::OnWorkspaceAlphaChanged()
{
    // One clamped number feeds the text, the option and the canvas: position 35 shows "35", is
    // stored as 35 and gives an opacity of 0.35.
    const int position = std::clamp(alpha_.GetPos(), 0, 100);
    alphaValue_.SetTextFormat(true, "%d", position);
    GetAppOptions().workspace_alpha_fill = position;
    Host().SetCanvasFillOpacity(std::clamp(position / 100.0, 0.0, 1.0));
    Host().RefreshCanvas(CanvasRepaint);
}

void CQN_VeskPropertiesSectionUI4Document::ApplyPageColor()
{
    CQN_VeskPage* page = Host().GetCurrentPage();
    if (page == nullptr)
        return;
    const CQN_Color& chosen = pageColor_.GetColor();
    const CQN_Color& stored = page->color;
    // Mode and opacity are compared first, then the components that belong to the mode. Left-over
    // RGB values in a CMYK colour thus do not count as a difference.
    bool same = chosen.mode == stored.mode && chosen.opacity == stored.opacity;
    if (same && chosen.mode == ColorMode::Rgb)
        same = chosen.red == stored.red && chosen.green == stored.green && chosen.blue == stored.blue;
    else if (same && chosen.mode == ColorMode::Cmyk)
        same = chosen.cyan == stored.cyan && chosen.magenta == stored.magenta && chosen.yellow == stored.yellow &&
               chosen.black == stored.black;
    if (!same) {
        page->color = chosen;
        BumpDocumentChangeCounter();
        // The page colour keeps no undo step, but the project is changed.
        Host().MarkDocumentChanged();
    }
    // The mat and the page bar are redrawn even when the colour is unchanged; what the comparison
    // spares is the change counter and the project's changed mark.
    Host().RefreshCanvas(CanvasRenderMat);
    Host().RepaintPageBar();
}

void CQN_VeskPropertiesSectionUI4Document::ShowMatTemplateDialog()
{
    const auto& dialog = Host().Dialogs().editMatTemplate;
    CQN_Dialog* owner = Host().GetHostWindow();
    // The dialog takes its owner by reference, so a missing host window ends here, as does a host
    // that offers no dialog.
    if (!dialog || owner == nullptr)
        return;
    dialog(*owner);
}
