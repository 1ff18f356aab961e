// The tool palette: its buttons, their items and flyouts, and how the
// palette follows the current tool.
#include "canvas/ToolsPalette.h"

#include <algorithm>

#include <cairo.h>

#include "canvas/CanvasHost.h"
#include "canvas/tools/Tool.h"
#include "foundation/draw/DrawingContext.h"

namespace {

/// The template's item id of each group's button.
int ControlIdOf(int group)
{
    // A result of 0 makes OnInitDialog skip the button, which then exists in buttons_ without
    // being bound to a control.
    switch (static_cast<ToolId>(group)) {
    case ToolId::Arrow: return 1693;
    case ToolId::Lasso: return 1089;
    case ToolId::ArrowNode: return 1695;
    case ToolId::Text: return 1078;
    case ToolId::DrawBezier: return 1081;
    case ToolId::Freehand: return 1087;
    case ToolId::Brush: return 1085;
    case ToolId::Erase: return 1088;
    case ToolId::ShapeRect: return 1090;
    case ToolId::EyeDropper: return 1082;
    case ToolId::Gradient: return 1940;
    case ToolId::Cut: return 1083;
    case ToolId::Distort: return 1091;
    case ToolId::Stencil: return 1092;
    case ToolId::Zoom: return 1694;
    case ToolId::Ruler: return 1084;
    case ToolId::Hand: return 1079;
    default: return 0; // zoom out and crop have no place in the column
    }
}

// Template uses it as the minimum size and SetScale multiplies it, so both start from the same
// side: 28 at scale 1, 42 at 1.5.
constexpr int kButtonSize = 28; // logical pixels at scale 1
constexpr int kActiveFrame = 269, kHoverFrame = 270, kFlyoutMarker = 273;

/// The items of a group's button, the first current after creation.
void AddGroupItems(CQN_VeskToolsButtonUI& b)
{
    using enum ToolId;
    // The order of the calls is the row order of the flyout. A caption may stay empty in a group
    // of one, which has no flyout; GetToolName then gives the tooltip instead.
    const auto add = [&b](ToolId tool, int iconId, const char* caption, const char* tooltip) {
        b.AddItemWithIcon(ToInt(tool), iconId, caption, tooltip);
    };
    // A second item is all it takes to give a group its flyout, since HasFlyout counts the items.
    // A tool added here also needs its id in FindButtonForTool; without it SelectToolButton would
    // activate the arrow button and GetToolName would return an empty name.
    switch (static_cast<ToolId>(b.GetGroupId())) {
    case Arrow: add(Arrow, 267, "", "Selection Tool - to select and manipulate objects placed on the mat"); break;
    case Lasso: add(Lasso, 663, "", "Selection"); break;
    case ArrowNode: add(ArrowNode, 268, "", "Shape Tool - to edit the nodes in an outline"); break;
    case Text:
        add(Text, 271, "Type Tool", "Type Tool - to type and edit text on the mat");
        add(TextVert, 296, "Vertical Type Tool", "Vertical Type Tool");
        add(TextPath, 340, "Type on Path Tool", "Type on Path Tool");
        add(TextArch, 845, "Type on arch", "Type on arch");
        break;
    case DrawBezier: add(DrawBezier, 324, "Draw", "Draw Tool - to draw  your own shapes on the mat"); break;
    case Freehand: add(Freehand, 661, "", "Freehand"); break;
    case Brush: add(Brush, 658, "", "Brush"); break;
    case Erase: add(Erase, 660, "", "Eraser"); break;
    case ShapeRect:
        add(ShapeRect, 821, "Rectangle", "Rectangle");
        add(ShapeRoundRect, 822, "Rounded Rectangle", "Rounded Rectangle");
        add(ShapeCircle, 817, "Circle", "Circle");
        add(ShapeTriangle, 824, "Triangle", "Triangle");
        add(ShapePolygon, 820, "Polygon", "Polygon");
        add(ShapeStar, 823, "Star", "Star");
        add(ShapeArrow, 1372, "Arrow", "Arrow shape");
        add(ShapeSpiral, 884, "Spiral", "Spiral");
        break;
    case EyeDropper:
        add(EyeDropper, 495, "Eye Dropper", "Dropper");
        add(ReplaceColor, 1371, "Replace color", "Replace color");
        break;
    case Gradient: add(Gradient, 819, "", "Gradient"); break;
    case Cut:
        add(Cut, 662, "Knife", "Knife");
        add(Crop, 659, "Crop", "Crop");
        break;
    case Distort: add(Distort, 818, "Distort", "Distort"); break;
    case Stencil: add(Stencil, 844, "", "Stencil bridge"); break;
    case Zoom: add(Zoom, 295, "", "Zoom In Tool"); break;
    case ZoomOut: add(ZoomOut, 283, "", "Zoom Out Tool"); break;
    case Ruler: add(Ruler, 664, "", "Ruler"); break;
    case Hand: add(Hand, 284, "", "Hand Tool - to move the mat around on the screen"); break;
    case Crop: add(Crop, 659, "", "Crop"); break;
    default: break;
    }
}

} // namespace

