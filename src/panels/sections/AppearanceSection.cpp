// The Fill and stroke section.
#include "panels/sections/AppearanceSection.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "foundation/draw/DrawingContext.h"
#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "model/style/StyleRecord.h"
#include "panels/PanelHost.h"
#include "panels/PanelPalette.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/dialogs/GradientDialog.h"
#include "panels/sections/SectionSupport.h"
#include "ui/color/ColorStore.h"
#include "ui/core/DialogTemplates.h"

// The position of an entry is part of its menu command: entry i is offered as kFirstBasicColor +
// i, and ColorOfMenuCommand turns the command back into the same index. Both loops and range
// checks take their limit from size(), so a new colour needs only the array length changed, as
// long as the commands stay clear of the custom colour range.
const std::array<std::uint32_t, 51> kBasicColors = {
    0xFFFFFF, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xBE1E2D,
    0xEF4136, 0xF15A29, 0xF7941D, 0xFBB040, 0xF9ED32, 0xD7DF23, 0x8DC63F, 0x39B54A, 0x009444,
    0x006838, 0x2BB673, 0x00A79D, 0x27AAE1, 0x1C75BC, 0x2B3990, 0x262262, 0x662D91, 0x92278F,
    0x9E1F63, 0xDA1C5C, 0xEE2A7B, 0xC2B59B, 0x9B8579, 0x726658, 0x594A42, 0xC49A6C, 0xA97C50,
    0x8B5E3C, 0x754C29, 0x603913, 0x3C2415, 0x1E1E1E, 0x414242, 0x5A5A5A, 0x6E6E6E, 0x828282,
    0x969696, 0xAAAAAA, 0xBEBEBE, 0xD2D2D2, 0xE6E6E6, 0xF0F0F0};

// Turns a table entry into an opaque colour with parts from 0 to 1. Red sits in the high byte, so
// 0x39B54A splits into 57, 181 and 74, which become about 0.22, 0.71 and 0.29.
CQN_Color BasicColor(std::size_t index)
{
    // An index past the end gives black instead of reading outside the table.
    const std::uint32_t rgb = index < kBasicColors.size() ? kBasicColors[index] : 0;
    return CQN_Color::FromRgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                              1.0);
}

namespace {

using I = CQN_VeskPropertiesSectionUI4Appearance::Item;
using M = CQN_VeskPropertiesSectionUI4Appearance::MenuCommand;

/// Whether the object is a picture, a placed picture with its cut outline,
/// or a group that holds only those.
bool IsPictureOnly(const CQN_VeskObject& object)
{
    // These two kinds settle the question at once, before the children are looked at.
    if (object.kind == ObjectKind::Image || object.IsPrintCutGroup())
        return true;
    // The emptiness test is needed because all_of is true for an empty range: without it a group
    // with nothing in it would count as a picture.
    if (!IsGroupLikeKind(object.kind) || object.Children().empty())
        return false;
    // Recurses, so a group of groups of pictures still counts. One child of another kind, or a
    // null child, makes the whole group an ordinary object.
    return std::all_of(object.Children().begin(), object.Children().end(),
                       [](const auto& c) { return c != nullptr && IsPictureOnly(*c); });
}

/// Whether the object has no fill or stroke that new objects could take:
/// a picture, or a text or group with nothing in it (a text whose characters
/// were all deleted answers no fill type at all).
bool LacksOwnAppearance(CQN_VeskObject& object)
{
    FillType type = FillType::None;
    // GetFillType returns a status and hands the type back through its argument. Only the status
    // matters here, so the type is received and ignored.
    return IsPictureOnly(object) || object.GetFillType(type) == int(CommonValue::Empty);
}

/// Whether the selection's fill and stroke are a drawn object's appearance
/// that new objects may take. A picture's frame and its cut outline have
/// neither fill nor stroke, and an emptied text has none at all; taken as
/// the style, either would make every text and shape made after it
/// invisible, so such a selection alone shows its values but leaves the
/// current style as it was. Nor does the path the pen is still drawing: it
/// takes the current style when it is finished.
bool GivesCurrentStyle(const CQN_VeskSelection& selection, const CQN_VeskDocument* document)
{
    // One ordinary object is enough to give the style: a picture selected together with a
    // rectangle does, the picture alone does not. An empty selection gives none, because all_of is
    // true for an empty range and the result is negated.
    const auto& objects = selection.Objects();
    const CQN_VeskObject* pen = document != nullptr ? document->penObject : nullptr;
    return !std::all_of(objects.begin(), objects.end(), [pen](CQN_VeskObject* o) {
        return o != nullptr && (o == pen || LacksOwnAppearance(*o));
    });
}

/// Whether the object is an open line without a fill: the pencil and the
/// spiral leave their lines unfilled whatever the current fill is.
bool IsUnfilledOpenLine(CQN_VeskObject& object)
{
    // Starts as Color so that a call which leaves the argument alone cannot be taken for an
    // unfilled object. The status must be Equal as well, so a group whose members differ in fill
    // is not treated as one unfilled line.
    FillType type = FillType::Color;
    if (object.GetFillType(type) != int(CommonValue::Equal) || type != FillType::None)
        return false;
    const CQN_VeskPathList& list = object.GetPathList();
    // An object without paths is no line. Without this test the loop below would not run and the
    // object would be reported as open.
    if (list.IsEmpty())
        return false;
    // One closed path disqualifies the object, because a closed shape without a fill counts as a
    // deliberate choice that new shapes may take.
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetPath(i)->closed)
            return false;
    return true;
}

/// Whether the selection's fill is one new shapes may take. The lack of a
/// fill on open lines is theirs, not a choice of fill: taken as the style it
/// would leave every shape and brush stroke made after a pencil line hollow.
bool GivesCurrentFill(const CQN_VeskSelection& selection, const CQN_VeskDocument* document)
{
    // Stricter than GivesCurrentStyle, and used for the fill alone. RefreshStroke asks only
    // GivesCurrentStyle, so a selected pencil line still passes on its stroke while the current
    // fill stays as it was.
    const auto& objects = selection.Objects();
    return GivesCurrentStyle(selection, document) &&
           !std::all_of(objects.begin(), objects.end(),
                        [](CQN_VeskObject* o) { return o != nullptr && IsUnfilledOpenLine(*o); });
}

/// A colour swatch item of the fill and stroke menus.
class ColorSwatchItem : public CQN_Menu::MENU_ITEM_DRAW
{
public:
    // The base class gets an empty text because Draw paints the whole item. The colour is stored
    // by value, so an open menu does not depend on the table or the custom colour list it came
    // from.
    explicit ColorSwatchItem(const CQN_Color& color) : MENU_ITEM_DRAW(CQN_WideString()), color_(color) {}
    void Measure(int& width, int& height) override
    {
        width = 60;
        height = 20;
    }
    void Draw(CQN_DrawingContext& context, const CQN_IntRect& item, bool selected, bool /*disabled*/) override
    {
        // The palette is read at each draw, so the item follows the theme in force at that moment.
        const PanelPalette palette = PanelPalette::FromTheme();
        context.FillRect({item.left, item.top, item.right, item.bottom},
                         selected ? palette.highlight : palette.base);
        // The margins leave the highlight visible around the swatch. An item drawn at the measured
        // 60 by 20 gets a swatch of 44 by 12.
        const CQN_DrawRect swatch{item.left + 8, item.top + 4, item.right - 8, item.bottom - 4};
        CQN_Color color = color_;
        context.FillRect(swatch, color.ToColorRef());
        // The outline is halfway between the base and text colours, so a swatch that matches the
        // menu background can still be seen.
        context.StrokeRect(swatch, MixColors(palette.base, palette.text, 0.5));
    }

private:
    CQN_Color color_;
};

/// A line style as the list shows it.
CQN_WideString LineStyleText(const StrokeDash* dash)
{
    // No dash record and a record without lengths both mean an unbroken line, so callers can pass
    // a null entry from the style list.
    if (dash == nullptr || dash->count <= 0)
        return CQN_WideString("Solid");
    std::string text;
    for (int i = 0; i < dash->count; ++i) {
        if (i > 0)
            text += ", ";
        char number[32];
        // The %g format drops trailing zeros, so lengths 4 and 2.5 read "4, 2.5". It writes at
        // most six significant digits, which fits the 32 character buffer even with a sign and an
        // exponent.
        std::snprintf(number, sizeof number, "%g", dash->lengths[static_cast<std::size_t>(i)]);
        text += number;
    }
    return CQN_WideString(text.c_str());
}

