#pragma once
/// Pop-up menus: the context menus of thumbnails and trees, the menus of
/// menu buttons, the recent-projects list, the font menu and the menus the
/// main window builds at run time. A menu is a table of items addressed by
/// command id or position; menu resources are such tables registered by
/// number (CQN_MenuTemplates). TrackPopup shows the menu at a screen point
/// and hands the chosen command to selectionEvent (0 when dismissed).
///
/// Items may be drawn by the program (MakeOwnerDrawn): each then carries a
/// CQN_Menu::MENU_ITEM_DRAW record that the menu owns, drawn through the
/// drawing context. Interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/text/WideString.h"
#include "ui/core/Event.h"
#include "ui/core/Geometry.h"
#include "ui/core/Layout.h"

class CQN_Dialog;
class CQN_DrawingContext;

class CQN_Menu;

/// One row of a menu table: a command, a separator or a submenu.
struct CQN_MenuItemSpec
{
    int command = 0;
    UiText text; ///< a tab separates the label from a shortcut text
    bool separator = false;
    bool checked = false;
    bool disabled = false;
    /// For a menu bar's refresh: the place of the bar's menu that holds the
    /// item, since one command may stand in two menus with states of its own.
    std::size_t barMenu = 0;
    /// For a menu bar's refresh: the item that opens a submenu, whose
    /// refresh decides only whether it is greyed.
    bool heading = false;
    std::vector<CQN_MenuItemSpec> submenu;
    /// A submenu built at run time (drawn items too), read each time it
    /// opens; the menu outlives the bar that shows it.
    const CQN_Menu* items = nullptr;
};

CQN_MenuItemSpec MenuItem(int command, UiText text);
CQN_MenuItemSpec MenuSeparator();
CQN_MenuItemSpec SubMenu(UiText text, std::initializer_list<CQN_MenuItemSpec> items);

using MenuTemplateFn = std::vector<CQN_MenuItemSpec> (*)();

/// The menu resources of the program, registered by number.
class CQN_MenuTemplates
{
public:
    void Register(int number, MenuTemplateFn fn) { templates_[number] = fn; }
    [[nodiscard]] MenuTemplateFn Find(int number) const;
    [[nodiscard]] std::vector<int> Numbers() const;

private:
    std::map<int, MenuTemplateFn> templates_;
};
CQN_MenuTemplates& GetMenuTemplates();

class CQN_Menu
{
public:
    /// One drawn item: its text (label, a tab, a shortcut) and icon.
    class MENU_ITEM_DRAW
    {
    public:
        explicit MENU_ITEM_DRAW(CQN_WideString text) : text(std::move(text)) {}
        virtual ~MENU_ITEM_DRAW() = default;
        /// Item size for the text in the menu font: text width + 32, 24 high.
        virtual void Measure(int& width, int& height);
        /// Draws into the item's rectangle of the context.
        virtual void Draw(CQN_DrawingContext& context, const CQN_IntRect& item, bool selected, bool disabled);
        /// Where label and shortcut go: the label from 40 px right of the
        /// item's left, the shortcut right-aligned 10 px from its right.
        static void LayoutText(const CQN_IntRect& item, CQN_IntRect& label, CQN_IntRect& shortcut);

        CQN_WideString text;
        int iconId = 0;
        int textOffset = 0;
    };

    /// One item of the menu.
    struct Item
    {
        int command = 0;
        CQN_WideString text;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
        bool ownerDrawn = false;
        MENU_ITEM_DRAW* record = nullptr; ///< owned by the menu's record list
        std::unique_ptr<CQN_Menu> submenu;
    };

    CQN_Menu();
    virtual ~CQN_Menu();
    CQN_Menu(const CQN_Menu&) = delete;
    CQN_Menu& operator=(const CQN_Menu&) = delete;

    /// The menu table of that number; false (and no menu) when there is none.
    bool LoadFromResource(int number);
    /// An empty menu for lists built at run time (the recent projects).
    bool CreateSampleMenu();
    [[nodiscard]] bool HasMenu() const { return hasMenu_; }

    bool InsertItem(int position, int command, const CQN_WideString& text);
    bool AppendTextItem(int command, const CQN_WideString& text);
    bool AppendItem(int command, const CQN_WideString& text, bool ownerDrawn);
    /// Appends an item drawn by its own record, which the menu keeps.
    bool AppendDrawnItem(int command, std::unique_ptr<MENU_ITEM_DRAW> record);
    bool AppendSeparator();
    /// Appends a submenu and answers it (null without a menu).
    CQN_Menu* AppendSubmenu(const CQN_WideString& text);
    bool RemoveAllItems();
    bool CheckItem(int item, bool byPosition, bool on);
    bool UncheckAllItems();
    /// Enables or greys one item (a command anywhere in the menu, or a position).
    bool EnableItem(int item, bool byPosition, bool enable);
    bool EnableAllItems(bool enable);
    bool SetItemText(const CQN_WideString& text, int item, bool byPosition);
    bool SetItemTextFromStringId(std::uint32_t stringId, int command);
    /// The text of the item at the position; empty for a separator.
    bool GetItemText(CQN_WideString& text, int position) const;
    [[nodiscard]] int GetItemCount() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] const Item* GetItem(int position) const;
    [[nodiscard]] const Item* FindCommand(int command) const;
    [[nodiscard]] CQN_Menu* GetSubMenu(int position) const;

    virtual bool MakeOwnerDrawn();
    virtual void GetItemSize(int& width, int& height) const;
    virtual void SetItemSize(int width, int height);
    virtual void OnMeasureItem(int& width, int& height);
    virtual void OnDrawItem(CQN_DrawingContext& context, const CQN_IntRect& item, bool selected, bool disabled);

    /// Shows the menu's first submenu (the menu itself when it has none) at
    /// the screen point and answers the chosen command, 0 when dismissed.
    /// The handler, when given, is the only handler of selectionEvent for
    /// this run; the event fires also with 0.
    unsigned long TrackPopup(int x, int y, CQN_Dialog* owner, std::function<void(unsigned long)> handler = {});
    /// Shows this menu, or its first submenu, at the point without events.
    unsigned long TrackPopupAt(int x, int y, bool firstSubmenu, CQN_Dialog* owner);

    TQN_UiEvent<unsigned long> selectionEvent;
    CQN_WideString caption;

private:
    Item* Find(int item, bool byPosition);
    const Item* Find(int item, bool byPosition) const;
    void Fill(const std::vector<CQN_MenuItemSpec>& specs);

    std::vector<Item> items_;
    std::vector<std::unique_ptr<MENU_ITEM_DRAW>> records_;
    CQN_WideString sampleText_;
    int itemWidth_ = 300;
    int itemHeight_ = 20;
    bool hasMenu_ = false;
};

/// Tests and the gallery answer menus instead of the user: the responder
/// gets the menu shown and answers the command. Empty: menus show normally.
void SetPopupMenuResponder(std::function<unsigned long(const CQN_Menu&)> responder);
