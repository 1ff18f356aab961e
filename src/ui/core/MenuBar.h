#pragma once
/// The menu bar of a top-level window, as the main window has one. The owner
/// gives the bar as its menus' titles and items; choosing an item sends its command
/// to the dialog's OnCommand, as a click does. Before a menu opens, the
/// refresh function may change each command item's text, enabled and checked
/// state, so the bar shows the current state without being rebuilt. Texts of
/// items show "&" as it stands; the titles of the bar's menus keep "&" as
/// the mark of their Alt key. Interface thread only.

#include <functional>
#include <vector>

#include "ui/core/Menu.h"

class CQN_Dialog;

/// Fills in the current state of one command item; its text starts as the
/// table's text, enabled and unchecked.
using MenuItemRefresh = std::function<void(CQN_MenuItemSpec& item)>;

/// One menu of a bar: its title, and what makes its items. The bar asks for
/// the items when the menu first opens or is read back, so that a new bar
/// costs only its titles; a bar set anew asks again for the menus it has
/// made, and keeps those whose items stay the same.
struct CQN_MenuBarMenu
{
    UiText title;
    std::function<std::vector<CQN_MenuItemSpec>()> items;
};

/// Replaces the dialog window's menu bar; false when the dialog has no window.
bool SetDialogMenuBar(CQN_Dialog& dialog, std::vector<CQN_MenuBarMenu> menus, MenuItemRefresh refresh);
/// The same, from a table of submenus.
bool SetDialogMenuBar(CQN_Dialog& dialog, const std::vector<CQN_MenuItemSpec>& menus, MenuItemRefresh refresh);
/// The bar as it would show now, every item refreshed; empty without a bar.
[[nodiscard]] std::vector<CQN_MenuItemSpec> GetDialogMenuBar(const CQN_Dialog& dialog);
