// The Text section.
#include "panels/sections/TextSection.h"

#include <algorithm>

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/sections/SectionSupport.h"
#include "ui/core/DialogTemplates.h"

namespace {

using I = CQN_VeskPropertiesSectionUI4Text::Item;

// Turns the document's unit code into the unit a box shows: 1 is millimetres, 2 is centimetres and
// any other code reads as inches. UpdateControls picks unitFactor_ by the same codes, so a unit
// added here needs its factor there, or typed lengths would be converted by the wrong number.
MeasureUnit BoxUnit(int unitCode)
{
    switch (unitCode) {
    case 1: return MeasureUnit::Mm;
    case 2: return MeasureUnit::Cm;
    default: return MeasureUnit::Inch;
    }
}

// Names the font set's list behind a view. View::All has no case of its own and reaches Installed
// through the default, as would a value outside the enum.
FontList ListOf(CQN_VeskPropertiesSectionUI4Text::View view)
{
    switch (view) {
    case CQN_VeskPropertiesSectionUI4Text::View::Favorites: return FontList::Favorites;
    case CQN_VeskPropertiesSectionUI4Text::View::Project: return FontList::Document;
    case CQN_VeskPropertiesSectionUI4Text::View::Recent: return FontList::Recent;
    default: return FontList::Installed;
    }
}

// True while the selected texts disagree on the attribute. The stored value then stands for none
// of them in particular, so the callers show an empty box, a blank entry or an extra list row
// instead.
bool Mixed(GlyphAttribute attribute) { return ProcessGlyphAttributes().IsMixed(attribute); }

// Marks an attribute as agreed. The handlers call it along with storing a new value; with the flag
// left set, the next ShowValues would empty the box rather than show that value.
void Clear(GlyphAttribute attribute) { ProcessGlyphAttributes().mixed[static_cast<int>(attribute)] = 0; }

} // namespace

