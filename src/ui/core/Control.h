#pragma once
/// CQN_Control is the base of every control object of the interface: the
/// standard controls that a dialog template declares (buttons, text boxes,
/// lists, progress bars), the program's own drawn controls (previews, colour
/// boxes, the mat canvas) and hosted components such as the page viewer.
///
/// A control object wraps exactly one toolkit widget. It gets it in one of
/// two ways: it binds to an item of its dialog's template
/// (AttachToDialogItem, the usual case) or it creates its own child widget in
/// a dialog (Create). The control object is owned by whoever constructed it,
/// as a rule a member of its dialog; the dialog's list of registered controls
/// does not own it. A widget created by the control belongs to the control;
/// a bound template item belongs to the dialog, and the control lets go of it
/// when either goes away. An unbound control does nothing: every setter
/// answers false and every getter its empty value.
///
/// Setting a control's value from code never notifies its dialog; only the
/// user's actions do.

#include <cstdint>
#include <memory>

#include "foundation/text/WideString.h"
#include "ui/core/Geometry.h"

class CQN_Image;

class CQN_Dialog;
struct CQN_WidgetRef; // the toolkit widget and its connections, defined by the toolkit layer

struct CQN_WidgetRefDelete
{
    void operator()(CQN_WidgetRef* ref) const;
};
using CQN_WidgetRefPtr = std::unique_ptr<CQN_WidgetRef, CQN_WidgetRefDelete>;

/// Modifier keys held during a mouse or key event.
enum class KeyFlags : unsigned { None = 0, Shift = 0x4, Control = 0x8, LeftButton = 0x1, RightButton = 0x2, Alt = 0x20 };

class CQN_Control
{
public:
    CQN_Control();
    virtual ~CQN_Control();
    CQN_Control(const CQN_Control&) = delete;
    CQN_Control& operator=(const CQN_Control&) = delete;

