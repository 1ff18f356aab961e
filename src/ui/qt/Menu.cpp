// Pop-up menus over QMenu; drawn items paint through the drawing context.
#include "ui/core/Menu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QWidgetAction>

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Icons.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

namespace {

std::function<unsigned long(const CQN_Menu&)>& Responder()
{
    static std::function<unsigned long(const CQN_Menu&)> responder;
    return responder;
}

// Red goes in the lowest byte, then green, then blue, and alpha is dropped: red 255, green 128,
// blue 0 gives 0x0080FF.
std::uint32_t Packed(const QColor& c) { return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16); }

/// Paints a drawn item into a widget of the menu.
void PaintRecord(CQN_Menu::MENU_ITEM_DRAW& record, QImage& target, int width, int height, bool selected, bool disabled)
{
    CQN_DrawingContext context;
    const qreal ratio = target.devicePixelRatio();
    // On failure the target keeps the content it came with.
    if (!context.CreateSurface(target.width(), target.height(), DrawingSurfaceKind::Image))
        return;
    // The surface is sized in device pixels, while width and height are logical. At a ratio of 2,
    // an item of 200 by 24 fills 400 by 48 pixels.
    cairo_scale(context.GetCairo(), ratio, ratio);
    record.Draw(context, {0, 0, width, height}, selected, disabled);
    // This image only wraps the context's memory, which goes away with the context on return;
    // hence the deep copy below.
    const QImage drawn(context.GetData(), context.GetWidth(), context.GetHeight(), context.GetStride(),
                       QImage::Format_ARGB32_Premultiplied);
    target = drawn.copy();
    // The wrapped image has a ratio of 1, so the copy must be given the target's ratio again to
    // keep its logical size.
    target.setDevicePixelRatio(ratio);
}

// Recurses into submenus with the same map, so a choice at any depth can be looked up by its
// action. Separators and submenu headings get no entry. Drawn items keep pointers to their
// records, so source must outlive the use of the menu.
void AddItems(QMenu& menu, const CQN_Menu& source, std::map<QAction*, unsigned long>& commands)
{
    for (int i = 0; i < source.GetItemCount(); ++i) {
        const CQN_Menu::Item* item = source.GetItem(i);
        if (item->separator) {
            menu.addSeparator();
            continue;
        }
        if (item->submenu != nullptr) {
            QMenu* sub = menu.addMenu(ToQString(item->text));
            sub->setEnabled(item->enabled);
            AddItems(*sub, *item->submenu, commands);
            continue;
        }
        QAction* action = nullptr;
        // An item marked as drawn but without a record falls through to a plain text item.
        if (item->ownerDrawn && item->record != nullptr) {
            auto* widgetAction = new QWidgetAction(&menu); // owned by the menu
            auto* canvas = new CQN_CanvasWidget(&menu);    // owned by the action
            int w = 0;
            int h = 0;
            item->record->Measure(w, h);
            canvas->setMinimumSize(w, h);
            canvas->setEnabled(item->enabled);
            CQN_Menu::MENU_ITEM_DRAW* record = item->record;
            QMenu* owner = &menu;
            // The menu's current item is the highlighted one, whether the
            // pointer or the arrow keys made it current. The menu does not
            // see the pointer over an item's own widget, so the widget makes
            // itself current.
            canvas->paint = [record, canvas, owner, widgetAction](QImage& target, int width, int height) {
                PaintRecord(*record, target, width, height, owner->activeAction() == widgetAction,
                            !canvas->isEnabled());
            };
            canvas->mouseMove = [canvas, owner, widgetAction](int, int, unsigned) {
                if (canvas->isEnabled() && owner->activeAction() != widgetAction)
                    owner->setActiveAction(widgetAction);
                canvas->update();
            };
            canvas->mouseLeave = [canvas] { canvas->update(); };
            // Repaints the canvas when the arrow keys move the highlight onto or off it, since no
            // mouse event reaches it then.
            QObject::connect(owner, &QMenu::hovered, canvas, [canvas] { canvas->update(); });
            canvas->mouseUp = [canvas, widgetAction](int x, int y, unsigned, int) {
                // Letting the button go outside the canvas chooses nothing.
                if (canvas->isEnabled() && canvas->rect().contains(x, y))
                    widgetAction->trigger();
            };
            // The item draws its own picture; its text still names it to
            // screen readers and to the menu's keyboard search.
            widgetAction->setText(ToQString(item->text));
            canvas->setAccessibleName(ToQString(item->text));
            widgetAction->setDefaultWidget(canvas);
            menu.addAction(widgetAction);
            action = widgetAction;
        } else {
            action = menu.addAction(ToQString(item->text));
            // Must come before setChecked, which has no effect on an action that is not checkable.
            action->setCheckable(item->checked);
            action->setChecked(item->checked);
        }
        action->setEnabled(item->enabled);
        commands[action] = static_cast<unsigned long>(item->command);
    }
}

} // namespace