// The renderer is set up here, before the first FillFontList builds items in it, and the
// destructor frees it. The template is registered under the number in kTextSectionInfo.
CQN_VeskPropertiesSectionUI4Text::CQN_VeskPropertiesSectionUI4Text(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kTextSectionInfo)
{
    InitFontListRenderer(renderer_);
    GetDialogTemplates().Register(kTextSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4Text::~CQN_VeskPropertiesSectionUI4Text() { FreeFontListRenderer(renderer_); }

// Lays out the controls by their Item ids. BuildControls binds the members to the same ids, so a
// control added here stays out of the handlers' reach until it has a member and a Bind call there.
Layout CQN_VeskPropertiesSectionUI4Text::Template()
{
    const auto toggle = [](I item, const char* name, const char* tip) { return Toggle(item, "").Name(name).Tip(tip); };
    return Column({
        Form({
            {"View:", Row({DropDown(I::View).Grow(1).Tip("Choose how to view the available fonts"),
                           Button(I::Favorite, "").Name("Favorite").Tip("Add the font to your favorites list")})},
            {"Font:", Row({DropDown(I::Font).Grow(1).Tip("List of available fonts")})},
        }),
        Row({toggle(I::Bold, "Bold", "Bold Font"), toggle(I::Italic, "Italic", "Italic Font"),
             Button(I::Reload, "").Name("Reload fonts").Tip("Reload the fonts"),
             Button(I::LoadFile, "").Name("Load font file").Tip("Choose a font file to load"), Stretch(),
             toggle(I::AlignLeft, "Align left", "Justify left"), toggle(I::AlignCenter, "Align centre", "Justify center"),
             toggle(I::AlignRight, "Align right", "Justify right"), toggle(I::Justify, "Justify", "Justify"),
             Button(I::JustifyOptions, "").Name("Justification options").Hidden()}),
        Form({
            {"Sizing:", DropDown(I::Sizing)},
            {"Size:", Measure(I::Size).Chars(8).Tip("Text Size")},
            {"Width:", Measure(I::Width).Chars(8).Tip("Relative width of the characters")},
            {"Tracking:", Measure(I::Tracking).Chars(8).Tip("Relative Letter spacing")},
            {"Leading:", Measure(I::Leading).Chars(8)},
            {"V Offset:", Measure(I::VOffset).Chars(8).Tip("Vertical Offset from the baseline")},
            {"Rotate:", Row({DropDown(I::RotateType).Tip("Rotation type for the characters"),
                             Edit(I::Angle).Chars(6).Tip("Angle to rotate"),
                             Edit(I::SkewAngle).Chars(6).Tip("Angle to rotate along the Y-axis")})},
        }),
        Row({Label(I::DataSourceSizingLabel, "Data Source Sizing:").Hidden(),
             DropDown(I::DataSourceSizing).Name("Data source sizing").Hidden(),
             Edit(I::DataSourceSize).Chars(6).Name("Data source size").Hidden()}),
        Stretch(),
    })
        .Resizable(); // the section takes the width of its pane
}

bool CQN_VeskPropertiesSectionUI4Text::BuildControls()
{
    // Ties the members to the template's controls by id. RefreshControls fills and configures
    // these members, so it relies on the binding made here.
    Bind(view_list_, I::View);
    Bind(font_, I::Font);
    // Each font of the open list shows its name and its sample in its own
    // face; the closed box sets the sample right after the name.
    const auto painter = [this](unsigned layout) {
        // The row is looked up when it is painted, not when the painter is made, so a refilled
        // list needs no new painter. The layout flag is captured by value, which lets one lambda
        // serve both the dropped rows (0) and the closed box (FontItemComboEdit).
        return
            [this, layout](CQN_DrawingContext& context, int index, const CQN_IntRect& rect, bool selected) {
                // Null for the blank entry of mixed fonts, or for a row past the renderer's items.
                const FontListItem* item = ItemAt(index);
                // The unlisted entry gets an empty sample: it names a font the open list does not
                // hold, so there is no sample to show in its face. The test compares addresses,
                // since unlisted_ is the one item that lives outside the renderer.
                DrawFontListItem(item, context, rect, layout | (selected ? FontItemSelected : 0u),
                                 Host().GetFontPackageReader(), item == &unlisted_ ? u"" : kFontSample);
            };
    };
    font_.SetRowPainter(painter(0), 22, painter(FontItemComboEdit));
    Bind(favorite_, I::Favorite);
    Bind(bold_, I::Bold);
    Bind(italic_, I::Italic);
    Bind(reload_, I::Reload);
    Bind(loadFile_, I::LoadFile);
    Bind(alignLeft_, I::AlignLeft);
    Bind(alignCenter_, I::AlignCenter);
    Bind(alignRight_, I::AlignRight);
    Bind(justify_, I::Justify);
    Bind(justifyOptions_, I::JustifyOptions);
    Bind(sizing_, I::Sizing);
    Bind(size_, I::Size);
    Bind(width_, I::Width);
    Bind(tracking_, I::Tracking);
    Bind(leading_, I::Leading);
    Bind(vOffset_, I::VOffset);
    Bind(rotateType_, I::RotateType);
    Bind(angle_, I::Angle);
    Bind(skewAngle_, I::SkewAngle);
    return true;
}

// Gives the bound controls their contents, ranges and events. Values that depend on the document,
// such as units and the mixed rows, are left to UpdateControls.
bool CQN_VeskPropertiesSectionUI4Text::RefreshControls()
{
    FillFontList(View::All);
    const std::pair<CQN_ControlButton*, int> icons[] = {{&reload_, 243}, {&loadFile_, 321}, {&justifyOptions_, 421}};
    for (const auto& [button, icon] : icons)
        button->SetIconById(icon);
    const std::pair<CQN_ControlButtonSticky*, int> toggles[] = {{&bold_, 224},       {&italic_, 225},
                                                                {&alignLeft_, 774},  {&alignCenter_, 773},
                                                                {&alignRight_, 775}, {&justify_, 969}};
    for (const auto& [button, icon] : toggles)
        button->SetIcon16(icon);
    // The order of these strings must follow the View enum, because OnViewChanged casts the row
    // straight to a View: row 2 becomes View::Project. View::Recent has no row here.
    view_list_.ResetContent();
    view_list_.AddString(PanelText(731, "All"));
    view_list_.AddString(PanelText(730, "Favorites"));
    view_list_.AddString(PanelText(729, "This Project"));
    view_list_.SetCurSel(0);
    // The spin range counts in the box's own unit, while kSmallestSize is in inches. In a
    // millimetre box a step down to 1.0 therefore comes back from OnSizeChanged as 1.27, which is
    // 0.05 inch.
    size_.AddSpinArrows(0.1, 99999, 0.1);
    for (CQN_ControlEditBoxMeasure* box : {&leading_, &vOffset_})
        box->AddSpinArrows(-99999, 99999, 0.1);
    // Width and tracking are relative values shown as percentages, so their unit is set once here
    // and SetUnits leaves them out. Leading and offset above take negative values as well.
    for (CQN_ControlEditBoxMeasure* box : {&width_, &tracking_}) {
        box->AddSpinArrows(-99999, 99999, 5);
        box->SetUnit(MeasureUnit::Percent, false);
    }
    for (CQN_ControlEditBox* box : {&angle_, &skewAngle_})
        box->AddSpinArrows(-360, 360, 10);
    // The casts bring the measure boxes and the plain angle boxes to one pointer type, so that all
    // seven share the same input rules and the same event.
    for (CQN_ControlEditBox* box : {static_cast<CQN_ControlEditBox*>(&size_), static_cast<CQN_ControlEditBox*>(&width_),
                                    static_cast<CQN_ControlEditBox*>(&tracking_), static_cast<CQN_ControlEditBox*>(&leading_),
                                    static_cast<CQN_ControlEditBox*>(&vOffset_), &angle_, &skewAngle_}) {
        box->SetInputMode(EditInputMode::SignedDecimal);
        box->enterHandler = true;
        box->precision = 2;
        // An edit in any of these boxes ends up in OnControlNotify, which tells them apart by
        // address. The 0 is a filler: that method ignores its code argument.
        box->valueEvent.ConnectOnly([this](CQN_ControlEditBox* changed) { OnControlNotify(0, changed); });
    }
    // The row number is the fixSizeMode value itself, so the order matters. UpdateControls uses
    // the row after these three, row 3, for texts with differing modes.
    sizing_.ResetContent();
    for (const char* text : {"Standard", "Fixed Height", "Fixed Height Proportional"})
        sizing_.AddString(CQN_WideString(text));
    // Row 0 is plain rotation and row 1 is skew; OnAngleChanged, OnRotateTypeChanged and
    // UpdateControls all rely on these numbers.
    rotateType_.ResetContent();
    rotateType_.AddString(PanelText(704, "Rotate"));
    rotateType_.AddString(PanelText(703, "Skew"));
    rotateType_.SetCurSel(0);
    SelectFont(&ProcessGlyphAttributes().font, false);
    return true;
}

// Collects a view's records in list order, so an index into the result is also an index into the
// renderer's items and, less the top entry, a row of the list. The pointers are borrowed from the
// font set and can go stale when a list changes, which is why callers fetch them anew instead of
// keeping them. Without a font set the result is empty.
std::vector<const FontRecord*> CQN_VeskPropertiesSectionUI4Text::FontsOf(View view) const
{
    std::vector<const FontRecord*> fonts;
    FontSet* set = Host().GetFonts();
    if (set == nullptr)
        return fonts;
    const FontList list = ListOf(view);
    const FontRecordList& records = list == FontList::Installed   ? set->Installed()
                                    : list == FontList::Favorites ? set->Favorites()
                                    : list == FontList::Document  ? set->DocumentFonts()
                                                                  : set->Recent();
    fonts.reserve(records.size());
    for (const auto& record : records)
        fonts.push_back(record.get());
    return fonts;
}

// Rebuilds the font list for a view and shows the current font in it. It selects without
// notifying, so a refill does not change the font of the text.
void CQN_VeskPropertiesSectionUI4Text::FillFontList(View view)
{
    // Set before the selection at the end, because SelectFont looks the font up in view_ and not
    // in a parameter.
    view_ = view;
    favorite_.SetIconById(view == View::Favorites ? 309 : 285);
    font_.ResetContent();
    // ResetContent has already removed the top entry, so the flag is just cleared. DropTopEntry
    // would delete row 0 of a list that no longer has that entry, and a flag left set would shift
    // every later row by one.
    blankEntry_ = false;
    unlisted_.font = nullptr;
    // Done on every fill, so that a replaced font set is followed from the moment its records are
    // listed.
    WatchFonts(Host().GetFonts());
    const std::vector<const FontRecord*> fonts = FontsOf(view);
    // The renderer's items and the strings below come from the same vector. Both must keep its
    // order, since ItemAt finds an item by row number alone.
    BuildFontListRendererItems(renderer_, fonts);
    font_.SetDropWidth(renderer_.widestName + 190); // the names and a sample beside them
    for (const FontRecord* font : fonts)
        font_.AddString(font->GetFaceName());
    SelectFont(Mixed(GlyphAttribute::Font) ? nullptr : &ProcessGlyphAttributes().font, false);
}

void CQN_VeskPropertiesSectionUI4Text::SelectFont(const FontRecord* font, bool notify)
{
    // No font means the texts use several, so the blank entry goes on top and is selected. Nothing
    // is sent to the host, even with notify set.
    if (font == nullptr) {
        ShowTopEntry(nullptr);
        font_.SetCurSel(0);
        return;
    }
    FontSet* set = Host().GetFonts();
    const std::vector<const FontRecord*> fonts = FontsOf(view_);
    // With no font set the index is -1 and the font counts as unlisted. The check against the
    // vector's size below guards the later indexing.
    const int index = set != nullptr ? set->FindFontIndex(*font, ListOf(view_)) : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= fonts.size()) {
        if (view_ == View::All) {
            // A font missing from the machine: name the text's own font
            // rather than pass the list's first face off as the one the text
            // is drawn in.
            ShowTopEntry(font);
            font_.SetCurSel(0);
            return;
        }
        // The other views list their fonts only: the first of them stands in,
        // and an empty list selects nothing.
        DropTopEntry();
        font_.SetCurSel(fonts.empty() ? -1 : 0);
        if (notify && !fonts.empty())
            Host().SelectFont(fonts.front(), 0, 2);
        return;
    }
    // The top entry goes first, so that the font's index is again its row. With the entry present
    // font 3 sits on row 4; after the drop it sits on row 3, which is what SetCurSel is given.
    DropTopEntry();
    font_.SetCurSel(index);
    if (notify)
        Host().SelectFont(fonts[static_cast<std::size_t>(index)], index, 2);
}

// Puts one entry above the fonts and sets blankEntry_, by which every reader of a row number
// subtracts one. It leaves the selection to the caller.
void CQN_VeskPropertiesSectionUI4Text::ShowTopEntry(const FontRecord* unlisted)
{
    const CQN_WideString text = unlisted != nullptr ? unlisted->GetFaceName() : CQN_WideString(kBlankFontEntry);
    // The name is kept in the section's own record and the item points there, not at the caller's
    // record, so the entry does not depend on how long that one lives. Just the face name is taken
    // over.
    if (unlisted != nullptr) {
        (void)unlistedFont_.SetFaceName(text);
        unlisted_.font = &unlistedFont_;
    } else {
        unlisted_.font = nullptr;
    }
    // An earlier top entry is replaced rather than pushed down, which keeps at most one of them
    // and the shift at exactly one row.
    if (blankEntry_)
        font_.DeleteString(0);
    font_.InsertString(text, 0);
    blankEntry_ = true;
}

// Takes the top entry away and moves the fonts up a row. When there is none, the rows stay as they
// are, so callers need not test first; any selection has to be set again by the caller.
void CQN_VeskPropertiesSectionUI4Text::DropTopEntry()
{
    if (blankEntry_)
        font_.DeleteString(0);
    blankEntry_ = false;
    unlisted_.font = nullptr;
}

// Finds the renderer item for a row, allowing for the top entry. With that entry shown, row 0
// gives the unlisted font or null for the blank one, and row 1 gives items[0]; without it row 0
// gives items[0]. A row outside the list gives null.
const FontListItem* CQN_VeskPropertiesSectionUI4Text::ItemAt(int row) const
{
    if (blankEntry_ && row == 0)
        return unlisted_.font != nullptr ? &unlisted_ : nullptr;
    const int chosen = row - (blankEntry_ ? 1 : 0);
    return chosen >= 0 && static_cast<std::size_t>(chosen) < renderer_.items.size() ? renderer_.items[std::size_t(chosen)].get()
                                                                                     : nullptr;
}

// Applies to the three boxes that hold lengths.
void CQN_VeskPropertiesSectionUI4Text::SetUnits(int unitCode)
{
    for (CQN_ControlEditBoxMeasure* box : {&size_, &leading_, &vOffset_})
        box->SetUnit(BoxUnit(unitCode), true);
}

void CQN_VeskPropertiesSectionUI4Text::OnUnitsChanged()
{
    if (Host().GetCurrentDocument() != nullptr)
        SetUnits(Host().GetDocumentUnits());
}

void CQN_VeskPropertiesSectionUI4Text::WatchFonts(FontSet* set)
{
    // FillFontList calls this on every refill, also from inside a notice of the same set.
    // Returning here keeps the watch in place while its own callback is still running.
    if (set == watched_)
        return;
    watched_ = set;
    // The callback uses this section, and the watch is held in a member so that it lasts no longer
    // than the section does. With no font set an empty watch replaces the old one.
    fontsWatch_ = set != nullptr ? set->WatchLists([this](FontList list) { OnFontListChanged(list); })
                                 : FontListWatch();
}

// Sends a notice on to the view it concerns; lists other than the open one need nothing, as they
// are read afresh when their view is chosen. Changes to the recent list are not acted on.
void CQN_VeskPropertiesSectionUI4Text::OnFontListChanged(FontList list)
{
    if (list == FontList::Favorites)
        OnFavoriteFontsChanged();
    else if (list == FontList::Document)
        OnDocumentFontsChanged();
    else if (list == FontList::Installed && view_ == View::All)
        FillFontList(view_); // the rows are the set's by index: a font added or resorted shifts them
}

void CQN_VeskPropertiesSectionUI4Text::OnFavoriteFontsChanged()
{
    if (view_ != View::Favorites)
        return;
    // The font is remembered by the name the list shows: the record behind
    // the row may be the one that just left the favourites.
    CQN_WideString remembered;
    const int row = font_.GetCurSel(&remembered);
    // Row 0 is not a favourite while the top entry is there, and -1 means nothing is selected. In
    // both cases the refill's own choice is kept.
    if (row < (blankEntry_ ? 1 : 0))
        remembered = CQN_WideString();
    FillFontList(view_);
    if (remembered.IsEmpty())
        return;
    // Fetched after the refill, because the records listed before the change may be gone. The row
    // is the index plus one while a blank entry heads the list.
    const std::vector<const FontRecord*> fonts = FontsOf(view_);
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i]->GetFaceName() == remembered)
            font_.SetCurSel(static_cast<int>(i) + (blankEntry_ ? 1 : 0));
}

