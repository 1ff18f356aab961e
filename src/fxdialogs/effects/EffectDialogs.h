#pragma once
/// The path-effect dialogs on the effect frame, made by effect kind:
/// 1 3D rotate, 2 arch, 3 barrel distortion, 4 bridge warp, 5 bulge,
/// 6 cast shadow, 7 drop shadow, 10 perspective, 13 rays, 14 round corners,
/// 16 title crawl, 17 can wrap, 18 wave, 20 wrapper.

#include <memory>

class CQN_VeskFxDialog;
class CQN_VeskPanelHost;
class CQN_VeskSelection;

/// The dialog of the kind over the selection; null for a kind without one.
std::unique_ptr<CQN_VeskFxDialog> MakeFxDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
/// The template number of the kind's dialog, 0 for none.
[[nodiscard]] int FxDialogTemplate(int kind);
/// Registers the templates of the path-effect dialogs.
void RegisterEffectDialogTemplates();

// The dialogs of each family, made by MakeFxDialog.
std::unique_ptr<CQN_VeskFxDialog> MakeDistortionDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
std::unique_ptr<CQN_VeskFxDialog> MakeViewDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
std::unique_ptr<CQN_VeskFxDialog> MakeRaysCornersDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
std::unique_ptr<CQN_VeskFxDialog> MakeShadowDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
std::unique_ptr<CQN_VeskFxDialog> MakeWrapperDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
void RegisterDistortionTemplates();
void RegisterShadowTemplates();
void RegisterWrapperTemplate();
void RegisterViewTemplates();
void RegisterRaysCornersTemplates();