// Adds to commands without clearing it. The keys are actions owned by the menu or its submenus, so
// the entries are good only while those live.
void AddMenuItemsTo(QMenu& menu, const CQN_Menu& source, std::map<QAction*, unsigned long>& commands)
{
    AddItems(menu, source, commands);
}

// An empty function brings the real menus back.
void SetPopupMenuResponder(std::function<unsigned long(const CQN_Menu&)> responder)
{
    Responder() = std::move(responder);
}

// Runs the menu modally and returns the chosen command, or 0 when nothing was chosen; an item
// whose command is 0 can't be told from that.
unsigned long CQN_Menu::TrackPopupAt(int x, int y, bool firstSubmenu, CQN_Dialog* owner)
{
    const CQN_Menu* shown = this;
    // Without a first submenu, the menu itself is shown.
    if (firstSubmenu && GetSubMenu(0) != nullptr)
        shown = GetSubMenu(0);
    if (!hasMenu_)
        return 0;
    if (Responder())
        return Responder()(*shown);
    QWidget* parent = owner != nullptr ? DialogWidgetOf(*owner) : nullptr;
    QMenu menu(parent);
    std::map<QAction*, unsigned long> commands;
    AddItems(menu, *shown, commands);
    // A drawn item is triggered from its own widget: the menu neither returns
    // it from exec nor closes for it, so the choice is taken from the signal
    // that every item of the menu and its submenus raises on the top menu.
    QAction* triggered = nullptr;
    // Capturing the local by reference works because exec runs its own event loop while this frame
    // is still alive.
    QObject::connect(&menu, &QMenu::triggered, &menu, [&triggered](QAction* action) {
        triggered = action;
        // Climbs from the menu holding the action to the top one, hiding each; hiding the top menu
        // ends exec.
        for (QWidget* w = qobject_cast<QWidget*>(action->parent()); w != nullptr; w = w->parentWidget())
            if (auto* open = qobject_cast<QMenu*>(w))
                open->hide();
    });
    QAction* chosen = menu.exec(QPoint(x, y));
    if (triggered != nullptr)
        chosen = triggered;
    if (chosen == nullptr)
        return 0;
    const auto it = commands.find(chosen);
    return it == commands.end() ? 0 : it->second;
}

unsigned long CQN_Menu::TrackPopup(int x, int y, CQN_Dialog* owner, std::function<void(unsigned long)> handler)
{
    // Each call starts and ends without handlers, so a handler hears one selection only. It is
    // also called with 0 when the menu is dismissed.
    selectionEvent.DeleteAllHandlers();
    if (handler)
        selectionEvent.Connect(std::move(handler));
    const unsigned long command = TrackPopupAt(x, y, true, owner);
    selectionEvent.Fire(command);
    selectionEvent.DeleteAllHandlers();
    return command;
}

