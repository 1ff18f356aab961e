#pragma once
/// The tool palette: the column of drawn buttons at the left of the main
/// window, one per tool or tool group, each showing the icon of its current
/// tool. A click chooses the button's tool through the host's `SetTool`
/// (document, canvas and palette follow); holding a group button for 250 ms
/// or right-clicking it opens the flyout of its tools. The palette follows
/// tool changes from elsewhere (letter keys, undo, documents) through
/// `SelectToolButton`.
///
/// Ownership: the main window owns the palette; the palette owns its
/// nineteen buttons and their items. Two buttons (zoom out, crop) exist
/// without a place in the column and are never shown: the zoom tool's Shift
/// gives zoom out, and the knife button's flyout holds crop.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/text/WideString.h"
#include "ui/controls/Bars.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Dialog.h"

class CanvasHost;
class CQN_VeskToolsUI;

/// One tool of a button: its id, icon, caption in the flyout and tooltip.
struct ToolButtonItem
{
    int toolId = 0;
    int iconId = 0;
    CQN_WideString caption;
    CQN_WideString tooltip;
};

/// A palette button without its window: the group, the items with the
/// current one, and the active, hover and pressed states.
class CQN_VeskToolsButtonUI
{
public:
    CQN_VeskToolsButtonUI(CQN_VeskToolsUI& owner, int groupId) : owner_(owner), groupId_(groupId) {}
    virtual ~CQN_VeskToolsButtonUI() = default;

    [[nodiscard]] bool IsActive() const { return active_; }
    /// Activating a group button makes the item of that tool current.
    virtual void SetActive(bool active, int toolId);
    /// The item of that tool becomes current, and the palette chooses it.
    virtual void SelectItem(int toolId);
    /// The current item's tool; the group id for a button without items.
    [[nodiscard]] int GetCurrentTool() const;
    [[nodiscard]] const std::vector<ToolButtonItem>& GetItems() const { return items_; }
    [[nodiscard]] const ToolButtonItem* GetCurrentItem() const;
    [[nodiscard]] bool HasFlyout() const { return items_.size() > 1; }
    [[nodiscard]] int GetGroupId() const { return groupId_; }
    void SetScale(double scale) { scale_ = scale; }
    [[nodiscard]] double GetScale() const { return scale_; }
    void SetCurrentItem(std::size_t index);
    ToolButtonItem& AddItemWithIcon(int toolId, int iconId, const char* caption, const char* tooltip);
    [[nodiscard]] bool IsHovering() const { return hover_; }
    [[nodiscard]] bool IsPressed() const { return pressed_; }

protected:
    CQN_VeskToolsUI& owner_;
    int groupId_;
    std::vector<ToolButtonItem> items_;
    std::size_t current_ = 0;
    bool active_ = false;
    bool hover_ = false;
    bool pressed_ = false;
    double scale_ = 1.0;
};

/// The list of a group button's flyout: one row per item, its icon and
/// caption, the row under the pointer drawn hot and the button's current
/// tool marked with a dot. A press or a release over a row chooses that
/// tool; either way the list then closes. The flyout dialog owns it.
class CQN_VeskToolsExtrasList : public CQN_ControlDrawn
{
public:
    static constexpr int kRowHeight = 28; ///< logical pixels
    static constexpr int kWidth = 200;
    static constexpr unsigned kHotColor = 0x787878;

    explicit CQN_VeskToolsExtrasList(CQN_VeskToolsButtonUI& owner) : owner_(owner) {}

    /// The item of the row at the point (list pixels); null outside every row.
    [[nodiscard]] const ToolButtonItem* ItemAt(int x, int y) const;
    [[nodiscard]] int GetHotTool() const { return hotTool_; }
    void SetHotTool(int toolId) { hotTool_ = toolId; }

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseDown(int x, int y, unsigned) override { return OnButton(x, y); }
    bool OnMouseUp(int x, int y, unsigned) override { return OnButton(x, y); }
    /// A press or release: the tool of the row at the point is chosen (none
    /// outside the rows), then the list closes.
    bool OnButton(int x, int y);

    /// Closes the list; the flyout dialog fills it in.
    std::function<void()> close;

private:
    CQN_VeskToolsButtonUI& owner_;
    int hotTool_ = 0;
};

/// The flyout of a group button: a borderless window holding the list, its
/// top-left corner at the button's top-right corner. The button owns it.
class CQN_VeskToolsExtrasDialog : public CQN_Dialog
{
public:
    static constexpr int kDialogNumber = 2105;

    explicit CQN_VeskToolsExtrasDialog(CQN_VeskToolsButtonUI& owner);
    ~CQN_VeskToolsExtrasDialog() override;

    [[nodiscard]] Layout Template() const;
    bool OnInitDialog() override;
    /// Opens the list beside the button at that screen rectangle, the
    /// button's current tool hot.
    bool ShowBeside(const CQN_IntRect& buttonOnScreen);
    void Dismiss();
    /// Escape and a press outside the popup close its window: the flyout
    /// only hides, so that its button can open it again.
    bool OnClose() override;
    /// While the flyout is open it has the pointer: a press or a release
    /// outside the list reaches it here and closes it with nothing chosen,
    /// and a move there leaves no row hot (points are flyout pixels).
    bool OnLButtonDown(int x, int y, unsigned keys) override;
    bool OnLButtonUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    [[nodiscard]] CQN_VeskToolsExtrasList& GetList() { return list_; }

private:
    /// The point in list pixels.
    void ToList(int& x, int& y) const;

