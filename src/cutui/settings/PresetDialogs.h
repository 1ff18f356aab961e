#pragma once
/// The small modal dialogs that add the user's cut presets of the current
/// cutter model. "Add Blade Preset" names a new blade preset built from the
/// current blade controls; "Add Preset" names a new material preset and lets
/// the user choose which of the current cut values it keeps. A name that a
/// user preset has already asks whether to replace that preset.
///
/// The material controls open them with a prepared preset, which the dialog
/// owns until it hands it to the model's preset manager. Both borrow the
/// brand, its manager and the document; the material dialog writes the
/// model's preset file into the presets folder it is given.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <array>
#include <memory>
#include <string>

class CQN_VeskBladePreset;
class CQN_VeskBladePresetManager;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutMaterialPresetManager;
class CQN_VeskCutter;
class CQN_VeskDocument;

class CQN_VeskCutAddBladePreset4Dialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 844;
    enum Item : int { Name = 2010, TypeText = 2011, TypeLabel = 2012, OffsetLabel = 2013, OffsetText = 2014,
                      OvercutLabel = 2015, OvercutText = 1374, TypeList = 1807 };

    CQN_VeskCutAddBladePreset4Dialog(CQN_VeskDocument* document, CQN_VeskCutter& brand,
                                     CQN_VeskBladePresetManager& manager, std::unique_ptr<CQN_VeskBladePreset> preset);
    ~CQN_VeskCutAddBladePreset4Dialog() override;

    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    /// Adds or replaces the preset; false keeps the dialog open.
    bool SaveControls() override;

    /// The preset the manager now holds as current (null until saved).
    [[nodiscard]] CQN_VeskBladePreset* GetResult() const { return result_; }

private:
    CQN_VeskDocument* document_;
    CQN_VeskCutter& brand_;
    CQN_VeskBladePresetManager& manager_;
    std::unique_ptr<CQN_VeskBladePreset> preset_;
    CQN_VeskBladePreset* result_ = nullptr;
    CQN_ControlEditBox name_;
    CQN_ControlStaticText typeText_, offsetLabel_, offsetText_, overcutLabel_, overcutText_;
    CQN_ControlDropList typeList_;
};

/// One row of "Add Preset": its check box, value text and the bits it
/// stands for.
struct AddPresetRow
{
    int check;
    int text;
    std::uint32_t bits;
    const char* caption;
};
[[nodiscard]] const std::array<AddPresetRow, 13>& AddPresetRows();

class CQN_VeskCutAddPreset4Dialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 843;
    enum Item : int { Name = 1371, TypeText = 2016 };

    /// The preset's `flags2` names the values it holds (filled by the caller
    /// from the current cut settings; when it is 0 its `flags` does); the
    /// dialog writes the values it keeps into `flags`, which the preset file
    /// follows.
    CQN_VeskCutAddPreset4Dialog(CQN_VeskDocument* document, CQN_VeskCutter& brand,
                                CQN_VeskCutMaterialPresetManager& manager,
                                std::unique_ptr<CQN_VeskCutMaterialPreset> preset, std::string presetFolder);
    ~CQN_VeskCutAddPreset4Dialog() override;

    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    [[nodiscard]] CQN_VeskCutMaterialPreset* GetResult() const { return result_; }
    /// Whether the preset file was written after the last OK.
    [[nodiscard]] bool WroteFile() const { return wroteFile_; }

private:
    [[nodiscard]] std::uint32_t Holds() const;
    [[nodiscard]] CQN_WideString ValueText(const AddPresetRow& row) const;
    bool WriteFile();

    CQN_VeskDocument* document_;
    CQN_VeskCutter& brand_;
    CQN_VeskCutMaterialPresetManager& manager_;
    std::unique_ptr<CQN_VeskCutMaterialPreset> preset_;
    std::string presetFolder_;
    CQN_VeskCutMaterialPreset* result_ = nullptr;
    bool wroteFile_ = false;
    bool replaced_ = false;
    CQN_ControlEditBox name_;
    CQN_ControlStaticText typeText_;
    std::array<CQN_ControlCheckBox, 13> checks_;
    std::array<CQN_ControlStaticText, 13> texts_;
};

/// Registers the templates of the preset dialogs.
void RegisterPresetDialogTemplates();
