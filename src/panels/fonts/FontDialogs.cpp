// The Missing Font, Font Preview and Font Size dialogs.
#include "panels/fonts/FontDialogs.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "foundation/draw/DrawingContext.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "panels/PanelHost.h"
#include "ui/core/DialogTemplates.h"

// --- Missing Font ------------------------------------------------------------------------

CQN_VeskFontMissingDialog::CQN_VeskFontMissingDialog(CQN_VeskPanelHost& host, const CQN_WideString& missingName)
    : host_(host), missing_(missingName)
{
    // The layout is registered under its number here because Run hands DoModal only that number,
    // so the constructor must come first.
    GetDialogTemplates().Register(kTemplate, &Template);
}

// The name label starts empty and UpdateControls fills it. Ignore All carries the bare id 3, which
// OnCommand tests with the same literal, so the two must change together.
Layout CQN_VeskFontMissingDialog::Template()
{
    using I = Item;
    return Window("Missing Font",
                  Column({
                      Label("The following font used in this project could not be found. You can choose a "
                            "replacement below.")
                          .Wrap()
                          .Chars(44),
                      Label(I::Name, "").Chars(40),
                      DropDown(I::List).Chars(36).Name("Replacement font"),
                      Buttons({Button(I::Replace, "Replace").Default(), Button(kIdCancel, "Ignore"),
                               Button(3, "Ignore All")}),
                  }));
}

int CQN_VeskFontMissingDialog::Run() { return DoModal(kTemplate, host_.GetHostWindow(), 0); }

bool CQN_VeskFontMissingDialog::AttachControls()
{
    Bind(name_, Item::Name);
    Bind(list_, Item::List);
    Bind(replace_, Item::Replace);
    return true;
}

bool CQN_VeskFontMissingDialog::LoadControls()
{
    FillFontList(0);
    return true;
}

// Built anew on each call, in the font set's own order, and empty when the host has no set.
// FillFontList, UpdateControls and SaveControls each call it and treat row i of the list as
// element i, so the set must not change while the dialog is open. The records stay owned by the
// set.
std::vector<const FontRecord*> CQN_VeskFontMissingDialog::Installed() const
{
    std::vector<const FontRecord*> fonts;
    if (const FontSet* set = host_.GetFonts())
        for (const auto& record : set->Installed())
            fonts.push_back(record.get());
    return fonts;
}

void CQN_VeskFontMissingDialog::FillFontList(int /*view*/)
{
    list_.ResetContent();
    for (const FontRecord* font : Installed())
        list_.AddString(font->GetFaceName());
    // A provisional choice; UpdateControls moves it to the proposed font when there is at least
    // one.
    list_.SetCurSel(0);
}

int ReplaceMissingFonts(CQN_VeskPanelHost& host, CQN_VeskDocument& document,
                        const std::vector<CQN_WideString>& projectFonts,
                        const std::function<int(CQN_VeskFontMissingDialog&)>& run)
{
    const FontSet* set = host.GetFonts();
    // Keyed by exact face name, so a name differing only in case counts as missing. Where two
    // records share a face name, emplace keeps the first.
    std::map<std::u16string, const FontRecord*> installed;
    if (set != nullptr)
        for (const auto& record : set->Installed())
            installed.emplace(record->GetFaceName().Str(), record.get());
    std::vector<std::u16string> missing;
    for (const CQN_WideString& font : projectFonts) {
        const std::u16string& face = font.Str();
        // The linear search keeps the project's order while dropping repeats: with B installed,
        // the names A, B, A and an empty one leave just A to ask about.
        if (!face.empty() && !installed.contains(face) &&
            std::find(missing.begin(), missing.end(), face) == missing.end())
            missing.push_back(face);
    }
    int asked = 0;
    std::map<CQN_WideString, const FontRecord*> replacements;
    for (const std::u16string& name : missing) {
        CQN_VeskFontMissingDialog dialog(host, CQN_WideString(name));
        // Counted before the answer is known, so the dialog answered with Ignore All is included
        // in the result.
        ++asked;
        const int result = run(dialog);
        // Only the asking stops here. Replacements already chosen are still applied below: with
        // three missing fonts, Replace on the first and Ignore All on the second gives one
        // replacement and an answer of 2.
        if (result == CQN_VeskFontMissingDialog::kIgnoreAll)
            break;
        if (result != CQN_VeskFontMissingDialog::kReplaced)
            continue;
        // The dialog hands back a face name rather than a record, so it is looked up again; an
        // empty or unknown name adds nothing.
        if (const auto found = installed.find(dialog.Replacement().Str()); found != installed.end())
            replacements.emplace(CQN_WideString(name), found->second);
    }
    // All replacements go to the document in one call after the last question, and it is left
    // alone when none was chosen.
    if (!replacements.empty())
        document.ReplaceFonts(replacements);
    return asked;
}

