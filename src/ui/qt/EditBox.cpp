// Text and measure boxes over QLineEdit.
#include "ui/controls/EditBox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "ui/core/Keys.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

namespace {

/// Routes the box's keys and focus to its control object.
class EditFilter : public QObject
{
public:
    EditFilter(CQN_ControlEditBox& box, QObject* parent) : QObject(parent), box_(box) {}
    // False means a plain box: of its keys only Enter, and Up and Down once arrows exist, are
    // looked at here, and the rest go straight to the line edit.
    bool filtering = false;
    // Null until AddSpinArrows sets it; a non-null value is also what turns on stepping by key and
    // wheel.
    CQN_StepperWidget* arrows = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            box_.OnFocusGained();
            break;
        case QEvent::Resize:
            PlaceArrows(*edit);
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tested before the filtering check, so a plain box with arrows steps too. Returning
            // true keeps the key from the line edit.
            if (arrows != nullptr && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                box_.StepValue(key->key() == Qt::Key_Up ? +1 : -1);
                return true;
            }
            const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
            const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
            const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (!filtering) {
                // A plain box hands Enter to the dialog's default button
                // unless its dialog asked to hear of it.
                if (!isReturn || !box_.enterHandler ||
                    (box_.keyFlags & (kEditEnterNotifies | kEditEnterMovesFocus)) == 0)
                    return false;
                box_.OnKeyDown(kKeyReturn, shift);
                return true;
            }
            if (isReturn) {
                // A number box its dialog did not ask to hear Enter from
                // hands it to the default button, as a plain box does.
                if (!box_.enterHandler)
                    return false;
                box_.OnKeyDown(kKeyReturn, shift);
                // With passEnterChar set, the event carries on to the line edit after the handler
                // has run; otherwise it ends here.
                return !box_.passEnterChar;
            }
            const QString text = key->text();
            // Backspace, the cursor keys and Ctrl shortcuts yield no printable text or carry Ctrl,
            // so they skip OnChar and keep their usual editing effect.
            if (!text.isEmpty() && text.at(0).isPrint() && !control)
                for (const QChar c : text)
                    if (box_.OnChar(c.unicode(), control))
                        return true;
            return false;
        }
        case QEvent::Wheel:
            // Without focus the wheel is left alone, so scrolling past the box does not change its
            // value.
            if (arrows != nullptr && edit->hasFocus()) {
                box_.StepValue(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? +1 : -1);
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    void PlaceArrows(QLineEdit& edit)
    {
        if (arrows == nullptr)
            return;
        // A box 24 high gets w = max(14, 14) = 14 and h = max(8, 10) = 10: two buttons stacked
        // into 14 by 20, two pixels in from the top and right edges. The text margin of w + 2 = 16
        // keeps the text from running beneath them.
        const int w = std::max(14, edit.height() * 3 / 5);
        const int h = std::max(8, (edit.height() - 4) / 2);
        arrows->up->setFixedSize(w, h);
        arrows->down->setFixedSize(w, h);
        arrows->setGeometry(edit.width() - w - 2, 2, w, 2 * h);
        edit.setTextMargins(0, 0, w + 2, 0);
    }

private:
    CQN_ControlEditBox& box_;
};

EditFilter* FilterOf(const CQN_Control& control)
{
    QObject* context = ContextOf(control);
    return context != nullptr ? context->findChild<EditFilter*>(QString(), Qt::FindDirectChildrenOnly)
                              : nullptr;
}

} // namespace

CQN_ControlEditBox::~CQN_ControlEditBox()
{
    if (EditFilter* filter = FilterOf(*this)) {
        // The arrows are children of the line edit, so they would stay on it after this object is
        // gone. deleteLater waits for the event loop, which matters if destruction starts from one
        // of their own signals.
        if (filter->arrows != nullptr)
            filter->arrows->deleteLater();
        if (QWidget* w = WidgetOf(*this))
            w->removeEventFilter(filter);
    }
}

bool CQN_ControlEditBox::Subclass()
{
    auto* edit = WidgetAs<QLineEdit>(*this);
    if (edit == nullptr)
        return false;
    auto* filter = new EditFilter(*this, ContextOf(*this)); // owned by the connection context
    // Carries over a mode set before the filter existed; SetInputMode updates the filter itself
    // when it comes later, so either order works.
    filter->filtering = filtering_;
    edit->installEventFilter(filter);
    return true;
}

