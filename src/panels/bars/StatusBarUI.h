#pragma once
/// The status bar at the bottom of the main window: the cursor position on
/// the mat, a status message, and the zoom factor with a box to type it, a
/// list of preset zooms and an up/down stepper. The main window owns it,
/// writes its texts and refreshes its zoom box; every zoom request goes back
/// to the main window through the host, which keeps factors strictly
/// between 0.01 and 100.

#include "ui/controls/Bars.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskPanelHost;

class CQN_VeskStatusBarUI : public CQN_Dialog
{
public:
    enum Item : int { Position = 1937, Message = 1938, Stepper = 2493, Presets = 1807, ZoomBox = 2017 };
    static constexpr int kTemplate = 803;
    static constexpr int kWindowId = 2987;
    /// The preset list: "Fit to window", then these percentages.
    static constexpr int kPresetCount = 10;

    explicit CQN_VeskStatusBarUI(CQN_VeskPanelHost& host) : host_(host) {}
    [[nodiscard]] static Layout Template();

    /// Creates the bar as a pane over the main window's placeholder item.
    bool CreateInMainWindow(CQN_Dialog& mainWindow, ItemId placeholder);
    bool CreateStandalone();

    bool AttachControls() override;
    bool LoadControls() override;
    bool OnInitDialog() override { return InitControls(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnStepper(int itemId, int direction) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// Field 0 is the position text, 1 the message; others write nothing.
    void SetText(int field, const CQN_WideString& text);
    template <class... Args>
    void SetTextFormat(int field, const char* format, const Args&... args)
    {
        CQN_WideString text;
        text.Format(format, args...);
        SetText(field, text);
    }
    /// The zoom box shows the factor as a whole percentage ("150%").
    void SetZoomText(double factor);
    /// The preset chosen in the list: fits the page or zooms about the view's centre.
    void ApplyZoomPreset();

    /// The factor of a preset index; 0 for "Fit to window".
    [[nodiscard]] static double PresetFactor(int index);

    CQN_ControlStaticText position;
    CQN_ControlStaticText message;
    CQN_ControlStepper stepper;
    CQN_ControlDropList presets;
    CQN_ControlEditBox zoomBox;

private:
    void ZoomAboutCentre(double factor);

    CQN_VeskPanelHost& host_;
};