// Clamps before scaling, so the result always lies within the slider's range: 0.456 gives 46 and
// 1.2 gives 100.
int RoundedPercent(double opacity)
{
    return static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 100.0));
}

} // namespace

CQN_VeskPropertiesSectionUI4Appearance::CQN_VeskPropertiesSectionUI4Appearance(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kAppearanceSectionInfo)
{
    // Registers the layout function under the section's template number, the same record that the
    // base class has just been given.
    GetDialogTemplates().Register(kAppearanceSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4Appearance::~CQN_VeskPropertiesSectionUI4Appearance() = default;

Layout CQN_VeskPropertiesSectionUI4Appearance::Template()
{
    // The join and cap buttons carry no text. Their icons are set in RefreshControls, so the name
    // and the tip are the only words that go with them.
    const auto sticky = [](I item, const char* name, std::uint32_t tip) {
        return Toggle(item, "").Name(name).Tip(Str(tip));
    };
    return Column(
               {
                   Form({
                       {"Fill:",
                        Row({DropDown(I::FillType).Grow(1).Tip(Str(491)).Name("Fill type"),
                             Canvas(I::FillSwatch, "swatch")
                                 .MinSize(40, 24)
                                 .Fixed()
                                 .Name("Fill")
                                 .Tip(Str(492)),
                             Canvas(I::FillMenu, "menu-button").MinSize(28, 22).Fixed().Name("Fill menu")})},
                       {"Opacity:",
                        Row({Slider(I::FillSlider).Grow(1).Tip(Str(946)),
                             Measure(I::FillOpacity).Chars(5).Tip(Str(946)).Name("Fill opacity")})},
                   }),
                   Separator(),
                   Form({
                       {"Stroke:", Row({DropDown(I::StrokeType).Grow(1).Tip(Str(493)).Name("Stroke type"),
                                        Canvas(I::StrokeSwatch, "swatch")
                                            .MinSize(40, 24)
                                            .Fixed()
                                            .Name("Stroke")
                                            .Tip(Str(494)),
                                        Canvas(I::StrokeMenu, "menu-button")
                                            .MinSize(28, 22)
                                            .Fixed()
                                            .Name("Stroke menu")})},
                       {"Opacity:",
                        Row({Slider(I::StrokeSlider).Grow(1).Tip(Str(937)),
                             Measure(I::StrokeOpacity).Chars(5).Tip(Str(937)).Name("Stroke opacity")})},
                       {"Width:", Edit(I::Width).Chars(6).Tip(Str(938))},
                       {"Join:",
                        Row({sticky(I::JoinMiter, "Miter join", 939), sticky(I::JoinRound, "Round join", 940),
                             sticky(I::JoinBevel, "Bevel join", 941), Stretch()})},
                       {"Miter:", Edit(I::Miter).Chars(6).Tip(Str(942))},
                       {"End Cap:",
                        Row({sticky(I::CapButt, "Butt cap", 943), sticky(I::CapRound, "Round cap", 944),
                             sticky(I::CapSquare, "Square cap", 945), Stretch()})},
                       {"Line Style:",
                        Row({DropDown(I::LineStyle).Chars(12).Grow(1).Tip(Str(495)).Name("Line style"),
                             Button(I::EditLineStyle, "Edit").Tip(Str(496))})},
                   }),
                   Stretch(),
               })
        .Resizable(); // the section takes the width of its pane
}

bool CQN_VeskPropertiesSectionUI4Appearance::BuildControls()
{
    // Each id placed in Template has its member bound here. A control added to the layout needs a
    // line in this list too, or its member stays unconnected to what is on screen.
    Bind(fillType_, I::FillType);
    Bind(fillSwatch_, I::FillSwatch);
    Bind(fillMenuButton_, I::FillMenu);
    Bind(fillSlider_, I::FillSlider);
    Bind(fillOpacity_, I::FillOpacity);
    Bind(strokeType_, I::StrokeType);
    Bind(strokeSwatch_, I::StrokeSwatch);
    Bind(strokeMenuButton_, I::StrokeMenu);
    Bind(strokeSlider_, I::StrokeSlider);
    Bind(strokeOpacity_, I::StrokeOpacity);
    Bind(width_, I::Width);
    Bind(joinMiter_, I::JoinMiter);
    Bind(joinRound_, I::JoinRound);
    Bind(joinBevel_, I::JoinBevel);
    Bind(miter_, I::Miter);
    Bind(capButt_, I::CapButt);
    Bind(capRound_, I::CapRound);
    Bind(capSquare_, I::CapSquare);
    Bind(lineStyle_, I::LineStyle);
    Bind(editLineStyle_, I::EditLineStyle);
    // Each line style shows as the line it draws; its text stays for reading aloud.
    lineStyle_.SetRowPainter([this](CQN_DrawingContext& context, int index, const CQN_IntRect& rect,
                                    bool selected) { DrawLineStyleItem(context, index, rect, selected); },
                             20);
    return true;
}

void CQN_VeskPropertiesSectionUI4Appearance::DrawLineStyleItem(CQN_DrawingContext& context, int index,
                                                               const CQN_IntRect& rect, bool selected)
{
    // The row number is used directly as an index into the host's style list. That holds because
    // RebuildLineStyleList adds one row for each entry, null entries included, in the same order.
    const CQN_DrawRect area{rect.left, rect.top, rect.right, rect.bottom};
    context.FillRect(area,
                     selected ? CQN_ControlDrawn::ThemeHighlightColor() : CQN_ControlDrawn::ThemeBaseColor());
    const auto& styles = Host().GetLineStyles();
    // A row with no style behind it keeps just its background. The list can be painted while its
    // rows and the host's styles differ in number, so both bounds are tested before the entry is
    // used.
    if (index < 0 || static_cast<std::size_t>(index) >= styles.size() || !styles[std::size_t(index)])
        return;
    context.SetColor(selected ? 0x00FFFFFF : CQN_ControlDrawn::ThemeTextColor());
    styles[std::size_t(index)]->DrawPreview(context, area);
}

void CQN_VeskPropertiesSectionUI4Appearance::BuildColorMenu(CQN_Menu& menu, const char* title,
                                                            MenuCommand same)
{
    // Runs at each opening of the menu, so the earlier items have to go first or they would pile
    // up.
    menu.RemoveAllItems();
    menu.CreateSampleMenu();
    // The commands go into one titled submenu, not into the menu itself; the menu buttons are set
    // to use the first submenu to match.
    CQN_Menu* popup = menu.AppendSubmenu(CQN_WideString(title));
    if (popup == nullptr)
        return;
    // The doubled ampersand shows as a single one in the menu; a single one would mark the next
    // character as a shortcut key.
    popup->AppendTextItem(static_cast<int>(M::SwapFillStroke), CQN_WideString("Swap Fill && Stroke"));
    popup->AppendTextItem(
        static_cast<int>(same),
        CQN_WideString(same == M::SelectSameFill ? "Select All (Same Fill)" : "Select All (Same Stroke)"));
    // The command number of a swatch carries its index, counted from kFirstBasicColor here and
    // from kFirstCustomColor below. ColorOfMenuCommand does the reverse, so the two have to change
    // together.
    if (CQN_Menu* basic = popup->AppendSubmenu(CQN_WideString("Basic Colors")))
        for (std::size_t i = 0; i < kBasicColors.size(); ++i)
            basic->AppendDrawnItem(kFirstBasicColor + static_cast<int>(i),
                                   std::make_unique<ColorSwatchItem>(BasicColor(i)));
    if (CQN_Menu* custom = popup->AppendSubmenu(CQN_WideString("Custom Colors")))
        for (int i = 0; i < kCustomColorCount; ++i)
            custom->AppendDrawnItem(kFirstCustomColor + i, std::make_unique<ColorSwatchItem>(
                                                               CustomColors()[static_cast<std::size_t>(i)]));
}

bool CQN_VeskPropertiesSectionUI4Appearance::RefreshControls()
{
    // The rows must stand in the order of the FillType values, because the code casts between row
    // number and FillType in both directions. A row inserted in the middle would make the list
    // choose the wrong type.
    fillType_.ResetContent();
    fillType_.AddString(PanelText(743, "None"));
    fillType_.AddString(PanelText(727, "Color"));
    fillType_.AddString(PanelText(702, "Pattern"));
    fillType_.AddString(PanelText(664, "Gradient"));
    // The same rule ties these rows to the StrokeType values: None, Color, then Pen.
    strokeType_.ResetContent();
    strokeType_.AddString(PanelText(743, "None"));
    strokeType_.AddString(PanelText(727, "Color"));
    strokeType_.AddString(PanelText(701, "Pen Color"));
    // With a range of 0 to 100 a slider position is a percentage, so it can be copied to and from
    // the opacity box without scaling.
    fillSlider_.SetRange(0, 100);
    strokeSlider_.SetRange(0, 100);
    const std::pair<CQN_ControlButtonSticky*, int> icons[] = {{&joinMiter_, 771}, {&joinRound_, 772},
                                                              {&joinBevel_, 770}, {&capButt_, 767},
                                                              {&capRound_, 768},  {&capSquare_, 769}};
    for (const auto& [button, icon] : icons)
        button->SetIcon16(icon);
    for (CQN_ControlEditBoxMeasure* box : {&fillOpacity_, &strokeOpacity_}) {
        box->SetInputMode(EditInputMode::UnsignedInteger);
        box->AddSpinArrows(0, 100, 1);
        box->precision = 0;
        box->SetUnit(MeasureUnit::Percent, false);
        box->enterHandler = true;
        // Edits in a box are sent to OnControlNotify, which tells the boxes apart by address. The
        // handlers capture this, so they may run only while the section exists.
        box->valueEvent.ConnectOnly([this](CQN_ControlEditBox* changed) { OnControlNotify(0, changed); });
    }
    width_.SetInputMode(EditInputMode::UnsignedDecimal);
    width_.AddSpinArrows(0.1, 100, 1);
    miter_.SetInputMode(EditInputMode::UnsignedDecimal);
    miter_.AddSpinArrows(0.1, 10, 1);
    for (CQN_ControlEditBox* box : {&width_, &miter_}) {
        box->enterHandler = true;
        box->valueEvent.ConnectOnly([this](CQN_ControlEditBox* changed) { OnControlNotify(0, changed); });
    }
    // The custom colours change in the colour picker, so each opening builds
    // its menu afresh.
    BuildColorMenu(fillMenu_, "Fill", M::SelectSameFill);
    BuildColorMenu(strokeMenu_, "Stroke", M::SelectSameStroke);
    fillMenuButton_.preOpenHook = [this](CQN_VeskMenuButton*, void*) {
        BuildColorMenu(fillMenu_, "Fill", M::SelectSameFill);
        return false; // the menu opens
    };
    strokeMenuButton_.preOpenHook = [this](CQN_VeskMenuButton*, void*) {
        BuildColorMenu(strokeMenu_, "Stroke", M::SelectSameStroke);
        return false;
    };
    fillMenuButton_.menu = &fillMenu_;
    fillMenuButton_.useFirstSubmenu = true;
    fillMenuButton_.commandEvent.ConnectOnly([this](unsigned long command) { OnFillMenuCommand(command); });
    strokeMenuButton_.menu = &strokeMenu_;
    strokeMenuButton_.useFirstSubmenu = true;
    strokeMenuButton_.commandEvent.ConnectOnly(
        [this](unsigned long command) { OnStrokeMenuCommand(command); });
    return true;
}

bool CQN_VeskPropertiesSectionUI4Appearance::HasSelection() const
{
    const CQN_VeskSelection* selection = Host().GetSelection();
    return selection != nullptr && CountSelectedObjects(*selection) > 0;
}

// --- mixed entries and swatches ------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Appearance::SetFillTypeMixed(bool mixed)
{
    // The 4 matches the four regular rows that RefreshControls puts in the list; adding a fill
    // type means changing both places.
    SetListMixed(fillType_, mixed, 4);
}

void CQN_VeskPropertiesSectionUI4Appearance::SetStrokeTypeMixed(bool mixed)
{
    // Three regular rows here, as the stroke list has no pattern or gradient.
    SetListMixed(strokeType_, mixed, 3);
}

void CQN_VeskPropertiesSectionUI4Appearance::ShowFillSwatch(SwatchKind kind, const CQN_Color& color,
                                                            bool mixed)
{
    // Holds the kind that was asked for, even when a pattern without a picture ends up shown as a
    // colour. ApplyFillSwatchColor goes by this field, which is why RefreshFill sets it back to
    // Color in that case.
    fillKind_ = kind;
    fillMixed_ = mixed;
    // The swatch shows what a click edits: a pattern's picture, the gradient, or a colour.
    CQN_VeskSelection* selection = Host().GetSelection();
    const bool selected = selection != nullptr && !selection->IsEmpty();
    switch (kind) {
    case SwatchKind::None:
        fillSwatch_.SetNone(mixed);
        return;
    case SwatchKind::Pattern: {
        // The first selected object's pattern, or the current style's when
        // nothing is selected.
        const PatternFill* pattern = DefaultStyle().pattern.get();
        if (selected) {
            PatternFill* own = nullptr;
            pattern = selection->Objects().front()->GetPatternFillData(&own) == 0 ? own : nullptr;
        }
        if (pattern != nullptr) {
            fillSwatch_.SetPattern(pattern, Host().GetPictureLoader());
            // SetPattern may be unable to show the picture, so the swatch is asked what it holds
            // now. Anything but Pattern leaves the switch and shows the colour passed in.
            if (fillSwatch_.GetKind() == FillType::Pattern) {
                fillSwatch_.mixed = mixed;
                fillSwatch_.DrawPatternSwatch();
                return;
            }
        }
        break; // no picture: the colour stands in
    }
    case SwatchKind::Gradient: {
        const CQN_VeskGradient* gradient = nullptr;
        if (selected)
            (void)selection->GetCommonGradient(gradient);
        // With nothing selected, or no gradient reported for the selection, the current style's
        // gradient is shown instead.
        if (gradient == nullptr)
            gradient = DefaultStyle().gradient.get();
        fillSwatch_.SetGradient(gradient, mixed);
        return;
    }
    default:
        break;
    }
    fillSwatch_.SetColor(color, mixed);
}

void CQN_VeskPropertiesSectionUI4Appearance::ChoosePattern()
{
    (void)ChoosePattern(nullptr, false);
}

bool CQN_VeskPropertiesSectionUI4Appearance::EditGradient()
{
    // Needs a page, a selection and a window to own the dialog. True means the dialog was shown,
    // not that the gradient was changed: its result is ignored and the canvas is refreshed either
    // way.
    CQN_VeskSelection* selection = Host().GetSelection();
    CQN_Dialog* owner = Host().GetHostWindow();
    if (Host().GetCurrentPage() == nullptr || selection == nullptr || owner == nullptr)
        return false;
    const CQN_VeskGradient* common = nullptr;
    (void)selection->GetCommonGradient(common);
    CQN_VeskGradientDialog dialog(Host(), common, &fillSwatch_, GradientDialogTarget::Selection);
    (void)dialog.DoModal(CQN_VeskGradientDialog::kTemplate, owner, 2944);
    CommittedRefresh();
    return true;
}

void CQN_VeskPropertiesSectionUI4Appearance::ChoosePenColor()
{
    const auto& dialog = Host().Dialogs().choosePenColor;
    CQN_Dialog* owner = Host().GetHostWindow();
    // The pen dialog is a replaceable hook that may be empty, so it is tested before the call.
    // Unlike the gradient dialog, it leads to a refresh only when it reports success.
    if (!dialog || owner == nullptr || Host().GetCurrentPage() == nullptr)
        return;
    if (dialog(*owner, &strokeSwatch_))
        CommittedRefresh();
}

void CQN_VeskPropertiesSectionUI4Appearance::ShowStrokeSwatch(SwatchKind kind, const CQN_Color& color,
                                                              bool mixed)
{
    strokeKind_ = kind;
    strokeMixed_ = mixed;
    // The stroke swatch knows just three kinds, so any kind other than None and Pen is shown as a
    // colour.
    strokeSwatch_.kind = kind == SwatchKind::None  ? StrokeType::None
                         : kind == SwatchKind::Pen ? StrokeType::Pen
                                                   : StrokeType::Color;
    strokeSwatch_.color = color;
    strokeSwatch_.mixed = mixed;
    // The values above are plain fields, so the swatch has to be drawn explicitly, and after they
    // are all set.
    if (kind == SwatchKind::None)
        strokeSwatch_.DrawNoneSwatch();
    else
        strokeSwatch_.DrawColorSwatch();
}

void CQN_VeskPropertiesSectionUI4Appearance::ShowOpacity(CQN_ControlEditBoxMeasure& box,
                                                         CQN_ControlSlider& slider, double opacity)
{
    // The box and the slider get the same rounded number, so they cannot disagree. An opacity of
    // 0.456 shows as 46 in both.
    const int percent = RoundedPercent(opacity);
    box.SetInt(percent, true);
    slider.SetPos(percent);
}

// --- refresh ---------------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Appearance::RebuildLineStyleList()
{
    // Keeps row number and index in the host's style list equal, which ChosenLineStyle and
    // DrawLineStyleItem rely on. A null entry therefore still gets a row, shown as Solid. The
    // selection goes back to row 0, so a caller that wants another style must select it
    // afterwards.
    lineStyle_.ResetContent();
    for (const auto& dash : Host().GetLineStyles())
        lineStyle_.AddString(LineStyleText(dash.get()));
    lineStyle_.SetCurSel(0);
}

void CQN_VeskPropertiesSectionUI4Appearance::EnableLineStyle(bool enable)
{
    lineStyle_.Enable(enable);
}

// Fills the section from the selected objects, or from the current style when nothing is selected.
// With a selection, RefreshFill and RefreshStroke also write most of what they read into the
// current style, so the next new object looks like the one selected last.
void CQN_VeskPropertiesSectionUI4Appearance::UpdateControls()
{
    RebuildLineStyleList();
    editLineStyle_.Enable(static_cast<bool>(Host().Dialogs().editLineStyle));
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection != nullptr && CountSelectedObjects(*selection) > 0) {
        const StrokeDash* common = selection->GetCommonStrokeDash();
        // The list holds copies, and an object's dash is the dash set's own
        // entry or one read from a file: the style is found by its lengths.
        int index = 0;
        const auto& styles = Host().GetLineStyles();
        for (std::size_t i = 0; common != nullptr && i < styles.size(); ++i)
            if (styles[i] != nullptr && styles[i]->Equals(*common)) {
                index = static_cast<int>(i);
                break;
            }
        lineStyle_.SetCurSel(index);
        RefreshFill();
        RefreshStroke();
        EnableLineStyle(true);
        return;
    }
    // Nothing selected: the current style.
    const StyleRecord& style = DefaultStyle();
    fillType_.SetCurSel(static_cast<int>(style.fill_type));
    const SwatchKind fillKind = style.fill_type == FillType::None      ? SwatchKind::None
                                : style.fill_type == FillType::Pattern ? SwatchKind::Pattern
                                                                       : SwatchKind::Color;
    ShowFillSwatch(fillKind, style.fill_color, false);
    strokeType_.SetCurSel(static_cast<int>(style.stroke_type));
    // The pen's colour is shown only when the style has both the Pen type and a pen; otherwise the
    // style's own stroke colour is used.
    if (style.stroke_type == StrokeType::Pen && style.stroke_pen != nullptr)
        ShowStrokeSwatch(SwatchKind::Pen, style.stroke_pen->color, false);
    else
        ShowStrokeSwatch(style.stroke_type == StrokeType::None ? SwatchKind::None : SwatchKind::Color,
                         style.stroke_color, false);
    const int cap = static_cast<int>(style.stroke_cap), join = static_cast<int>(style.stroke_join);
    // The enum values double as button numbers. A value outside 0 to 2 leaves the buttons as they
    // were instead of clearing all three.
    if (cap >= 0 && cap <= 2) {
        capButt_.SetCheck(cap == 0);
        capRound_.SetCheck(cap == 1);
        capSquare_.SetCheck(cap == 2);
    }
    if (join >= 0 && join <= 2) {
        joinMiter_.SetCheck(join == 0);
        joinRound_.SetCheck(join == 1);
        joinBevel_.SetCheck(join == 2);
        // The limit matters to a miter join alone, so the box is off for round and bevel.
        miter_.Enable(join == 0);
    }
    miter_.SetDouble(style.stroke_miter, 0, 2, true);
    width_.SetDouble(style.stroke_width, 0, 2, true);
    ShowOpacity(fillOpacity_, fillSlider_, style.fill_alpha);
    ShowOpacity(strokeOpacity_, strokeSlider_, style.stroke_alpha);
    // Choosing a line style changes selected objects and stores nothing in the current style, so
    // the list is off when there is no selection.
    EnableLineStyle(false);
}

void CQN_VeskPropertiesSectionUI4Appearance::RefreshFill()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return;
    // Receives the writes when the selection must not alter the current style. The code below can
    // then store values without testing each time, and this record is dropped on return.
    StyleRecord unkept;
    StyleRecord& style = GivesCurrentFill(*selection, Host().GetCurrentDocument()) ? DefaultStyle() : unkept;
    FillType type = FillType::None;
    // The status 2 means that the objects differ, and it is read the same way for all the common
    // values below. The value handed back is then not used for the type.
    const bool mixed = selection->GetCommonFillType(type) == 2;
    SetFillTypeMixed(mixed);
    fillType_.SetCurSel(mixed ? kFillTypeMixed : static_cast<int>(type));
    // With different fill types no single swatch fits: the current type and colour stay untouched
    // and the swatch is hidden further down. The opacity is still compared, since objects of
    // different types can share one.
    if (!mixed) {
        style.fill_type = type;
        switch (type) {
        case FillType::None:
            ShowFillSwatch(SwatchKind::None, {}, false);
            break;
        case FillType::Color: {
            CQN_Color color;
            const bool colorMixed = selection->GetCommonFillColor(color) == 2;
            ShowFillSwatch(SwatchKind::Color, color, colorMixed);
            style.fill_color = color;
            break;
        }
        case FillType::Pattern: {
            // The swatch shows the pattern's picture, or the colour without one;
            // the pattern, or none, is the one new shapes take.
            CQN_Color color;
            const bool colorMixed = selection->GetCommonFillColor(color) == 2;
            ShowFillSwatch(SwatchKind::Pattern, color, colorMixed);
            if (fillSwatch_.GetKind() != FillType::Pattern) {
                // No picture to show: the list names the colour the swatch shows.
                fillType_.SetCurSel(static_cast<int>(FillType::Color));
                fillKind_ = SwatchKind::Color;
            }
            const PatternFill* common = nullptr;
            (void)selection->GetCommonPatternFill(common);
            style.SetPatternFill(common);
            break;
        }
        case FillType::Gradient: {
            const CQN_VeskGradient* gradient = nullptr;
            const bool gradientMixed = selection->GetCommonGradient(gradient) == 2;
            // The style takes its own copy, so later edits to the object's gradient do not reach
            // into the current style, and the style does not depend on the object staying alive.
            if (gradient != nullptr)
                style.gradient = std::make_unique<CQN_VeskGradient>(*gradient);
            CQN_Color color;
            (void)selection->GetCommonFillColor(color);
            ShowFillSwatch(SwatchKind::Gradient, color, gradientMixed);
            break;
        }
        }
    }
    fillSwatch_.Show(!mixed);
    double opacity = 1;
    // Differing opacities leave the box and slider at their previous numbers and the style's alpha
    // unchanged.
    if (selection->GetCommonFillOpacity(opacity) != 2) {
        ShowOpacity(fillOpacity_, fillSlider_, opacity);
        style.fill_alpha = opacity;
    }
}

