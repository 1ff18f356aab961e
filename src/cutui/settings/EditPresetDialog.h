#pragma once
/// The "Edit Presets" dialog: edits the material preset applied to the
/// selected objects or to one material group of the cut job list, with the
/// full material controls. Opened by the Layers pane of the cut settings
/// (and by the properties panel's style section for a selection).
///
/// The dialog edits a private copy of the tool data, so Cancel changes
/// nothing of the model's records; OK gives the edited preset to the
/// target. It borrows the document, the brand and the target.

#include "cutui/controls/MaterialControls.h"

#include <memory>

class CQN_VeskCutMaterialGroup;
class CQN_VeskSelection;

class CQN_VeskEditMaterialPresetDialog : public CQN_Dialog, public CQN_VeskCutSettingsMaterialControls4
{
public:
    static constexpr int kTemplate = 976;
    static constexpr int kZAxisTemplate = 984; ///< the z-axis cutters' lists too

    CQN_VeskEditMaterialPresetDialog(CQN_VeskDocument* document, CQN_VeskCutter& brand, CQN_VeskCutMaterialGroup& group);
    CQN_VeskEditMaterialPresetDialog(CQN_VeskDocument* document, CQN_VeskCutter& brand, CQN_VeskSelection& selection);
    ~CQN_VeskEditMaterialPresetDialog() override;

    /// The template for the brand.
    [[nodiscard]] static int TemplateFor(const CQN_VeskCutter& brand);
    [[nodiscard]] static Layout Template();
    [[nodiscard]] static Layout ZAxisTemplate();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnStepper(int itemId, int direction) override;

    /// Whether the model's preset list changed while the dialog ran.
    [[nodiscard]] bool PresetListChanged() const;

private:
    void Construct();
    /// The preset the target shows, and its copy of the tool data.
    void PrepareTarget();

    CQN_VeskCutMaterialGroup* group_ = nullptr;
    CQN_VeskSelection* selection_ = nullptr;
    int presetCount_ = 0;
};

/// Registers the editor's templates and makes it the Layers pane's editor.
void RegisterMaterialPresetEditor();
