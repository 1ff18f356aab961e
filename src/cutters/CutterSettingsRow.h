#pragma once
/// A cutter model built from its catalogue row: the constructor writes the
/// row's values, ResetDefaults writes the row's reset groups, and the mark
/// sets, material list and tool-holder names come from the row. Models whose
/// class has behaviour of its own derive from this class.

#include "cutters/CatalogueRows.h"
#include "cutters/CutterSettings.h"

#include <memory>
#include <vector>

class CQN_VeskCutterSettingsRow : public CQN_VeskCutterSettings
{
public:
    /// Key: the brand's, else the row's fixed key.
    CQN_VeskCutterSettingsRow(CQN_VeskCutter& brand, const ModelRow& row, const char* key);
    ~CQN_VeskCutterSettingsRow() override;

    /// Builds the object of a row: through its maker when it has one.
    static std::unique_ptr<CQN_VeskCutterSettings> Make(CQN_VeskCutter& brand, const ModelRow& row, const char* key);

    [[nodiscard]] const ModelRow& Row() const { return *row_; }
    [[nodiscard]] const char* ClassName() const override { return row_->className; }
    bool ResetDefaults(std::uint32_t mask) override;
    FamilyCode GetFamilyCode() const override { return row_->family; }
    MarkReading GetRegMarkKind() const override { return row_->marks; }
    bool IsSpecialModel() const override { return row_->special; }
    CQN_VeskRegMarksBase* GetRegMarks() override;
    CQN_VeskRegMarksBase* GetStoredRegMarks() override;
    CQN_VeskRegMarksBase* GetOtherRegMarks() override;
    void AddDefaultMaterialPresets(CQN_VeskCutMaterialPresetManager& manager) override;
    void BuildMaterialPresets() override;
    void ResetBladePresets() override;
    void AddDefaultBladePresets(CQN_VeskBladePresetManager& manager) override;
    void InitCutToolData(CQN_VeskCutterSettingsToolData& data) override;
    ChoiceTexts FillToolHolderNames() override;

    /// Two-holder models: holder 1 works on the second holder's references.
    bool SetCurrentToolHolder(int index) override;
    CQN_VeskBladePresetManager* GetHolderBladePresetManager(int holder) override;
    CQN_VeskCutMaterialPresetManager* GetHolderMaterialPresetManager(int holder) override;

    /// The model's mark sets in row order.
    [[nodiscard]] CQN_VeskRegMarksBase* MarkSet(int index) const;
    [[nodiscard]] int MarkSetCount() const { return static_cast<int>(markSets_.size()); }

protected:
    /// Writes the row's reset of the groups in the mask.
    void ApplyReset(const ResetRow& reset, std::uint32_t mask);
    /// Adds a material table as machine presets, in order.
    void AddMaterialTable(CQN_VeskCutMaterialPresetManager& manager, std::span<const MaterialRow> table);
    /// Builds the machine material presets of both holders' managers.
    void BuildMaterialPresetsBothHolders();
    [[nodiscard]] bool HasSecondHolderPresets() const { return secondBlade_ != nullptr; }

private:
    const ModelRow* row_;
    std::unique_ptr<CQN_VeskCutMaterialPresetManagerRef> secondMaterial_;
    std::unique_ptr<CQN_VeskBladePresetManagerRef> secondBlade_;
    std::vector<std::unique_ptr<CQN_VeskRegMarksBase>> markSets_;
};
