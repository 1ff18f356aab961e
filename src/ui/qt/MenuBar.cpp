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

/// The bar, the table it shows and the refresh function it was built with.
class MenuBarHolder : public QMenuBar
{
public:
    explicit MenuBarHolder(QWidget* parent) : QMenuBar(parent) { setObjectName(QString::fromLatin1(kBarName)); }
    MenuItemRefresh refresh;
    std::vector<CQN_MenuItemSpec> shown;
    /// The menus not opened yet, with their items in shown.
    std::map<const QMenu*, const std::vector<CQN_MenuItemSpec>*> unfilled;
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

void FillPending(QMenu& menu, MenuBarHolder& bar);

/// A menu of the bar or a submenu of one: its items are made when it first
/// opens (or is read back), so that a new bar costs only its titles; each
/// time it opens, the refresh gives its items their states.
QMenu* AddMenu(QWidget& parent, const QString& title, const std::vector<CQN_MenuItemSpec>& items, MenuBarHolder& bar)
{
    QMenu* menu = nullptr;
    if (auto* owner = qobject_cast<QMenuBar*>(&parent))
        menu = owner->addMenu(title);
    else
        menu = static_cast<QMenu&>(parent).addMenu(title);
    bar.unfilled[menu] = &items;
    QPointer<MenuBarHolder> holder(&bar);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, holder] {
        if (holder == nullptr)
            return;
        FillPending(*menu, *holder);
        for (QAction* action : menu->actions())
            if (action->property(kCommandProperty).isValid())
                RefreshAction(*action, holder->refresh);
    });
    return menu;
}

void Fill(QMenu& menu, const std::vector<CQN_MenuItemSpec>& items, QPointer<CQN_DialogWidget> window,
          MenuBarHolder& bar)
{
    for (const CQN_MenuItemSpec& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (!item.submenu.empty()) {
            AddMenu(menu, ItemText(item.text.Resolve()), item.submenu, bar);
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

void FillPending(QMenu& menu, MenuBarHolder& bar)
{
    const auto it = bar.unfilled.find(&menu);
    if (it == bar.unfilled.end())
        return;
    const std::vector<CQN_MenuItemSpec>& items = *it->second;
    bar.unfilled.erase(it);
    Fill(menu, items, QPointer<CQN_DialogWidget>(qobject_cast<CQN_DialogWidget*>(bar.parentWidget())), bar);
}

void ReadBack(QMenu& menu, std::vector<CQN_MenuItemSpec>& out, MenuBarHolder& bar)
{
    FillPending(menu, bar);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out.push_back(MenuSeparator());
        } else if (QMenu* sub = action->menu()) {
            CQN_MenuItemSpec spec;
            spec.text = UiText(sub->title().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
            ReadBack(*sub, spec.submenu, bar);
            out.push_back(std::move(spec));
        } else if (action->property(kCommandProperty).isValid()) {
            out.push_back(RefreshAction(*action, bar.refresh));
        }
    }
}

} // namespace

bool SetDialogMenuBar(CQN_Dialog& dialog, const std::vector<CQN_MenuItemSpec>& menus, MenuItemRefresh refresh)
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog);
    if (window == nullptr)
        return false;
    auto* bar = window->findChild<MenuBarHolder*>(QString::fromLatin1(kBarName), Qt::FindDirectChildrenOnly);
    if (bar != nullptr && SameItems(bar->shown, menus)) {
        bar->refresh = std::move(refresh); // the same menus: only their states change, as each opens
        return true;
    }
    if (bar == nullptr) {
        if (window->layout() == nullptr)
            new QVBoxLayout(window); // owned by the window
        bar = new MenuBarHolder(window); // owned by the window
        window->layout()->setMenuBar(bar);
    }
    for (QAction* action : bar->actions())
        delete action->menu(); // the bar's menus are its children; their actions go with them
    bar->clear();
    bar->unfilled.clear();
    bar->refresh = std::move(refresh);
    bar->shown = menus;
    for (const CQN_MenuItemSpec& top : bar->shown)
        AddMenu(*bar, ToQString(top.text.Resolve()), top.submenu, *bar);
    return true;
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
    for (QAction* action : bar->actions()) {
        if (QMenu* menu = action->menu()) {
            CQN_MenuItemSpec spec;
            spec.text = UiText(menu->title().toStdString());
            ReadBack(*menu, spec.submenu, *bar);
            out.push_back(std::move(spec));
        }
    }
    return out;
}