    CQN_VeskToolsButtonUI& owner_;
    CQN_VeskToolsExtrasList list_;
};

/// The button with its window: drawn frames and icon, press, hold and flyout.
class CQN_VeskToolsButton : public CQN_VeskToolsButtonUI, public CQN_ControlDrawn
{
public:
    static constexpr int kHoldTimer = 9999;
    static constexpr int kHoldMilliseconds = 250;

    using CQN_VeskToolsButtonUI::CQN_VeskToolsButtonUI;
    ~CQN_VeskToolsButton() override;

    void SetActive(bool active, int toolId) override;
    void SelectItem(int toolId) override;

    /// Draws background, the frames of the states and the current icon;
    /// drawing changes no state.
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;
    bool OnRightMouseDown(int x, int y, unsigned keys) override;
    bool OnRightMouseUp(int x, int y, unsigned keys) override;
    void OnTimer(int timerId) override;

    /// The flyout, made when it first opens (null until then).
    [[nodiscard]] CQN_VeskToolsExtrasDialog* GetFlyout() const { return flyout_.get(); }
    /// Opens the flyout beside the button inside the palette window.
    bool ShowFlyout(CQN_Dialog& palette);
    /// Forgets the flyout, whose window goes with the palette's; a palette
    /// built again makes it anew.
    void DropFlyout() { flyout_.reset(); }

private:
    std::unique_ptr<CQN_VeskToolsExtrasDialog> flyout_;
    bool rightPressed_ = false; ///< a right press that reached the button
};

class CQN_VeskToolsUI : public CQN_Dialog
{
public:
    /// The group ids of the buttons, in construction order.
    static constexpr std::array<int, 19> kGroups = {0, 1, 2, 6, 7, 8, 9, 11, 10, 13, 18, 14, 16, 15, 17, 19, 20, 28, 21};

    explicit CQN_VeskToolsUI(CanvasHost& host);
    ~CQN_VeskToolsUI() override;

    /// The column of buttons, top to bottom, with its three separators.
    [[nodiscard]] static Layout Template() { return Template(1); }
    /// The most columns the buttons are laid out in: the longest section in
    /// one row.
    static constexpr int kMaxColumns = 6;
    /// The buttons in one column or, for a window too low for it, in up to
    /// `kMaxColumns`, each section filling its rows in the same reading order.
    [[nodiscard]] static Layout Template(int columns);
    bool OnInitDialog() override;

    /// The button of a group id, or null.
    [[nodiscard]] CQN_VeskToolsButton* GetButton(int groupId) const;
    /// The button that shows a tool; the arrow button for ids without one.
    [[nodiscard]] CQN_VeskToolsButton* FindButtonForTool(int toolId) const;
    /// The name the palette gives a tool: its caption, else its tooltip;
    /// empty for a tool that no button offers.
    [[nodiscard]] CQN_WideString GetToolName(int toolId) const;
    /// Whether the button has a place in the column.
    [[nodiscard]] static bool IsShown(int groupId) { return groupId != 7 && groupId != 20; }
    [[nodiscard]] CQN_VeskToolsButton* GetActiveButton() const { return active_; }

    /// A press on a button: the previous one goes inactive, the host takes
    /// the button's current tool, the button becomes the active one.
    void OnButtonPressed(CQN_VeskToolsButtonUI& button, int flag);
    /// An item chosen in a flyout.
    void OnItemChosen(CQN_VeskToolsButtonUI& button) { OnButtonPressed(button, 0); }
    /// The palette follows a tool chosen elsewhere.
    void SelectToolButton(int toolId);
    void SelectToolInMainWindow(int toolId);
    void EnableAll(bool enable);
    /// Buttons and palette grow by the scale (the tool bar scale).
    void SetScale(double scale);
    [[nodiscard]] double GetScale() const { return scale_; }
    /// The number of button columns the palette is built with.
    [[nodiscard]] int GetColumns() const { return columns_; }

    /// Opens the flyout of a group button beside it; the tool id chosen at
    /// once, or 0 when the choice comes later (the flyout's list chooses
    /// through the button) or not at all. Tests replace it.
    std::function<int(CQN_VeskToolsButton& button)> runFlyout;

private:

    CanvasHost& host_;
    std::vector<std::unique_ptr<CQN_VeskToolsButton>> buttons_;
    CQN_ToolTip tips_; ///< the buttons' tooltips, given again with each window
    CQN_VeskToolsButton* active_ = nullptr;
    double scale_ = 1.0;

protected:
    void DropFlyouts()
    {
        for (const auto& button : buttons_)
            button->DropFlyout();
    }

    int columns_ = 1;
};

/// The palette as the main window builds it: a pane in the window's palette area.
class CQN_VeskToolsPanel : public CQN_VeskToolsUI
{
public:
    static constexpr int kDialogNumber = 2101;
    using CQN_VeskToolsUI::CQN_VeskToolsUI;
    /// Builds the palette into the host window's area of that item.
    bool CreateInMainWindow(CQN_Dialog& window, int areaItem, int columns = 1);
    /// Builds the palette again in its area with that many columns;
    /// the buttons keep their current tools and the active one, and the
    /// new pane is shown.
    bool SetColumns(int columns);

private:
    CQN_Dialog* host_ = nullptr;
    int area_ = 0;
};
