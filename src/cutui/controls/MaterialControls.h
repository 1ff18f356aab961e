#pragma once
/// The group of controls with which the user chooses how one tool holder of
/// the current cutter model cuts: material preset, cut or draw, blade or pen
/// preset, what the holder does with the other line kind, speed, force, up
/// speed, score force, passes, blade offset, overcut, quality, blade depth
/// and the depth and speed lists of z-axis machines.
///
/// The group owns no window. A host dialog inherits from it beside
/// CQN_Dialog and hands itself over as host; the group binds its control
/// objects to the items of the host's template by fixed ids, so a template
/// without some ids leaves those controls unbound and inert. Hosts: the
/// general pane of the cut settings, the job dialogs of the cut-by-colour
/// pane, the material preset editor, the test cut dialog and the
/// print-and-cut dialogs.
///
/// Every value the user changes goes at once into the current tool data
/// record (CQN_VeskCutterSettingsToolData) and into the current material
/// preset when that preset carries the value. The brand's current model is
/// reached afresh at every use, because the model can change while the
/// controls live. A host that must be able to cancel gives the group
/// private tool data copies (SetPrivateToolData) and copies back on OK.
///
/// What a host does: construct the group with itself as host; in its
/// initialisation call AttachControls, the attach operations of the
/// optional controls its template has, FillToolList, FillCutLineTypeList,
/// UpdateControlStates and SelectToolData; route its commands, edit
/// changes, slider moves and stepper steps to OnControlCommand,
/// OnEditValueChanged, OnSliderScroll and OnStepperStep; call StoreToolData
/// when the user confirms. Interface thread only.

#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterTypes.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/Bars.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <cstdint>
#include <functional>
#include <memory>

class CQN_VeskBladePreset;
class CQN_VeskCutJob;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutter;
class CQN_VeskCutterSettings;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskDocument;

/// The item ids the group binds.
enum class MaterialItem : int {
    ToolLabel = 2143,
    ToolList = 1807,
    LineTypeLabel = 2453,
    LineTypeList = 2454,
    PresetList = 1361,
    AddPreset = 1370,
    DeletePreset = 1138,
    SpeedLabel = 1376,
    SpeedSlider = 1364,
    SpeedStepper = 2428,
    SpeedText = 1437,
    UpSpeedLabel = 2265,
    UpSpeedSlider = 1805,
    UpSpeedStepper = 2429,
    UpSpeedText = 2266,
    ForceLabel = 1377,
    ForceSlider = 1365,
    ForceStepper = 2427,
    ForceText = 1438,
    ScoreLabel = 2474,
    ScoreSlider = 2472,
    ScoreStepper = 2473,
    ScoreText = 2475,
    HolderLabel = 1359,
    HolderList = 1360,
    LineActionList = 1362,
    PromptPenColor = 2221,
    AddBladePreset = 1372,
    DeleteBladePreset = 1139,
    BladeOffsetLabel = 1381,
    BladeOffsetEdit = 1843,
    BladeOffsetList = 1366,
    OvercutLabel = 2008,
    OvercutEdit = 1380,
    OvercutList = 1367,
    QualityLabel = 2009,
    QualityList = 1368,
    BladeDepthLabel = 2448,
    BladeDepthList = 2449,
    MultiCutLabel = 1417,
    MultiCutList = 1363,
    StartDepthLabel = 2199,
    StartDepthList = 2193,
    EndDepthLabel = 2200,
    EndDepthList = 2194,
    CutSpeedList = 2195,
    ZUpSpeedList = 2196,
    PlungeSpeedList = 2198,
    LiftSpeedList = 2197,
    ReplaceTool = 2201,
};

/// The add-preset dialogs, which their own library registers. Each runs its
/// dialog over the owner with the preset to add and answers whether the user
/// added it (the model's lists and files then hold it). Without a hook the
/// add buttons do nothing.
struct CQN_VeskPresetDialogHooks
{
    std::function<bool(CQN_Dialog& owner, CQN_VeskCutMaterialPreset& preset, CQN_VeskDocument* document,
                       CQN_VeskCutter& brand)>
        addMaterialPreset;
    std::function<bool(CQN_Dialog& owner, CQN_VeskBladePreset& preset, CQN_VeskDocument* document,
                       CQN_VeskCutter& brand)>
        addBladePreset;
    /// The folder the preset files of the cut settings that own the dialog
    /// go into; empty (nothing written) without one.
    std::function<std::string(CQN_Dialog& owner)> presetFolder;
};
CQN_VeskPresetDialogHooks& PresetDialogHooks();

