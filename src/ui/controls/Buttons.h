#pragma once
/// The button family: push buttons with a caption or an icon, toggle
/// buttons, check boxes, radio buttons, group boxes and a button that drops a
/// pop-up menu. Clicks reach the dialog as commands of the button's item id
/// (CQN_Dialog::OnCommand); the menu button reports through its two events
/// instead. Icons are the program's own pictures, named by number in
/// resources/icons/ (see ui/core/Icons.h).

#include <cstdint>

#include "ui/core/Control.h"
#include "ui/core/Event.h"

class CQN_Menu;

class CQN_ControlButton : public CQN_Control
{
public:
    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
    /// True at once when that icon already shows; false when there is no
    /// icon of that number (the button then shows none).
    virtual bool SetIconById(int iconId);
    virtual bool SetIconByName(const char* name);
    bool SetTextFromStringId(std::uint32_t stringId);
    [[nodiscard]] int GetIconId() const { return iconId_; }

protected:
    bool SetIconOfSize(int iconId, int size);
    int iconId_ = 0;
};

/// A push button that stays pressed; its state is read and set with
/// SetCheck and IsChecked.
class CQN_ControlButtonSticky : public CQN_ControlButton
{
public:
    bool SetIcon16(int iconId) { return SetIconOfSize(iconId, 16); }
    void SetCheck(bool checked);
    [[nodiscard]] bool IsChecked() const;
};

/// A check box. One laid out with Layout::ThreeState also shows a third,
/// indeterminate state (a selection whose members differ); a click moves it
/// from cleared to checked, from checked to indeterminate and from
/// indeterminate to cleared.
class CQN_ControlCheckBox : public CQN_Control
{
public:
    enum class State { Cleared = 0, Checked = 1, Indeterminate = 2 };

    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
    void SetCheck(bool checked);
    /// Indeterminate shows only on a three-state box; elsewhere it clears.
    void SetState(State state);
    [[nodiscard]] State GetState() const;
    /// Checked only: an indeterminate box is not checked.
    [[nodiscard]] bool IsChecked() const;
};

class CQN_ControlRadioButton : public CQN_ControlCheckBox
{
public:
    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
    bool SetIcon(int iconId);
};

class CQN_ControlGroupBox : public CQN_Control
{
public:
    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
};

/// A button that drops a menu under itself. The menu belongs to the owner.
class CQN_ControlButtonMenu : public CQN_ControlButton
{
public:
    bool Subclass() override;
    bool SetIcon16(int iconId) { return SetIconOfSize(iconId, 16); }
    /// Fires menuOpeningEvent, shows the menu (its first submenu when
    /// useFirstSubmenu is set) below the button and fires commandEvent with
    /// the chosen command, 0 when the menu was dismissed.
    void ShowMenu();

    CQN_Menu* menu = nullptr;
    bool useFirstSubmenu = false;
    TQN_UiEvent<CQN_ControlButtonMenu*> menuOpeningEvent;
    TQN_UiEvent<unsigned long> commandEvent;
};

/// Buttons side by side of which one is chosen (view modes and the like).
class CQN_ControlSegmentedView : public CQN_Control
{
};