// --- the button ---------------------------------------------------------------------------

void CQN_VeskToolsButtonUI::SetActive(bool active, int toolId)
{
    // Deactivating leaves current_ alone, so a group button goes on showing the tool last taken
    // from it. An id that is not among the items leaves it unchanged too.
    active_ = active;
    if (active && HasFlyout())
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].toolId == toolId) {
                current_ = i;
                break;
            }
}

// The item becomes current before the owner is told, because OnButtonPressed reads the tool back
// through GetCurrentTool. With an id the button does not have, the owner gets the tool that was
// current before.
void CQN_VeskToolsButtonUI::SelectItem(int toolId)
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].toolId == toolId) {
            current_ = i;
            break;
        }
    owner_.OnItemChosen(*this);
}

int CQN_VeskToolsButtonUI::GetCurrentTool() const
{
    // This test must come first: with no items, size() - 1 below would wrap round to a huge
    // unsigned number and the index would run past the end.
    if (items_.empty())
        return groupId_;
    return items_[std::min(current_, items_.size() - 1)].toolId;
}

const ToolButtonItem* CQN_VeskToolsButtonUI::GetCurrentItem() const
{
    // The pointer goes into items_, so it holds until the next AddItemWithIcon, which may move the
    // vector's storage.
    return items_.empty() ? nullptr : &items_[std::min(current_, items_.size() - 1)];
}

void CQN_VeskToolsButtonUI::SetCurrentItem(std::size_t index)
{
    // An index past the end is ignored and the current item stays.
    if (index < items_.size())
        current_ = index;
}

ToolButtonItem& CQN_VeskToolsButtonUI::AddItemWithIcon(int toolId, int iconId, const char* caption,
                                                        const char* tooltip)
{
    // The returned reference is good until the next item is added, as push_back may reallocate.
    items_.push_back({toolId, iconId, CQN_WideString(caption), CQN_WideString(tooltip)});
    return items_.back();
}

void CQN_VeskToolsButton::SetActive(bool active, int toolId)
{
    CQN_VeskToolsButtonUI::SetActive(active, toolId);
    Invalidate();
}

void CQN_VeskToolsButton::SelectItem(int toolId)
{
    // The base method goes through the palette, which calls the virtual SetActive on this same
    // button, so the active state is already set when it returns.
    CQN_VeskToolsButtonUI::SelectItem(toolId);
    Invalidate();
}

void CQN_VeskToolsButton::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, ThemeBaseColor());
    // At scale 1 a button 28 wide puts its 24-pixel frame at 2 and its 16-pixel icon at 6, leaving
    // 6 on the right as well. At 1.5 the side is 42, the frame 36 at 3 and the icon 24 at 9.
    const double s = scale_;
    const double frame = 24 * s;
    const double x0 = (width - frame) / 2, y0 = (height - frame) / 2;
    // The two frames exclude each other and the active one wins, so hovering over the active
    // button changes nothing in its look.
    if (active_)
        (void)DrawIcon(context, kActiveFrame, x0, y0, frame);
    else if (hover_)
        (void)DrawIcon(context, kHoverFrame, x0, y0, frame);
    // The marker is drawn after the frame and before the icon, so the icon ends up on top of both.
    if (HasFlyout())
        (void)DrawIcon(context, kFlyoutMarker, x0, y0, frame);
    if (const ToolButtonItem* item = GetCurrentItem())
        (void)DrawIcon(context, item->iconId, x0 + static_cast<int>(4 * s), y0 + static_cast<int>(4 * s),
                       static_cast<int>(16 * s), !IsEnabled());
}

