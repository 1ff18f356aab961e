// Drop-down lists over QComboBox; report lists and trees over QTreeWidget.
#include "ui/controls/Lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>
#include <cairo.h>

#include <algorithm>

#include "foundation/draw/DrawingContext.h"
#include "ui/core/Icons.h"
#include "ui/qt/QtSupport.h"

// --- drop-down lists ------------------------------------------------------------

namespace {

/// The picture of one drawn row at the display's density.
QImage PaintDropListRow(const DropListRowPainter& painter, int index, int width, int height, bool selected,
                        qreal ratio)
{
    // Returns a null image when the surface can't be made. Both callers hand the result straight
    // to drawImage, which draws nothing for a null image, so a failed row stays blank.
    CQN_DrawingContext context;
    // Logical size becomes device pixels, rounded to the nearest: a width of 101 at ratio 1.5
    // gives 151.5 + 0.5, so 152. The floor of 1 keeps a row of no size from asking for an empty
    // surface.
    const int w = std::max(1, static_cast<int>(width * ratio + 0.5));
    const int h = std::max(1, static_cast<int>(height * ratio + 0.5));
    if (!context.CreateSurface(w, h, DrawingSurfaceKind::Image))
        return {};
    context.ClearTransparent();
    // The painter works in logical units whatever the display's density: it is given width by
    // height, and cairo scales its drawing up to the larger surface.
    cairo_scale(context.GetCairo(), ratio, ratio);
    painter(context, index, {0, 0, width, height}, selected);
    // The inner QImage only wraps the context's memory, which goes away with the context on
    // return. The copy gives the picture pixels of its own.
    QImage picture = QImage(context.GetData(), context.GetWidth(), context.GetHeight(), context.GetStride(),
                            QImage::Format_ARGB32_Premultiplied)
                         .copy();
    // Without the ratio, drawImage would take the device pixels for logical ones and show the row
    // too large on a dense display.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

/// Draws the rows of the open list through the painter; separators stay the style's.
class DrawnRowDelegate final : public QStyledItemDelegate
{
public:
    DrawnRowDelegate(QObject* parent, DropListRowPainter painter, int rowHeight)
        : QStyledItemDelegate(parent), painter_(std::move(painter)), rowHeight_(rowHeight)
    {
    }
    static bool IsSeparator(const QModelIndex& index)
    {
        // QComboBox marks the rows made by insertSeparator with this text in the accessible
        // description role, so the rows from AddSeparator are known here without a list of our
        // own.
        return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (IsSeparator(index)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The density comes from the device being painted on, so the row is rendered afresh at the
        // right sharpness when the list opens on another screen.
        const QImage row = PaintDropListRow(painter_, index.row(), option.rect.width(), option.rect.height(),
                                            selected, p->device()->devicePixelRatioF());
        p->drawImage(option.rect.topLeft(), row);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (IsSeparator(index))
            return QStyledItemDelegate::sizeHint(option, index);
        // The height is the same for every drawn row. The width follows the space offered but is
        // at least 60, so a list that has no width yet still gets a usable hint.
        return {std::max(option.rect.width(), 60), rowHeight_};
    }

private:
    DropListRowPainter painter_;
    int rowHeight_;
};

/// Paints the closed box: the style's frame and arrow, the chosen row drawn inside.
class DrawnBoxPainter final : public QObject
{
public:
    // The combo is both parent and target, so the filter dies with the widget it points to and
    // combo_ needs no check.
    DrawnBoxPainter(QComboBox* combo, DropListRowPainter field)
        : QObject(combo), combo_(combo), field_(std::move(field))
    {
        // SetRowPainter finds the filter of an earlier call by this name; the two strings must
        // stay the same.
        setObjectName(QStringLiteral("vd_drawnbox"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the combo's own paint event is taken over. Everything else passes through, so
        // mouse, keys and the opening of the list work as in a plain box.
        if (watched != combo_ || event->type() != QEvent::Paint)
            return false;
        QStylePainter p(combo_);
        QStyleOptionComboBox option;
        option.initFrom(combo_);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        // An open list is reported to the style as the "on" state, so the box can be drawn pressed
        // while its rows are showing.
        if (combo_->view() != nullptr && combo_->view()->isVisible())
            option.state |= QStyle::State_On;
        p.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = combo_->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, combo_);
        // With nothing chosen the index is -1, and the field painter is called with it, so a
        // painter must cope with that value. The closed box is drawn as unselected, even with the
        // focus.
        const QImage row = PaintDropListRow(field_, combo_->currentIndex(), field.width(), field.height(),
                                            false, combo_->devicePixelRatioF());
        p.drawImage(field.topLeft(), row);
        // Returning true stops the combo's own paint event, which would otherwise draw the entry's
        // plain text over the picture.
        return true;
    }

private:
    QComboBox* combo_;
    DropListRowPainter field_;
};

} // namespace

// Sets a minimum, not a fixed width. It replaces the minimum that InsertString worked out, and a
// later InsertString can raise it again. Negative widths count as 0.
bool CQN_ControlDropList::SetDropWidth(int width)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr || combo->view() == nullptr)
        return false;
    combo->view()->setMinimumWidth(std::max(0, width));
    return true;
}

// An empty painter brings back the standard rows. Without a fieldPainter the closed box uses the
// row painter as well. The box's minimum height follows rowHeight only up to 40: a row of 24 asks
// for 30, a row of 100 for 46.
bool CQN_ControlDropList::SetRowPainter(DropListRowPainter painter, int rowHeight,
                                        DropListRowPainter fieldPainter)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr)
        return false;
    // Takes off the box painter of an earlier call, so that two of them don't paint the same box.
    // The filter stops working at once, but its deletion is deferred, because deleting it here
    // would change the child list while the loop walks it.
    for (QObject* child : combo->children())
        if (child->objectName() == QLatin1String("vd_drawnbox")) {
            combo->removeEventFilter(child);
            child->deleteLater();
        }
    if (!painter) {
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->update();
        return true;
    }
    // This copy must come before the next step, which moves painter away and leaves nothing to
    // copy.
    if (!fieldPainter)
        fieldPainter = painter;
    auto* rows = new DrawnRowDelegate(combo, std::move(painter), std::max(8, rowHeight)); // owned by the combo
    combo->setItemDelegate(rows);
    combo->installEventFilter(new DrawnBoxPainter(combo, std::move(fieldPainter)));
    // The box holds a drawn row, and never less than its font needs: a
    // layout short of room would otherwise squeeze it below the style's
    // height and cut its frame and text.
    combo->setMinimumHeight(
        std::max({combo->minimumHeight(), combo->minimumSizeHint().height(), std::min(rowHeight, 40) + 6}));
    combo->update();
    return true;
}

