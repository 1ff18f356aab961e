// The menu bar of a dialog window over QMenuBar, filled and refreshed as each menu opens.
#include "ui/core/MenuBar.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "ui/core/Dialog.h"
#include "ui/core/Interface.h"
#include "ui/qt/QtSupport.h"

namespace {

constexpr const char* kBarName = "vd_menubar";
constexpr const char* kCommandProperty = "vd_command";
constexpr const char* kTextProperty = "vd_text";

/// One menu of the bar. Its QMenu is made when the user first points at
/// its title (or the bar is read back); its items, when that menu first opens.
struct BarMenu
{
    QAction* action = nullptr; ///< the title in the bar, owned by the bar
    UiText title;
    std::function<std::vector<CQN_MenuItemSpec>()> source;
    bool made = false;                   ///< items holds what source gave
    std::vector<CQN_MenuItemSpec> items; ///< stays in place while the menu lives
    QPointer<QMenu> menu;
    /// The menu and its submenus not opened yet, with their items in items.
    std::map<const QMenu*, const std::vector<CQN_MenuItemSpec>*> unfilled;
};

/// The bar, its menus and the refresh function it was set with.
class MenuBarHolder : public QMenuBar
{
public:
    explicit MenuBarHolder(QWidget* parent) : QMenuBar(parent) { setObjectName(QString::fromLatin1(kBarName)); }
    MenuItemRefresh refresh;
    /// Sized once per set of titles: the menus' callbacks hold their index.
    std::vector<BarMenu> menus;
};

/// Whether two tables have the same items; the states that the refresh sets
/// as a menu opens do not count.
bool SameItems(const std::vector<CQN_MenuItemSpec>& a, const std::vector<CQN_MenuItemSpec>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CQN_MenuItemSpec& x, const CQN_MenuItemSpec& y) {
        return x.command == y.command && x.separator == y.separator && x.items == y.items &&
               x.text.utf8 == y.text.utf8 && x.text.stringId == y.text.stringId && SameItems(x.submenu, y.submenu);
    });
}

QString ItemText(const CQN_WideString& text)
{
    QString shown = ToQString(text);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

/// Applies the refreshed state of one command item to its action.
CQN_MenuItemSpec RefreshAction(QAction& action, const MenuItemRefresh& refresh)
{
    CQN_MenuItemSpec spec;
    spec.command = action.property(kCommandProperty).toInt();
    spec.text = UiText(action.property(kTextProperty).toString().toStdString());
    if (refresh)
        refresh(spec);
    action.setText(ItemText(spec.text.Resolve()));
    action.setEnabled(!spec.disabled);
    action.setCheckable(spec.checked);
    action.setChecked(spec.checked);
    return spec;
}

void FillPending(QMenu& menu, MenuBarHolder& bar, std::size_t index);

/// A menu of the bar or a submenu of one: its items are made when it first
/// opens (or is read back); each time it opens, the refresh gives its items
/// their states.
QMenu* AddMenu(QMenu& menu, const std::vector<CQN_MenuItemSpec>& items, MenuBarHolder& bar, std::size_t index)
{
    bar.menus[index].unfilled[&menu] = &items;
    QPointer<MenuBarHolder> holder(&bar);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [menu = &menu, holder, index] {
        if (holder == nullptr)
            return;
        FillPending(*menu, *holder, index);
        for (QAction* action : menu->actions())
            if (action->property(kCommandProperty).isValid())
                RefreshAction(*action, holder->refresh);
    });
    return &menu;
}