bool CQN_VeskToolsButton::OnMouseDown(int, int, unsigned)
{
    // The host takes the button's current tool at the press, without waiting for the release or
    // the hold. A flyout opened by holding can therefore be closed with nothing chosen and this
    // tool stays selected.
    owner_.OnButtonPressed(*this, 0);
    active_ = true;
    // OnTimer opens the flyout if this is still set when the 250 ms are over.
    pressed_ = true;
    StartTimer(kHoldTimer, kHoldMilliseconds);
    Invalidate();
    return true;
}

bool CQN_VeskToolsButton::OnMouseUp(int, int, unsigned)
{
    // The timer is left running. After a click of 100 ms it still fires, finds pressed_ cleared
    // and opens nothing.
    pressed_ = false;
    return true;
}

bool CQN_VeskToolsButton::OnMouseMove(int, int, unsigned)
{
    // Moves keep arriving while the pointer is over the button; the test limits the repaint to the
    // first of them.
    if (!hover_) {
        hover_ = true;
        Invalidate();
    }
    return true;
}

bool CQN_VeskToolsButton::OnMouseLeave()
{
    // The hold is not cancelled here: pressed_ stays set until the release or the timer clears it.
    hover_ = false;
    Invalidate();
    return true;
}

bool CQN_VeskToolsButton::OnRightMouseDown(int, int, unsigned)
{
    rightPressed_ = true;
    return true;
}

bool CQN_VeskToolsButton::OnRightMouseUp(int, int, unsigned)
{
    // A right press while the flyout is open closes it without reaching
    // the button, so its release does not open the flyout again.
    const bool pressedHere = rightPressed_;
    // Cleared before any return, so that one press can account for one release at most.
    rightPressed_ = false;
    if (!HasFlyout() || !owner_.runFlyout)
        return true;
    // With the flyout open, the release closes it. The point lies outside the rows, so the list
    // runs its close function without calling SelectItem.
    if (flyout_ != nullptr && flyout_->IsVisible()) {
        (void)flyout_->GetList().OnButton(-1000, -1000); // outside every row: nothing chosen
        return true;
    }
    if (!pressedHere)
        return true;
    // The palette's own runFlyout returns 0 and the list calls SelectItem later. A nonzero result
    // comes from a replacement that chooses at once.
    if (const int tool = owner_.runFlyout(*this); tool != 0)
        SelectItem(tool);
    return true;
}

CQN_VeskToolsButton::~CQN_VeskToolsButton() = default;

bool CQN_VeskToolsButton::ShowFlyout(CQN_Dialog& palette)
{
    if (!HasFlyout())
        return false;
    // The flyout is built once and afterwards just hidden and shown. It is held in a local until
    // its popup exists, so a failed creation leaves flyout_ null and the next call tries again.
    if (flyout_ == nullptr) {
        auto flyout = std::make_unique<CQN_VeskToolsExtrasDialog>(*this);
        if (!flyout->CreatePopupLayout(flyout->Template(), &palette, CQN_VeskToolsExtrasDialog::kDialogNumber))
            return false;
        flyout_ = std::move(flyout);
    }
    // Asked for at each opening, since the window may have moved since the last one.
    CQN_IntRect screen;
    if (!GetScreenRect(screen))
        return false;
    return flyout_->ShowBeside(screen);
}

// --- the flyout ---------------------------------------------------------------------------