// An id that can't be loaded still inserts a row, with empty text, so the indexes of the entries
// after it stay as the caller counts them.
int CQN_ControlDropList::InsertStringId(std::uint32_t stringId, int index)
{
    CQN_WideString text;
    if (!text.LoadResourceString(stringId))
        text.Clear();
    return InsertString(text, index);
}

// Returns the place where the entry landed, or -1 without a widget. An index outside the list
// means the end: with 3 entries, both -1 and 7 give 3.
int CQN_ControlDropList::InsertString(const CQN_WideString& text, int index)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr)
        return -1;
    // Qt makes the first entry put into an empty box the current one and signals it. The blocker
    // keeps filling the box from looking like a choice by the user.
    const QSignalBlocker quiet(combo);
    const int at = index < 0 || index > combo->count() ? combo->count() : index;
    combo->insertItem(at, ToQString(text));
    // The open list shows every entry whole, even where the box is narrower
    // (a box that shows only its arrow, as the zoom presets).
    QAbstractItemView* view = combo->view();
    // The widest entry, the frame on both sides and room for a scroll bar, counted even when none
    // is showing. The minimum is only ever raised here, so a short entry added later doesn't
    // narrow the list.
    const int needed = view->sizeHintForColumn(0) + 2 * view->frameWidth() +
                       view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view->setMinimumWidth(std::max(view->minimumWidth(), needed));
    // On success this field holds the new index, not an error code; DeleteString stores the number
    // of entries left in the same field.
    lastError_ = at;
    return at;
}

int CQN_ControlDropList::AddStringId(std::uint32_t stringId) { return InsertStringId(stringId, -1); }
int CQN_ControlDropList::AddString(const CQN_WideString& text) { return InsertString(text, -1); }

// A separator takes up an index like any entry: it counts in GetCount, and the index returned here
// is valid for DeleteString.
int CQN_ControlDropList::AddSeparator()
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr)
        return -1;
    const QSignalBlocker quiet(combo);
    combo->insertSeparator(combo->count());
    return combo->count() - 1;
}

