#pragma once
/// Small controls placed beside content: the split bar that the user drags
/// to resize neighbouring panes, tab controls whose tabs show pane dialogs,
/// steppers that report single steps, progress bars and tooltips.

#include <cstdint>
#include <memory>

#include "ui/core/Control.h"
#include "ui/core/Event.h"

class CQN_Dialog;

/// A bar between panes. Orientation 1 lies between side-by-side panes and is
/// dragged left and right; any other value between stacked panes. Derived
/// bars move their panes in OnDrag.
class CQN_ControlSplitBar : public CQN_Control
{
public:
    explicit CQN_ControlSplitBar(int orientation = 1) : orientation_(orientation) {}
    /// Creates the bar in the dialog at the rectangle, with the next id of
    /// a process-wide count that gives the first bar 10001.
    virtual bool CreateBar(const CQN_IntRect& rect, CQN_Dialog& parent);
    bool Subclass() override;
    virtual bool OnPress(int x, int y);
    virtual bool OnMouseMove(int x, int y, unsigned keys);
    virtual bool OnMouseLeave();
    virtual bool OnRelease();
    virtual void OnDrag(int /*x*/, int /*y*/, unsigned /*keys*/) {}

    [[nodiscard]] int GetOrientation() const { return orientation_; }
    [[nodiscard]] bool IsDragging() const { return dragging_; }
    /// The cursor shape the bar shows now: true for the sizing arrows.
    [[nodiscard]] bool ShowsSizingCursor() const { return sizingCursor_; }
    [[nodiscard]] int GetDragStartX() const { return dragStartX_; }
    [[nodiscard]] int GetDragStartY() const { return dragStartY_; }

private:
    void SetSizingCursor(bool sizing);
    int orientation_ = 1;
    bool dragging_ = false;
    bool sizingCursor_ = false;
    int dragStartX_ = 0;
    int dragStartY_ = 0;
};

/// Tabs that show one page each; the pages are pane dialogs (or items).
class CQN_ControlTab : public CQN_Control
{
public:
    bool Subclass() override;
    /// The pane becomes the tab's page; the first tab is then selected.
    int AddTab(CQN_Dialog& page, const CQN_WideString& caption);
    /// -1 and no tab when the string id has no text.
    int AddDialogTabFromStringId(CQN_Dialog& page, std::uint32_t stringId);
    /// Shows the chosen page and fires tabEvent (also when it was current).
    bool SelectTab(int index);
    [[nodiscard]] int GetCurSel() const;
    [[nodiscard]] int GetCount() const;
    /// Puts the control at the right end of the tab bar, where it stays as
    /// the tabs change; false when either is unbound.
    bool SetCornerControl(CQN_Control& control);

    TQN_UiEvent<CQN_ControlTab&> tabEvent;
};

/// Up and down arrows: each press reaches the dialog's OnStepper with +1 for
/// up and -1 for down; unhandled, it fires stepEvent.
class CQN_ControlStepper : public CQN_Control
{
public:
    bool Subclass() override;
    /// Reports one step; answers what the dialog answered.
    bool Step(int direction);
    [[nodiscard]] int GetLastDirection() const { return lastDirection_; }

    TQN_UiEvent<CQN_ControlStepper*> stepEvent;

private:
    int lastDirection_ = 0;
};

class CQN_ControlProgressBar : public CQN_Control
{
public:
    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
    /// On: an indeterminate, moving bar. Off: the range and position show.
    bool SetMarquee(bool on);
    [[nodiscard]] bool IsMarquee() const { return marquee_; }
    bool SetRange(int minimum, int maximum);
    bool SetPos(int position);
    [[nodiscard]] int GetPos() const;

private:
    bool marquee_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
};

/// Texts shown when the pointer rests on the controls of one dialog. A
/// dialog keeps one as a member and gives its controls their texts through
/// it; Destroy takes every text it gave back and hides one that shows.
class CQN_ToolTip
{
public:
    CQN_ToolTip();
    ~CQN_ToolTip();
    CQN_ToolTip(const CQN_ToolTip&) = delete;
    CQN_ToolTip& operator=(const CQN_ToolTip&) = delete;

    /// Starts giving texts to the owner's controls; false when the owner has
    /// no window. A second Create first destroys what the first one gave.
    bool Create(CQN_Dialog& owner);
    [[nodiscard]] bool IsCreated() const { return owner_ != nullptr; }
    /// The text of the string id, empty when the id has none.
    bool AddToolFromStringId(CQN_Control& control, std::uint32_t stringId);
    /// Gives the control the text, in place of one this object gave it
    /// before; false before Create and for a control without a window.
    bool AddTool(CQN_Control& control, const CQN_WideString& text);
    void Destroy();

private:
    struct Tools;
    CQN_Dialog* owner_ = nullptr;
    std::unique_ptr<Tools> tools_;
};