void CQN_VeskPropertiesSectionUI4Text::OnDocumentFontsChanged()
{
    if (view_ == View::Project)
        FillFontList(view_);
}

// --- the full refresh -----------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Text::ShowValues()
{
    // Writes the current attributes into the seven boxes. It is the normal refresh and also the
    // way to put back the old numbers after a typed value was refused.
    const GlyphAttributes& current = ProcessGlyphAttributes();
    // A measure box reads any text it is given as a number, so a value the
    // texts disagree on empties the box instead.
    const auto measure = [](CQN_ControlEditBoxMeasure& box, bool mixed, double value) {
        if (mixed)
            box.ClearText();
        else
            box.SetDouble(value, 0, 2, true);
    };
    const auto angle = [](CQN_ControlEditBox& box, bool mixed, double value) {
        if (mixed)
            box.SetText(CQN_WideString(), true);
        else
            box.SetDouble(value, 0, 2, true);
    };
    // Lengths are stored in inches and ratios as fractions. A size of 0.5 shows as 12.7 in a
    // millimetre document, and a width of 0.8 shows as 80. ReadLength and ReadPercent do the
    // reverse, so the factors must match.
    measure(size_, Mixed(GlyphAttribute::Size), current.size * unitFactor_);
    measure(tracking_, Mixed(GlyphAttribute::Tracking), current.tracking * 100);
    measure(leading_, Mixed(GlyphAttribute::LineSpacing), current.lineSpacing * unitFactor_);
    measure(vOffset_, Mixed(GlyphAttribute::VerticalOffset), current.verticalOffset * unitFactor_);
    measure(width_, Mixed(GlyphAttribute::Width), current.width * 100);
    // Angles are shown just as they are stored, without a factor.
    angle(angle_, Mixed(GlyphAttribute::Rotation), current.rotation);
    angle(skewAngle_, Mixed(GlyphAttribute::Skew), current.skew);
}