// Returns the number of entries left, not the index removed, and -1 for a bad index or a missing
// widget. Deleting the last remaining entry therefore returns 0, which is a success.
int CQN_ControlDropList::DeleteString(int index)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr || index < 0 || index >= combo->count())
        return -1;
    // Removing the current entry can make another one current. That change is silent, so a caller
    // who depends on the selection has to ask GetCurSel afterwards.
    const QSignalBlocker quiet(combo);
    combo->removeItem(index);
    lastError_ = combo->count();
    return combo->count();
}

// Succeeds on an empty list too. GetCount gives 0 without a widget, so that case also ends here
// with true and nothing done.
bool CQN_ControlDropList::DeleteLast()
{
    if (GetCount() > 0)
        DeleteString(GetCount() - 1);
    return true;
}

bool CQN_ControlDropList::ResetContent()
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr)
        return false;
    const QSignalBlocker quiet(combo);
    combo->clear();
    return true;
}

int CQN_ControlDropList::GetCount() const
{
    const auto* combo = WidgetAs<QComboBox>(*this);
    return combo != nullptr ? combo->count() : 0;
}

// An index of -1 leaves nothing chosen. The result says only that the widget exists, not that the
// index was in range, and the change raises no signal.
bool CQN_ControlDropList::SetCurSel(int index)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr)
        return false;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
    return true;
}

int CQN_ControlDropList::FindStringExact(const CQN_WideString& text) const
{
    const auto* combo = WidgetAs<QComboBox>(*this);
    return combo != nullptr ? combo->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
}

// The text is written only when an entry is chosen; on -1 the caller's string keeps its old
// content.
int CQN_ControlDropList::GetCurSel(CQN_WideString* text) const
{
    const auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr || combo->currentIndex() < 0)
        return -1;
    if (text != nullptr)
        *text = FromQString(combo->itemText(combo->currentIndex()));
    return combo->currentIndex();
}

// The height is counted in rows, not pixels, and 0 or less becomes 1 so the list can still open.
bool CQN_ControlDropList::SetDropHeight(int rows)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr)
        return false;
    combo->setMaxVisibleItems(std::max(1, rows));
    return true;
}

bool CQN_ControlDropList::SetEditText(const CQN_WideString& text)
{
    auto* combo = WidgetAs<QComboBox>(*this);
    if (combo == nullptr || !combo->isEditable())
        return false;
    const QSignalBlocker quiet(combo);
    combo->setEditText(ToQString(text));
    return true;
}

// In a box that can't be edited, currentText is the text of the chosen entry, so this also works
// where SetEditText refuses.
CQN_WideString CQN_ControlDropList::GetEditText() const
{
    const auto* combo = WidgetAs<QComboBox>(*this);
    return combo != nullptr ? FromQString(combo->currentText()) : CQN_WideString();
}

// --- report lists ----------------------------------------------------------------

namespace {

// Reports the release of Delete or Backspace to the list and lets the event go on to the widget.
// It keeps a plain reference, so the control must outlive the filter.
class DeleteKeyFilter : public QObject
{
public:
    DeleteKeyFilter(CQN_ControlListView& list, QObject* parent) : QObject(parent), list_(list) {}
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                list_.OnDeleteKey();
        }
        return false;
    }

private:
    CQN_ControlListView& list_;
};

// A negative id gives a null icon, and setting that on a row clears the icon it had.
QIcon IconOf(int iconId)
{
    if (iconId < 0)
        return {};
    const std::string file = FindIconFile(iconId);
    return IconFromFile(file);
}

} // namespace

// Meant to run once per widget: each call adds another filter and another set of connections, so a
// second call would make every event fire twice.
bool CQN_ControlListView::Subclass()
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return false;
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* filter = new DeleteKeyFilter(*this, ContextOf(*this)); // owned by the connection context
    list->installEventFilter(filter);
    // Fires with the topmost selected row, or -1 when the selection has become empty. Changes made
    // through SelectItem and DeleteAllItems stay silent, because those block the widget's signals.
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, ContextOf(*this),
                     [this] { selectionEvent.Fire(GetFirstSelectedIndex()); });
    // Qt reports a click of the left button only, on a row, after any change
    // of the selection that the press made.
    QObject::connect(list, &QTreeWidget::itemClicked, ContextOf(*this), [this, list](QTreeWidgetItem* item, int) {
        clickEvent.Fire(list->indexOfTopLevelItem(item));
    });
    return true;
}

