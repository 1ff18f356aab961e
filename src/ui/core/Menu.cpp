/*
 * Keeps a menu as a list of items, each of which may own a submenu, and answers lookups and
 * changes on it. Items can be added only once LoadFromResource or CreateSampleMenu has set
 * hasMenu_; a submenu gets the flag from its parent. Table rows become items through Fill, and
 * changes to a single item go through Find. The drawing records live in records_ and items only
 * point to them, so both lists are cleared together.
 */
#include "ui/core/Menu.h"

CQN_MenuItemSpec MenuItem(int command, UiText text)
{
    CQN_MenuItemSpec item;
    item.command = command;
    item.text = std::move(text);
    return item;
}

CQN_MenuItemSpec MenuSeparator()
{
    CQN_MenuItemSpec item;
    item.separator = true;
    return item;
}

CQN_MenuItemSpec SubMenu(UiText text, std::initializer_list<CQN_MenuItemSpec> items)
{
    CQN_MenuItemSpec item;
    item.text = std::move(text);
    item.submenu.assign(items);
    return item;
}

MenuTemplateFn CQN_MenuTemplates::Find(int number) const
{
    const auto it = templates_.find(number);
    return it == templates_.end() ? nullptr : it->second;
}

std::vector<int> CQN_MenuTemplates::Numbers() const
{
    std::vector<int> numbers;
    for (const auto& [number, fn] : templates_)
        numbers.push_back(number);
    return numbers;
}

CQN_MenuTemplates& GetMenuTemplates()
{
    // Created on the first call, so static initializers can register templates in any order.
    static CQN_MenuTemplates templates;
    return templates;
}

CQN_Menu::CQN_Menu() = default;

// The members are destroyed after this body in reverse order, records_ before items_, so
// destroying an Item must not touch its record.
CQN_Menu::~CQN_Menu() { selectionEvent.DeleteAllHandlers(); }

void CQN_Menu::Fill(const std::vector<CQN_MenuItemSpec>& specs)
{
    for (const CQN_MenuItemSpec& spec : specs) {
        Item item;
        item.command = spec.command;
        item.text = spec.text.Resolve();
        item.separator = spec.separator;
        item.checked = spec.checked;
        item.enabled = !spec.disabled;
        // An empty submenu list makes an ordinary item, not an empty submenu.
        if (!spec.submenu.empty()) {
            item.submenu = std::make_unique<CQN_Menu>();
            // Find answers null in a menu without this flag, so the nested items could not be
            // reached by command.
            item.submenu->hasMenu_ = true;
            item.submenu->Fill(spec.submenu);
        }
        items_.push_back(std::move(item));
    }
}

bool CQN_Menu::LoadFromResource(int number)
{
    // The lookup comes first: an unknown number returns false and leaves the present items and
    // flag untouched.
    const MenuTemplateFn fn = GetMenuTemplates().Find(number);
    if (fn == nullptr)
        return false;
    items_.clear();
    records_.clear();
    Fill(fn());
    hasMenu_ = true;
    return true;
}

bool CQN_Menu::CreateSampleMenu()
{
    sampleText_ = CQN_WideString(u"tt");
    items_.clear();
    records_.clear();
    hasMenu_ = true;
    return true;
}

bool CQN_Menu::InsertItem(int position, int command, const CQN_WideString& text)
{
    if (!hasMenu_ || position < 0)
        return false;
    Item item;
    item.command = command;
    item.text = text;
    // A position past the end appends: 9 in a menu of three items becomes 3. Inserting may move
    // the items, so pointers from GetItem or FindCommand must not be kept across it; submenus and
    // records keep their addresses.
    const auto at = static_cast<std::size_t>(std::min<int>(position, GetItemCount()));
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
}

bool CQN_Menu::AppendTextItem(int command, const CQN_WideString& text) { return AppendItem(command, text, false); }

bool CQN_Menu::AppendItem(int command, const CQN_WideString& text, bool ownerDrawn)
{
    if (!hasMenu_)
        return false;
    Item item;
    item.command = command;
    item.text = text;
    item.ownerDrawn = ownerDrawn;
    items_.push_back(std::move(item));
    return true;
}

bool CQN_Menu::AppendDrawnItem(int command, std::unique_ptr<MENU_ITEM_DRAW> record)
{
    if (!hasMenu_ || record == nullptr)
        return false;
    Item item;
    item.command = command;
    item.text = record->text;
    item.ownerDrawn = true;
    records_.push_back(std::move(record));
    // The pointer comes from the list because record is empty after the move. The object itself
    // stays in place when records_ grows.
    item.record = records_.back().get();
    items_.push_back(std::move(item));
    return true;
}

bool CQN_Menu::AppendSeparator()
{
    if (!hasMenu_)
        return false;
    Item item;
    item.separator = true;
    items_.push_back(std::move(item));
    return true;
}