bool CQN_ControlEditBox::CreateEditWindow(CQN_Dialog& dialog, int id, const CQN_IntRect& rect)
{
    // A control that is already bound creates no second widget and the call returns false.
    auto* edit = IsBound() ? nullptr : NewChildWidget<QLineEdit>(dialog, rect);
    return edit != nullptr && BindWidget(MakeWidgetRef(edit, true), &dialog, id, true);
}

void CQN_ControlEditBox::SetInputMode(EditInputMode mode)
{
    inputMode_ = mode;
    filtering_ = true;
    if (EditFilter* filter = FilterOf(*this))
        filter->filtering = true;
}

bool CQN_ControlEditBox::WriteText(const CQN_WideString& text, bool redraw)
{
    auto* edit = WidgetAs<QLineEdit>(*this);
    if (edit == nullptr)
        return false;
    {
        // Keeps text set by the program from reaching textChanged listeners as if the user had
        // typed it.
        const QSignalBlocker quiet(edit);
        edit->setText(ToQString(text));
        edit->setCursorPosition(0);
    }
    // The baseline for IsEdited moves along with the text, so a programmatic write does not count
    // as an edit.
    givenText_ = text;
    if (redraw)
        edit->update();
    return true;
}

bool CQN_ControlEditBox::SetWindowText(const CQN_WideString& text)
{
    if (!CQN_Control::SetWindowText(text))
        return false;
    givenText_ = text;
    return true;
}

bool CQN_ControlEditBox::IsEdited() const
{
    // Compares contents instead of keeping a flag: changing "5" to "7" and back to "5" reads as
    // unedited.
    return WidgetAs<QLineEdit>(*this) != nullptr && !(CurrentText() == givenText_);
}

void CQN_ControlEditBox::MarkUnedited()
{
    givenText_ = CurrentText();
}

void CQN_ControlEditBox::Selection(int& start, int& end) const
{
    start = end = 0;
    const auto* edit = WidgetAs<QLineEdit>(*this);
    if (edit == nullptr)
        return;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        // The end is exclusive: "234" selected in "12345" gives 1 and 4. With no selection both
        // values are the cursor position.
        end = edit->selectionEnd();
    } else {
        start = end = edit->cursorPosition();
    }
}

void CQN_ControlEditBox::MoveFocus(bool backwards)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return;
    QWidget* next = w;
    // The focus chain is a ring, so coming back to the start means no other widget qualifies; the
    // count bounds the walk should the start never come round again.
    for (int guard = 0; guard < 1000; ++guard) {
        next = backwards ? next->previousInFocusChain() : next->nextInFocusChain();
        if (next == nullptr || next == w)
            return;
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) != 0 &&
            next->window() == w->window()) {
            next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

bool CQN_ControlEditBox::SelectAll()
{
    auto* edit = WidgetAs<QLineEdit>(*this);
    if (edit == nullptr)
        return false;
    QPointer<QLineEdit> target(edit);
    // Runs once pending events are handled, so a mouse press still in progress cannot clear the
    // selection afterwards. True therefore means the selection is queued, not yet made.
    QTimer::singleShot(0, edit, [target] {
        if (target != nullptr)
            target->selectAll();
    });
    return true;
}

void CQN_ControlEditBox::AddSpinArrows(double minimum_, double maximum_, double step_)
{
    minimum = minimum_;
    maximum = maximum_;
    step = step_;
    intMinimum = static_cast<int>(minimum_);
    intMaximum = static_cast<int>(maximum_);
    // The casts cut toward zero: a step of 0.25 leaves intStep at 0 while step keeps the fraction.
    intStep = static_cast<int>(step_);
    hasSpinArrows_ = true;
    auto* edit = WidgetAs<QLineEdit>(*this);
    EditFilter* filter = FilterOf(*this);
    // Subclass must have run first, or no arrows appear although the range is stored. A repeated
    // call only updates the range and step, since the existing arrows are kept.
    if (edit == nullptr || filter == nullptr || filter->arrows != nullptr)
        return;
    filter->arrows = new CQN_StepperWidget(edit); // owned by the box's widget
    // Clicking an arrow leaves the keyboard focus in the box.
    filter->arrows->setFocusPolicy(Qt::NoFocus);
    filter->arrows->up->setFocusPolicy(Qt::NoFocus);
    filter->arrows->down->setFocusPolicy(Qt::NoFocus);
    QObject::connect(filter->arrows, &CQN_StepperWidget::stepped, filter,
                     [this](int direction) { StepValue(direction); });
    // Places them at the current size at once; later changes arrive through the filter's Resize
    // event.
    filter->PlaceArrows(*edit);
    // A child added to a parent that is already visible stays hidden until shown.
    filter->arrows->show();
}