bool CQN_ControlListView::SetColumns(const std::vector<CQN_WideString>& headers)
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return false;
    QStringList labels;
    for (const auto& header : headers)
        labels << ToQString(header);
    // The widget keeps one column even without headers. An empty header list thus gives a plain
    // one-column list with its header hidden.
    list->setColumnCount(std::max<int>(1, static_cast<int>(labels.size())));
    list->setHeaderLabels(labels);
    list->setHeaderHidden(labels.isEmpty());
    return true;
}

bool CQN_ControlListView::SetColumnWidth(int column, int width)
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr || column < 0 || column >= list->columnCount())
        return false;
    list->header()->setStretchLastSection(false); // a width that is set stays
    list->setColumnWidth(column, width);
    return true;
}

int CQN_ControlListView::GetColumnWidth(int column) const
{
    const auto* list = WidgetAs<QTreeWidget>(*this);
    return list != nullptr && column >= 0 && column < list->columnCount() ? list->columnWidth(column) : 0;
}

bool CQN_ControlListView::FitWidthToColumns()
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return false;
    // Columns of 120 and 80 with a frame of 1 and a scroll bar of 16 need 200 + 2 + 16 = 218.
    // Reserving the scroll bar keeps the last column uncovered once the rows overflow. An already
    // larger minimum is kept.
    const int needed = list->header()->length() + 2 * list->frameWidth() +
                       list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(list->minimumWidth(), needed));
    return true;
}

int CQN_ControlListView::GetRowAreaWidth() const
{
    const auto* list = WidgetAs<QTreeWidget>(*this);
    return list != nullptr ? list->viewport()->width() : 0;
}

// Removes the rows but not the entries of pictures_, so picture indexes handed out by AddPicture
// stay valid for the next filling. No selection event fires.
bool CQN_ControlListView::DeleteAllItems()
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return false;
    const QSignalBlocker quiet(list);
    list->clear();
    return true;
}

bool CQN_ControlListView::OnDeleteKey()
{
    deleteKeyEvent.Fire(GetFirstSelectedIndex());
    return false;
}

namespace {

// Makes an icon from raw pixels, or a null icon if the depth is not 24 or 32 bits or the buffer is
// too short. The row length is passed on explicitly: 5 pixels of 3 bytes are 15 bytes, where Qt
// would by default expect rows padded to 16.
QIcon PictureIcon(const CQN_DrawingPixels& picture)
{
    // The size check must come before the QImage, which reads the buffer without knowing its
    // length. 16 by 16 at 24 bits needs 768 bytes. The product is taken in size_t so large
    // dimensions don't overflow an int.
    const int bytes = picture.bitsPerPixel / 8;
    if ((bytes != 3 && bytes != 4) || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height) * std::size_t(bytes))
        return {};
    // Rows of red, green, blue (and alpha) bytes, without padding.
    const QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * bytes,
                       bytes == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(image.copy()));
}

// Writes only the fields named in the mask and leaves the others as they were. The parameter and
// the check mark belong to the whole row and go to column 0, whatever subItem says.
void Apply(QTreeWidgetItem& row, const CQN_ListViewItem& item, const std::vector<CQN_DrawingPixels>& pictures)
{
    const int column = std::max(0, item.subItem);
    if ((item.mask & CQN_ListViewItem::Text) != 0)
        row.setText(column, ToQString(item.text));
    if ((item.mask & CQN_ListViewItem::Image) != 0)
        row.setIcon(column, IconOf(item.image));
    // Comes after the Image step and uses the same icon slot, so a picture wins when both bits are
    // set. An index outside the pictures clears the icon.
    if ((item.mask & CQN_ListViewItem::Picture) != 0)
        row.setIcon(column, item.picture >= 0 && std::size_t(item.picture) < pictures.size()
                                ? PictureIcon(pictures[std::size_t(item.picture)])
                                : QIcon());
    if ((item.mask & CQN_ListViewItem::Param) != 0)
        row.setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(item.param));
    if ((item.mask & CQN_ListViewItem::Check) != 0)
        row.setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// A position past the end is clamped, so 10 in a list of 3 rows lands at 3; use the returned
// index, not the one asked for. A negative position is refused with -1, unlike in the drop-down
// list, where it means the end.
int CQN_ControlListView::InsertItem(const CQN_ListViewItem& item)
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr || item.item < 0)
        return -1;
    const QSignalBlocker quiet(list);
    const int at = std::min(item.item, list->topLevelItemCount());
    auto* row = new QTreeWidgetItem; // owned by the list once inserted
    list->insertTopLevelItem(at, row);
    Apply(*row, item, pictures_);
    return at;
}