CQN_Menu* CQN_Menu::AppendSubmenu(const CQN_WideString& text)
{
    if (!hasMenu_)
        return nullptr;
    Item item;
    item.text = text;
    item.submenu = std::make_unique<CQN_Menu>();
    item.submenu->hasMenu_ = true;
    CQN_Menu* sub = item.submenu.get();
    items_.push_back(std::move(item));
    return sub;
}

bool CQN_Menu::RemoveAllItems()
{
    // hasMenu_ stays as it is, so an emptied menu can be filled again at once.
    items_.clear();
    records_.clear();
    return true;
}

CQN_Menu::Item* CQN_Menu::Find(int item, bool byPosition)
{
    if (!hasMenu_)
        return nullptr;
    // Positions count separators and refer to this level only.
    if (byPosition)
        return item >= 0 && item < GetItemCount() ? &items_[static_cast<std::size_t>(item)] : nullptr;
    // By command the search goes depth first into submenus, and the first match wins when a
    // command occurs twice. Separators and submenu headings are passed over, so their default
    // command 0 never matches.
    for (Item& entry : items_) {
        if (!entry.separator && entry.submenu == nullptr && entry.command == item)
            return &entry;
        if (entry.submenu != nullptr)
            if (Item* inner = entry.submenu->Find(item, false))
                return inner;
    }
    return nullptr;
}

const CQN_Menu::Item* CQN_Menu::Find(int item, bool byPosition) const
{
    return const_cast<CQN_Menu*>(this)->Find(item, byPosition);
}

const CQN_Menu::Item* CQN_Menu::GetItem(int position) const { return Find(position, true); }
const CQN_Menu::Item* CQN_Menu::FindCommand(int command) const { return Find(command, false); }

CQN_Menu* CQN_Menu::GetSubMenu(int position) const
{
    const Item* item = Find(position, true);
    return item != nullptr ? item->submenu.get() : nullptr;
}

bool CQN_Menu::EnableItem(int item, bool byPosition, bool enable)
{
    Item* entry = Find(item, byPosition);
    if (entry == nullptr)
        return false;
    entry->enabled = enable;
    return true;
}

bool CQN_Menu::CheckItem(int item, bool byPosition, bool on)
{
    Item* entry = Find(item, byPosition);
    if (entry == nullptr)
        return false;
    entry->checked = on;
    return true;
}

bool CQN_Menu::UncheckAllItems()
{
    // Only this level changes; items inside submenus keep their check marks.
    for (Item& entry : items_)
        entry.checked = false;
    return true;
}

bool CQN_Menu::EnableAllItems(bool enable)
{
    if (!hasMenu_)
        return false;
    for (Item& entry : items_)
        entry.enabled = enable;
    return true;
}

bool CQN_Menu::SetItemText(const CQN_WideString& text, int item, bool byPosition)
{
    Item* entry = Find(item, byPosition);
    if (entry == nullptr)
        return false;
    entry->text = text;
    // The record has its own copy of the text, so both are set to keep them equal.
    if (entry->record != nullptr)
        entry->record->text = text;
    return true;
}

bool CQN_Menu::SetItemTextFromStringId(std::uint32_t stringId, int command)
{
    CQN_WideString text;
    // A failed load blanks the item's text; the result tells only whether the command was found.
    if (!text.LoadResourceString(stringId))
        text.Clear();
    return SetItemText(text, command, false);
}

bool CQN_Menu::GetItemText(CQN_WideString& text, int position) const
{
    const Item* entry = Find(position, true);
    if (entry == nullptr)
        return false;
    text = entry->separator ? CQN_WideString() : entry->text;
    return true;
}

bool CQN_Menu::MakeOwnerDrawn()
{
    sampleText_.Clear();
    for (Item& entry : items_) {
        // Items with a record keep it, so a second call adds records only for items that came
        // since. Separators get one too; the contents of submenus are left alone.
        if (entry.record != nullptr)
            continue;
        records_.push_back(std::make_unique<MENU_ITEM_DRAW>(entry.text));
        entry.record = records_.back().get();
        entry.ownerDrawn = true;
    }
    return true;
}

void CQN_Menu::GetItemSize(int& width, int& height) const
{
    width = itemWidth_;
    height = itemHeight_;
}

void CQN_Menu::SetItemSize(int width, int height)
{
    itemWidth_ = width;
    itemHeight_ = height;
}

void CQN_Menu::OnMeasureItem(int& width, int& height)
{
    width = 200;
    height = 30;
}

void CQN_Menu::MENU_ITEM_DRAW::LayoutText(const CQN_IntRect& item, CQN_IntRect& label, CQN_IntRect& shortcut)
{
    // Label and shortcut share one rectangle: an item from 0 to 300 gives 40 to 290. In an item
    // narrower than 50 the right edge falls left of the left edge.
    label = {item.left + 40, item.top, item.right - 10, item.bottom};
    shortcut = label;
}