const ToolButtonItem* CQN_VeskToolsExtrasList::ItemAt(int x, int y) const
{
    // Negative y has to be refused before the division, which truncates towards zero: -5 / 28 is 0
    // and would hit the first row. A y of 60 gives row 2, the third item.
    if (x < 0 || x >= kWidth || y < 0)
        return nullptr;
    const auto row = static_cast<std::size_t>(y / kRowHeight);
    const std::vector<ToolButtonItem>& items = owner_.GetItems();
    return row < items.size() ? &items[row] : nullptr;
}

void CQN_VeskToolsExtrasList::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, ThemeBaseColor());
    const std::vector<ToolButtonItem>& items = owner_.GetItems();
    const int current = owner_.GetCurrentTool();
    CQN_TextContext font;
    font.faceName = ThemeFontFace();
    font.height = -ThemeFontPixels();
    context.SetFont(font);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ToolButtonItem& item = items[i];
        const int y = static_cast<int>(i) * kRowHeight;
        // Hot is matched by tool id, not by row, so a hotTool_ of -1 highlights nothing.
        const bool hot = item.toolId == hotTool_;
        if (hot)
            context.FillRect({0, y, width, y + kRowHeight}, kHotColor);
        (void)DrawIcon(context, item.iconId, 8, y + 6, 16);
        // The caption, centred in the row below its top 4 pixels.
        const int baseline = y + 4 + (kRowHeight - 4 + ThemeFontPixels()) / 2 - 2;
        context.SetColor(hot ? 0xFFFFFF : ThemeTextColor());
        context.DrawText(item.caption.View(), {28, y + 4, width, baseline}, 0);
        // A square of 4 by 4 pixels halfway down the row, left of the icon that starts at 8; in
        // the first row it covers y 12 to 16.
        if (item.toolId == current)
            context.FillRect({2, y + kRowHeight / 2 - 2, 6, y + kRowHeight / 2 + 2}, 0x000000);
    }
    // Drawn last so that the line stays visible over the hot fill of the bottom row.
    context.FillRect({0, height - 1, width, height}, ThemeFrameColor());
}

bool CQN_VeskToolsExtrasList::OnMouseMove(int x, int y, unsigned)
{
    const ToolButtonItem* item = ItemAt(x, y);
    const int hot = item != nullptr ? item->toolId : -1;
    // Moves within one row repaint nothing. Leaving the rows gives -1, which takes the highlight
    // away.
    if (hot != hotTool_) {
        hotTool_ = hot;
        Invalidate();
    }
    return true;
}

// Press and release both end here. A flyout opened by holding the button can be used in one
// movement, sliding to a row and letting go, while one opened by a right-click takes a fresh
// press.
bool CQN_VeskToolsExtrasList::OnButton(int x, int y)
{
    const ToolButtonItem* item = ItemAt(x, y);
    const int tool = item != nullptr ? item->toolId : -1;
    // The list closes before the choice is passed on, so the popup is already hidden when the host
    // changes tool. The test is needed because calling an empty std::function throws.
    if (close)
        close();
    if (tool >= 0)
        owner_.SelectItem(tool);
    return true;
}

CQN_VeskToolsExtrasDialog::CQN_VeskToolsExtrasDialog(CQN_VeskToolsButtonUI& owner) : owner_(owner), list_(owner)
{
    // The lambda keeps the address of this dialog. That holds because list_ is a member and dies
    // with it, and because the button keeps the dialog in one place behind a unique_ptr.
    list_.close = [this] { Dismiss(); };
}

CQN_VeskToolsExtrasDialog::~CQN_VeskToolsExtrasDialog() = default;

namespace {
// Template gives this id to the canvas and OnInitDialog binds the list to it, so both must use the
// same number.
constexpr int kFlyoutListItem = 1001;
}

Layout CQN_VeskToolsExtrasDialog::Template() const
{
    // One row per item: the eight shapes make a list 200 wide and 224 high.
    const int rows = static_cast<int>(owner_.GetItems().size());
    return Column({Canvas(kFlyoutListItem, "toolflyout")
                       .MinSize(CQN_VeskToolsExtrasList::kWidth, CQN_VeskToolsExtrasList::kRowHeight * rows)
                       .Fixed()});
}