bool CQN_ControlListView::SetItem(const CQN_ListViewItem& item)
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return false;
    // topLevelItem gives null for an index out of range, so this one check covers both negative
    // and too large rows.
    QTreeWidgetItem* row = list->topLevelItem(item.item);
    if (row == nullptr || item.subItem >= list->columnCount())
        return false;
    const QSignalBlocker quiet(list);
    Apply(*row, item, pictures_);
    return true;
}

// The index returned is what a row names in its picture field. Add the picture before the row that
// uses it: Apply looks it up at once and stores a finished icon, so a later addition doesn't reach
// rows already set.
int CQN_ControlListView::AddPicture(const CQN_DrawingPixels& picture)
{
    pictures_.push_back(picture);
    return static_cast<int>(pictures_.size()) - 1;
}

// The caller fills in the row, the column and the mask; only the masked fields are written. Text,
// parameter and check state can be read back, while the image and picture bits are ignored.
bool CQN_ControlListView::GetItem(CQN_ListViewItem& item) const
{
    const auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return false;
    const QTreeWidgetItem* row = list->topLevelItem(item.item);
    if (row == nullptr)
        return false;
    const int column = std::max(0, item.subItem);
    if ((item.mask & CQN_ListViewItem::Text) != 0)
        item.text = FromQString(row->text(column));
    if ((item.mask & CQN_ListViewItem::Param) != 0)
        item.param = static_cast<std::intptr_t>(row->data(0, Qt::UserRole).toLongLong());
    if ((item.mask & CQN_ListViewItem::Check) != 0)
        item.checked = row->checkState(0) == Qt::Checked;
    return true;
}

int CQN_ControlListView::GetItemCount() const
{
    const auto* list = WidgetAs<QTreeWidget>(*this);
    return list != nullptr ? list->topLevelItemCount() : 0;
}

// Appends the rows from top to bottom without clearing the vector first. Pass null to get only the
// count.
int CQN_ControlListView::GetSelectedIndices(std::vector<int>* indices) const
{
    const auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!list->topLevelItem(i)->isSelected())
            continue;
        ++count;
        if (indices != nullptr)
            indices->push_back(i);
    }
    return count;
}

int CQN_ControlListView::GetFirstSelectedIndex() const
{
    const auto* list = WidgetAs<QTreeWidget>(*this);
    if (list == nullptr)
        return -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

// Selects or deselects without firing selectionEvent, so a handler of that event can call it
// without setting itself off again.
bool CQN_ControlListView::SelectItem(int index, bool selected)
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    QTreeWidgetItem* row = list != nullptr ? list->topLevelItem(index) : nullptr;
    if (row == nullptr)
        return false;
    const QSignalBlocker quiet(list);
    row->setSelected(selected);
    return true;
}

bool CQN_ControlListView::ScrollItemToTop(int index)
{
    auto* list = WidgetAs<QTreeWidget>(*this);
    QTreeWidgetItem* row = list != nullptr ? list->topLevelItem(index) : nullptr;
    if (row == nullptr)
        return false;
    list->scrollToItem(row, QAbstractItemView::PositionAtTop);
    return true;
}

// --- trees -----------------------------------------------------------------------