class CQN_VeskCutSettingsMaterialControls4
{
public:
    /// The host and the brand are borrowed and outlive the group.
    CQN_VeskCutSettingsMaterialControls4(CQN_Dialog& host, CQN_VeskDocument* document, CQN_VeskCutter& brand);
    virtual ~CQN_VeskCutSettingsMaterialControls4();
    CQN_VeskCutSettingsMaterialControls4(const CQN_VeskCutSettingsMaterialControls4&) = delete;
    CQN_VeskCutSettingsMaterialControls4& operator=(const CQN_VeskCutSettingsMaterialControls4&) = delete;

    // --- binding ---------------------------------------------------------------
    /// Binds the base controls: tool and line type, preset list and its
    /// buttons, the four slider groups, and the z-axis lists the model has.
    virtual bool AttachControls();
    /// Slider ranges, which slider groups show, the z-axis lists, the tool
    /// and line type lists.
    virtual bool UpdateControlStates();
    void AttachHolderControls();
    /// A millimetre box of 0 to 5 with 0.05 steps and its label, shown or hidden.
    void AttachMillimetreEdit(CQN_ControlStaticText& label, CQN_ControlEditBoxMeasure& edit, MaterialItem labelItem,
                              MaterialItem editItem, bool shown);
    void AttachBladeOffsetEdit();
    void AttachBladeOffsetList();
    void AttachOvercutEdit();
    void AttachOvercutList();
    void AttachQualityList();
    void AttachBladeDepthList();
    /// "Off", "2 times" ... "20": entry i means i + 1 passes.
    void AttachMultiCutList();
    /// The optional groups of a print-and-cut dialog, by feature word A:
    /// quality, passes, the holder's blade preset with its label (shown but
    /// fixed, as are the line action and the pen prompt: the marks are
    /// taken for the holder the cut was prepared with), blade offset and
    /// overcut as a box or a list. The speed and force groups follow
    /// UpdateControlStates.
    void AttachPrintCutGroups();
    void FillToolList();
    void FillCutLineTypeList();
    void FillMaterialPresetList();

    // --- routing from the host ---------------------------------------------------
    /// A command of the host; true when the group handled it.
    virtual bool OnControlCommand(int id, CommandCode code);
    /// A measure box of the group changed; true when handled.
    virtual bool OnEditValueChanged(CQN_Control* edit);
    /// A slider of the group moved; true when handled.
    virtual bool OnSliderScroll(int itemId);
    /// A stepper beside a slider was pressed; true when handled.
    virtual bool OnStepperStep(int itemId, int direction);

    // --- showing and storing ------------------------------------------------------
    /// Shows the holder's tool data (the private copy when one is set).
    virtual void SelectToolData();
    /// Writes the list and edit values into the current tool data; false
    /// when a value is refused (the host then stays open).
    [[nodiscard]] virtual bool StoreToolData();
    /// Makes the record current and shows it; nothing for null.
    virtual void LoadToolData(CQN_VeskCutterSettingsToolData* record);
    /// Shows a record without making it current: a record whose presets the
    /// model does not list is given the custom ones; nothing for null.
    virtual void ShowToolData(CQN_VeskCutterSettingsToolData* record);
    /// The line type list follows the kind of the preset chosen in the
    /// preset list; nothing when that entry has no preset.
    virtual void SyncLineTypeToPreset();
    /// The holder's record of the kind, made current in the model.
    CQN_VeskCutterSettingsToolData* ToolDataForHolder(int holder, bool draw);
    /// The model's current material preset with the record's values written in.
    CQN_VeskCutMaterialPreset* GetCurrentMaterialPreset();
    void EnableSpeedAndForce(bool enable);
    virtual void EnableControls(bool enable);
    /// Adds a user cut preset of the name, speed and force and makes it the
    /// current one; -1 when the name is taken and `replace` is false, else 1.
    int AddMaterialPresetNamed(const CQN_WideString& name, int speed, int force, bool replace);
    /// The preset's speed, up speed, force and score force go into the
    /// current tool data and show (the groups the model has); null does nothing.
    void ApplyPresetSpeedAndForce(const CQN_VeskCutMaterialPreset* preset);
    void ApplyPresetSpeed(const CQN_VeskCutMaterialPreset* preset);
    void ApplyPresetUpSpeed(const CQN_VeskCutMaterialPreset* preset);
    void ApplyPresetForce(const CQN_VeskCutMaterialPreset* preset);
    void ApplyPresetScoreForce(const CQN_VeskCutMaterialPreset* preset);
    /// 0 inch, 1 mm, 2 cm; answers the measure boxes' unit code (1, 2, 3).
    virtual int SetUnits(int unit);