void CQN_VeskPropertiesSectionUI4Appearance::RefreshStroke()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return;
    StyleRecord unkept;
    // Uses GivesCurrentStyle, not the stricter fill test, so that an unfilled open line can still
    // pass on its stroke.
    StyleRecord& style = GivesCurrentStyle(*selection, Host().GetCurrentDocument()) ? DefaultStyle() : unkept;
    StrokeType type = StrokeType::None;
    const bool mixed = selection->GetCommonStrokeType(type) == 2;
    SetStrokeTypeMixed(mixed);
    strokeType_.SetCurSel(mixed ? kStrokeTypeMixed : static_cast<int>(type));
    if (!mixed) {
        style.stroke_type = type;
        CQN_Color color;
        const bool colorMixed = selection->GetCommonStrokeColor(color) == 2;
        if (type == StrokeType::None) {
            ShowStrokeSwatch(SwatchKind::None, {}, false);
        } else if (type == StrokeType::Color) {
            ShowStrokeSwatch(SwatchKind::Color, color, colorMixed);
            style.stroke_color = color;
        } else {
            Pen* pen = nullptr;
            // The pen is taken from the first object alone; the other objects' pens are not
            // compared. IsEmpty is tested first because front() on an empty list is undefined.
            if (!selection->IsEmpty() && selection->Objects().front()->GetStrokePen(pen) == 0 &&
                pen != nullptr) {
                ShowStrokeSwatch(SwatchKind::Pen, pen->color, colorMixed);
                style.SetPen(pen);
            } else {
                // No pen chosen yet (or an undo took it back): the stroke is
                // drawn in its own colour, and the swatch shows that.
                ShowStrokeSwatch(SwatchKind::Pen, color, colorMixed);
            }
        }
    }
    strokeSwatch_.Show(!mixed);
    double opacity = 1;
    if (selection->GetCommonStrokeOpacity(opacity) != 2) {
        ShowOpacity(strokeOpacity_, strokeSlider_, opacity);
        style.stroke_alpha = opacity;
    }
    double width = 1;
    // As with the opacity, differing widths leave both the box and the style's width alone.
    if (selection->GetCommonStrokeWidth(width) != 2) {
        width_.SetDouble(width, 0, 2, true);
        style.stroke_width = width;
    }
    // Miter, cap and join: one value when every object answers the same.
    bool sameMiter = true, sameCap = true, sameJoin = true;
    double miter = 0;
    StrokeCap cap = StrokeCap::Butt;
    StrokeJoin join = StrokeJoin::Miter;
    bool first = true;
    for (CQN_VeskObject* object : selection->Objects()) {
        double m = 0;
        StrokeCap c = StrokeCap::Butt;
        StrokeJoin j = StrokeJoin::Miter;
        // The return values are ignored, so an object that gives no answer counts with the
        // defaults set just above: miter limit 0, butt cap and miter join.
        object->GetMiterLimit(m);
        object->GetLineCap(c);
        object->GetLineJoin(j);
        if (first) {
            miter = m;
            cap = c;
            join = j;
            first = false;
            continue;
        }
        sameMiter = sameMiter && m == miter;
        sameCap = sameCap && c == cap;
        sameJoin = sameJoin && j == join;
    }
    // With no objects there was nothing to compare, so the cap, join and miter controls keep their
    // state.
    if (first)
        return;
    if (sameMiter) {
        miter_.SetDouble(miter, 0, 1, true);
        style.stroke_miter = miter;
    }
    capButt_.SetCheck(sameCap && cap == StrokeCap::Butt);
    capRound_.SetCheck(sameCap && cap == StrokeCap::Round);
    capSquare_.SetCheck(sameCap && cap == StrokeCap::Square);
    joinMiter_.SetCheck(sameJoin && join == StrokeJoin::Miter);
    joinRound_.SetCheck(sameJoin && join == StrokeJoin::Round);
    joinBevel_.SetCheck(sameJoin && join == StrokeJoin::Bevel);
    // The limit can be edited only when every object has a miter join; one round join among them
    // turns the box off.
    miter_.Enable(sameJoin && join == StrokeJoin::Miter);
}