// With Arial, Courier and Times installed, Calibri gives 1 (Courier), while Zapf sorts after them
// all and gives 0. Codes are compared, so lower-case arial also follows every capital and gives 0.
// In an unsorted list the result is the first greater name, not the nearest. An empty list gives 0
// too, which is no valid row, so the caller checks for that.
int CQN_VeskFontMissingDialog::ProposedIndex(const std::vector<const FontRecord*>& fonts, const CQN_WideString& missing)
{
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i]->GetFaceName().View() > missing.View())
            return static_cast<int>(i);
    return 0;
}

void CQN_VeskFontMissingDialog::UpdateControls()
{
    name_.SetText(missing_);
    const std::vector<const FontRecord*> fonts = Installed();
    if (!fonts.empty())
        list_.SetCurSel(ProposedIndex(fonts, missing_));
}

bool CQN_VeskFontMissingDialog::SaveControls()
{
    const std::vector<const FontRecord*> fonts = Installed();
    const int chosen = list_.GetCurSel();
    // Covers both no selection (a negative index) and an empty font list; replacement_ then keeps
    // its former value.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= fonts.size())
        return false;
    replacement_ = fonts[static_cast<std::size_t>(chosen)]->GetFaceName();
    return true;
}

bool CQN_VeskFontMissingDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == static_cast<int>(Item::Replace)) {
        // When no font could be taken the dialog stays open, yet the command still counts as
        // handled.
        if (SaveControls())
            EndModal(kReplaced);
        return true;
    }
    if (id == kIdCancel) {
        EndModal(kIgnored);
        return true;
    }
    if (id == 3) {
        EndModal(kIgnoreAll);
        return true;
    }
    return false;
}

// --- Font Preview --------------------------------------------------------------------------------

CQN_VeskFontPreviewDialog::CQN_VeskFontPreviewDialog(CQN_VeskPanelHost& host, CQN_VeskSelection& selection)
    : host_(host), selection_(selection)
{
    GetDialogTemplates().Register(kTemplate, &Template);
    view_.pixelScroll = true;
    preview_.SetHost(&view_);
}

CQN_VeskFontPreviewDialog::~CQN_VeskFontPreviewDialog() = default;

Layout CQN_VeskFontPreviewDialog::Template()
{
    using I = Item;
    return Window("Font Preview",
                  Column({
                      Row({Canvas(I::Preview, "fontpreview").MinSize(460, 360).Grow(1).Name("Font samples"),
                           ScrollBar(I::Scroll).Vertical().Name("Scroll the samples")})
                          .Grow(1),
                      Row({Label("Zoom:"), Slider(I::Zoom).Grow(1).Name("Zoom")}),
                      Row({CheckBox(I::SelectedOnly, "Display selection only"), Stretch(),
                           Button(I::DeselectAll, "Deselect All")}),
                      Buttons({Button(I::ChangeFont, "Change font").Default(), Button(kIdCancel, "Cancel")}),
                  }))
        .Resizable();
}

int CQN_VeskFontPreviewDialog::Run() { return DoModal(kTemplate, host_.GetHostWindow(), kDialogId); }