void Fill(QMenu& menu, const std::vector<CQN_MenuItemSpec>& items, QPointer<CQN_DialogWidget> window,
          MenuBarHolder& bar, std::size_t index)
{
    for (const CQN_MenuItemSpec& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (!item.submenu.empty()) {
            AddMenu(*menu.addMenu(ItemText(item.text.Resolve())), item.submenu, bar, index);
        } else if (item.items != nullptr) {
            QMenu* sub = menu.addMenu(ItemText(item.text.Resolve()));
            const CQN_Menu* source = item.items;
            // Filled as it opens, so that it shows the run-time menu as it is now.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, source, window] {
                sub->clear();
                std::map<QAction*, unsigned long> commands;
                AddMenuItemsTo(*sub, *source, commands);
                for (const auto& [action, command] : commands) {
                    const int id = static_cast<int>(command);
                    QObject::connect(action, &QAction::triggered, sub, [sub, window, id] {
                        // A drawn item does not close its menus by itself.
                        for (QWidget* w = sub; w != nullptr; w = w->parentWidget())
                            if (auto* open = qobject_cast<QMenu*>(w))
                                open->hide();
                        PostToInterfaceThread([window, id] {
                            if (window != nullptr && window->dialog != nullptr)
                                window->dialog->DispatchCommand(id, {CommandCode::Clicked, nullptr});
                        });
                    });
                }
            });
        } else {
            QAction* action = menu.addAction(ItemText(item.text.Resolve()));
            action->setProperty(kCommandProperty, item.command);
            action->setProperty(kTextProperty, ToQString(item.text.Resolve()));
            const int command = item.command;
            QObject::connect(action, &QAction::triggered, &bar, [window, command] {
                // After the menu has closed, so that a command may run a modal window.
                PostToInterfaceThread([window, command] {
                    if (window != nullptr && window->dialog != nullptr)
                        window->dialog->DispatchCommand(command, {CommandCode::Clicked, nullptr});
                });
            });
        }
    }
}

void FillPending(QMenu& menu, MenuBarHolder& bar, std::size_t index)
{
    if (index >= bar.menus.size())
        return;
    auto& unfilled = bar.menus[index].unfilled;
    const auto it = unfilled.find(&menu);
    if (it == unfilled.end())
        return;
    const std::vector<CQN_MenuItemSpec>& items = *it->second;
    unfilled.erase(it);
    Fill(menu, items, QPointer<CQN_DialogWidget>(qobject_cast<CQN_DialogWidget*>(bar.parentWidget())), bar, index);
}

/// The QMenu of a menu of the bar, made now if it is not yet.
QMenu& MakeMenu(MenuBarHolder& bar, std::size_t index)
{
    BarMenu& entry = bar.menus[index];
    if (entry.menu != nullptr)
        return *entry.menu;
    if (!entry.made) {
        entry.items = entry.source ? entry.source() : std::vector<CQN_MenuItemSpec>();
        entry.made = true;
    }
    auto* menu = new QMenu(entry.action->text(), &bar); // owned by the bar
    entry.menu = menu;
    entry.action->setMenu(menu);
    return *AddMenu(*menu, entry.items, bar, index);
}

/// Lets a menu of the bar go; it is made again, with its items as they are
/// then, when next pointed at.
void DropMenu(BarMenu& entry)
{
    entry.unfilled.clear();
    if (entry.menu == nullptr)
        return;
    entry.action->setMenu(nullptr);
    entry.menu->hide();
    entry.menu->deleteLater(); // it may be the menu whose signal is running
    entry.menu = nullptr;
}

/// Replaces every title of the bar with the given menus.
void SetMenus(MenuBarHolder& bar, std::vector<CQN_MenuBarMenu> menus)
{
    for (BarMenu& entry : bar.menus)
        DropMenu(entry);
    bar.clear();
    bar.menus.clear();
    bar.menus.resize(menus.size());
    // A bar that the desktop shows itself lists only titles with a menu.
    const bool native = bar.isNativeMenuBar();
    for (std::size_t i = 0; i < menus.size(); ++i) {
        BarMenu& entry = bar.menus[i];
        entry.title = std::move(menus[i].title);
        entry.source = std::move(menus[i].items);
        entry.action = bar.addAction(ToQString(entry.title.Resolve()));
        // Pointing at the title, with the mouse or the keyboard, comes
        // before the bar opens its menu.
        QPointer<MenuBarHolder> holder(&bar);
        QObject::connect(entry.action, &QAction::hovered, &bar, [holder, i] {
            if (holder != nullptr && i < holder->menus.size())
                (void)MakeMenu(*holder, i);
        });
        if (native)
            (void)MakeMenu(bar, i);
    }
}