// --- the apply step --------------------------------------------------------------------------------

template <class Setter>
bool CQN_VeskPropertiesSectionUI4Appearance::ApplyStep(std::uint32_t nameId, const char* name, int part,
                                                       Setter setter)
{
    // Shared path for simple changes to the selection. The part is 1 for fill and 2 for stroke,
    // cast to AppearancePart. Callers store the new value in the current style before they come
    // here, so it applies to new objects even when there is no selection and this returns false.
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return false;
    CQN_VeskPanelUndoStep step(Host(), PanelText(nameId, name), 0, PanelStepStart::Deferred);
    // The undo items are added before any setter runs, because they have to hold the old values.
    // Moving this below the loop would make undo bring back the new look.
    selection->AddSimpleAppearanceUndoItems(step.Action(), static_cast<AppearancePart>(part));
    step.Begin();
    for (CQN_VeskObject* object : selection->Objects())
        setter(*object);
    // When Commit reports no finished step, there is no repaint and the caller gets false.
    if (!step.Commit())
        return false;
    CommittedRefresh();
    return true;
}

void CQN_VeskPropertiesSectionUI4Appearance::CommittedRefresh()
{
    // Brings both views up to date after an appearance change: the canvas and the layers list.
    Host().RefreshCanvas(CanvasRepaint);
    Host().RefreshLayers(false);
}

