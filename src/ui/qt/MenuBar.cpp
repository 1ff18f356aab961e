// The menu bar of a dialog window over QMenuBar, refreshed as each menu opens.
#include "ui/core/MenuBar.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <map>

#include "ui/core/Dialog.h"
#include "ui/core/Interface.h"
#include "ui/qt/QtSupport.h"

namespace {

constexpr const char* kBarName = "vd_menubar";
constexpr const char* kCommandProperty = "vd_command";
constexpr const char* kTextProperty = "vd_text";

/// The bar and the refresh function it was built with.
class MenuBarHolder : public QMenuBar
{
public:
    explicit MenuBarHolder(QWidget* parent, MenuItemRefresh refresh) : QMenuBar(parent), refresh(std::move(refresh))
    {
        setObjectName(QString::fromLatin1(kBarName));
    }
    MenuItemRefresh refresh;
};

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

void Fill(QMenu& menu, const std::vector<CQN_MenuItemSpec>& items, QPointer<CQN_DialogWidget> window,
          MenuBarHolder& bar)
{
    for (const CQN_MenuItemSpec& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(ItemText(item.text.Resolve()));
            Fill(*sub, item.submenu, window, bar);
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
    QPointer<MenuBarHolder> holder(&bar);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, holder] {
        if (holder == nullptr)
            return;
        for (QAction* action : menu.actions())
            if (action->property(kCommandProperty).isValid())
                RefreshAction(*action, holder->refresh);
    });
}

void ReadBack(const QMenu& menu, std::vector<CQN_MenuItemSpec>& out, const MenuItemRefresh& refresh)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out.push_back(MenuSeparator());
        } else if (QMenu* sub = action->menu()) {
            CQN_MenuItemSpec spec;
            spec.text = UiText(sub->title().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
            ReadBack(*sub, spec.submenu, refresh);
            out.push_back(std::move(spec));
        } else if (action->property(kCommandProperty).isValid()) {
            out.push_back(RefreshAction(*action, refresh));
        }
    }
}

} // namespace

bool SetDialogMenuBar(CQN_Dialog& dialog, const std::vector<CQN_MenuItemSpec>& menus, MenuItemRefresh refresh)
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog);
    if (window == nullptr)
        return false;
    if (auto* old = window->findChild<MenuBarHolder*>(QString::fromLatin1(kBarName), Qt::FindDirectChildrenOnly))
        delete old;
    if (window->layout() == nullptr)
        new QVBoxLayout(window); // owned by the window
    auto* bar = new MenuBarHolder(window, std::move(refresh)); // owned by the window
    for (const CQN_MenuItemSpec& top : menus) {
        QMenu* menu = bar->addMenu(ToQString(top.text.Resolve()));
        Fill(*menu, top.submenu, QPointer<CQN_DialogWidget>(window), *bar);
    }
    window->layout()->setMenuBar(bar);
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
            ReadBack(*menu, spec.submenu, bar->refresh);
            out.push_back(std::move(spec));
        }
    }
    return out;
}
