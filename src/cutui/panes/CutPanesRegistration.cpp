/*
 * Fills the registries through which the cut settings find their parts: templates by number, pane
 * factories, device dialogs by name and the hooks for adding presets. Nothing is opened here; the
 * stored functions run later, when a pane or dialog is asked for. They take the document, brand
 * and host from their arguments at that time, so one registration serves whatever is being cut.
 * The preset hooks find the folder to save to by climbing the owners of the dialog that calls
 * them.
 */
#include "cutui/panes/CutPanesRegistration.h"

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "cutui/panes/CutColorPane.h"
#include "cutui/panes/CutExtrasPane.h"
#include "cutui/panes/CutTilesPane.h"
#include "cutui/panes/GeneralPane.h"
#include "cutui/panes/JobDialog.h"
#include "cutui/CutHost.h"
#include "cutters/BladePreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterSettings.h"
#include "options/AppOptions.h"
#include "drivers/Device.h"
#include "cutui/panes/CutLayersPane.h"
#include "cutui/preview/CutSettingsPieces.h"
#include "cutui/settings/CutOrderDialog.h"
#include "cutui/settings/CutterSettingsDialog.h"
#include "cutui/settings/EditPresetDialog.h"
#include "cutui/settings/PresetDialogs.h"
#include "cutters/Cutter.h"
#include "ui/core/DialogTemplates.h"

namespace {

/// The presets folder of the cut that a dialog belongs to: the host of the
/// cut settings dialog it is a pane of or opened from; empty when none.
std::string PresetFolderOf(CQN_Dialog* dialog)
{
    // The walk starts at the dialog itself, so a pane or the settings dialog may be passed
    // directly. A dialog opened from a pane reaches that pane through its owners, and the nearest
    // match decides.
    for (; dialog != nullptr; dialog = dialog->GetOwner()) {
        if (auto* pane = dynamic_cast<CQN_VeskCutSettingsPane*>(dialog))
            return pane->GetCutSettings().GetHost().GetCutterPresetFolder();
        if (auto* settings = dynamic_cast<CQN_VeskCutSettings2Dialog*>(dialog))
            return settings->GetHost().GetCutterPresetFolder();
    }
    return {};
}

} // namespace