// Brings the whole section in line with the document and the current attributes. Without a
// document it returns at once and leaves the controls as they were.
void CQN_VeskPropertiesSectionUI4Text::UpdateControls()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    const int unit = static_cast<int>(document->units);
    SetUnits(unit);
    // Box units per inch. It has to be set before ShowValues multiplies by it: one inch is 25.4 in
    // a millimetre box and 2.54 in a centimetre box.
    unitFactor_ = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
    const GlyphAttributes& current = ProcessGlyphAttributes();
    // Row 3 lies past the three real modes and stands for texts that differ. If the user picks it,
    // OnSizingChanged ignores it.
    if (Mixed(GlyphAttribute::FixSizeMode)) {
        SetListMixed(sizing_, true, 3, kMixedWords);
        sizing_.SetCurSel(3);
    } else {
        SetListMixed(sizing_, false, 3, kMixedWords);
        sizing_.SetCurSel(current.fixSizeMode);
    }
    const int alignment = current.justification;
    // A value outside 0 to 3 matches no button, so the buttons keep their state. Within the range
    // exactly one is pressed, and the options button shows for full justification alone.
    if (alignment >= 0 && alignment <= 3) {
        alignLeft_.SetCheck(alignment == 0);
        alignCenter_.SetCheck(alignment == 1);
        alignRight_.SetCheck(alignment == 2);
        justify_.SetCheck(alignment == 3);
        justifyOptions_.Show(alignment == 3);
    }
    // The dialog is a function supplied by the host; without one the button has nothing to open
    // and is greyed out.
    justifyOptions_.Enable(static_cast<bool>(Host().Dialogs().editJustification));
    SelectFont(Mixed(GlyphAttribute::Font) ? nullptr : &current.font, false);
    ShowValues();
    // Row 2 stands for mixed rotation types. The skew box is hidden then, as it belongs to the
    // skew type.
    if (Mixed(GlyphAttribute::RotateType)) {
        SetListMixed(rotateType_, true, 2, kMixedWords);
        skewAngle_.Show(false);
        rotateType_.SetCurSel(2);
    } else {
        SetListMixed(rotateType_, false, 2, kMixedWords);
        const int type = current.rotateType == RotateType::Skew ? 1 : 0;
        rotateType_.SetCurSel(type);
        skewAngle_.Show(type == 1);
    }
}

