#pragma once
/// The small drawn corner button with a menu glyph that opens a pop-up menu
/// on the press itself (not on release) and reports the chosen command
/// through commandEvent (0 when the menu was dismissed). A button without a
/// menu reports the press through clickEvent instead. A host may install a
/// pre-open hook that brings the menu's enabled states up to date; a hook
/// answering true suppresses the menu and the click alike. The Layers,
/// Appearance and Style sections put one in a corner; the menu stays the
/// host's. Member of its host.

#include <functional>

#include "ui/controls/DrawnControl.h"
#include "ui/core/Event.h"

class CQN_Menu;

class CQN_VeskMenuButton : public CQN_ControlDrawn
{
public:
    /// The menu glyph and the hover overlay drawn on it (16 x 16).
    static constexpr int kGlyphIcon = 288;
    static constexpr int kHoverIcon = 279;

    using PreOpenHook = std::function<bool(CQN_VeskMenuButton* button, void* user)>;

    /// The press: the hook, then the menu or the click event.
    void OpenMenu();

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;

    [[nodiscard]] bool IsHovered() const { return hovered_; }

    TQN_UiEvent<CQN_VeskMenuButton*> clickEvent;
    TQN_UiEvent<unsigned long> commandEvent;
    PreOpenHook preOpenHook;
    void* hookUser = nullptr;
    /// The menu to show (the host's); with useFirstSubmenu its first submenu.
    CQN_Menu* menu = nullptr;
    bool useFirstSubmenu = false;

private:
    bool hovered_ = false;
};
