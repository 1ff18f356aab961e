#pragma once
/// CQN_Dialog is the base of every window of the program that is not a plain
/// control: modal dialogs, modeless tool windows, panes embedded in other
/// dialogs, and the main window. It owns its toolkit window, built from a
/// template of CQN_DialogTemplates (or a Layout given directly), and turns
/// what happens in it into calls of its virtual operations: commands of
/// buttons and menus, notifications of its controls, size changes, mouse
/// presses on its own surface, dropped files.
///
/// The conventional dialog binds its controls in AttachControls, fills them
/// in LoadControls, sets their enabled and shown states in UpdateControls
/// and reads them back in SaveControls. OK (command 1) then ends the run only
/// when SaveControls answers true; Cancel (command 2), Escape and the close
/// box end it with 2. A dialog that handles these commands itself answers
/// true from OnCommand.
///
/// A dialog object belongs to whoever constructed it. A closed handler given
/// to DoModal may delete it: nothing of the object is touched after the
/// closed event has fired. Dialogs live on the interface thread; RunWorker
/// hands work to another thread and back (see ui/core/Progress.h).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "ui/core/Event.h"
#include "ui/core/Geometry.h"
#include "ui/core/Layout.h"

class CQN_Control;
class CQN_Image;
class CQN_Dialog;
class CQN_Menu;
class CQN_DialogWorkerThreadParams;
struct CQN_DialogWindow; // the toolkit window, defined by the toolkit layer

struct CQN_DialogWindowDelete
{
    void operator()(CQN_DialogWindow* window) const;
};

/// How a command reached the dialog.
enum class CommandCode : int {
    Clicked = 0,          ///< a button, check box, radio button or menu item
    SelectionChanged = 1, ///< a drop-down or list picked another entry
    DoubleClicked = 2,
    TextChanged = 0x300,  ///< the user edited a text box
    KillFocus = 0x200,    ///< a text box lost the keyboard focus
    Accelerator = 0x1000, ///< a shortcut key of the accelerator table
};

/// The code of OnControlNotify when a text box lost the keyboard focus.
inline constexpr int kNotifyFocusLost = 0x200;

struct CQN_CommandInfo
{
    CommandCode code = CommandCode::Clicked;
    CQN_Control* sender = nullptr; ///< the control object bound to the item, when there is one
};

/// A key press or release that reached the dialog.
struct CQN_KeyEvent
{
    int key = 0;            ///< virtual key: the toolkit-neutral codes of ui/core/Keys.h
    unsigned modifiers = 0; ///< KeyFlags bits
    bool autoRepeat = false;
};

/// One row of an accelerator table: a key with modifiers and its command.
struct CQN_Accelerator
{
    int key = 0;
    unsigned modifiers = 0; ///< KeyFlags bits
    int command = 0;
};

/// The program's accelerator tables, registered by number (the main
/// window's is 128).
using AcceleratorTableFn = std::vector<CQN_Accelerator> (*)();
class CQN_AcceleratorTables
{
public:
    void Register(int number, AcceleratorTableFn fn) { tables_[number] = fn; }
    [[nodiscard]] AcceleratorTableFn Find(int number) const
    {
        const auto it = tables_.find(number);
        return it == tables_.end() ? nullptr : it->second;
    }

private:
    std::map<int, AcceleratorTableFn> tables_;
};
CQN_AcceleratorTables& GetAcceleratorTables();

/// Flags of MoveToRectOnScreen.
inline constexpr unsigned kMoveOntoScreen = 0x1;

/// What a window manager's frame adds around a window's client area, in
/// logical pixels: the title bar above, borders on the other sides. Windows
/// are placed so that their frames stay on the work area too.
inline constexpr int kWindowFrameTop = 32;
inline constexpr int kWindowFrameSide = 8;
inline constexpr int kWindowFrameBottom = 8;
inline constexpr int kWindowFrameWidth = 2 * kWindowFrameSide;
inline constexpr int kWindowFrameHeight = kWindowFrameTop + kWindowFrameBottom;

/// The widths of a window's frame on each side, in logical pixels.
struct CQN_WindowFrame
{
    int left = kWindowFrameSide;
    int top = kWindowFrameTop;
    int right = kWindowFrameSide;
    int bottom = kWindowFrameBottom;
};

class CQN_Dialog
{
public:
    using ClosedHandler = std::function<void(CQN_Dialog*)>;

    CQN_Dialog();
    virtual ~CQN_Dialog();
    CQN_Dialog(const CQN_Dialog&) = delete;
    CQN_Dialog& operator=(const CQN_Dialog&) = delete;