bool CQN_VeskFontPreviewDialog::AttachControls()
{
    Bind(scroll_, Item::Scroll);
    // The template has a vertical bar alone, so the other one is null.
    view_.SetBars(nullptr, &scroll_);
    Bind(preview_, Item::Preview);
    Bind(zoom_, Item::Zoom);
    Bind(selectedOnly_, Item::SelectedOnly);
    Bind(deselectAll_, Item::DeselectAll);
    Bind(changeFont_, Item::ChangeFont);
    // The handler may hold this because preview_ is a member and does not outlive the dialog.
    preview_.selectionEvent.ConnectOnly([this](CQN_VeskControlFontPreview*) { OnPreviewSelectionChanged(); });
    return true;
}

bool CQN_VeskFontPreviewDialog::LoadControls()
{
    // Percentages. OnZoomChanged clamps to the same two limits, so a wider range has to be changed
    // in both places.
    zoom_.SetRange(25, 200);
    zoom_.SetPos(100);
    std::vector<const FontRecord*> fonts;
    if (const FontSet* set = host_.GetFonts())
        for (const auto& record : set->Installed())
            fonts.push_back(record.get());
    // The order given here matters later: OnChangeFont uses the preview's selected index as a
    // position in this vector.
    preview_.SetFonts(std::move(fonts));
    return true;
}

void CQN_VeskFontPreviewDialog::UpdateControls()
{
    selectedOnly_.SetCheck(false);
    // Nothing is chosen yet; OnPreviewSelectionChanged enables the button once exactly one font is
    // selected.
    changeFont_.Enable(false);
    // The selected text, when exactly one text is selected, set in every font.
    preview_.SetSample(selection_.GetSingleText());
    view_.UpdateScrollBars(0, 0);
}

void CQN_VeskFontPreviewDialog::OnZoomChanged()
{
    // Slider position 150 becomes 1.5. The exact comparison below works because equal positions
    // give equal quotients, and it spares a second update when the slider reports through both
    // OnHScroll and OnCommand.
    const double zoom = std::clamp(zoom_.GetPos(), 25, 200) / 100.0;
    if (zoom == preview_.GetZoom())
        return;
    preview_.SetZoom(zoom);
    int x = 0, y = 0;
    // The position is read and handed straight back so that the bars are recomputed for the new
    // zoom without jumping to the top.
    view_.GetScrollPosition(x, y);
    view_.UpdateScrollBars(x, y);
}

void CQN_VeskFontPreviewDialog::OnPreviewSelectionChanged()
{
    changeFont_.Enable(preview_.GetSelection().size() == 1);
}

void CQN_VeskFontPreviewDialog::ShowSelectedOnly(bool selectedOnly) { preview_.SetSelectedOnly(selectedOnly); }

void CQN_VeskFontPreviewDialog::OnDeselectAll()
{
    // Read before the box is cleared, since the test below needs the earlier state. Either the box
    // or the preview being in selected-only mode is enough to bring all fonts back.
    const bool wasChecked = selectedOnly_.IsChecked();
    selectedOnly_.SetCheck(false);
    preview_.ClearSelection();
    if (preview_.IsSelectedOnly() || wasChecked)
        ShowSelectedOnly(false);
    // Set directly, so the button's state does not depend on ClearSelection raising the selection
    // event.
    changeFont_.Enable(false);
}

void CQN_VeskFontPreviewDialog::OnChangeFont()
{
    const std::vector<int>& chosen = preview_.GetSelection();
    // Repeats the condition that enables the button, so the handler does not rely on the button's
    // state; front() needs a non-empty vector.
    if (chosen.size() != 1)
        return;
    const int index = chosen.front();
    const std::vector<const FontRecord*>& fonts = preview_.GetFonts();
    if (index < 0 || static_cast<std::size_t>(index) >= fonts.size())
        return;
    host_.SelectFont(fonts[static_cast<std::size_t>(index)], index, CQN_VeskPanelHost::kSelectFontUndo | 16);
    // The repaints follow SelectFont so that canvas and layers are drawn with the new font.
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    EndModal(1);
}

bool CQN_VeskFontPreviewDialog::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != static_cast<int>(Item::Zoom))
        return false;
    // The reported position is ignored because OnZoomChanged reads the slider itself.
    OnZoomChanged();
    return true;
}