namespace {

// The handle is cast without any check, so it must come from this control and its item must still
// exist. Null passes through as null.
QTreeWidgetItem* TreeItem(CQN_ControlTree::Item item) { return static_cast<QTreeWidgetItem*>(item); }

/// Turns a press on an item and a move of the left button past the drag
/// distance into the tree's item drag: OnBeginDrag, OnDragMove over the
/// items passed, OnEndDrag where the button is released. The mouse stays
/// with the tree meanwhile, and the moves select nothing.
class TreeDragFilter : public QObject
{
public:
    TreeDragFilter(CQN_ControlTree& tree, QTreeWidget& widget, QObject* parent)
        : QObject(parent), tree_(tree), widget_(widget)
    {
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left press on an item can lead to a drag. Empty space or another button
            // leaves pressed_ null, and the moves that follow are then ignored.
            pressed_ =
                mouse->button() == Qt::LeftButton ? widget_.itemAt(mouse->position().toPoint()) : nullptr;
            start_ = mouse->position().toPoint();
            dragging_ = false;
            // The press goes on to the tree, so the item is still selected in the usual way before
            // a drag can start.
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // The distance is horizontal plus vertical. With a drag distance of 10, a move from
            // (10,10) to (14,13) is 7 and stays a click, while (16,15) is 11 and starts the drag.
            if (!dragging_) {
                if (pressed_ == nullptr || (mouse->buttons() & Qt::LeftButton) == 0 ||
                    (at - start_).manhattanLength() < QApplication::startDragDistance())
                    return false;
                dragging_ = true;
                tree_.OnBeginDrag(pressed_);
            }
            // Also runs for the move that started the drag, right after OnBeginDrag. The item is
            // null while the mouse is over empty space.
            tree_.OnDragMove(widget_.itemAt(at));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Must be read before the reset below clears dragging_. Releasing another button
            // during a drag neither ends it nor is swallowed.
            const bool wasDragging = dragging_ && mouse->button() == Qt::LeftButton;
            // The state is cleared before OnEndDrag runs, so a handler that moves or deletes items
            // finds no drag in progress and no item still held here.
            if (mouse->button() == Qt::LeftButton) {
                pressed_ = nullptr;
                dragging_ = false;
            }
            if (!wasDragging)
                return false;
            tree_.OnEndDrag(widget_.itemAt(mouse->position().toPoint()));
            // Swallowing the release keeps the tree from reporting a click on the item where the
            // drag ended.
            return true;
        }
        default:
            return false;
        }
    }

private:
    CQN_ControlTree& tree_;
    QTreeWidget& widget_;
    QTreeWidgetItem* pressed_ = nullptr;
    QPoint start_;
    bool dragging_ = false;
};

} // namespace

bool CQN_ControlTree::Subclass()
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return false;
    QObject* context = ContextOf(*this);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, context,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnItemSelected(current); });
    // Qt signals only after the item has opened, so both handlers run then, one straight after the
    // other; OnItemExpanding can't prevent the opening.
    QObject::connect(tree, &QTreeWidget::itemExpanded, context, [this](QTreeWidgetItem* item) {
        OnItemExpanding(item);
        OnItemExpanded(item);
    });
    QObject::connect(tree, &QTreeWidget::itemActivated, context, [this](QTreeWidgetItem* item, int) { OnItemActivated(item); });
    QObject::connect(tree, &QTreeWidget::itemClicked, context,
                     [this](QTreeWidgetItem* item, int) { OnItemClicked(item); });
    // The filter sits on the viewport because that is where an item view receives its mouse
    // events. Their positions are then already in the coordinates itemAt expects.
    tree->viewport()->installEventFilter(new TreeDragFilter(*this, *tree, context)); // owned by the context
    // Without this policy the widget doesn't emit the signal connected next. A request over empty
    // space opens nothing.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, context, [this, tree](const QPoint& point) {
        if (QTreeWidgetItem* item = tree->itemAt(point))
            OnItemRightClick(item);
    });
    return true;
}

// At most one item is highlighted: the old one gets its default background back before the new one
// is coloured. Null just removes the highlight. The control keeps a bare pointer, which is why the
// delete methods call this first.
bool CQN_ControlTree::SetDropHighlight(Item item)
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return false;
    auto* shown = TreeItem(dropHighlight_);
    if (shown == TreeItem(item))
        return true;
    if (shown != nullptr)
        shown->setData(0, Qt::BackgroundRole, QVariant());
    dropHighlight_ = item;
    if (item != nullptr)
        TreeItem(item)->setBackground(0, tree->palette().brush(QPalette::Highlight).color().lighter(160));
    return true;
}

CQN_ControlTree::Item CQN_ControlTree::ItemAtScreenPoint(int screenX, int screenY) const
{
    const auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr || !tree->isVisible())
        return nullptr;
    const QPoint at = tree->viewport()->mapFromGlobal(QPoint(screenX, screenY));
    // The viewport excludes the header and the scroll bars, so a point over those, or outside the
    // tree, gives null.
    return tree->viewport()->rect().contains(at) ? tree->itemAt(at) : nullptr;
}

bool CQN_ControlTree::GetItemScreenRect(Item item, CQN_IntRect& rect) const
{
    const auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr || item == nullptr || !tree->isVisible())
        return false;
    // Clipped to the visible part: a half-scrolled row gives only the half on show, and a row
    // scrolled away gives false with rect untouched.
    const QRect row = tree->visualItemRect(TreeItem(item)).intersected(tree->viewport()->rect());
    if (row.isEmpty())
        return false;
    const QPoint topLeft = tree->viewport()->mapToGlobal(row.topLeft());
    // Right and bottom lie just past the row: a left edge of 100 and a width of 50 give 150, where
    // QRect::right() would say 149.
    rect = {topLeft.x(), topLeft.y(), topLeft.x() + row.width(), topLeft.y() + row.height()};
    return true;
}

