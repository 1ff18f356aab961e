#include "cutui/panes/CutPanesRegistration.h"

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "cutui/panes/CutColorPane.h"
#include "cutui/panes/CutExtrasPane.h"
#include "cutui/panes/CutTilesPane.h"
#include "cutui/panes/CutLayersPane.h"
#include "cutui/preview/CutSettingsPieces.h"
#include "cutui/settings/CutOrderDialog.h"
#include "cutui/settings/CutterSettingsDialog.h"
#include "cutui/settings/EditPresetDialog.h"
#include "cutui/settings/PresetDialogs.h"
#include "cutters/Cutter.h"
#include "ui/core/DialogTemplates.h"

void RegisterCutSettingsPanes(const std::string& prefsFolder)
{
    GetDialogTemplates().Register(CQN_VeskCutSettings2Pane_CutByColor::kTemplate,
                                  &CQN_VeskCutSettings2Pane_CutByColor::Template);
    CQN_VeskCutterSettingsDialog::RegisterTemplates();
    RegisterPresetDialogTemplates();
    GetDialogTemplates().Register(CQN_VeskCutPathSorterDialog::kTemplate, &CQN_VeskCutPathSorterDialog::Template);
    RegisterCutSettingsPreviewPieces();
    GetDialogTemplates().Register(CQN_VeskCutSettings2Pane_Layers::kTemplate, &CQN_VeskCutSettings2Pane_Layers::Template);
    CutSettingsPaneFactories().layers = [](CQN_VeskCutSettings2Dialog& dialog) {
        return std::make_unique<CQN_VeskCutSettings2Pane_Layers>(dialog);
    };
    GetDialogTemplates().Register(CQN_VeskCutSettings2Pane_Tiles::kTemplate, &CQN_VeskCutSettings2Pane_Tiles::Template);
    GetDialogTemplates().Register(CQN_VeskCutSettings2Pane_Weed::kTemplate, &CQN_VeskCutSettings2Pane_Weed::Template);
    CutSettingsPaneFactories().tiles = [](CQN_VeskCutSettings2Dialog& dialog) {
        return std::make_unique<CQN_VeskCutSettings2Pane_Tiles>(dialog);
    };
    CutSettingsPaneFactories().extras = [](CQN_VeskCutSettings2Dialog& dialog) {
        return std::make_unique<CQN_VeskCutSettings2Pane_Weed>(dialog);
    };
    CutSettingsPaneFactories().cutByColor = [](CQN_VeskCutSettings2Dialog& dialog) {
        return std::make_unique<CQN_VeskCutSettings2Pane_CutByColor>(dialog);
    };
    RegisterMaterialPresetEditor();
    GetDeviceDialogs().Register("CQN_VeskCutterSettingsDialog",
                                [prefsFolder](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                                    if (request.brand == nullptr || request.brand->GetCurrentSettings() == nullptr)
                                        return nullptr;
                                    return std::make_unique<CQN_VeskCutterSettingsDialog>(*request.brand,
                                                                                          request.document, prefsFolder);
                                });
    GetDeviceDialogs().Register("CQN_VeskCutterSettingsDialog_Dorsk",
                                [prefsFolder](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                                    if (request.brand == nullptr || request.brand->GetCurrentSettings() == nullptr)
                                        return nullptr;
                                    return std::make_unique<CQN_VeskCutterSettingsDialog_Dorsk>(
                                        *request.brand, request.document, prefsFolder);
                                });
}