bool CQN_VeskToolsExtrasDialog::OnInitDialog() { return Bind(list_, kFlyoutListItem); }

bool CQN_VeskToolsExtrasDialog::ShowBeside(const CQN_IntRect& buttonOnScreen)
{
    // The list starts with the current tool highlighted, replacing whatever row was hot when the
    // flyout was last hidden.
    list_.SetHotTool(owner_.GetCurrentTool());
    const int rows = static_cast<int>(owner_.GetItems().size());
    // For the four text tools and a button whose right edge is at 40 and top at 100, the flyout
    // covers x 40 to 240 and y 100 to 212.
    CQN_IntRect rect{buttonOnScreen.right, buttonOnScreen.top, buttonOnScreen.right + CQN_VeskToolsExtrasList::kWidth,
                     buttonOnScreen.top + CQN_VeskToolsExtrasList::kRowHeight * rows};
    (void)MoveToRectOnScreen(rect, 0);
    // The window is reused, so the hot row and the dot may differ from what it last painted.
    list_.Invalidate();
    return Show(true);
}

void CQN_VeskToolsExtrasDialog::Dismiss() { (void)Show(false); }

bool CQN_VeskToolsExtrasDialog::OnClose()
{
    Dismiss();
    return true;
}

// Turns flyout pixels into list pixels, the unit ItemAt expects. If the list's rectangle cannot be
// had, the point stays as it was.
void CQN_VeskToolsExtrasDialog::ToList(int& x, int& y) const
{
    CQN_IntRect list;
    if (list_.GetRectInParent(list)) {
        x -= list.left;
        y -= list.top;
    }
}

bool CQN_VeskToolsExtrasDialog::OnLButtonDown(int x, int y, unsigned)
{
    ToList(x, y);
    return list_.OnButton(x, y);
}

bool CQN_VeskToolsExtrasDialog::OnLButtonUp(int x, int y, unsigned)
{
    ToList(x, y);
    return list_.OnButton(x, y);
}

bool CQN_VeskToolsExtrasDialog::OnMouseMove(int x, int y, unsigned keys)
{
    ToList(x, y);
    return list_.OnMouseMove(x, y, keys);
}

void CQN_VeskToolsButton::OnTimer(int timerId)
{
    if (timerId != kHoldTimer)
        return;
    // Stopping the timer first makes the hold a single event, even when one of the tests below
    // returns early.
    StopTimer(kHoldTimer);
    if (!pressed_ || !HasFlyout() || !owner_.runFlyout)
        return;
    // Cleared here because the open flyout has the pointer, and the release may go to it instead
    // of this button.
    pressed_ = false;
    if (const int tool = owner_.runFlyout(*this); tool != 0)
        SelectItem(tool);
}

// --- the palette -----------------------------------------------------------------------------

CQN_VeskToolsUI::CQN_VeskToolsUI(CanvasHost& host) : host_(host)
{
    for (const int group : kGroups) {
        // Each button sits behind a unique_ptr, so its address stays the same while the vector
        // grows; active_ and the pointers from GetButton depend on that.
        auto button = std::make_unique<CQN_VeskToolsButton>(*this, group);
        AddGroupItems(*button);
        button->SetCurrentItem(0);
        buttons_.push_back(std::move(button));
    }
    // Set in the constructor, so hold and right-click work without further setup; the buttons test
    // for an empty function before they call it.
    runFlyout = [this](CQN_VeskToolsButton& button) {
        (void)button.ShowFlyout(*this);
        return 0; // the flyout's list chooses, through the button
    };
}

CQN_VeskToolsUI::~CQN_VeskToolsUI() = default;

