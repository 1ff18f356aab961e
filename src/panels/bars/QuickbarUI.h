#pragma once
/// The quick bar: the row of large icon buttons with captions at the top of
/// the main window's work area (New, Open, Save, Cut, Copy, Paste, Undo,
/// Redo, Import, Trace, Library, Preview, Cutter). Each button carries the
/// id of a main-menu command and runs it exactly as the menu does. The
/// buttons draw themselves: a 32 x 32 icon, a hover frame, a pressed frame
/// and a disabled look (their own disabled icon where they have one). The
/// main window owns the bar and enables single buttons as its state changes.

#include <array>
#include <memory>

#include "ui/controls/DrawnControl.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskPanelHost;
class CQN_VeskQuickbarUI;

/// One button of the bar, bound to a drawn item whose id is its command.
class CQN_VeskQuickbarButton : public CQN_ControlDrawn
{
public:
    static constexpr int kIconSize = 32;
    /// The pictures drawn over the face while pressed and while hovered.
    static constexpr int kPressedIcon = 269;
    static constexpr int kHoverIcon = 270;
    /// The grey level of a greyed icon that has no disabled picture: the
    /// system's stock grey, 0x808080.
    static constexpr int kGreyedInk = 0x80;

    CQN_VeskQuickbarButton(CQN_VeskQuickbarUI& bar, int row) : bar_(bar), row_(row) {}

    bool SetIcon(int iconId);
    bool SetDisabledIcon(int iconId);
    bool Enable(bool enable) override;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;

    [[nodiscard]] bool IsHot() const { return hot_; }
    [[nodiscard]] bool IsPressed() const { return pressed_; }
    [[nodiscard]] int GetIcon() const { return icon_; }
    [[nodiscard]] int GetDisabledIcon() const { return disabledIcon_; }
    /// The icon the face shows now: the disabled one while disabled, when set.
    [[nodiscard]] int ShownIcon() const;

private:
    CQN_VeskQuickbarUI& bar_;
    int row_; ///< of the bar's table
    int icon_ = 0;
    int disabledIcon_ = 0;
    bool hot_ = false;
    bool pressed_ = false;
};

class CQN_VeskQuickbarUI : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 894;
    static constexpr int kWindowId = 2972;
    /// The rows of the bar, in order; rows without a label are never shown.
    struct ButtonRow
    {
        int command;
        int labelId; ///< caption item, 0 for a button that is not in the bar
        const char* caption;
        int icon;
        int disabledIcon;
        const char* tooltip;
    };
    static constexpr int kRowCount = 17;
    [[nodiscard]] static const std::array<ButtonRow, kRowCount>& Rows();

    explicit CQN_VeskQuickbarUI(CQN_VeskPanelHost& host);
    ~CQN_VeskQuickbarUI() override;
    [[nodiscard]] static Layout Template();

    bool CreateInMainWindow(CQN_Dialog& mainWindow, ItemId placeholder);
    bool CreateStandalone();

    bool AttachControls() override;
    /// Binds the buttons and their captions on the bar's grey strip.
    bool OnInitDialog() override;
    /// Every click runs its menu command in the main window.
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void SendCommand(int command);
    /// Enables or disables every button but New and Open. While they are
    /// disabled so (the cut preview runs), the main window's enabling of a
    /// single button does not bring it back.
    void EnableButtons(bool enable);
    [[nodiscard]] bool AreButtonsEnabled() const { return buttonsEnabled_; }
    /// New and Open stay as they are when the bar disables its buttons.
    [[nodiscard]] static bool FollowsEnableButtons(int row);
    /// Disables the whole bar, New and Open too, while the cut preview runs;
    /// no button comes back before the bar is enabled again.
    void EnableBar(bool enable);
    [[nodiscard]] bool IsBarEnabled() const { return barEnabled_; }

    /// The button of a row (0 New ... 16 Load Mat).
    [[nodiscard]] CQN_VeskQuickbarButton& GetButton(int row) { return *buttons_[row]; }
    CQN_VeskQuickbarButton& GetButton2() { return GetButton(2); }
    CQN_VeskQuickbarButton& GetButton3() { return GetButton(3); }
    CQN_VeskQuickbarButton& GetButton4() { return GetButton(4); }
    CQN_VeskQuickbarButton& GetButton5() { return GetButton(5); }
    CQN_VeskQuickbarButton& GetButton7() { return GetButton(7); }
    CQN_VeskQuickbarButton& GetButton8() { return GetButton(8); }
    /// The button that runs the command, or null.
    [[nodiscard]] CQN_VeskQuickbarButton* FindButton(int command);

private:
    CQN_VeskPanelHost& host_;
    std::array<std::unique_ptr<CQN_VeskQuickbarButton>, kRowCount> buttons_;
    std::array<CQN_ControlStaticText, kRowCount> labels_;
    bool buttonsEnabled_ = true;
    bool barEnabled_ = true;
};