void CQN_VeskPropertiesSectionUI4Appearance::OnFillOpacityChanged()
{
    // The slider is the source of the value and the box follows it. A typed percentage comes here
    // as well, after OnControlNotify has moved the slider. Position 35 becomes an opacity of 0.35,
    // in the current style first and then on the objects.
    const int position = std::clamp(fillSlider_.GetPos(), 0, 100);
    fillOpacity_.SetInt(position, true);
    const double opacity = position / 100.0;
    DefaultStyle().fill_alpha = opacity;
    ApplyStep(572, "Fill", 1, [opacity](CQN_VeskObject& object) { object.SetFillOpacity(opacity); });
}

void CQN_VeskPropertiesSectionUI4Appearance::OnStrokeOpacityChanged()
{
    // Works as the fill version does, with the slider leading, but records the stroke part for
    // undo.
    const int position = std::clamp(strokeSlider_.GetPos(), 0, 100);
    strokeOpacity_.SetInt(position, true);
    const double opacity = position / 100.0;
    DefaultStyle().stroke_alpha = opacity;
    ApplyStep(573, "Stroke", 2, [opacity](CQN_VeskObject& object) { object.SetStrokeOpacity(opacity); });
}

void CQN_VeskPropertiesSectionUI4Appearance::OnWidthChanged()
{
    double width = 0;
    // A box that cannot be read as a number counts as width 0, which is then applied;
    // OnMiterChanged leaves everything alone in the same case.
    if (!width_.TryGetDouble(width))
        width = 0;
    DefaultStyle().stroke_width = width;
    ApplyStep(573, "Stroke", 2, [width](CQN_VeskObject& object) { object.SetStrokeWidth(width); });
}

void CQN_VeskPropertiesSectionUI4Appearance::OnMiterChanged()
{
    double miter = 0;
    // Unreadable text is ignored, so the last good limit stays in the style and on the objects.
    if (!miter_.TryGetDouble(miter))
        return;
    DefaultStyle().stroke_miter = miter;
    ApplyStep(573, "Stroke", 2, [miter](CQN_VeskObject& object) { object.SetMiterLimit(miter); });
}

void CQN_VeskPropertiesSectionUI4Appearance::OnJoinClicked(int join)
{
    // The three buttons are separate toggles, so this code makes them exclusive. The numbers 0, 1
    // and 2 are cast to StrokeJoin below and must keep matching its miter, round and bevel values.
    joinMiter_.SetCheck(join == 0);
    joinRound_.SetCheck(join == 1);
    joinBevel_.SetCheck(join == 2);
    miter_.Enable(join == 0);
    const auto value = static_cast<StrokeJoin>(join);
    DefaultStyle().stroke_join = value;
    ApplyStep(573, "Stroke", 2, [value](CQN_VeskObject& object) { object.SetLineJoin(value); });
}

void CQN_VeskPropertiesSectionUI4Appearance::OnCapClicked(int cap)
{
    // Cap buttons are made exclusive in the same way; 0, 1 and 2 must match the butt, round and
    // square values of StrokeCap.
    capButt_.SetCheck(cap == 0);
    capRound_.SetCheck(cap == 1);
    capSquare_.SetCheck(cap == 2);
    const auto value = static_cast<StrokeCap>(cap);
    DefaultStyle().stroke_cap = value;
    ApplyStep(573, "Stroke", 2, [value](CQN_VeskObject& object) { object.SetLineCap(value); });
}