CQN_ControlTree::Item CQN_ControlTree::InsertItem(Item parent, const CQN_WideString& text, std::intptr_t param, int iconId)
{
    Item item = InsertItemAt(parent, -1, text, param);
    if (item != nullptr && iconId >= 0)
        TreeItem(item)->setIcon(0, IconOf(iconId));
    return item;
}

CQN_ControlTree::Item CQN_ControlTree::InsertItemAt(Item parent, int index, const CQN_WideString& text,
                                                    std::intptr_t param)
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return nullptr;
    const QSignalBlocker quiet(tree);
    auto* item = new QTreeWidgetItem; // owned by its parent item or the tree
    item->setText(0, ToQString(text));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(param));
    // Null as parent means the top level. Any index outside 0 to count appends: with 4 children,
    // -1 and 9 both become 4.
    const int count = parent != nullptr ? TreeItem(parent)->childCount() : tree->topLevelItemCount();
    const int at = index < 0 || index > count ? count : index;
    if (parent != nullptr)
        TreeItem(parent)->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
    return item;
}

// Builds all items first and adds them in one step, so the tree updates once instead of once per
// item. They are appended in the order given. No handles come back; fetch them with GetChild.
bool CQN_ControlTree::InsertItems(Item parent,
                                  const std::vector<std::pair<CQN_WideString, std::intptr_t>>& items)
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return false;
    const QSignalBlocker quiet(tree);
    QList<QTreeWidgetItem*> made;
    made.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& [text, param] : items) {
        auto* item = new QTreeWidgetItem; // owned by its parent item or the tree
        item->setText(0, ToQString(text));
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(param));
        made.push_back(item);
    }
    if (parent != nullptr)
        TreeItem(parent)->addChildren(made);
    else
        tree->addTopLevelItems(made);
    return true;
}

bool CQN_ControlTree::DeleteItem(Item item)
{
    if (WidgetOf(*this) == nullptr || item == nullptr)
        return false;
    (void)SetDropHighlight(nullptr); // it may be among the items that go
    // Deleting the current item makes the tree move its current item elsewhere. With signals
    // blocked OnItemSelected isn't called for that, so callers must ask GetSelection for the new
    // state.
    const QSignalBlocker quiet(WidgetOf(*this));
    delete TreeItem(item); // an item deletes its children and leaves its parent
    return true;
}

bool CQN_ControlTree::DeleteChildren(Item item)
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return false;
    (void)SetDropHighlight(nullptr); // it may be among the items that go
    const QSignalBlocker quiet(tree);
    // Null stands for the whole tree here, whereas DeleteItem refuses it.
    if (item == nullptr) {
        tree->clear();
        return true;
    }
    // The children are detached first, so the loop runs over a separate list that the deletions
    // don't change.
    for (QTreeWidgetItem* child : TreeItem(item)->takeChildren())
        delete child;
    return true;
}

// A null item gives 0, which can't be told apart from an item whose parameter is 0.
std::intptr_t CQN_ControlTree::GetItemParam(Item item) const
{
    return item != nullptr ? static_cast<std::intptr_t>(TreeItem(item)->data(0, Qt::UserRole).toLongLong()) : 0;
}

CQN_WideString CQN_ControlTree::GetItemText(Item item) const
{
    return item != nullptr ? FromQString(TreeItem(item)->text(0)) : CQN_WideString();
}

bool CQN_ControlTree::SetItemText(Item item, const CQN_WideString& text)
{
    if (item == nullptr)
        return false;
    TreeItem(item)->setText(0, ToQString(text));
    return true;
}

// Null as item means the top level, so a walk over the whole tree can start from null. An index
// out of range gives null.
CQN_ControlTree::Item CQN_ControlTree::GetChild(Item item, int index) const
{
    const auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return nullptr;
    return item != nullptr ? TreeItem(item)->child(index) : tree->topLevelItem(index);
}

int CQN_ControlTree::GetChildCount(Item item) const
{
    const auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return 0;
    return item != nullptr ? TreeItem(item)->childCount() : tree->topLevelItemCount();
}