// --- steps ------------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Text::WholeText(bool arrowOnly) const
{
    // Tool 0 gives true for both kinds of call. Tool 1 gives true unless arrowOnly is set, and
    // higher tools give false, so that the setters are told not to treat the text as a whole.
    const int tool = Host().GetCurrentTool();
    return arrowOnly ? tool == 0 : tool < 2;
}

// Common path of the attribute changes: check the selection, open a step, let the setter change
// the texts and record into the step's action, then commit. The result is false for a refused
// selection and otherwise what Commit reports, which callers use to decide whether a refresh is
// due.
template <class Setter>
bool CQN_VeskPropertiesSectionUI4Text::TextStep(std::uint32_t nameId, const char* name, bool decorations, Setter setter,
                                                int snapshot)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr || !selection->AllTexts())
        return false;
    CQN_VeskPanelUndoStep step(Host(), PanelText(nameId, name), snapshot, PanelStepStart::Deferred);
    // The setter must run between Begin and Commit, as it is handed the action of the open step.
    step.Begin();
    setter(*selection, step.Action());
    // Decorations follow the new glyph positions, so they are rebuilt after the setter and still
    // inside the step.
    if (decorations)
        selection->RegenerateDecorations(0);
    return step.Commit();
}

// An empty selection gives false, as does none at all: the typed value is then meant for the next
// text and may be stored.
bool CQN_VeskPropertiesSectionUI4Text::SelectionHoldsNonTexts() const
{
    const CQN_VeskSelection* selection = Host().GetSelection();
    return selection != nullptr && !selection->Objects().empty() && !selection->AllTexts();
}

// Called after TextStep, which turns down the same selections. With a text and a shape selected,
// neither the text nor the current attributes change, and the box goes back to its old number.
bool CQN_VeskPropertiesSectionUI4Text::TakesTypedValue()
{
    if (!SelectionHoldsNonTexts())
        return true;
    ShowValues(); // the typed value went nowhere: the boxes show what holds
    return false;
}

// Repaints after a successful step. The handlers that ask for the sections store their value
// first, so that the refresh finds the new value and not the previous one.
void CQN_VeskPropertiesSectionUI4Text::AfterChange(bool layers, bool sections)
{
    Host().RefreshCanvas(CanvasRepaint);
    if (layers)
        Host().RefreshLayers(false);
    if (sections)
        Host().RefreshPropertySections();
}