bool SameTitles(const std::vector<BarMenu>& shown, const std::vector<CQN_MenuBarMenu>& menus)
{
    return std::equal(shown.begin(), shown.end(), menus.begin(), menus.end(),
                      [](const BarMenu& a, const CQN_MenuBarMenu& b) {
                          return a.title.utf8 == b.title.utf8 && a.title.stringId == b.title.stringId;
                      });
}

void ReadBack(QMenu& menu, std::vector<CQN_MenuItemSpec>& out, MenuBarHolder& bar, std::size_t index)
{
    FillPending(menu, bar, index);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out.push_back(MenuSeparator());
        } else if (QMenu* sub = action->menu()) {
            CQN_MenuItemSpec spec;
            spec.text = UiText(sub->title().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
            ReadBack(*sub, spec.submenu, bar, index);
            out.push_back(std::move(spec));
        } else if (action->property(kCommandProperty).isValid()) {
            out.push_back(RefreshAction(*action, bar.refresh));
        }
    }
}

} // namespace

bool SetDialogMenuBar(CQN_Dialog& dialog, std::vector<CQN_MenuBarMenu> menus, MenuItemRefresh refresh)
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog);
    if (window == nullptr)
        return false;
    auto* bar = window->findChild<MenuBarHolder*>(QString::fromLatin1(kBarName), Qt::FindDirectChildrenOnly);
    if (bar == nullptr) {
        if (window->layout() == nullptr)
            new QVBoxLayout(window); // owned by the window
        bar = new MenuBarHolder(window); // owned by the window
        window->layout()->setMenuBar(bar);
    }
    bar->refresh = std::move(refresh);
    if (!SameTitles(bar->menus, menus)) {
        SetMenus(*bar, std::move(menus));
        return true;
    }
    // The same titles: a menu not made yet takes its new items when made; one
    // made keeps its items while they stay the same, and only their states
    // change, as it opens.
    for (std::size_t i = 0; i < menus.size(); ++i) {
        BarMenu& entry = bar->menus[i];
        entry.source = std::move(menus[i].items);
        if (!entry.made)
            continue;
        std::vector<CQN_MenuItemSpec> items = entry.source ? entry.source() : std::vector<CQN_MenuItemSpec>();
        if (SameItems(entry.items, items))
            continue;
        DropMenu(entry);
        entry.items = std::move(items);
        if (bar->isNativeMenuBar())
            (void)MakeMenu(*bar, i);
    }
    return true;
}

bool SetDialogMenuBar(CQN_Dialog& dialog, const std::vector<CQN_MenuItemSpec>& menus, MenuItemRefresh refresh)
{
    std::vector<CQN_MenuBarMenu> bar;
    bar.reserve(menus.size());
    for (const CQN_MenuItemSpec& top : menus)
        bar.push_back({top.text, [items = top.submenu] { return items; }});
    return SetDialogMenuBar(dialog, std::move(bar), std::move(refresh));
}

std::vector<CQN_MenuItemSpec> GetDialogMenuBar(const CQN_Dialog& dialog)
{
    std::vector<CQN_MenuItemSpec> out;
    CQN_DialogWidget* window = DialogWidgetOf(dialog);
    if (window == nullptr)
        return out;
    auto* bar = window->findChild<MenuBarHolder*>(QString::fromLatin1(kBarName), Qt::FindDirectChildrenOnly);
    if (bar == nullptr)
        return out;
    for (std::size_t i = 0; i < bar->menus.size(); ++i) {
        CQN_MenuItemSpec spec;
        QMenu& menu = MakeMenu(*bar, i);
        spec.text = UiText(bar->menus[i].action->text().toStdString());
        ReadBack(menu, spec.submenu, *bar, i);
        out.push_back(std::move(spec));
    }
    return out;
}