    // --- creation ----------------------------------------------------------
    /// Runs the dialog of that template modally over the owner; answers the
    /// value given to EndModal, or -1 when no such template exists. Windows
    /// under the owner stay blocked until the run ends, nested runs included.
    virtual int DoModal(int templateNumber, CQN_Dialog* owner, int dialogId, ClosedHandler closed = {});
    /// The same from a layout given directly.
    int DoModalLayout(const Layout& layout, CQN_Dialog* owner, int dialogId, ClosedHandler closed = {});
    /// An empty modal window of the rectangle's size; its subclass draws it.
    virtual int DoModalIndirect(const CQN_IntRect& rect, CQN_Dialog* owner, ClosedHandler closed = {});
    /// A modeless top-level window with an owner.
    bool CreateModelessWindow(int templateNumber, CQN_Dialog* owner, int dialogId);
    /// A borderless window over the owner that takes the mouse while it is
    /// shown (flyouts): a press outside it hides it and reaches nothing else.
    bool CreatePopupLayout(const Layout& layout, CQN_Dialog* owner, int dialogId);
    /// A window without owner, title bar or system buttons that stands
    /// alone on the screen while the program starts; its contents reach its
    /// edges.
    bool CreateSplashWindow(int templateNumber, int dialogId);
    /// Runs the window system's events, user input left waiting, until the
    /// shown window is on the screen or the time-out has passed; true when
    /// it is. Work that runs before the event loop calls it first, as a
    /// paint before then never reaches the screen.
    bool WaitUntilOnScreen(int timeoutMs);
    /// The program's main window: a resizable top-level window that the
    /// desktop lists, with room for a menu bar (SetMenuBar). Shown by Show.
    bool CreateMainWindow(int templateNumber, int dialogId);
    /// The menu table becomes the window's menu bar: each submenu a menu of
    /// the bar, each item a command of this dialog. The menu stays the
    /// caller's; call again after changing it.
    bool SetMenuBar(const CQN_Menu& menu);
    /// A modeless window without owner, kept hidden until a host adopts it
    /// (AttachChildWindow).
    virtual bool CreateModeless(int templateNumber, int dialogId);
    /// A modeless pane inside the host, at the rectangle or filling it; with
    /// keepParent false it stays parked until adopted.
    virtual bool CreateModelessInHost(int templateNumber, const CQN_IntRect* rect, CQN_Dialog& host, int dialogId,
                                      bool keepParent);
    /// A modeless pane inside the host at the rectangle.
    virtual bool CreateModelessInControl(int templateNumber, const CQN_IntRect* rect, CQN_Dialog& host, int dialogId);
    /// A pane that fills the host's placeholder item (or the host's whole
    /// client area when the host has no such item), growing with it.
    bool CreatePane(int templateNumber, CQN_Dialog& host, ItemId placeholder, int dialogId);
    bool CreatePaneLayout(const Layout& layout, CQN_Dialog& host, ItemId placeholder, int dialogId);
    /// Builds the layout into a placeholder item of this window, later than
    /// the template: its items become this dialog's own, as if the template
    /// had held them (Bind, commands, HasItem). False without the window or
    /// the item.
    bool BuildIntoItem(ItemId placeholder, const Layout& layout);

    // --- hosting -------------------------------------------------------------
    /// Makes the other dialog's window a child of this one, at the rectangle
    /// or filling this dialog, and shows it.
    virtual bool AttachChildWindow(CQN_Dialog& other, const CQN_IntRect* rect);
    /// Hides the window and parks it outside any host.
    virtual bool DetachWindow();
    /// The destructor then leaves the window to whoever holds it.
    virtual void DisownWindow();

    // --- the conventional sequence -----------------------------------------
    virtual bool AttachControls() { return true; }
    virtual bool LoadControls() { return true; }
    virtual void UpdateControls() {}
    virtual bool SaveControls() { return true; }
    /// Called when the window exists with its items, before it is shown.
    virtual bool OnInitDialog() { return true; }
    /// AttachControls, LoadControls and UpdateControls: the body of
    /// OnInitDialog for dialogs that need nothing else.
    bool InitControls();
    /// Adds a control to the registered controls (not owned). Subclasses call
    /// it for every control whose AttachToDialogItem succeeded.
    void RegisterControl(CQN_Control& control);
    /// AttachToDialogItem, then RegisterControl when it bound.
    bool Bind(CQN_Control& control, ItemId item);