// Reads a box in document units and gives inches: 25.4 in a millimetre box yields 1. Text that is
// no number makes the box refresh itself and returns false, with the output left untouched, so a
// handler can stop before changing anything.
bool CQN_VeskPropertiesSectionUI4Text::ReadLength(CQN_ControlEditBoxMeasure& box, double& inches)
{
    double value = 0;
    if (!box.TryGetDouble(value)) {
        box.RefreshText(true);
        return false;
    }
    inches = value / unitFactor_;
    return true;
}

// As ReadLength, but from percent to a fraction: 150 yields 1.5. The document's units play no
// part.
bool CQN_VeskPropertiesSectionUI4Text::ReadPercent(CQN_ControlEditBoxMeasure& box, double& fraction)
{
    double value = 0;
    if (!box.TryGetDouble(value)) {
        box.RefreshText(true);
        return false;
    }
    fraction = value / 100.0;
    return true;
}

// Sets the size of the selected texts and of the next text. The size is stored whether or not a
// step follows, so it also holds with nothing selected.
void CQN_VeskPropertiesSectionUI4Text::OnSizeChanged()
{
    double size = 0;
    if (!ReadLength(size_, size))
        return;
    // Zero, negative and tiny entries are raised to the smallest size instead of being refused.
    size = std::max(size, kSmallestSize);
    ProcessGlyphAttributes().size = size;
    Clear(GlyphAttribute::Size);
    const bool all = WholeText();
    if (TextStep(783, "Text size", true, [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextSize(size, all, a); }))
        AfterChange(true, false);
    Host().SetCurrentTextSize(size);
    // Writes back the size really used, so an entry that was raised shows as such: 0 typed in a
    // millimetre document turns into 1.27.
    size_.SetDouble(size * unitFactor_, 0, 2, true);
}

void CQN_VeskPropertiesSectionUI4Text::OnSizingChanged()
{
    // Nothing selected (-1) and the mixed row (3) are no modes, so they leave the texts alone.
    const int mode = sizing_.GetCurSel();
    if (mode < 0 || mode > 2)
        return;
    double size = 0;
    // A size of zero or less stops the change here, whereas a positive one below the minimum is
    // raised: 0.01 inch becomes 0.05.
    if (!ReadLength(size_, size) || size <= 0)
        return;
    size = std::max(size, kSmallestSize);
    GlyphAttributes& current = ProcessGlyphAttributes();
    current.size = size;
    current.fixSizeMode = mode;
    Clear(GlyphAttribute::Size);
    Clear(GlyphAttribute::FixSizeMode);
    const bool all = WholeText();
    if (TextStep(783, "Text size", true, [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) {
            s.SetTextSizing(static_cast<FixSizeMode>(mode), all, a);
        }))
        AfterChange(true, false);
    Host().SetCurrentTextSize(size);
}

void CQN_VeskPropertiesSectionUI4Text::OnCharacterWidthChanged()
{
    double width = 0;
    if (!ReadPercent(width_, width))
        return;
    // A character width of nothing folds the text onto itself, and a negative
    // one turns each letter over its left edge onto its neighbour; neither
    // can a later width undo, so both are refused.
    if (width <= 0) {
        // Puts the previous width back in the box, since the refused number was not stored.
        ShowValues();
        return;
    }
    const bool all = WholeText();
    const bool changed =
        TextStep(784, "Character width", true,
                 [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextCharacterWidth(width, all, a); });
    // Storing is separate from the step's result. With nothing selected the step returns false,
    // yet the width is kept for the next text.
    if (TakesTypedValue()) {
        ProcessGlyphAttributes().width = width;
        Clear(GlyphAttribute::Width);
    }
    if (changed)
        AfterChange(true, true);
}

// Follows the path of the character width, but zero and negative values pass: -5 in the box is
// stored as -0.05 and draws the letters closer.
void CQN_VeskPropertiesSectionUI4Text::OnTrackingChanged()
{
    double tracking = 0;
    if (!ReadPercent(tracking_, tracking))
        return;
    const bool all = WholeText();
    const bool changed = TextStep(785, "Text tracking", true,
                                  [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextTracking(tracking, all, a); });
    if (TakesTypedValue()) {
        ProcessGlyphAttributes().tracking = tracking;
        Clear(GlyphAttribute::Tracking);
    }
    if (changed)
        AfterChange(true, true);
}

void CQN_VeskPropertiesSectionUI4Text::OnLeadingChanged()
{
    double leading = 0;
    if (!ReadLength(leading_, leading))
        return;
    // Leading does not ask WholeText; the setter gets the same false whichever tool is in use.
    const bool changed = TextStep(0, "Text leading", true,
                                  [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextLeading(leading, false, a); });
    if (TakesTypedValue()) {
        ProcessGlyphAttributes().lineSpacing = leading;
        Clear(GlyphAttribute::LineSpacing);
    }
    if (changed)
        AfterChange(true, true);
}

void CQN_VeskPropertiesSectionUI4Text::OnVerticalOffsetChanged()
{
    double offset = 0;
    if (!ReadLength(vOffset_, offset))
        return;
    const bool all = WholeText();
    // The offset is a length, so the setter gets inches: 2.54 typed in a centimetre document
    // arrives as 1. Zero and negative offsets are accepted.
    const bool changed = TextStep(786, "Text vertical offset", true, [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) {
        s.SetTextVerticalOffset(offset, all, a);
    });
    if (TakesTypedValue()) {
        ProcessGlyphAttributes().verticalOffset = offset;
        Clear(GlyphAttribute::VerticalOffset);
    }
    if (changed)
        AfterChange(true, true);
}

