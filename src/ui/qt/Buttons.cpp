// The button family over QPushButton, QCheckBox, QRadioButton and QGroupBox.
#include "ui/controls/Buttons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>

#include "ui/core/Dialog.h"
#include "ui/core/Icons.h"
#include "ui/core/Menu.h"
#include "ui/qt/QtSupport.h"

namespace {

// Creates the push button, check box, radio button and group box widgets, binds them to their
// controls, and handles their icons, captions, check states and drop-down menu. Each Create goes
// through CreateButtonWidget, which makes nothing when the control is already bound, and then
// hands the new widget to BindWidget. The icon and check calls look the widget up again through
// WidgetAs, so on an unbound control they change nothing. A check state set from code raises no
// signal, while a click on a push button goes to its dialog as a command.
template <class W>
bool CreateButtonWidget(CQN_Control& control, CQN_Dialog& parent, int /*childId*/, const CQN_IntRect& rect,
                        const CQN_WideString& caption, W*& made)
{
    made = control.IsBound() ? nullptr : NewChildWidget<W>(parent, rect, ToQString(caption));
    return made != nullptr;
}

} // namespace

bool CQN_ControlButton::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption)
{
    QPushButton* button = nullptr;
    if (!CreateButtonWidget(*this, parent, childId, rect, caption, button))
        return false;
    // The dialog is looked up at the time of the click, not captured here; a click in a window
    // that is no CQN_DialogWidget, or whose dialog is gone, is dropped. With the button as context
    // the connection ends with the widget.
    QObject::connect(button, &QPushButton::clicked, button, [button, childId] {
        if (auto* window = qobject_cast<CQN_DialogWidget*>(button->window()); window != nullptr && window->dialog != nullptr)
            window->dialog->DispatchCommand(childId, {CommandCode::Clicked, nullptr});
    });
    return BindWidget(MakeWidgetRef(button, true), &parent, childId, true);
}

bool CQN_ControlButton::SetIconOfSize(int iconId, int size)
{
    auto* button = WidgetAs<QAbstractButton>(*this);
    if (button == nullptr)
        return false;
    // The same id again costs no file search, but only while the button still shows an icon.
    if (iconId == iconId_ && !button->icon().isNull())
        return true;
    const std::string file = FindIconFile(iconId);
    if (file.empty()) {
        button->setIcon(QIcon());
        // With the id back at 0, a later call for the same icon searches again.
        iconId_ = 0;
        return false;
    }
    button->setIcon(IconFromFile(file));
    // A size of 0, as SetIconById passes, keeps the button's present icon size.
    if (size > 0)
        button->setIconSize(QSize(size, size));
    iconId_ = iconId;
    return true;
}

bool CQN_ControlButton::SetIconById(int iconId) { return SetIconOfSize(iconId, 0); }

bool CQN_ControlButton::SetIconByName(const char* name)
{
    auto* button = WidgetAs<QAbstractButton>(*this);
    if (button == nullptr || name == nullptr)
        return false;
    const std::string file = FindIconFileByName(name);
    button->setIcon(IconFromFile(file));
    return !file.empty();
}

bool CQN_ControlButton::SetTextFromStringId(std::uint32_t stringId)
{
    CQN_WideString text;
    // A string that can't be loaded empties the caption instead of leaving the old one.
    if (!text.LoadResourceString(stringId))
        text.Clear();
    return SetWindowText(text) && Update();
}

void CQN_ControlButtonSticky::SetCheck(bool checked)
{
    if (auto* button = WidgetAs<QAbstractButton>(*this)) {
        // The blocker keeps a state set from code from looking like the user's own click to those
        // connected to the button.
        const QSignalBlocker quiet(button);
        button->setCheckable(true);
        button->setChecked(checked);
    }
}

bool CQN_ControlButtonSticky::IsChecked() const
{
    const auto* button = WidgetAs<QAbstractButton>(*this);
    return button != nullptr && button->isChecked();
}