Layout CQN_VeskToolsUI::Template(int columns)
{
    // The buttons by section, top to bottom; a separator stands between sections.
    static constexpr std::array<std::initializer_list<int>, 4> kSections = {{
        {0, 15, 1, 2},
        {9, 14, 16, 17, 21},
        {13, 18},
        {11, 10, 28, 6, 19, 8},
    }};
    // The buttons show icons only: the palette's own scale sizes them, not the interface font.
    const auto b = [](int group) {
        return Canvas(ControlIdOf(group), "toolbutton").MinSize(kButtonSize, kButtonSize).SizeInPixels().Fixed();
    };
    // The lower bound matters for the loop below, which steps by this number: with 0 it would
    // never advance.
    columns = std::clamp(columns, 1, kMaxColumns);
    Layout column = Column({});
    // The four sections name 17 of the 19 groups. Groups 7 and 20 are absent, in step with
    // IsShown.
    for (const std::initializer_list<int>& section : kSections) {
        // The first section finds the column empty and gets no separator, which leaves three for
        // four sections.
        if (!column.children.empty())
            column.children.push_back(Separator());
        // A section fills its rows left to right in the order of the single column.
        for (std::size_t first = 0; first < section.size(); first += static_cast<std::size_t>(columns)) {
            if (columns == 1) {
                column.children.push_back(b(section.begin()[first]));
                continue;
            }
            Layout row = Row({});
            // The end is capped at the section's size, so the last row may be short: six buttons
            // in four columns make rows of four and two.
            for (std::size_t i = first; i < std::min(section.size(), first + columns); ++i)
                row.children.push_back(b(section.begin()[i]));
            // Takes up the rest of the row, keeping the buttons of a short one at the left.
            row.children.push_back(Stretch());
            column.children.push_back(std::move(row));
        }
    }
    column.children.push_back(Stretch());
    // The palette takes the height of its area, the buttons at the top, with
    // narrow margins so that a low window keeps room for them.
    return std::move(column).Resizable().Flush();
}

bool CQN_VeskToolsUI::OnInitDialog()
{
    (void)tips_.Create(*this);
    // Runs again for each pane that SetColumns builds. The same button objects are bound to the
    // new controls, which is how their current tools and the active one survive.
    for (const auto& button : buttons_) {
        const int id = ControlIdOf(button->GetGroupId());
        // A button that cannot be bound is passed over; the dialog still opens with the others.
        if (id == 0 || !Bind(*button, id))
            continue;
        // Choosing a tool leaves the keys with the canvas, so the arrows still nudge.
        button->LeaveFocusOnClick();
        if (const ToolButtonItem* item = button->GetCurrentItem())
            (void)tips_.AddTool(*button, item->tooltip);
    }
    return true;
}

CQN_VeskToolsButton* CQN_VeskToolsUI::GetButton(int groupId) const
{
    for (const auto& button : buttons_)
        if (button->GetGroupId() == groupId)
            return button.get();
    return nullptr;
}

CQN_WideString CQN_VeskToolsUI::GetToolName(int toolId) const
{
    // FindButtonForTool answers with the arrow button for an unknown id, so the items are searched
    // for the id itself and such a tool ends with an empty name.
    if (const CQN_VeskToolsButton* button = FindButtonForTool(toolId))
        for (const ToolButtonItem& item : button->GetItems())
            if (item.toolId == toolId)
                return item.caption.IsEmpty() ? item.tooltip : item.caption;
    return {};
}

// Maps a tool to the group whose button offers it; several tools may share one button, and an id
// not listed falls to the arrow.
CQN_VeskToolsButton* CQN_VeskToolsUI::FindButtonForTool(int toolId) const
{
    using enum ToolId;
    ToolId group = Arrow;
    switch (static_cast<ToolId>(toolId)) {
    case ArrowNode: group = ArrowNode; break;
    case Text: case TextVert: case TextPath: case TextArch: group = Text; break;
    case Zoom: group = Zoom; break;
    case ZoomOut: group = ZoomOut; break;
    case Hand: group = Hand; break;
    case DrawBezier: group = DrawBezier; break;
    case Distort: group = Distort; break;
    // Crop lies in the knife button's flyout: that button shows the crop
    // icon and is the one made active.
    case Cut: case Crop: group = Cut; break;
    case EyeDropper: case ReplaceColor: group = EyeDropper; break;
    case Freehand: group = Freehand; break;
    case Lasso: group = Lasso; break;
    case Brush: group = Brush; break;
    case Erase: group = Erase; break;
    case Gradient: group = Gradient; break;
    case Ruler: group = Ruler; break;
    case ShapeRect: case ShapeCircle: case ShapeStar: case ShapeArrow:
    case ShapeTriangle: case ShapeRoundRect: case ShapePolygon: case ShapeSpiral: group = ShapeRect; break;
    case Stencil: group = Stencil; break;
    default: group = Arrow; break;
    }
    return GetButton(ToInt(group));
}