void CQN_VeskPropertiesSectionUI4Text::OnAngleChanged()
{
    double angle = 0;
    if (!angle_.TryGetDouble(angle)) {
        angle_.RefreshText(true);
        return;
    }
    // The typed angle applies, also while the selection's angles differ.
    const bool all = WholeText();
    const bool changed = TextStep(788, "Text rotate", true,
                                  [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextAngle(angle, all, a); });
    if (TakesTypedValue()) {
        GlyphAttributes& current = ProcessGlyphAttributes();
        current.rotation = angle;
        Clear(GlyphAttribute::Rotation);
        // In plain rotation the stored skew follows the rotation. With the skew type, or the mixed
        // row, the skew keeps its own value, which the second box edits.
        if (rotateType_.GetCurSel() == 0) {
            current.skew = angle;
            Clear(GlyphAttribute::Skew);
        }
    }
    if (changed)
        AfterChange(true, true);
}

// Changes the skew and leaves the rotation alone. Its box shows just for the skew type, so the
// rotation type need not be tested here.
void CQN_VeskPropertiesSectionUI4Text::OnSkewAngleChanged()
{
    double angle = 0;
    if (!skewAngle_.TryGetDouble(angle)) {
        skewAngle_.RefreshText(true);
        return;
    }
    const bool all = WholeText();
    const bool changed = TextStep(789, "Text skew", true,
                                  [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextSkewAngle(angle, all, a); });
    if (TakesTypedValue()) {
        ProcessGlyphAttributes().skew = angle;
        Clear(GlyphAttribute::Skew);
    }
    if (changed)
        AfterChange(true, true);
}

void CQN_VeskPropertiesSectionUI4Text::OnRotateTypeChanged()
{
    const int type = rotateType_.GetCurSel();
    // Skips the mixed row (2) and an empty selection of the list.
    if (type < 0 || type > 1)
        return;
    skewAngle_.Show(type == 1);
    const RotateType chosen = type == 1 ? RotateType::Skew : RotateType::Angle;
    // The commit refreshes every section, this one too: the type it shows
    // must be the one chosen by then.
    if (!SelectionHoldsNonTexts()) {
        ProcessGlyphAttributes().rotateType = chosen;
        Clear(GlyphAttribute::RotateType);
    }
    // Asks for the arrow tool alone, so the node tool, which counts as whole-text for sizes and
    // angles, does not here.
    const bool all = WholeText(true);
    TextStep(788, "Text rotate", false,
             [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) { s.SetTextRotateType(chosen, all, a); });
}

// Takes the id of the clicked button; an id other than the first three means full justification,
// so callers must pass one of the four alignment items.
void CQN_VeskPropertiesSectionUI4Text::SetAlignment(int itemId)
{
    const int alignment = itemId == static_cast<int>(Item::AlignLeft)     ? 0
                          : itemId == static_cast<int>(Item::AlignCenter) ? 1
                          : itemId == static_cast<int>(Item::AlignRight)  ? 2
                                                                          : 3;
    // The four buttons work as one choice, and their states are set by hand for that. Clicking the
    // pressed button again leaves it pressed.
    alignLeft_.SetCheck(alignment == 0);
    alignCenter_.SetCheck(alignment == 1);
    alignRight_.SetCheck(alignment == 2);
    justify_.SetCheck(alignment == 3);
    justifyOptions_.Show(alignment == 3);
    // Stored without a look at the selection, so the alignment also becomes that of the next text.
    ProcessGlyphAttributes().justification = alignment;
    Clear(GlyphAttribute::Justification);
    // The alignment setter records no items: the step keeps the page itself.
    TextStep(0, "Text alignment", false,
             [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk*) { s.SetTextAlignment(static_cast<TextJustification>(alignment)); },
             1);
    Host().RefreshCanvas(CanvasRepaint);
    Host().RefreshLayers(false);
}

void CQN_VeskPropertiesSectionUI4Text::OnBoldClicked()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection != nullptr && selection->AllTexts()) {
        GlyphAttributes& current = ProcessGlyphAttributes();
        // The button already holds its new state when the click arrives. The state goes into the
        // current font only with texts selected; otherwise the click does not touch the current
        // attributes.
        current.font.SetBold(bold_.IsChecked());
        const bool all = WholeText(true);
        TextStep(790, "Bold text", false, [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) {
            // The setter receives the whole current font, not just its weight, along with the font
            // set. Each object's derived data is then rebuilt before the step commits.
            s.SetTextFont(&current.font, all, Host().GetFonts(), a);
            for (CQN_VeskObject* object : s.Objects())
                object->RebuildDerived(0);
        });
    }
    Host().RefreshCanvas(CanvasRepaint);
}

// Works like the bold button, with the italic flag in its place.
void CQN_VeskPropertiesSectionUI4Text::OnItalicClicked()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection != nullptr && selection->AllTexts()) {
        GlyphAttributes& current = ProcessGlyphAttributes();
        current.font.SetItalic(italic_.IsChecked());
        const bool all = WholeText(true);
        TextStep(791, "Italic text", false, [&](CQN_VeskSelection& s, CQN_UndoAction_Vesk* a) {
            s.SetTextFont(&current.font, all, Host().GetFonts(), a);
            for (CQN_VeskObject* object : s.Objects())
                object->RebuildDerived(0);
        });
    }
    Host().RefreshCanvas(CanvasRepaint);
}