void RegisterCutSettingsPanes(const std::string& prefsFolder)
{
    GetDialogTemplates().Register(CQN_VeskCutSettings2Pane_CutByColor::kTemplate,
                                  &CQN_VeskCutSettings2Pane_CutByColor::Template);
    CQN_VeskCutterSettingsDialog::RegisterTemplates();
    RegisterPresetDialogTemplates();
    GetDialogTemplates().Register(CQN_VeskCutPathSorterDialog::kTemplate, &CQN_VeskCutPathSorterDialog::Template);
    RegisterCutSettingsPreviewPieces();
    GetDialogTemplates().Register(CQN_VeskCutSettings2Pane_Layers::kTemplate, &CQN_VeskCutSettings2Pane_Layers::Template);
    // The factory only builds the pane, bound to the settings dialog that asks; each call makes a
    // new one and hands its ownership to the caller.
    CutSettingsPaneFactories().layers = [](CQN_VeskCutSettings2Dialog& dialog) {
        return std::make_unique<CQN_VeskCutSettings2Pane_Layers>(dialog);
    };
    // The pane names this same kTemplate in GetPaneTemplate, so the number registered here and the
    // one it reports have to stay equal.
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
    // The folder is captured by value because the function outlives this call, and a captured
    // reference to the parameter could dangle by the time a dialog is opened.
    GetDeviceDialogs().Register("CQN_VeskCutterSettingsDialog",
                                [prefsFolder](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                                    // Both dialogs of this registry need a brand with current
                                    // settings; without them the caller gets null instead of a
                                    // dialog. The test also guards the dereference of the brand
                                    // below.
                                    if (request.brand == nullptr || request.brand->GetCurrentSettings() == nullptr)
                                        return nullptr;
                                    auto dialog = std::make_unique<CQN_VeskCutterSettingsDialog>(
                                        *request.brand, request.document, prefsFolder);
                                    dialog->SetCutFlow(request.flow);
                                    return dialog;
                                });
    GetDeviceDialogs().Register("CQN_VeskCutterSettingsDialog_Dorsk",
                                [prefsFolder](const CQN_VeskDeviceDialogRequest& request) -> std::unique_ptr<CQN_Dialog> {
                                    if (request.brand == nullptr || request.brand->GetCurrentSettings() == nullptr)
                                        return nullptr;
                                    auto dialog = std::make_unique<CQN_VeskCutterSettingsDialog_Dorsk>(
                                        *request.brand, request.document, prefsFolder);
                                    dialog->SetCutFlow(request.flow);
                                    return dialog;
                                });
    // One pane class serves the four general variants, so this factory takes the variant as well
    // as the dialog. The matching templates follow under their own numbers.
    CutSettingsPaneFactories().general = [](CQN_VeskCutSettings2Dialog& dialog, GeneralPaneVariant variant) {
        return std::make_unique<CQN_VeskCutSettings2Pane_General4>(dialog, variant);
    };
    // The lambdas bind the variant, since a template is registered as a function without
    // arguments.
    GetDialogTemplates().Register(845, [] { return GeneralPaneTemplate(GeneralPaneVariant::Standard); });
    GetDialogTemplates().Register(628, [] { return GeneralPaneTemplate(GeneralPaneVariant::Ecraft); });
    GetDialogTemplates().Register(908, [] { return GeneralPaneTemplate(GeneralPaneVariant::KnkForce); });
    GetDialogTemplates().Register(939, [] { return GeneralPaneTemplate(GeneralPaneVariant::KnkOrbit); });
    RegisterCutColorJobDialog();
    // The return type is spelled out because the two returns differ, a null pointer and a pointer
    // to a derived dialog, and could not be deduced together.
    CutSettingsPaneFactories().cutOrder = [](CQN_VeskCutSettings2Dialog& dialog) -> std::unique_ptr<CQN_Dialog> {
        // The sorter takes the document by reference, so without a document there is no dialog to
        // build.
        if (dialog.GetDocument() == nullptr)
            return nullptr;
        // The options are passed by address, so the dialog is given the host's own object and not
        // a copy.
        return std::make_unique<CQN_VeskCutPathSorterDialog>(*dialog.GetDocument(), dialog.GetJobList(),
                                                             dialog.GetDriver().cutter, &dialog.GetHost().GetCutOptions());
    };
    PresetDialogHooks().presetFolder = [](CQN_Dialog& owner) { return PresetFolderOf(&owner); };
    PresetDialogHooks().addBladePreset = [](CQN_Dialog& owner, CQN_VeskBladePreset& preset, CQN_VeskDocument* document,
                                            CQN_VeskCutter& brand) {
        // The manager is looked up only through existing settings, so once it is known to be
        // non-null the settings are too, and the save below may use them without another test.
        CQN_VeskCutterSettings* model = brand.GetCurrentSettings();
        CQN_VeskBladePresetManager* manager = model != nullptr ? model->GetBladePresetManager() : nullptr;
        if (manager == nullptr)
            return false;
        // The dialog gets its own copy of the preset, so what it holds is separate from the
        // caller's object.
        CQN_VeskCutAddBladePreset4Dialog dialog(document, brand, *manager, std::make_unique<CQN_VeskBladePreset>(preset));
        if (dialog.DoModal(CQN_VeskCutAddBladePreset4Dialog::kTemplate, &owner, CQN_VeskCutAddBladePreset4Dialog::kTemplate) != kIdOk)
            return false;
        const std::string folder = PresetFolderOf(&owner);
        // An empty folder means that no cut settings dialog is among the owners, and nothing is
        // written then. The result of the save is dropped: true tells the caller that the dialog
        // was confirmed, not that a file was written.
        if (!folder.empty())
            (void)model->SaveBladePresets(folder);
        return true;
    };
    PresetDialogHooks().addMaterialPreset = [](CQN_Dialog& owner, CQN_VeskCutMaterialPreset& preset,
                                               CQN_VeskDocument* document, CQN_VeskCutter& brand) {
        CQN_VeskCutterSettings* model = brand.GetCurrentSettings();
        CQN_VeskCutMaterialPresetManager* manager = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
        if (manager == nullptr)
            return false;
        auto copy = preset.Clone();
        // What the cut settings hold is what the new preset may keep.
        copy->flags2 = copy->flags;
        // Unlike the blade preset hook, this one hands the folder to the dialog and does no saving
        // of its own after OK. The clone is moved in, so it must not be used after this line.
        CQN_VeskCutAddPreset4Dialog dialog(document, brand, *manager, std::move(copy), PresetFolderOf(&owner));
        return dialog.DoModal(CQN_VeskCutAddPreset4Dialog::kTemplate, &owner, CQN_VeskCutAddPreset4Dialog::kTemplate) == kIdOk;
    };
}