bool CQN_ControlCheckBox::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect,
                                 const CQN_WideString& caption)
{
    QCheckBox* box = nullptr;
    if (!CreateButtonWidget(*this, parent, childId, rect, caption, box))
        return false;
    return BindWidget(MakeWidgetRef(box, true), &parent, childId, true);
}

void CQN_ControlCheckBox::SetCheck(bool checked)
{
    SetState(checked ? State::Checked : State::Cleared);
}

void CQN_ControlCheckBox::SetState(State state)
{
    if (auto* box = WidgetAs<QCheckBox>(*this)) {
        const QSignalBlocker quiet(box);
        // Qt turns a box into a three-state one when it is given PartiallyChecked, so
        // Indeterminate counts only where the box is tristate already; on a two-state box it
        // clears the check.
        box->setCheckState(state == State::Checked                          ? Qt::Checked
                           : state == State::Indeterminate && box->isTristate() ? Qt::PartiallyChecked
                                                                                : Qt::Unchecked);
    } else if (auto* button = WidgetAs<QAbstractButton>(*this)) {
        const QSignalBlocker quiet(button);
        button->setChecked(state == State::Checked);
    }
}

CQN_ControlCheckBox::State CQN_ControlCheckBox::GetState() const
{
    if (const auto* box = WidgetAs<QCheckBox>(*this)) {
        switch (box->checkState()) {
        case Qt::Checked: return State::Checked;
        case Qt::PartiallyChecked: return State::Indeterminate;
        default: return State::Cleared;
        }
    }
    // A widget that is no QCheckBox knows two states only, so Indeterminate never comes from here;
    // an unbound control reads as Cleared.
    const auto* button = WidgetAs<QAbstractButton>(*this);
    return button != nullptr && button->isChecked() ? State::Checked : State::Cleared;
}

bool CQN_ControlCheckBox::IsChecked() const { return GetState() == State::Checked; }

bool CQN_ControlRadioButton::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect,
                                    const CQN_WideString& caption)
{
    QRadioButton* radio = nullptr;
    if (!CreateButtonWidget(*this, parent, childId, rect, caption, radio))
        return false;
    return BindWidget(MakeWidgetRef(radio, true), &parent, childId, true);
}

bool CQN_ControlRadioButton::SetIcon(int iconId)
{
    auto* button = WidgetAs<QAbstractButton>(*this);
    const std::string file = FindIconFile(iconId);
    // Without a file the button keeps the icon it has, unlike SetIconOfSize, which removes it.
    if (button == nullptr || file.empty())
        return false;
    button->setIcon(IconFromFile(file));
    button->setIconSize(QSize(16, 16));
    return true;
}

bool CQN_ControlGroupBox::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect,
                                 const CQN_WideString& caption)
{
    QGroupBox* group = nullptr;
    if (!CreateButtonWidget(*this, parent, childId, rect, caption, group))
        return false;
    return BindWidget(MakeWidgetRef(group, true), &parent, childId, true);
}

bool CQN_ControlButtonMenu::Subclass()
{
    auto* button = WidgetAs<QPushButton>(*this);
    if (button == nullptr)
        return false;
    // Connected to the press, not the click, so the menu opens while the mouse button is still
    // down.
    QObject::connect(button, &QPushButton::pressed, ContextOf(*this), [this] { ShowMenu(); });
    return true;
}

void CQN_ControlButtonMenu::ShowMenu()
{
    // Fired before the menu member is read, so a handler can still fill or replace the menu.
    menuOpeningEvent.Fire(this);
    unsigned long command = 0;
    CQN_IntRect rect;
    if (menu != nullptr && GetScreenRect(rect))
        command = menu->TrackPopupAt(rect.left, rect.bottom, useFirstSubmenu, GetParentDialog());
    // The button was pressed when the menu opened and is raised here explicitly, as the popup may
    // have taken the mouse release.
    if (auto* button = WidgetAs<QPushButton>(*this))
        button->setDown(false);
    // Fired even when no menu was shown; the command is then 0.
    commandEvent.Fire(command);
}