bool CQN_VeskFontPreviewDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    // Casting an id that is no Item is well defined, as the enum has a fixed underlying type; such
    // ids, Cancel among them, fall through to the test below.
    switch (static_cast<Item>(id)) {
    case Item::Zoom: OnZoomChanged(); return true;
    case Item::SelectedOnly: ShowSelectedOnly(selectedOnly_.IsChecked()); return true;
    case Item::DeselectAll: OnDeselectAll(); return true;
    case Item::ChangeFont: OnChangeFont(); return true;
    default: break;
    }
    if (id == kIdCancel) {
        EndModal(2);
        return true;
    }
    return false;
}

// --- Font Size -------------------------------------------------------------------------------------

CQN_VeskFontSizeDialog::CQN_VeskFontSizeDialog(CQN_VeskPanelHost& host) : host_(host)
{
    GetDialogTemplates().Register(kTemplate, &Template);
}

Layout CQN_VeskFontSizeDialog::Template()
{
    return Window("Font Size", Column({Form({{"Font Size:", Measure(Item::Size).Chars(10)}}), OkCancel()}));
}

int CQN_VeskFontSizeDialog::Run() { return DoModal(kTemplate, host_.GetHostWindow(), 0); }

bool CQN_VeskFontSizeDialog::OnInitDialog()
{
    Bind(size_, Item::Size);
    // Input mode and precision are set before UpdateControls writes the first value into the box.
    size_.SetInputMode(EditInputMode::UnsignedDecimal);
    size_.precision = 3;
    UpdateControls();
    return true;
}

// unitFactor_ is the number of display units in an inch. Sizes are kept in inches, multiplied by
// it for display and divided by it when saved.
void CQN_VeskFontSizeDialog::SetUnits(int unitCode)
{
    switch (unitCode) {
    case 0:
        unitFactor_ = 1.0;
        size_.SetUnit(MeasureUnit::Inch, true);
        break;
    case 1:
        unitFactor_ = 25.4;
        size_.SetUnit(MeasureUnit::Mm, true);
        break;
    case 2:
        unitFactor_ = 2.54;
        size_.SetUnit(MeasureUnit::Cm, true);
        break;
    default: size_.SetUnit(MeasureUnit::Inch, true); break;
    }
}

void CQN_VeskFontSizeDialog::UpdateControls()
{
    // Must precede the next line, which uses the factor set here: a size of 0.5 inch shows as 12.7
    // in millimetres.
    SetUnits(host_.GetDocumentUnits());
    size_.SetDouble(ProcessGlyphAttributes().size * unitFactor_, 0, 3, true);
}

bool CQN_VeskFontSizeDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &size_)
        return false;
    double value = 0;
    // Writes the parsed number back in the box's standard form; text that does not parse is left
    // as typed.
    if (size_.TryGetDouble(value))
        size_.SetDouble(value, 0, 3, true);
    return true;
}

bool CQN_VeskFontSizeDialog::SaveControls()
{
    double value = 0;
    // Zero, negative and unreadable entries are refused before anything is stored, and OnCommand
    // then keeps the dialog open.
    if (!size_.TryGetDouble(value) || value / unitFactor_ <= 0)
        return false;
    // Back to inches: 12.7 entered in millimetres is 12.7 / 25.4 = 0.5.
    entered_ = value / unitFactor_;
    // A reference to shared attributes, so the new size outlasts the dialog. The mixed flag is
    // cleared along with it because one definite size now applies.
    GlyphAttributes& current = ProcessGlyphAttributes();
    current.size = entered_;
    current.mixed[static_cast<int>(GlyphAttribute::Size)] = 0;
    return true;
}

bool CQN_VeskFontSizeDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == kIdOk) {
        if (SaveControls()) {
            // Uses entered_, which is current only once SaveControls has answered true.
            host_.SetTextSize(entered_);
            EndModal(1);
        }
        return true;
    }
    if (id == kIdCancel) {
        EndModal(2);
        return true;
    }
    return false;
}