    // --- what happens to the window ----------------------------------------
    virtual bool OnDestroy() { return false; }
    /// The close box of a modeless window: hides and destroys it. Modal runs
    /// never get here: their close box is Cancel.
    virtual bool OnClose();
    virtual bool OnCommand(int /*id*/, const CQN_CommandInfo& /*info*/) { return false; }
    virtual bool OnControlNotify(int /*code*/, CQN_Control* /*sender*/) { return false; }
    virtual bool OnActivate(bool /*active*/) { return false; }
    virtual bool OnFocus(bool /*gained*/) { return false; }
    virtual bool OnSize(int /*width*/, int /*height*/) { return false; }
    virtual bool OnMove(int /*x*/, int /*y*/) { return false; }
    virtual bool OnShowWindow(bool /*shown*/) { return false; }
    /// A slider or a scroll bar without a control object moved.
    virtual bool OnHScroll(int /*itemId*/, int /*position*/) { return false; }
    virtual bool OnVScroll(int /*itemId*/, int /*position*/) { return false; }
    virtual bool OnLButtonDown(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnLButtonUp(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnLButtonDoubleClick(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnRButtonDown(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnRButtonUp(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnMouseMove(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    /// Wheel delta in eighths of a degree (120 per notch).
    virtual bool OnMouseWheel(int /*delta*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnKeyDown(const CQN_KeyEvent& /*key*/) { return false; }
    virtual bool OnKeyUp(const CQN_KeyEvent& /*key*/) { return false; }
    /// A stepper of this dialog was pressed: +1 up, -1 down.
    virtual bool OnStepper(int /*itemId*/, int /*direction*/) { return false; }
    virtual void OnFileDropped(const CQN_FilePath& /*path*/, int /*x*/, int /*y*/) {}
    /// Files dropped on the window: sorted by file name without regard to
    /// case, then OnFileDropped for each, all with the same drop point.
    virtual bool OnDropFiles(std::vector<CQN_FilePath> paths, int x, int y);
    /// Repaints the dialog's own picture; subclasses call it themselves.
    virtual bool Redraw() { return false; }

    // --- background work (ui/core/Progress.h) --------------------------------
    /// Runs DoWork on a worker thread while the progress window of the record
    /// shows, then OnWorkDone on this thread. Returns after OnWorkDone; a
    /// record without progress window waits for the work without one.
    virtual void RunWorker(CQN_DialogWorkerThreadParams& params);
    virtual void DoWork(CQN_DialogWorkerThreadParams& /*params*/) {}
    virtual void OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/) {}

    // --- ending --------------------------------------------------------------
    /// Ends the modal run with the result: OnDialogEnd for every registered
    /// control, then the window closes, then the closed event fires.
    void EndModal(int result);
    bool DestroyModeless();
    bool HideIfModeless();

    // --- the window ------------------------------------------------------------
    bool SetTitle(const CQN_WideString& title);
    /// The window's title; empty without a window.
    [[nodiscard]] CQN_WideString GetTitle() const;
    bool SetTitleFromStringId(std::uint32_t stringId);
    bool EnableFileDrop();
    /// Keyboard shortcuts that reach OnCommand while the dialog is active.
    void SetAccelerators(std::vector<CQN_Accelerator> table);
    /// The accelerator table of that number (CQN_AcceleratorTables); false
    /// when there is none.
    bool LoadAccelerators(int tableNumber);
    /// Keys (ui/core/Keys.h) that this window takes from whichever of its
    /// controls has the keyboard: their presses and releases, with any
    /// modifiers, go to OnKeyDown and OnKeyUp alone. Other windows, the
    /// modal boxes over this one among them, keep them. An empty list gives
    /// them back.
    void TakeKeys(std::vector<int> keys);
    /// Tab, Shift+Tab and the Enter that moves a box's focus on pass through
    /// these items one after the other, in the order given, wherever the
    /// layout puts them; the window's other items keep their places around
    /// them. False without the window or with an item missing (nothing
    /// changes then).
    bool SetFocusOrder(std::initializer_list<int> itemIds);
    bool CenterInWindow(CQN_Dialog* other);
    /// With kMoveOntoScreen, a rectangle that lies on no screen is first
    /// brought onto the primary screen's work area.
    bool MoveToRectOnScreen(CQN_IntRect& rect, unsigned flags);
    bool GetRestoredWindowRect(CQN_IntRect& rect) const;
    /// The frame the window manager gives the shown window; the assumed
    /// frame above while the window is not shown and its frame not known.
    [[nodiscard]] CQN_WindowFrame GetWindowFrame() const;
    bool GetRestoredSize(int& width, int& height) const;
    bool GetRectInParent(CQN_IntRect& rect) const;
    bool GetClientSize(int& width, int& height) const;
    /// The size the window's contents ask for (the layout's preferred size).
    bool GetNaturalSize(int& width, int& height) const;
    /// The least size at which the window's contents show whole.
    bool GetMinimumContentSize(int& width, int& height) const;
    bool SetLeft(int x);
    bool SetWidth(int width);
    bool SetHeight(int height);
    void SetMinimumTrackSize(int width, int height);
    /// The most width the window takes, however it is laid out or resized;
    /// 0 or less lifts the cap. False without a window.
    bool SetMaximumTrackWidth(int width);
    bool GetCursorClientPos(int& x, int& y) const;
    bool Show(bool show);
    /// Shows a top-level window (restored when minimised) above the others
    /// and asks the desktop to give it the keyboard.
    bool BringToTop();
    /// Shown and raised above the other windows, leaving the active window
    /// active.
    bool Raise();
    [[nodiscard]] bool IsVisible() const;
    /// Enables or disables the window with everything in it; disabled, it
    /// stays on screen with its controls greyed.
    bool SetEnabled(bool enable);
    [[nodiscard]] bool IsEnabled() const;
    /// Paints the client area in a flat colour inside a one-pixel frame:
    /// the light edge along the top and left, the dark one along the bottom
    /// and right (colours 0x00BBGGRR). The children draw over it.
    bool SetFramedBackground(unsigned fill, unsigned lightEdge, unsigned darkEdge);
    /// The client area as it shows now (or one item of it), children
    /// included, as a 24-bit picture of its size in logical pixels; false
    /// without the window or the item. A window not shown yet is laid out
    /// for the picture, which then has the size the layout gives the item.
    bool CapturePicture(CQN_Image& picture, int itemId = 0) const;
    /// Shows a top-level window maximised on its screen.
    bool ShowMaximized();
    [[nodiscard]] bool IsMaximized() const;

    // --- queries -----------------------------------------------------------
    [[nodiscard]] bool HasWindow() const { return window_ != nullptr; }
    [[nodiscard]] bool IsRunningModally() const { return runningModally_; }
    [[nodiscard]] bool HasEnded() const { return ended_; }
    [[nodiscard]] int GetResult() const { return result_; }
    [[nodiscard]] int GetDialogId() const { return dialogId_; }
    [[nodiscard]] CQN_Dialog* GetOwner() const { return owner_; }
    [[nodiscard]] const std::vector<CQN_Control*>& GetRegisteredControls() const { return controls_; }
    /// Whether the template gave an item of that id.
    [[nodiscard]] bool HasItem(int itemId) const;
    /// The ids of every item of the window, in template order.
    [[nodiscard]] std::vector<int> GetItemIds() const;
    /// The toolkit layer's view of the window (null while there is none).
    [[nodiscard]] CQN_DialogWindow* GetWindow() const { return window_.get(); }
    /// The control object registered for an item, or null.
    [[nodiscard]] CQN_Control* FindRegisteredControl(int itemId) const;

    /// Fired when a modal run ends; it owns its handlers. A handler may
    /// delete the dialog.
    TQN_UiEvent<CQN_Dialog*> closedEvent;

    /// Hook of the toolkit layer: a command arrived from the window.
    void DispatchCommand(int id, const CQN_CommandInfo& info);

protected:
    /// Reserved for the toolkit layer.
    friend struct CQN_DialogWindow;
    friend class CQN_DialogAccess;

private:
    bool Build(const Layout& layout, CQN_Dialog* owner, int dialogId, bool modal, bool topLevel, CQN_Dialog* host);
    int RunModal(const Layout& layout, CQN_Dialog* owner, int dialogId, ClosedHandler closed);

    std::unique_ptr<CQN_DialogWindow, CQN_DialogWindowDelete> window_;
    std::vector<CQN_Control*> controls_;
    std::vector<CQN_Accelerator> accelerators_;
    std::vector<int> takenKeys_;
    CQN_Dialog* owner_ = nullptr;
    int dialogId_ = 0;
    int result_ = 0;
    int minTrackWidth_ = 0;
    int minTrackHeight_ = 0;
    bool notOwned_ = false;
    bool runningModally_ = false;
    bool createdModeless_ = false;
    bool ended_ = false;
    std::shared_ptr<CQN_Dialog*> life_;
};

/// The dialog whose modal run is innermost now, or null. Tests and the
/// gallery answer a dialog that a command opened with it.
[[nodiscard]] CQN_Dialog* GetActiveModalDialog();

/// Brings a rectangle that lies outside the work area back into it: moved
/// with its size kept where it fits, cut where it does not.
CQN_IntRect FitRectIntoWorkArea(const CQN_IntRect& rect, const CQN_IntRect& workArea);