// Returns the current item, the same notion SelectItem sets and OnItemSelected reports.
CQN_ControlTree::Item CQN_ControlTree::GetSelection() const
{
    const auto* tree = WidgetAs<QTreeWidget>(*this);
    return tree != nullptr ? tree->currentItem() : nullptr;
}

// Null leaves no item current. Signals are blocked, so OnItemSelected does not run for a selection
// made in code.
bool CQN_ControlTree::SelectItem(Item item)
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return false;
    const QSignalBlocker quiet(tree);
    tree->setCurrentItem(TreeItem(item));
    return true;
}

// Signals are not blocked here, unlike in SelectItem: opening a closed item in code runs
// OnItemExpanding and OnItemExpanded just as a click by the user does.
bool CQN_ControlTree::Expand(Item item, bool expand)
{
    if (item == nullptr || WidgetOf(*this) == nullptr)
        return false;
    TreeItem(item)->setExpanded(expand);
    return true;
}

bool CQN_ControlTree::IsExpanded(Item item) const
{
    return item != nullptr && WidgetOf(*this) != nullptr && TreeItem(item)->isExpanded();
}

namespace {

/// Every expanded item at or below the given ones.
void CollectExpanded(const QList<QTreeWidgetItem*>& items, QList<QTreeWidgetItem*>& expanded)
{
    for (QTreeWidgetItem* item : items) {
        if (item->isExpanded())
            expanded << item;
        QList<QTreeWidgetItem*> children;
        for (int i = 0; i < item->childCount(); ++i)
            children << item->child(i);
        // Goes down into closed items too, since an item can be closed while one of its
        // descendants is still marked open.
        CollectExpanded(children, expanded);
    }
}

/// Sorts the children of the item (of the tree for null) and of each
/// descendant by the control's Compare.
void SortChildrenOf(CQN_ControlTree& control, QTreeWidget* tree, QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> children = item != nullptr ? item->takeChildren() : [&] {
        QList<QTreeWidgetItem*> top;
        // Taking the first item each time keeps the present order, which the stable sort below
        // relies on for equal items.
        while (tree->topLevelItemCount() > 0)
            top << tree->takeTopLevelItem(0);
        return top;
    }();
    // Compare receives the stored parameters, not the items, and a negative result puts the first
    // one ahead. It must order them consistently, as std::stable_sort requires. Items that compare
    // equal keep their places.
    std::stable_sort(children.begin(), children.end(), [&control](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return control.Compare(static_cast<std::intptr_t>(a->data(0, Qt::UserRole).toLongLong()),
                               static_cast<std::intptr_t>(b->data(0, Qt::UserRole).toLongLong()), 0) < 0;
    });
    if (item != nullptr)
        item->addChildren(children);
    else
        tree->addTopLevelItems(children);
    // The descendants are sorted once their parent is back in the tree. The pointers in the list
    // stay valid, because sorting moves items and deletes none.
    for (QTreeWidgetItem* child : children)
        SortChildrenOf(control, tree, child);
}

} // namespace

bool CQN_ControlTree::SortChildrenRecursive(Item item)
{
    auto* tree = WidgetAs<QTreeWidget>(*this);
    if (tree == nullptr)
        return false;
    // Covers the restoring below as well: reopening items and setting the current one would
    // otherwise call the expand and select handlers as if the user had done it.
    const QSignalBlocker quiet(tree);
    // Items taken out and put back lose their open state and the selection:
    // both are given back, so sorting only reorders.
    QList<QTreeWidgetItem*> children;
    if (item != nullptr)
        for (int i = 0; i < TreeItem(item)->childCount(); ++i)
            children << TreeItem(item)->child(i);
    else
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            children << tree->topLevelItem(i);
    // The open items and the current one must be noted before sorting, because taking an item out
    // of the tree loses both.
    QList<QTreeWidgetItem*> expanded;
    CollectExpanded(children, expanded);
    QTreeWidgetItem* current = tree->currentItem();
    SortChildrenOf(*this, tree, TreeItem(item));
    for (QTreeWidgetItem* open : expanded)
        open->setExpanded(true);
    if (current != nullptr)
        tree->setCurrentItem(current);
    return true;
}

// The menu opens at the mouse pointer, in screen coordinates, so the point carried by the request
// isn't needed here.
void CQN_ControlTree::OnItemRightClick(Item item)
{
    const QPoint p = QCursor::pos();
    ShowItemMenu(item, p.x(), p.y(), 0);
}
