// The status bar: position, message and the zoom controls.
#include "panels/bars/StatusBarUI.h"

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarStrip.h"
#include "panels/bars/BarsText.h"
#include "ui/core/DialogTemplates.h"

namespace {

/// A typed or stepped zoom stays within 10 % and 10,000 %.
constexpr double kMinimumZoom = 0.1;
constexpr double kMaximumZoom = 100.0;

/// Fit To Window of the View menu.
constexpr int kFitToWindowCommand = 32879;

} // namespace

Layout CQN_VeskStatusBarUI::Template()
{
    return Row({Edit(ZoomBox).Chars(6).Name("Zoom"), DropDown(Presets).Chars(1).Fixed().Name("Zoom presets"),
                ::Stepper(Stepper).Name("Zoom in or out"), Spacing(16), Label(Position, "").Chars(22),
                Spacing(16), Label(Message, "").Grow(1)})
        .Flush();
}

bool CQN_VeskStatusBarUI::CreateInMainWindow(CQN_Dialog& mainWindow, ItemId placeholder)
{
    GetDialogTemplates().Register(kTemplate, &Template);
    return CreatePane(kTemplate, mainWindow, placeholder, kWindowId);
}

bool CQN_VeskStatusBarUI::CreateStandalone()
{
    GetDialogTemplates().Register(kTemplate, &Template);
    return CreateModelessWindow(kTemplate, nullptr, kWindowId);
}

bool CQN_VeskStatusBarUI::AttachControls()
{
    Bind(position, Position);
    Bind(message, Message);
    Bind(presets, Presets);
    Bind(stepper, Stepper);
    Bind(zoomBox, ZoomBox);
    return true;
}

bool CQN_VeskStatusBarUI::LoadControls()
{
    (void)PaintAsBarStrip(*this, kBarStripFill);
    presets.ResetContent();
    presets.AddString(BarsText(901, "Fit to window"));
    for (const char* text : {"500%", "400%", "300%", "200%", "150%", "100%", "75%", "50%", "25%"})
        presets.AddString(CQN_WideString(text));
    presets.SetDropHeight(kPresetCount);
    presets.SetDropWidth(100);
    presets.SetFixedWidth(20); // the list is a menu of zooms: only its arrow shows
    presets.SetCurSel(-1);
    zoomBox.SetInputMode(EditInputMode::UnsignedInteger);
    // Enter moves on to the preset list; leaving the box applies the zoom.
    zoomBox.enterHandler = true;
    zoomBox.keyFlags |= kEditEnterMovesFocus;
    const CQN_VeskDocument* document = host_.GetCurrentDocument();
    SetZoomText(document != nullptr ? document->zoom : 1.0);
    position.SetText(CQN_WideString());
    message.SetText(CQN_WideString());
    return true;
}

void CQN_VeskStatusBarUI::SetText(int field, const CQN_WideString& text)
{
    CQN_ControlStaticText* target = field == 0 ? &position : field == 1 ? &message : nullptr;
    if (target != nullptr && target->IsBound()) {
        target->SetText(text);
        target->Update();
    }
}

void CQN_VeskStatusBarUI::SetZoomText(double factor)
{
    // The percentage drops its fraction, but a factor made from a whole
    // percentage (115 % is 1.15, whose double times 100 falls a hair short
    // of 115) shows that percentage: the product is cleared of its
    // rounding error before the fraction goes.
    const double percent = std::round(factor * 100 * 1e6) / 1e6;
    zoomBox.SetTextFormat(true, "%d%%", static_cast<int>(percent));
}

double CQN_VeskStatusBarUI::PresetFactor(int index)
{
    switch (index) {
    case 0:
        return 0;
    case 1:
        return 5;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    case 5:
        return 1.5;
    case 7:
        return 0.75;
    case 8:
        return 0.5;
    case 9:
        return 0.25;
    default:
        return 1;
    }
}

void CQN_VeskStatusBarUI::ZoomAboutCentre(double factor)
{
    double x = 0, y = 0;
    host_.GetViewCenter(x, y);
    host_.ZoomAt(factor, x, y);
}

void CQN_VeskStatusBarUI::ApplyZoomPreset()
{
    const int index = presets.GetCurSel();
    if (index == 0) {
        host_.RunCommand(kFitToWindowCommand);
        return;
    }
    ZoomAboutCentre(PresetFactor(index));
}

bool CQN_VeskStatusBarUI::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == Presets) {
        if (info.code == CommandCode::SelectionChanged) {
            ApplyZoomPreset();
            presets.SetCurSel(-1); // a menu: the zoom box, not the list, shows the zoom
        }
        return true;
    }
    return false;
}

bool CQN_VeskStatusBarUI::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &zoomBox)
        return false;
    int typed = 0;
    if (!zoomBox.TryGetInt(typed) || typed <= 0)
        return true;
    ZoomAboutCentre(std::clamp(typed / 100.0, kMinimumZoom, kMaximumZoom));
    return true;
}

bool CQN_VeskStatusBarUI::OnStepper(int itemId, int direction)
{
    if (itemId != Stepper || direction == 0)
        return false;
    const CQN_VeskDocument* document = host_.GetCurrentDocument();
    const double zoom = document != nullptr ? document->zoom : 1.0;
    ZoomAboutCentre(std::clamp(zoom + (direction > 0 ? 0.1 : -0.1), kMinimumZoom, kMaximumZoom));
    return true;
}