void CQN_VeskToolsUI::OnButtonPressed(CQN_VeskToolsButtonUI& button, int flag)
{
    // Pressing the button that is already active skips the deactivation.
    if (active_ != nullptr && active_ != &button)
        active_->SetActive(false, active_->GetCurrentTool());
    host_.SetTool(button.GetCurrentTool(), flag);
    // The cast relies on the argument being a CQN_VeskToolsButton, as those built in the
    // constructor are. It follows SetTool, so this button ends up in active_ even if the host
    // calls SelectToolButton on the way.
    active_ = static_cast<CQN_VeskToolsButton*>(&button);
    active_->SetActive(true, button.GetCurrentTool());
}

// Changes the buttons and never calls the host, so the host can call it from its own tool change
// without starting a loop.
void CQN_VeskToolsUI::SelectToolButton(int toolId)
{
    if (active_ != nullptr)
        active_->SetActive(false, active_->GetCurrentTool());
    active_ = FindButtonForTool(toolId);
    // Passing the tool id makes its item current: for TextPath the text button becomes active and
    // shows icon 340.
    if (active_ != nullptr)
        active_->SetActive(true, toolId);
}

// Tells the host alone; the buttons change when SelectToolButton is called.
void CQN_VeskToolsUI::SelectToolInMainWindow(int toolId) { host_.SetTool(toolId, 0); }

void CQN_VeskToolsUI::EnableAll(bool enable)
{
    for (const auto& button : buttons_)
        (void)button->Enable(enable);
}

void CQN_VeskToolsUI::SetScale(double scale)
{
    // Zero and negative scales count as 1. The side is cut to whole pixels, 36 for a scale of 1.3,
    // and the palette's width allows 8 more per column: two columns at 1.5 take 108.
    scale_ = scale > 0 ? scale : 1.0;
    for (const auto& button : buttons_) {
        button->SetScale(scale_);
        // The layout spreads the grown buttons downwards, and the palette's
        // area widens with them.
        const int side = static_cast<int>(kButtonSize * scale_);
        (void)button->SetFixedSize(side, side);
        button->Invalidate();
    }
    (void)SetWidth(static_cast<int>((kButtonSize + 8) * columns_ * scale_));
}

bool CQN_VeskToolsPanel::CreateInMainWindow(CQN_Dialog& window, int areaItem, int columns)
{
    // This host_ is the panel's own, the dialog around the pane, and not the CanvasHost of the
    // base class. It is kept with the area so that SetColumns can build the pane again.
    host_ = &window;
    area_ = areaItem;
    columns_ = std::clamp(columns, 1, kMaxColumns);
    return CreatePaneLayout(Template(columns_), window, areaItem, kDialogNumber);
}

bool CQN_VeskToolsPanel::SetColumns(int columns)
{
    // Clamped before the comparison, so asking for 9 when there are already 6 columns rebuilds
    // nothing.
    columns = std::clamp(columns, 1, kMaxColumns);
    // Needs a pane built by CreateInMainWindow.
    if (host_ == nullptr || !HasWindow())
        return false;
    if (columns == columns_)
        return true;
    // The flyouts' popups belong to the palette window about to be destroyed, so they are dropped
    // first; ShowFlyout makes new ones against the new window.
    DropFlyouts();
    (void)DestroyModeless();
    // Set before SetScale runs, which computes the palette's width from it.
    columns_ = columns;
    if (!CreatePaneLayout(Template(columns_), *host_, area_, kDialogNumber))
        return false;
    // Template lays the buttons out for scale 1, so any other scale has to be applied again to the
    // new pane.
    if (GetScale() != 1.0)
        SetScale(GetScale());
    return true; // shown, as a new pane is
}