void CQN_VeskPropertiesSectionUI4Appearance::ApplyFillSwatchColor()
{
    if (Host().GetCurrentPage() == nullptr)
        return;
    const CQN_Color color = fillSwatch_.GetColor();
    // The swatch posts after Cancel too; still mixed, it holds no colour
    // the user chose.
    if (fillKind_ != SwatchKind::Color || fillSwatch_.mixed)
        return;
    DefaultStyle().fill_color = color;
    fillMixed_ = false;
    // Capturing the local colour by reference is sound because ApplyStep runs the setter before it
    // returns and does not keep it.
    ApplyStep(571, "Fill color", 1, [&color](CQN_VeskObject& object) { object.SetFillColor(color); });
}

void CQN_VeskPropertiesSectionUI4Appearance::ApplyStrokeSwatchColor()
{
    if (Host().GetCurrentPage() == nullptr)
        return;
    const CQN_Color color = strokeSwatch_.color;
    // Pen strokes are left out here, as their colour belongs to the pen and is changed through
    // ChoosePenColor.
    if (strokeKind_ != SwatchKind::Color || strokeSwatch_.mixed)
        return;
    DefaultStyle().stroke_color = color;
    strokeMixed_ = false;
    ApplyStep(570, "Stroke color", 2, [&color](CQN_VeskObject& object) { object.SetStrokeColor(color); });
}

StrokeDash* CQN_VeskPropertiesSectionUI4Appearance::ChosenLineStyle()
{
    // Returns a borrowed pointer into the host's list, or null when no row is chosen or the row
    // has no entry. The host keeps ownership, so the pointer must not be deleted or kept past a
    // change to the list.
    const int index = lineStyle_.GetCurSel();
    auto& styles = Host().GetLineStyles();
    return index >= 0 && static_cast<std::size_t>(index) < styles.size()
               ? styles[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void CQN_VeskPropertiesSectionUI4Appearance::OnLineStyleChosen(
    std::unique_ptr<CQN_UndoActionItem_Vesk_EditLineStyle> replaced)
{
    // Serves two cases. A plain choice from the list passes no item, while EditLineStyle passes
    // one when a style was changed in place, so that the style's old lengths and the objects drawn
    // with it go into the same undo step.
    if (Host().GetCurrentPage() == nullptr)
        return;
    StrokeDash* dash = ChosenLineStyle();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return;
    CQN_VeskPanelUndoStep step(Host(), PanelText(793, "Line style"), 0, PanelStepStart::Deferred);
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Stroke);
    step.Begin();
    // Goes through LineStyleObjects, not the plain object list that the other setters use.
    for (CQN_VeskObject* object : selection->LineStyleObjects()) {
        // An object that already draws the chosen style keeps its own record
        // (the list holds copies) and is left alone: building its dashes
        // again would count as a change. A style changed in place still
        // builds them again.
        StrokeDash* kept = object->GetStrokeDash();
        const bool same = SameLineStyle(kept, dash);
        if (!same)
            object->SetStrokeDash(dash, true);
        else if (replaced != nullptr)
            object->SetStrokeDash(kept, true);
        // Objects are recorded whether or not they were given a new style, since a change to the
        // shared style alters how they all look.
        if (replaced != nullptr)
            replaced->KeepObject(*object);
    }
    // A style changed in place is a change even when the objects already
    // drew with it; its item comes last, so that undo puts the lengths back
    // before anything else.
    const bool styleChanged = replaced != nullptr && step.Action() != nullptr;
    if (styleChanged)
        step.Action()->AddItem(std::move(replaced));
    step.Commit(styleChanged);
    Host().RefreshCanvas(CanvasRepaint);
}

void CQN_VeskPropertiesSectionUI4Appearance::EditLineStyle()
{
    const auto& dialog = Host().Dialogs().editLineStyle;
    CQN_Dialog* owner = Host().GetHostWindow();
    if (!dialog || owner == nullptr)
        return;
    // Null when the row has no style; the dialog then starts without one and nothing can count as
    // changed in place.
    StrokeDash* dash = ChosenLineStyle();
    // Replace changes the style in place, and the user's dash set's entry
    // equal to it with it: both are kept, so that the step can put them back.
    StrokeDashSet* set = GetUserStrokeDashSet();
    StrokeDash* twin = nullptr;
    // The lookup has to come before the dialog: once the lengths are edited, the matching entry in
    // the user's set would no longer compare equal. It is skipped when the chosen style is itself
    // an entry of that set.
    if (dash != nullptr && set != nullptr && set->IndexOf(dash) < 0)
        twin = set->FindDash(*dash);
    // A copy by value, because the dialog may alter the original. If 4, 2 is edited to 6, 2, this
    // still holds 4, 2 for undo.
    const StrokeDash before = dash != nullptr ? *dash : StrokeDash();
    // The dialog reports its choice through this pointer. Still equal to dash with different
    // lengths means an edit in place, another pointer means another style, and a false return
    // means nothing is applied.
    StrokeDash* result = dash;
    if (!dialog(*owner, dash, result))
        return;
    std::unique_ptr<CQN_UndoActionItem_Vesk_EditLineStyle> replaced;
    if (dash != nullptr && result == dash && !dash->Equals(before)) {
        replaced = std::make_unique<CQN_UndoActionItem_Vesk_EditLineStyle>();
        replaced->KeepStyle(*dash, before);
        if (twin != nullptr && twin != dash)
            replaced->KeepStyle(*twin, before);
        // Captures nothing and looks up the user's set each time it runs, so it holds no pointer
        // that could go stale while the item sits in the undo history. A set without a folder is
        // not saved.
        replaced->changed = [] {
            if (const StrokeDashSet* user = GetUserStrokeDashSet();
                user != nullptr && !user->GetFolder().IsEmpty())
                (void)SaveCustomStrokes(*user);
        };
    }
    // The rows are built again because texts and the number of styles may have changed. That
    // resets the choice to row 0, so the result is found again by its address; if it is not in the
    // list, row 0 stays chosen.
    RebuildLineStyleList();
    const auto& styles = Host().GetLineStyles();
    int chosen = 0;
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (styles[i].get() == result)
            chosen = static_cast<int>(i);
    lineStyle_.SetCurSel(chosen);
    OnLineStyleChosen(std::move(replaced));
}

// --- types -------------------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Appearance::OnFillTypeChosen()
{
    const int chosen = fillType_.GetCurSel();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (chosen < 0 || selection == nullptr)
        return;
    // The mixed entry only reports a mixed selection; choosing it changes nothing.
    if (chosen == kFillTypeMixed)
        return;
    // Read before anything is set, since SetFillType below overwrites it. If the pattern library
    // is cancelled, these values bring the list back.
    FillType before = FillType::None;
    const int beforeStatus = selection->GetCommonFillType(before);
    const auto type = static_cast<FillType>(chosen);
    CQN_VeskPanelUndoStep step(Host(), PanelText(572, "Fill"), 0, PanelStepStart::Deferred);
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Fill);
    step.Begin();
    StyleRecord& style = DefaultStyle();
    if (type == FillType::Pattern) {
        // A pattern is chosen in the pattern library, which finishes the step.
        PatternFill* pattern = nullptr;
        // Only the first object is asked for a pattern. If it has one, that pattern is reused and
        // the library is not opened.
        const bool hasPattern = !selection->IsEmpty() &&
                                selection->Objects().front()->GetPatternFillData(&pattern) == 0 &&
                                pattern != nullptr;
        if (!hasPattern) {
            // Keeps what RestoreFillTypeChoice needs. A mixed selection is saved as the mixed row,
            // a uniform one as its own type, so Color comes back as Color.
            savedMixed_ = beforeStatus == 2;
            savedFillType_ = beforeStatus == 2 ? kFillTypeMixed : static_cast<int>(before);
            selection->SetFillType(type);
            style.fill_type = type;
            SetFillTypeMixed(false);
            // Release hands the open undo action over to ChoosePattern, so this function must
            // return at once: the Commit at the end would act on a step it no longer holds.
            ChoosePattern(step.Release(), true);
            return;
        }
        selection->SetFillType(type);
        style.fill_type = type;
        style.SetPatternFill(pattern);
        SetFillTypeMixed(false);
        ShowFillSwatch(SwatchKind::Pattern, fillSwatch_.GetColor(), false);
    } else {
        selection->SetFillType(type);
        style.fill_type = type;
        SetFillTypeMixed(false);
        if (type == FillType::None) {
            ShowFillSwatch(SwatchKind::None, {}, false);
        } else if (type == FillType::Color) {
            // The objects may have kept colours from before, so the swatch and the style show what
            // they report now, mixed or not.
            CQN_Color color;
            const bool mixed = selection->GetCommonFillColor(color) == 2;
            ShowFillSwatch(SwatchKind::Color, color, mixed);
            style.fill_color = color;
        } else if (type == FillType::Gradient) {
            const CQN_VeskGradient* common = nullptr;
            const bool mixed = selection->GetCommonGradient(common) == 2;
            if (common != nullptr) {
                style.gradient = std::make_unique<CQN_VeskGradient>(*common);
            } else {
                // With no gradient reported, one new default gradient goes to every object, with
                // the bounds of the whole selection passed along, and then becomes the current
                // style's own.
                auto fresh = std::make_unique<CQN_VeskGradient>();
                CQN_VeskBounds box;
                selection->GetBounds(box);
                for (CQN_VeskObject* object : selection->Objects())
                    object->SetGradient(fresh.get(), &box);
                style.gradient = std::move(fresh);
            }
            ShowFillSwatch(SwatchKind::Gradient, fillSwatch_.GetColor(), mixed);
        }
    }
    // A mixed selection had hidden the swatch. All objects now share a type, so it is shown again.
    fillSwatch_.Show(true);
    if (step.Commit())
        CommittedRefresh();
}

