// The menu bar of a dialog window over QMenuBar, filled and refreshed as each menu opens.
#include "ui/core/MenuBar.h"

#include <QAction>
#include <QKeyEvent>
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

/// One menu of the bar. Its QMenu is made when the bar is first used (or
/// read back); its items are asked for and made when that menu first opens.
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
    /// Every title has its QMenu. The toolkit's bar forgets its current
    /// title whenever one of its titles takes a menu, and the arrow keys then
    /// have no title to move from; so all titles take their menus at once,
    /// before the bar first makes one current.
    bool allMade = false;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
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
CQN_MenuItemSpec RefreshAction(QAction& action, const MenuItemRefresh& refresh, std::size_t barMenu)
{
    CQN_MenuItemSpec spec;
    spec.command = action.property(kCommandProperty).toInt();
    spec.barMenu = barMenu;
    spec.text = UiText(action.property(kTextProperty).toString().toStdString());
    if (refresh)
        refresh(spec);
    action.setText(ItemText(spec.text.Resolve()));
    action.setEnabled(!spec.disabled);
    action.setCheckable(spec.checked);
    action.setChecked(spec.checked);
    return spec;
}

/// Greys or offers the item that opens a submenu; answers whether it is greyed.
bool RefreshHeading(QAction& action, const MenuItemRefresh& refresh, std::size_t barMenu)
{
    CQN_MenuItemSpec heading;
    heading.heading = true;
    heading.barMenu = barMenu;
    if (refresh)
        refresh(heading);
    action.setEnabled(!heading.disabled);
    return heading.disabled;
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
            if (action->property(kCommandProperty).isValid()) {
                RefreshAction(*action, holder->refresh, index);
            } else if (action->menu() != nullptr) {
                (void)RefreshHeading(*action, holder->refresh, index);
            }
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
    BarMenu& entry = bar.menus[index];
    auto& unfilled = entry.unfilled;
    const auto it = unfilled.find(&menu);
    if (it == unfilled.end())
        return;
    if (&menu == entry.menu && !entry.made) {
        entry.items = entry.source ? entry.source() : std::vector<CQN_MenuItemSpec>();
        entry.made = true;
    }
    const std::vector<CQN_MenuItemSpec>& items = *it->second;
    unfilled.erase(it);
    Fill(menu, items, QPointer<CQN_DialogWidget>(qobject_cast<CQN_DialogWidget*>(bar.parentWidget())), bar, index);
}

/// The QMenu of a menu of the bar, made now if it is not yet; it asks for
/// its items when it first opens.
QMenu& MakeMenu(MenuBarHolder& bar, std::size_t index)
{
    BarMenu& entry = bar.menus[index];
    if (entry.menu != nullptr)
        return *entry.menu;
    auto* menu = new QMenu(entry.action->text(), &bar); // owned by the bar
    entry.menu = menu;
    entry.action->setMenu(menu);
    return *AddMenu(*menu, entry.items, bar, index);
}

/// Gives every title of the bar its QMenu, empty until it opens.
void MakeAllMenus(MenuBarHolder& bar)
{
    if (bar.allMade)
        return;
    bar.allMade = true;
    for (std::size_t i = 0; i < bar.menus.size(); ++i)
        (void)MakeMenu(bar, i);
}

/// Lets a menu of the bar go, to be made again with the items in entry.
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
    bar.allMade = false;
    for (std::size_t i = 0; i < menus.size(); ++i) {
        BarMenu& entry = bar.menus[i];
        entry.title = std::move(menus[i].title);
        entry.source = std::move(menus[i].items);
        entry.action = bar.addAction(ToQString(entry.title.Resolve()));
        // The bar's own events make the menus before it uses them; a title
        // made current by other means, as a screen reader may, still opens.
        QPointer<MenuBarHolder> holder(&bar);
        QObject::connect(entry.action, &QAction::hovered, &bar, [holder] {
            if (holder != nullptr)
                MakeAllMenus(*holder);
        });
    }
    // A bar that the desktop shows itself lists only titles with a menu.
    if (bar.isNativeMenuBar())
        MakeAllMenus(bar);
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
            spec.disabled = RefreshHeading(*action, bar.refresh, index);
            ReadBack(*sub, spec.submenu, bar, index);
            out.push_back(std::move(spec));
        } else if (action->property(kCommandProperty).isValid()) {
            out.push_back(RefreshAction(*action, bar.refresh, index));
        }
    }
}

bool MenuBarHolder::event(QEvent* event)
{
    switch (event->type()) {
    // What makes a title current: the pointer over the bar or a press on it,
    // a title's Alt key, and keys or focus in the bar.
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
        MakeAllMenus(*this);
        break;
    default:
        break;
    }
    return QMenuBar::event(event);
}

bool MenuBarHolder::eventFilter(QObject* watched, QEvent* event)
{
    // Alt pressed and let go in the window makes the first title current.
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Alt || key == Qt::Key_Meta)
            MakeAllMenus(*this);
    }
    return QMenuBar::eventFilter(watched, event);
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
        if (bar->allMade)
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