// --- fonts ------------------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Text::OnFontChanged()
{
    // Turns the row into an index of the view's fonts: with a top entry, row 3 is fonts[2] and row
    // 0 becomes -1, so choosing that entry changes nothing.
    const int chosen = font_.GetCurSel() - (blankEntry_ ? 1 : 0);
    const std::vector<const FontRecord*> fonts = FontsOf(view_);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= fonts.size())
        return;
    // A choice made by the user carries the undo flag, which the calls in SelectFont leave out.
    Host().SelectFont(fonts[static_cast<std::size_t>(chosen)], chosen, CQN_VeskPanelHost::kSelectFontUndo | 2);
    // The top entry has no use once a listed font is chosen. Dropping it moves the fonts up one
    // row, so the choice is selected again by its index. The flag is read again here because it
    // may have changed during the host's call.
    if (blankEntry_) {
        DropTopEntry();
        font_.SetCurSel(chosen);
    }
}

void CQN_VeskPropertiesSectionUI4Text::OnViewChanged()
{
    const int chosen = view_list_.GetCurSel();
    // Guards the cast: -1 means no row is selected, and the list has no row beyond 2.
    if (chosen >= 0 && chosen <= 2)
        FillFontList(static_cast<View>(chosen));
}

void CQN_VeskPropertiesSectionUI4Text::OnFavoriteClicked()
{
    FontSet* set = Host().GetFonts();
    const int chosen = font_.GetCurSel() - (blankEntry_ ? 1 : 0);
    const std::vector<const FontRecord*> fonts = FontsOf(view_);
    if (set == nullptr || chosen < 0 || static_cast<std::size_t>(chosen) >= fonts.size())
        return;
    // The button removes in the favourites view and adds in the others, in step with the icon
    // FillFontList sets. Either call can refill the list through the notice and free the record,
    // so the pointers fetched above must not be used afterwards.
    if (view_ == View::Favorites)
        set->RemoveFavoriteFont(fonts[static_cast<std::size_t>(chosen)]);
    else
        set->AddFavoriteFont(fonts[static_cast<std::size_t>(chosen)]);
    // The list follows through the font set's change notice.
}

void CQN_VeskPropertiesSectionUI4Text::ShowJustificationDialog()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    const auto& dialog = Host().Dialogs().editJustification;
    CQN_Dialog* owner = Host().GetHostWindow();
    // All three are needed: the texts to edit, the host's dialog function and a window to own the
    // dialog. If one is missing, the click does nothing.
    if (selection == nullptr || !dialog || owner == nullptr)
        return;
    dialog(*owner, *selection);
}

// --- routing ------------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Text::OnCommand(int id, const CQN_CommandInfo& info)
{
    // The drop lists act on this code alone. Their other codes still count as handled, so they
    // return true without doing anything.
    const bool changed = info.code == CommandCode::SelectionChanged;
    switch (static_cast<Item>(id)) {
    case Item::View:
        if (changed)
            OnViewChanged();
        return true;
    case Item::Font:
        if (changed)
            OnFontChanged();
        return true;
    case Item::Favorite: OnFavoriteClicked(); return true;
    case Item::Bold: OnBoldClicked(); return true;
    case Item::Italic: OnItalicClicked(); return true;
    case Item::Reload:
        // A reload that reports false leaves the view and its list as they are.
        if (Host().ReloadFonts()) {
            // The list shows every font again, so the View list names All.
            view_list_.SetCurSel(static_cast<int>(View::All));
            // Filled directly, so the refill does not hang on whether setting the View row sends a
            // command of its own.
            FillFontList(View::All);
        }
        return true;
    case Item::LoadFile: Host().RunCommand(kLoadFontFileCommand); return true;
    case Item::AlignLeft:
    case Item::AlignCenter:
    case Item::AlignRight:
    case Item::Justify: SetAlignment(id); return true;
    case Item::JustifyOptions: ShowJustificationDialog(); return true;
    case Item::Sizing:
        if (changed)
            OnSizingChanged();
        return true;
    case Item::RotateType:
        if (changed)
            OnRotateTypeChanged();
        return true;
    // Ids without a handler are reported as not handled, which leaves them to the caller.
    default: return false;
    }
}

bool CQN_VeskPropertiesSectionUI4Text::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // An edit that is not taken counts as dealt with, so no handler runs and the caller sees true.
    if (!TakeBoxEdit(sender))
        return true;
    // The sender's address picks the handler, so a new box needs a branch here as well as its
    // event in RefreshControls. An unknown sender gives false.
    if (sender == &size_)
        OnSizeChanged();
    else if (sender == &tracking_)
        OnTrackingChanged();
    else if (sender == &leading_)
        OnLeadingChanged();
    else if (sender == &vOffset_)
        OnVerticalOffsetChanged();
    else if (sender == &width_)
        OnCharacterWidthChanged();
    else if (sender == &angle_)
        OnAngleChanged();
    else if (sender == &skewAngle_)
        OnSkewAngleChanged();
    else
        return false;
    return true;
}