// Applies the chosen stroke type as one undo step, then sets the swatch and current style to
// match. The row number is cast straight to StrokeType, and the mixed row is turned away first
// because it stands for no type.
void CQN_VeskPropertiesSectionUI4Appearance::OnStrokeTypeChosen()
{
    const int chosen = strokeType_.GetCurSel();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (chosen < 0 || selection == nullptr)
        return;
    if (chosen == kStrokeTypeMixed)
        return;
    const auto type = static_cast<StrokeType>(chosen);
    CQN_VeskPanelUndoStep step(Host(), PanelText(573, "Stroke"), 0, PanelStepStart::Deferred);
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Stroke);
    step.Begin();
    for (CQN_VeskObject* object : selection->Objects())
        object->SetStrokeType(type);
    StyleRecord& style = DefaultStyle();
    style.stroke_type = type;
    SetStrokeTypeMixed(false);
    if (type == StrokeType::None) {
        ShowStrokeSwatch(SwatchKind::None, {}, false);
    } else if (type == StrokeType::Color) {
        CQN_Color color;
        const bool mixed = selection->GetCommonStrokeColor(color) == 2;
        ShowStrokeSwatch(SwatchKind::Color, color, mixed);
        style.stroke_color = color;
    } else {
        Pen* pen = nullptr;
        // Without a pen on the first object, the type still becomes Pen, but the swatch keeps its
        // present colour and the style's pen is left as it was.
        if (!selection->IsEmpty() && selection->Objects().front()->GetStrokePen(pen) == 0 && pen != nullptr) {
            ShowStrokeSwatch(SwatchKind::Pen, pen->color, false);
            style.SetPen(pen);
        } else {
            ShowStrokeSwatch(SwatchKind::Pen, strokeSwatch_.color, false);
        }
    }
    strokeSwatch_.Show(true);
    if (step.Commit())
        CommittedRefresh();
}

// Used in two ways. From the swatch it is called without an action or restore. From the type list
// it receives the open undo action, since the fill type has already been switched, and restore
// asks for the old list choice if no pattern is picked.
bool CQN_VeskPropertiesSectionUI4Appearance::ChoosePattern(std::unique_ptr<CQN_UndoAction_Vesk> action,
                                                           bool restore)
{
    restoreFlag_ = restore;
    CQN_VeskSelection* selection = Host().GetSelection();
    const auto& dialog = Host().Dialogs().choosePattern;
    CQN_Dialog* owner = Host().GetHostWindow();
    if (selection == nullptr)
        return false;
    if (!dialog || owner == nullptr) {
        // No pattern library in this build: the step is undone as a cancel would.
        if (action != nullptr)
            action->Undo();
        DocumentChangeCounter = 0;
        if (restore)
            RestoreFillTypeChoice();
        return false;
    }
    // The action is moved into the dialog and is empty here afterwards, so finishing or undoing
    // the step is the dialog's job from this point.
    const bool chosen = dialog(*owner, selection, std::move(action));
    if (chosen)
        ShowFillSwatch(SwatchKind::Pattern, fillSwatch_.GetColor(), false); // the chosen pattern's picture
    else if (restore)
        RestoreFillTypeChoice();
    DocumentChangeCounter = 0;
    // Repaints after a cancel too, because the objects had already been switched to the pattern
    // type before the library opened.
    CommittedRefresh();
    return chosen;
}

void CQN_VeskPropertiesSectionUI4Appearance::RestoreFillTypeChoice()
{
    fillKind_ = static_cast<SwatchKind>(std::min(savedFillType_, 3));
    // The mixed row is put back before the choice is set, as it has to exist in the list before it
    // can be selected.
    SetFillTypeMixed(savedMixed_);
    fillType_.SetCurSel(savedFillType_);
    DefaultStyle().fill_type = static_cast<FillType>(std::min(savedFillType_, 3));
}

// --- menus ----------------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Appearance::ColorOfMenuCommand(unsigned long command, CQN_Color& color) const
{
    // Both ranges include their first number and exclude the one past the end, so the 51 basic
    // colours cover offsets 0 to 50. For any other command the result is false and the colour is
    // left untouched.
    if (command >= static_cast<unsigned long>(kFirstBasicColor) &&
        command < static_cast<unsigned long>(kFirstBasicColor) + kBasicColors.size()) {
        color = BasicColor(command - kFirstBasicColor);
        return true;
    }
    if (command >= static_cast<unsigned long>(kFirstCustomColor) &&
        command < static_cast<unsigned long>(kFirstCustomColor + kCustomColorCount)) {
        color = CustomColors()[command - kFirstCustomColor];
        return true;
    }
    return false;
}

void CQN_VeskPropertiesSectionUI4Appearance::OnFillMenuCommand(unsigned long command)
{
    if (command == static_cast<unsigned long>(M::SwapFillStroke) ||
        command == static_cast<unsigned long>(M::SelectSameFill)) {
        // Swapping and selecting alike are commands of the host, so they are passed on under the
        // same number and nothing is changed here.
        Host().RunCommand(static_cast<int>(command));
        return;
    }
    CQN_Color color;
    if (!ColorOfMenuCommand(command, color))
        return;
    // The current style and the controls are set before the step, so a menu colour becomes the
    // colour for new objects even when nothing is selected.
    StyleRecord& style = DefaultStyle();
    style.fill_type = FillType::Color;
    style.fill_color = color;
    SetFillTypeMixed(false);
    fillType_.SetCurSel(static_cast<int>(FillType::Color));
    ShowFillSwatch(SwatchKind::Color, color, false);
    fillSwatch_.Show(true);
    ApplyStep(571, "Fill color", 1, [&color](CQN_VeskObject& object) {
        // The type is set along with the colour, because the object may have had a pattern, a
        // gradient or no fill, and a colour alone would not make it a colour fill. Both belong to
        // one undo step.
        object.SetFillType(FillType::Color);
        object.SetFillColor(color);
    });
}

// The stroke twin of OnFillMenuCommand. It turns the stroke into a plain colour stroke, replacing
// a pen or no stroke, and updates the style, list and swatch before the objects.
void CQN_VeskPropertiesSectionUI4Appearance::OnStrokeMenuCommand(unsigned long command)
{
    if (command == static_cast<unsigned long>(M::SwapFillStroke) ||
        command == static_cast<unsigned long>(M::SelectSameStroke)) {
        Host().RunCommand(static_cast<int>(command));
        return;
    }
    CQN_Color color;
    if (!ColorOfMenuCommand(command, color))
        return;
    StyleRecord& style = DefaultStyle();
    style.stroke_type = StrokeType::Color;
    style.stroke_color = color;
    SetStrokeTypeMixed(false);
    strokeType_.SetCurSel(static_cast<int>(StrokeType::Color));
    ShowStrokeSwatch(SwatchKind::Color, color, false);
    strokeSwatch_.Show(true);
    ApplyStep(570, "Stroke color", 2, [&color](CQN_VeskObject& object) {
        object.SetStrokeType(StrokeType::Color);
        object.SetStrokeColor(color);
    });
}