// The tab counts as four spaces, so the shortcut adds to the width. A label 100 wide gives 172; a
// font height of 15 gives a height of 24 and a textOffset of 4.
void CQN_Menu::MENU_ITEM_DRAW::Measure(int& width, int& height)
{
    const QFontMetrics metrics(QApplication::font("QMenu"));
    QString label = ToQString(text);
    label.replace(QLatin1Char('\t'), QStringLiteral("    "));
    width = metrics.horizontalAdvance(label) + 32 + 40;
    height = std::max(24, metrics.height() + 8);
    textOffset = (height - metrics.height()) / 2;
}

void CQN_Menu::MENU_ITEM_DRAW::Draw(CQN_DrawingContext& context, const CQN_IntRect& item, bool selected, bool disabled)
{
    const QPalette palette = QApplication::palette("QMenu");
    const QColor background = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Window);
    QColor foreground = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
    // Disabled wins over selected for the text, while the background still follows the selection.
    if (disabled)
        foreground = palette.color(QPalette::Disabled, QPalette::WindowText);
    context.FillRect({item.left, item.top, item.right, item.bottom}, Packed(background));
    const std::u16string_view whole = text.View();
    const auto tab = whole.find(u'\t');
    const std::u16string_view label = whole.substr(0, tab);
    // "Open", a tab and "Ctrl+O" split into label and shortcut. Without a tab, npos + 1 would wrap
    // to 0 and the whole text would be drawn twice, hence the test.
    const std::u16string_view shortcut = tab == std::u16string_view::npos ? std::u16string_view() : whole.substr(tab + 1);
    CQN_IntRect labelRect;
    CQN_IntRect shortcutRect;
    LayoutText(item, labelRect, shortcutRect);
    const QFont font = QApplication::font("QMenu");
    CQN_TextContext face;
    face.faceName = font.family().toStdString();
    face.height = -std::max(9, QFontMetrics(font).ascent());
    face.pixelsPerInch = 96;
    context.SetFont(face);
    context.SetColor(Packed(foreground));
    // Centres the text: with top 0, height 24, ascent 12 and descent 3 the baseline is 16, so the
    // text spans 4 to 19.
    const int baseline = item.top + (item.Height() + QFontMetrics(font).ascent() - QFontMetrics(font).descent()) / 2;
    context.DrawText(label, {labelRect.left, item.top, labelRect.right, baseline}, 0);
    if (!shortcut.empty())
        context.DrawText(shortcut, {shortcutRect.left, item.top, shortcutRect.right, baseline}, 2);
    if (iconId != 0) {
        const std::string file = FindIconFile(iconId);
        if (!file.empty()) {
            // Premultiplied ARGB32 matches the pixel layout of the cairo format used next.
            const QImage icon = IconFromFile(file).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // The surface borrows the icon's pixels, so icon must outlive it. They are only read,
            // which is why the const can be cast away.
            cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<uchar*>(icon.constBits()), CAIRO_FORMAT_ARGB32,
                                                                           icon.width(), icon.height(), int(icon.bytesPerLine()));
            cairo_t* cr = context.GetCairo();
            // Save and restore keep the icon from staying the context's source, which would
            // otherwise refer to pixels that are gone after this block.
            cairo_save(cr);
            cairo_set_source_surface(cr, surface, item.left + 12, item.top + 3);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(surface);
        }
    }
}

// Draws sampleText_ whole, without splitting at a tab, and looks the same whether disabled or not.
void CQN_Menu::OnDrawItem(CQN_DrawingContext& context, const CQN_IntRect& item, bool selected, bool /*disabled*/)
{
    const QPalette palette = QApplication::palette("QMenu");
    context.FillRect({item.left, item.top, item.right, item.bottom},
                     Packed(selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Window)));
    context.SetColor(Packed(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText)));
    context.DrawText(sampleText_.View(), {item.left, item.top, item.right, item.bottom - 4}, 0);
}
