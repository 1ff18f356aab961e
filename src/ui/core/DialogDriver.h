#pragma once
/// Drives a dialog by item id as a user would: clicks, typing, choosing,
/// Escape and the close box. Tests, the gallery and the template check use
/// it; the events travel the same road as the user's. Interface thread only.

#include <string>
#include <vector>

#include "foundation/text/WideString.h"

class CQN_Dialog;
class CQN_Image;

class CQN_DialogDriver
{
public:
    explicit CQN_DialogDriver(CQN_Dialog& dialog) : dialog_(dialog) {}

    /// Clicks the button, check box or radio button, or the middle of a
    /// drawn control; false when the item is missing or disabled (a
    /// disabled button does nothing).
    bool Click(int itemId);
    /// Gives the box the focus and types the text key by key.
    bool Type(int itemId, const char* utf8);
    /// Selects all of the box's text (as a user's Ctrl+A) before typing.
    bool ClearText(int itemId);
    /// Selects all of the box's text and types the text over it.
    bool Retype(int itemId, const char* utf8) { return ClearText(itemId) && Type(itemId, utf8); }
    /// Presses a key (ui/core/Keys.h) in the item, or in the window for 0.
    bool PressKey(int itemId, int key, unsigned modifiers = 0);
    /// Presses a key in whichever control of the window has the keyboard,
    /// as the keyboard does; false when none has it.
    bool PressKeyWhereFocused(int key, unsigned modifiers = 0);
    /// Drags the tree's row with the text onto the row with the other text
    /// with the left button, as the user does; false when the tree or a row
    /// is missing or hidden.
    bool DragTreeRow(int itemId, const CQN_WideString& from, const CQN_WideString& to);
    /// Clicks the row of a list (a top-level row of a tree) with the left
    /// button, as the user does; false when the list or the row is missing,
    /// hidden or disabled.
    bool ClickRow(int itemId, int row);
    /// Chooses the entry of a drop-down as the user does.
    bool Choose(int itemId, int index);
    /// Moves the focus away from the item (its editing ends).
    bool LeaveItem(int itemId);
    bool PressEscape();
    /// The window's close box.
    bool CloseBox();

    /// The item's text; for a page viewer, the text of the page it shows.
    [[nodiscard]] CQN_WideString Text(int itemId) const;
    [[nodiscard]] bool IsEnabled(int itemId) const;
    [[nodiscard]] bool IsChecked(int itemId) const;
    /// A three-state check box showing its third state.
    [[nodiscard]] bool IsIndeterminate(int itemId) const;
    [[nodiscard]] bool IsShown(int itemId) const;
    /// The window asks the desktop for a frame: a title bar with its
    /// system buttons.
    [[nodiscard]] bool HasWindowFrame() const;
    [[nodiscard]] bool HasFocus(int itemId) const;
    /// The item's tooltip, or its accessible name.
    [[nodiscard]] CQN_WideString Tooltip(int itemId) const;
    [[nodiscard]] CQN_WideString AccessibleName(int itemId) const;
    /// The item's left edge in its window as laid out now, in logical
    /// pixels; -1 when the item is missing.
    [[nodiscard]] int Left(int itemId) const;

    /// Lays the window out at its natural size and reports what a user
    /// would see as broken: clipped texts, controls cut by their parents,
    /// overlapping controls, duplicate ids, controls without a name.
    [[nodiscard]] std::vector<std::string> CheckLayout() const;
    /// The same checks in the window at the size it has (a main window the
    /// screen sizes): not laid out again.
    [[nodiscard]] std::vector<std::string> CheckLayoutAsItStands() const;
    /// Reports a window larger than the work area of its screen (with room
    /// for the window manager's frame; only taller for a window without a
    /// closing row) and buttons of that row that lie outside the window.
    [[nodiscard]] std::vector<std::string> CheckFitsWorkArea() const;
    /// In the window as it stands (not laid out again): reports every shown
    /// text, button, box and drawn control whose left or right edge lies
    /// hidden by one of its parents, the window included. Parts scrolled
    /// out of sight up or down are not counted; nothing scrolls sideways.
    [[nodiscard]] std::vector<std::string> CheckCutSideways() const;
    /// Paints the item at once, as the window does when it is uncovered;
    /// false when it is missing or not shown.
    bool Repaint(int itemId);
    /// The window's client area as the screen shows it now, as it was last
    /// painted (no paint runs for the shot), as a 24-bit picture; false
    /// while it is not shown.
    bool ShownPicture(CQN_Image& picture) const;
    /// Saves a picture of the window as PNG.
    bool SavePicture(const std::string& path) const;

private:
    CQN_Dialog& dialog_;
};