// --- the eyedropper ----------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Appearance::ShowOrApplyFillFrom(CQN_VeskObject* source, unsigned flags,
                                                                 CQN_UndoAction_Vesk* action)
{
    // The flags choose how far to go: 2 ignores the source and shows the selection's own fill
    // again, 0 only shows the source's fill, and other values also apply it to the selection and
    // the current style. A source is therefore required for all but 2.
    if (flags == 2) {
        RefreshFill();
        return true;
    }
    if (source == nullptr)
        return false;
    FillType type = FillType::None;
    source->GetFillType(type);
    CQN_Color color;
    source->GetFillColor(color);
    SetFillTypeMixed(false);
    fillType_.SetCurSel(static_cast<int>(type));
    // The cast relies on SwatchKind and FillType using the same numbers for colour, pattern and
    // gradient.
    ShowFillSwatch(type == FillType::None ? SwatchKind::None : static_cast<SwatchKind>(type), color, false);
    if (flags == 0)
        return true;
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return true;
    // No step is opened or committed here, and nothing is repainted: the caller owns the action
    // and finishes it. The items are added before the first change so that they hold the old fill.
    // Without an action the fill is applied with no undo record.
    if (action != nullptr)
        selection->AddSimpleAppearanceUndoItems(action, AppearancePart::Fill);
    selection->SetFillType(type);
    StyleRecord& style = DefaultStyle();
    style.fill_type = type;
    if (type == FillType::Color) {
        for (CQN_VeskObject* object : selection->Objects())
            object->SetFillColor(color);
        style.fill_color = color;
    } else if (type == FillType::Pattern) {
        PatternFill* pattern = nullptr;
        // If the source reports the pattern type but hands out no pattern, the objects get the
        // type alone and the style keeps its earlier pattern.
        if (source->GetPatternFillData(&pattern) == 0 && pattern != nullptr) {
            for (CQN_VeskObject* object : selection->Objects())
                object->SetPatternFill(pattern);
            style.SetPatternFill(pattern);
        }
    } else if (type == FillType::Gradient) {
        CQN_VeskGradient* gradient = nullptr;
        if (source->GetGradient(gradient) == 0 && gradient != nullptr) {
            CQN_VeskBounds box;
            // Each object is given the source's gradient together with the bounds of the whole
            // selection, not its own. The style gets a separate copy.
            selection->GetBounds(box);
            for (CQN_VeskObject* object : selection->Objects())
                object->SetGradient(gradient, &box);
            style.gradient = std::make_unique<CQN_VeskGradient>(*gradient);
        }
    }
    return true;
}

// The stroke twin of ShowOrApplyFillFrom, with the same meaning of the flags and the same duty on
// the caller to finish the undo action. It passes on type, colour and pen; the source's width,
// cap, join and dash are not read.
bool CQN_VeskPropertiesSectionUI4Appearance::ShowOrApplyStrokeFrom(CQN_VeskObject* source, unsigned flags,
                                                                   CQN_UndoAction_Vesk* action)
{
    if (flags == 2) {
        RefreshStroke();
        return true;
    }
    if (source == nullptr)
        return false;
    StrokeType type = StrokeType::None;
    source->GetStrokeType(type);
    CQN_Color color;
    source->GetStrokeColor(color);
    Pen* pen = nullptr;
    source->GetStrokePen(pen);
    SetStrokeTypeMixed(false);
    strokeType_.SetCurSel(static_cast<int>(type));
    // A source of the Pen type without a pen is shown in its own stroke colour.
    if (type == StrokeType::Pen && pen != nullptr)
        ShowStrokeSwatch(SwatchKind::Pen, pen->color, false);
    else
        ShowStrokeSwatch(type == StrokeType::None ? SwatchKind::None : SwatchKind::Color, color, false);
    if (flags == 0)
        return true;
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return true;
    if (action != nullptr)
        selection->AddSimpleAppearanceUndoItems(action, AppearancePart::Stroke);
    for (CQN_VeskObject* object : selection->Objects())
        object->SetStrokeType(type);
    StyleRecord& style = DefaultStyle();
    style.stroke_type = type;
    if (type == StrokeType::Color) {
        for (CQN_VeskObject* object : selection->Objects())
            object->SetStrokeColor(color);
        // Only the value that fits the type is stored, so the style keeps its earlier colour while
        // a pen is in use.
        style.stroke_color = color;
    } else if (type == StrokeType::Pen && pen != nullptr) {
        for (CQN_VeskObject* object : selection->Objects())
            object->SetStrokePen(pen);
        style.SetPen(pen);
    }
    return true;
}

// --- routing
// ---------------------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Appearance::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Lists send more than one kind of code, and only a changed selection may act; otherwise
    // opening a list could start an undo step. The id is still reported as handled. Buttons and
    // swatches act on whatever code arrives, and unknown ids return false.
    const bool changed = info.code == CommandCode::SelectionChanged;
    switch (static_cast<Item>(id)) {
    case Item::FillType:
        if (changed)
            OnFillTypeChosen();
        return true;
    case Item::StrokeType:
        if (changed)
            OnStrokeTypeChosen();
        return true;
    case Item::LineStyle:
        if (changed)
            OnLineStyleChosen();
        return true;
    case Item::EditLineStyle:
        EditLineStyle();
        return true;
    case Item::FillSwatch:
        ApplyFillSwatchColor();
        return true;
    case Item::StrokeSwatch:
        ApplyStrokeSwatchColor();
        return true;
    case Item::CapButt:
        OnCapClicked(0);
        return true;
    case Item::CapRound:
        OnCapClicked(1);
        return true;
    case Item::CapSquare:
        OnCapClicked(2);
        return true;
    case Item::JoinMiter:
        OnJoinClicked(0);
        return true;
    case Item::JoinRound:
        OnJoinClicked(1);
        return true;
    case Item::JoinBevel:
        OnJoinClicked(2);
        return true;
    case Item::FillSlider:
        OnFillOpacityChanged();
        return true;
    case Item::StrokeSlider:
        OnStrokeOpacityChanged();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskPropertiesSectionUI4Appearance::OnHScroll(int itemId, int /*position*/)
{
    // The position passed in is ignored because the handlers read the slider themselves. That
    // keeps this route and the one through OnCommand identical.
    if (itemId == static_cast<int>(Item::FillSlider)) {
        OnFillOpacityChanged();
        return true;
    }
    if (itemId == static_cast<int>(Item::StrokeSlider)) {
        OnStrokeOpacityChanged();
        return true;
    }
    return false;
}

bool CQN_VeskPropertiesSectionUI4Appearance::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // TakeBoxEdit decides whether the edit should be acted on. When it declines, the message still
    // counts as handled, so nobody else processes it.
    if (!TakeBoxEdit(sender))
        return true;
    if (sender == &fillOpacity_ || sender == &strokeOpacity_) {
        CQN_ControlEditBoxMeasure& box = sender == &fillOpacity_ ? fillOpacity_ : strokeOpacity_;
        double value = 0;
        // Unreadable text changes nothing and leaves the slider where it was.
        if (!box.TryGetDouble(value))
            return true;
        CQN_ControlSlider& slider = sender == &fillOpacity_ ? fillSlider_ : strokeSlider_;
        // The typed value goes through the slider, so one handler does the work for both controls
        // and writes the accepted number back to the box. Typing 130 moves the slider to 100, and
        // the box then shows 100.
        slider.SetPos(std::clamp(static_cast<int>(std::lround(value)), 0, 100));
        if (sender == &fillOpacity_)
            OnFillOpacityChanged();
        else
            OnStrokeOpacityChanged();
        return true;
    }
    if (sender == &width_) {
        OnWidthChanged();
        return true;
    }
    if (sender == &miter_) {
        OnMiterChanged();
        return true;
    }
    return false;
}