    // --- what a host may set before showing ------------------------------------------
    void SetHolderIndex(int holder) { holderIndex_ = holder; }
    /// Private copies that the controls edit in place of the model's records.
    void SetPrivateToolData(std::unique_ptr<CQN_VeskCutterSettingsToolData> holder0,
                            std::unique_ptr<CQN_VeskCutterSettingsToolData> holder1);
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetPrivateToolData(int holder) const;
    void SetAttachedJob(CQN_VeskCutJob* job) { attachedJob_ = job; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void SetToolListAllowed(bool allowed) { toolListAllowed_ = allowed; }
    void SetCutLineTypeAllowed(bool allowed) { lineTypeAllowed_ = allowed; }
    void SetSpeedRange(StepRange range) { speedRange_ = range; }
    void SetForceRange(StepRange range) { forceRange_ = range; }

    // --- state --------------------------------------------------------------------
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetCurrentToolData() const { return current_; }
    [[nodiscard]] bool IsModified() const { return modified_; }
    /// Whether a record was shown without being made current.
    [[nodiscard]] bool IsPresetShown() const { return presetShown_; }
    [[nodiscard]] bool IsAttached() const { return attached_; }
    [[nodiscard]] FeaturesA GetFeaturesA() const { return featuresA_; }
    [[nodiscard]] FeaturesB GetFeaturesB() const { return featuresB_; }
    [[nodiscard]] double GetUnitFactor() const { return unitFactor_; }
    [[nodiscard]] CQN_VeskCutter& GetMaterialBrand() const { return brand_; }
    /// The brand's current model; null for a brand without models.
    [[nodiscard]] CQN_VeskCutterSettings* GetMaterialModel() const;

protected:
    // --- host operations ---------------------------------------------------------------
    /// The record shown changed; hosts refresh their preview.
    virtual void OnToolDataShown() {}
    /// The host's Replace Tool button (some templates).
    virtual void OnReplaceTool() {}

    // --- the change operations ---------------------------------------------------------
    virtual void OnMaterialPresetSelected();
    virtual void OnBladePresetSelected();
    virtual void OnToolSelected();
    virtual void OnCutLineTypeSelected();
    virtual void OnSpeedChanged();
    virtual void OnUpSpeedChanged();
    virtual void OnForceChanged();
    virtual void OnScoreForceChanged();
    /// Shows the slider's step as text (a speed, or a force) and stores its
    /// value in the field; false when the field held it already.
    bool TakeSliderStep(CQN_ControlSlider& slider, CQN_ControlStaticText& text, bool force, std::int32_t& field);
    virtual void OnMultiCutSelected();
    virtual void OnQualitySelected();
    virtual void OnBladeDepthSelected();
    virtual void OnBladeOffsetIndexSelected();
    virtual void OnOvercutIndexSelected();
    /// The machine's or the user's blade preset equal to the record's with
    /// the offset (or overcut) code given; null when there is none.
    CQN_VeskBladePreset* FindBladePresetWithCode(bool offset, int code);
    /// The current material preset names the blade preset, goes back to the
    /// record (which applies its values again) and the record keeps that
    /// blade preset.
    void GiveBackNamingBlade(CQN_VeskCutMaterialPreset& preset, CQN_VeskBladePreset* blade);
    virtual void OnPromptPenColorClicked();
    /// The z-axis lists: start and end depth, cut, up, plunge and lift speed.
    virtual void OnZListSelected(MaterialItem list);
    /// Stores the entry chosen in a list (counted from first) in the tool
    /// data's field and tells whether the material preset still holds it.
    void StoreListChoice(CQN_ControlDropList& list, int first, std::int32_t& field, MaterialFlag flag,
                         std::int32_t CQN_VeskCutMaterialPreset::*presetField);
    virtual void AddMaterialPreset();
    virtual void DeleteMaterialPreset();
    virtual void AddBladePreset();
    virtual void DeleteBladePreset();
    void ShowLineActionList(CQN_VeskCutterSettingsToolData& record);
    void ShowBladeOffset(bool show);
    /// Shows or hides the add blade preset button; while it shows, the delete
    /// button keeps its room, so that Add never moves under the pointer.
    void ShowAddBladePreset(bool show);
    void ShowOvercutEdit(bool show);
    /// Gives a control of the host its tooltip, through the one tooltip
    /// object of these controls.
    void SetTip(CQN_Control& control, const CQN_WideString& text);
    /// Writes the current holder's offsets into a blade preset record.
    void StoreOffsetsToBladePreset(CQN_VeskBladePreset& preset) const;
    /// The rereading of the model's feature words after a model change.
    void RereadFeatureWords();

    /// Writes the model's changed preset files into the host's preset folder
    /// at once, whatever the host's OK or Cancel; false when one could not
    /// be written or there is no folder.
    bool SavePresetFiles();

    CQN_Dialog& host_;
    CQN_VeskDocument* document_;
    CQN_VeskCutter& brand_;

    CQN_ControlStaticText toolLabel_, holderLabel_, lineTypeLabel_, speedLabel_, speedText_, upSpeedLabel_, upSpeedText_,
        forceLabel_, forceText_, scoreLabel_, scoreText_, bladeOffsetLabel_, overcutLabel_, qualityLabel_,
        bladeDepthLabel_, multiCutLabel_, startDepthLabel_, endDepthLabel_;
    CQN_ControlDropList toolList_, lineTypeList_, presetList_, holderList_, lineActionList_, bladeOffsetList_,
        overcutList_, qualityList_, bladeDepthList_, multiCutList_, startDepthList_, endDepthList_,
        cutSpeedList_, zUpSpeedList_, plungeSpeedList_, liftSpeedList_;
    CQN_ControlButton addPreset_, deletePreset_, addBladePreset_, deleteBladePreset_;
    CQN_ControlSlider speedSlider_, upSpeedSlider_, forceSlider_, scoreSlider_;
    CQN_ControlStepper speedStepper_, upSpeedStepper_, forceStepper_, scoreStepper_;
    CQN_ControlCheckBox promptPenColor_;
    CQN_ControlEditBoxMeasure bladeOffsetEdit_, overcutEdit_;
    CQN_ToolTip tips_; ///< the host's tooltips of these controls

    CQN_VeskCutterSettingsToolData* current_ = nullptr;
    CQN_VeskCutJob* attachedJob_ = nullptr;
    std::unique_ptr<CQN_VeskCutterSettingsToolData> private0_;
    std::unique_ptr<CQN_VeskCutterSettingsToolData> private1_;
    FeaturesA featuresA_;
    FeaturesB featuresB_;
    StepRange speedRange_{1, 1};
    StepRange forceRange_{1, 1};
    double unitFactor_ = 1.0;
    int holderIndex_ = 0;
    bool suppressSliders_ = false;
    bool attached_ = false;
    bool toolListAllowed_ = true;
    bool lineTypeAllowed_ = true;
    bool readOnly_ = false;
    bool modified_ = false;
    bool presetShown_ = false;

    /// The text beside a speed or force slider: the stored number's while the
    /// slider stands where that number puts it, so a number beyond the range
    /// still reads as what the machine gets; otherwise the position's.
    [[nodiscard]] CQN_WideString SliderText(const CQN_ControlSlider& slider, const std::int32_t* stored,
                                            StepRange range, bool speed);

private:
    void ShowSlider(CQN_ControlSlider& slider, CQN_ControlStaticText& text, int value, bool speed);
    /// The blade offset and overcut of the record, as edits or lists.
    void ShowOffsets(CQN_VeskCutterSettings& model, const CQN_VeskCutterSettingsToolData& record);
    /// Quality, blade depth, passes and the z-axis lists of the record.
    void ShowListChoices(const CQN_VeskCutterSettingsToolData& record);
    /// The common end of a change of one value: the material preset follows.
    void AfterValueChanged(bool fromList, bool presetCarries, bool presetSame);
};