    // --- binding and creation ---------------------------------------------
    /// Binds to the item of that id in the dialog's template; the dialog id is
    /// taken from the dialog. False when the dialog has no such item (the
    /// control then stays unbound and does nothing).
    virtual bool AttachToDialogItem(int itemId, CQN_Dialog& dialog);
    /// Binds to the window of a dialog (an embedded pane) without owning it:
    /// letting go leaves the window as it is. False when it has no window.
    bool AttachToWindow(CQN_Dialog& window);
    /// Creates the control's own widget in the dialog, at the rectangle in
    /// the dialog's client coordinates. False when a widget exists already or
    /// when this kind of control cannot create one (the base creates none).
    virtual bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption);
    /// As Create, with the caption from the string tables (empty when missing).
    virtual bool CreateWithStringId(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, std::uint32_t stringId);
    /// Lets go of the widget (destroying it when the control created it).
    virtual bool Detach();
    /// Called once the widget is bound or created: controls connect to the
    /// widget's events here. False makes the binding fail.
    virtual bool Subclass() { return true; }
    /// The dialog this control belongs to ends its modal run.
    virtual void OnDialogEnd() {}

    // --- geometry (logical pixels) ----------------------------------------
    /// Position of the widget in its parent's client coordinates.
    virtual bool GetPosition(int& x, int& y) const;
    virtual bool SetPosition(int x, int y);
    virtual int GetX() const;
    virtual bool SetX(int x);
    virtual int GetY() const;
    virtual bool SetY(int y);
    virtual bool GetSize(int& width, int& height) const;
    virtual bool SetSize(int width, int height);
    virtual int GetWidth() const;
    virtual bool SetWidth(int width);
    virtual int GetHeight() const;
    virtual bool SetHeight(int height);
    /// Keeps the widget this wide in its layout; 0 or less lets the layout
    /// size it again.
    virtual bool SetFixedWidth(int width);
    /// Keeps the widget this size in its layout, which moves the controls
    /// after it to make room.
    bool SetFixedSize(int width, int height);
    /// The least width the layout gives the widget; 0 lets it shrink to
    /// what its contents need.
    bool SetMinimumWidth(int width);
    /// Paints the picture (24 or 32 bits) at its own size from the top left
    /// behind the control's children, repeated where the control is larger;
    /// null: the plain background again.
    bool SetBackgroundPicture(const CQN_Image* picture);
    /// Screen rectangle of the widget.
    virtual bool GetScreenRect(CQN_IntRect& rect) const;
    /// (0, 0, width, height).
    virtual bool GetClientBounds(CQN_IntRect& rect) const;
    /// Rectangle in the parent's client coordinates; all zero when unbound.
    virtual bool GetRectInParent(CQN_IntRect& rect) const;
    /// Moves and sizes the widget and repaints it; nothing when unbound.
    virtual bool MoveTo(const CQN_IntRect& rect);
    /// Cursor position in client coordinates.
    virtual bool GetCursorPosition(int& x, int& y) const;
    /// Full size of the content that a scrolling view shows (0 x 0 here).
    virtual void GetContentSize(int& width, int& height) const;
    /// Scrolling views forward their position to their content here.
    virtual void ScrollTo(int /*x*/, int /*y*/) {}

    // --- state -------------------------------------------------------------
    virtual bool Update();
    virtual bool Invalidate();
    /// Paints the control at once rather than when the event loop next runs
    /// (for a window that shows progress while the interface thread works);
    /// nothing when it is hidden or unbound.
    bool PaintNow();
    virtual bool Enable(bool enable);
    [[nodiscard]] virtual bool IsEnabled() const;
    /// Shows or hides; answers whether it was visible before.
    virtual bool Show(bool show);
    /// While hidden the control keeps its room in the layout, so that the
    /// controls beside it stay where they are as it comes and goes; false
    /// when unbound.
    bool KeepRoomWhenHidden(bool keep);
    /// Shown and all its parents shown.
    [[nodiscard]] virtual bool IsVisible() const;
    /// Not hidden itself (whatever its parents are).
    [[nodiscard]] virtual bool HasVisibleStyle() const;
    [[nodiscard]] virtual bool IsUnderCursor() const;
    virtual bool SetFocus();
    [[nodiscard]] bool HasFocus() const;
    bool SetTooltip(const CQN_WideString& text);
    bool SetAccessibleName(const CQN_WideString& text);

    /// The widget's caption or text, whole.
    virtual std::size_t GetText(CQN_WideString& text) const;
    [[nodiscard]] CQN_WideString GetFullText() const;
    /// Sets the widget's caption without notifying.
    virtual bool SetWindowText(const CQN_WideString& text);

    /// Called when the widget gains the keyboard focus (the measure box
    /// selects its text here).
    virtual void OnFocusGained() {}

    // --- telling the dialog ------------------------------------------------
    /// Queues CQN_Dialog::OnControlNotify (code, this) on the owning dialog;
    /// it runs after the current event has been handled. Answers false.
    bool NotifyParent(int code);

    // --- identity ------------------------------------------------------------
    [[nodiscard]] bool IsBound() const { return widget_ != nullptr && IsWidgetAlive(); }
    [[nodiscard]] int GetItemId() const { return itemId_; }
    [[nodiscard]] int GetDialogId() const { return dialogId_; }
    [[nodiscard]] CQN_Dialog* GetParentDialog() const { return parent_; }
    [[nodiscard]] bool OwnsWindow() const { return ownsWindow_; }
    [[nodiscard]] int GetLastError() const { return lastError_; }

    /// The toolkit layer's view of the widget (null while unbound).
    [[nodiscard]] CQN_WidgetRef* GetWidgetRef() const { return IsBound() ? widget_.get() : nullptr; }

protected:
    /// Takes a widget made by the toolkit layer: the common end of binding
    /// and creating. False (and nothing bound) when Subclass refuses.
    bool BindWidget(CQN_WidgetRefPtr widget, CQN_Dialog* parent, int itemId, bool owns);
    [[nodiscard]] bool IsWidgetAlive() const;

    int lastError_ = 0;

private:
    CQN_WidgetRefPtr widget_;
    CQN_Dialog* parent_ = nullptr;
    int itemId_ = 0;
    int dialogId_ = 0;
    bool ownsWindow_ = false;
    std::shared_ptr<CQN_Control*> life_; ///< lets queued notifications see that the control is gone
};
