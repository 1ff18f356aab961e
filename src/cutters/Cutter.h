#pragma once
/// One cutter brand: it holds its model settings, knows which model is
/// current, makes the driver of its machine family, converts between device
/// steps and internal units (1/96 inch), maps measured registration-mark
/// positions, and keeps the brand's preference file and its entry of the
/// user's cutter list.
///
/// Brand objects are owned by the catalogue list (CQN_VeskCutterList, id 100);
/// the user's list only refers to them. The brands of the catalogue are built
/// from rows (CQN_VeskCutterRow); this class is the base behaviour.

#include "cutters/CutterSettings.h"
#include "cutters/DriverFactory.h"
#include "foundation/text/WideString.h"
#include "pathops/CutPlacement.h"
#include "regmarks/MarkSetBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQN_UsbIdList;
class CQN_XmlWriter;
class CQN_XmlNode;

/// Appends the pair unless the list already holds it; true when added.
bool AddUsbIdPair(CQN_UsbIdList& list, std::uint32_t vendorId, std::uint32_t productId);

class CQN_VeskCutter
{
public:
    CQN_VeskCutter() = default;
    virtual ~CQN_VeskCutter();
    CQN_VeskCutter(const CQN_VeskCutter&) = delete;
    CQN_VeskCutter& operator=(const CQN_VeskCutter&) = delete;

    // --- feature words --------------------------------------------------------
    [[nodiscard]] FeaturesA GetModelFeatureFlagsA();
    [[nodiscard]] FeaturesB GetModelFeatureFlagsB();
    /// OR over every model of the brand.
    [[nodiscard]] FeaturesA GetAnyModelFeatureFlagsA() const;
    [[nodiscard]] FeaturesB GetAnyModelFeatureFlagsB() const;

    // --- identity ---------------------------------------------------------------
    /// Corner of the mat at which the machine's origin lies, 0 to 3.
    [[nodiscard]] virtual int GetOriginCorner() = 0;
    [[nodiscard]] int GetHomeCorner() { return GetOriginCorner(); }
    /// How the machine's mark sensor finds the marks: 3 most machines, 1 the
    /// Pazzles and Craftwell machines, 0 the Silhouette family, 2 the
    /// machines that start at the bottom-left mark.
    [[nodiscard]] virtual int GetMarkSensorKind() { return 3; }
    /// The brand's mat-background number.
    [[nodiscard]] virtual int GetDeviceType() const { return 0; }
    [[nodiscard]] virtual std::uint32_t GetBrandId() const { return brandId_; }
    /// The widest design the machine cuts, inches; a brand with a narrower
    /// machine says so.
    [[nodiscard]] virtual double GetMaxCutWidth() const { return 1000.0; }
    [[nodiscard]] virtual CQN_WideString GetCompanyName() const { return companyName_; }
    /// The stored company name, which names the preference file.
    [[nodiscard]] const CQN_WideString& GetStoredCompanyName() const { return companyName_; }
    [[nodiscard]] const CQN_WideString& GetKey() const { return key_; }
    /// The brand's class name in the catalogue.
    [[nodiscard]] virtual const char* ClassName() const { return "CQN_VeskCutter"; }
    [[nodiscard]] virtual bool GetBrandOptionA() const { return false; }
    [[nodiscard]] virtual bool GetBrandOptionB() const { return false; }
    [[nodiscard]] bool QueryOption() const { return true; }
    /// Margins of the cuttable area, inches: left, right, top, bottom.
    [[nodiscard]] double MarginLeft() const { return margins_[0]; }
    [[nodiscard]] double MarginRight() const { return margins_[1]; }
    [[nodiscard]] double MarginTop() const { return margins_[2]; }
    [[nodiscard]] double MarginBottom() const { return margins_[3]; }

    // --- USB ids ----------------------------------------------------------------------
    /// A new id list of the brand's own, or null.
    [[nodiscard]] virtual std::unique_ptr<CQN_UsbIdList> CreateUsbIdList() const { return nullptr; }
    /// Adds the brand's pairs to the list.
    virtual bool GetUsbIds(CQN_UsbIdList& list) const;

    // --- models -------------------------------------------------------------------------
    /// Makes the model of that name current (exact); always true in the base.
    virtual bool SelectModelByName(const CQN_WideString& name);
    /// Unchecked: callers pass an index within the model list.
    virtual void SetModelIndex(int index) { modelIndex_ = index; }
    [[nodiscard]] virtual int GetModelIndex() const { return modelIndex_; }
    /// The current model index as stored. A brand that lists one model of a
    /// larger family keeps the family's index here while GetModelIndex
    /// answers the model's place in its own list.
    [[nodiscard]] int GetCurrentModelIndex() const { return modelIndex_; }
    /// The model index the brand's driver is given.
    [[nodiscard]] virtual int GetDriverModelIndex() { return modelIndex_; }
    /// The settings of the current model; never null for a brand with models.
    virtual CQN_VeskCutterSettings* GetCurrentSettings() = 0;
    [[nodiscard]] CQN_VeskCutterSettings* FindModel(const CQN_WideString& name) const;
    [[nodiscard]] int IndexOfModel(const CQN_WideString& name) const;
    /// The current model's name, empty when the index is outside the list.
    [[nodiscard]] virtual CQN_WideString GetModelName();
    /// The names the model list shows, in list order.
    [[nodiscard]] virtual ChoiceTexts FillModelNames() const;
    /// The current model as the model list shows it, for every place that
    /// names the cutter to the user; the stored name stays GetModelName's.
    [[nodiscard]] CQN_WideString GetShownModelName();
    [[nodiscard]] const std::vector<CQN_VeskCutterSettings*>& Models() const
    {
        EnsureModels();
        return models_;
    }
    [[nodiscard]] const CQN_WideStringList& ModelNames() const
    {
        EnsureModels();
        return modelNames_;
    }

    // --- driver ---------------------------------------------------------------------------
    /// A new driver for this brand, owned by the caller; null while no driver
    /// factory is registered.
    virtual DevicePtr CreateDevice();
    /// Whether the brand's driver can ask the machine for the size of the
    /// loaded media (QueryMediaSize of the driver).
    [[nodiscard]] virtual bool CanQueryMediaSize() const { return false; }
    [[nodiscard]] virtual DriverKind GetDriverKind() = 0;

    // --- presets of the current model ------------------------------------------------------
    [[nodiscard]] virtual CQN_VeskRegMarksBase* GetModelRegMarks();
    CQN_VeskCutMaterialPresetManager* GetMaterialPresets();
    CQN_VeskCutMaterialPreset* GetCurrentMaterialPreset();
    CQN_VeskCutMaterialPreset* GetMaterialPresetAt(int index);
    int FindMaterialPresetIndex(const CQN_VeskCutMaterialPreset* preset);
    int FindMaterialPresetIndexOrCustom(const CQN_VeskCutMaterialPreset* preset);
    CQN_VeskCutMaterialPreset* GetCustomMaterialPresetForCut();
    CQN_VeskCutMaterialPreset* GetCustomMaterialPresetForDraw();
    CQN_VeskBladePresetManager* GetBladePresets();
    /// With exact: machine and custom presets, exactly; otherwise user presets
    /// ignoring case. -1 when none.
    int FindBladePresetIndex(const CQN_WideString& name, bool exact);
    CQN_VeskBladePreset* GetBladePresetAt(int index);
    CQN_VeskBladePreset* GetCurrentBladePreset();
    ChoiceTexts FillBladePresetNames();
    ChoiceTexts FillToolHolderNames();

    // --- speeds and forces ----------------------------------------------------------------
    [[nodiscard]] virtual StepRange GetSpeedRange() { return {1, 10}; }
    [[nodiscard]] virtual StepRange GetForceRange() { return {1, 10}; }
    [[nodiscard]] virtual int SpeedStepToValue(int step) { return step; }
    [[nodiscard]] virtual int SpeedValueToStep(int value) { return value; }
    [[nodiscard]] virtual CQN_WideString FormatSpeed(int value);
    [[nodiscard]] virtual CQN_WideString FormatForce(int value);
    [[nodiscard]] virtual int ForceStepToValue(int step) { return step; }
    [[nodiscard]] virtual int ForceValueToStep(int value) { return value; }
    /// The slider position of a stored speed or force, and the stored number
    /// of a position. Tool data and presets hold the brand's speed and force
    /// steps, which the sliders show as they stand; FormatSpeed and
    /// FormatForce convert a position for display.
    [[nodiscard]] virtual int SpeedToPosition(int speed) { return speed; }
    [[nodiscard]] virtual int PositionToSpeed(int position) { return position; }
    [[nodiscard]] virtual int ForceToPosition(int force) { return force; }
    [[nodiscard]] virtual int PositionToForce(int position) { return position; }
    /// The machine's speed value for a speed in millimetres per second, and
    /// back; the identity unless a brand's machines count otherwise.
    [[nodiscard]] virtual int MmPerSecToSpeed(int mmPerSecond) { return mmPerSecond; }
    [[nodiscard]] virtual int SpeedToMmPerSec(int speedValue) { return speedValue; }
    /// Writes 1 and 1 and answers 1.
    double GetScaleFactors(double& x, double& y) const;
    [[nodiscard]] double GetValueScale() const { return 1000.0; }

    // --- units and points ------------------------------------------------------------------
    /// Device steps to internal units (1/96 inch) and back, with the current
    /// model's resolution; not rounded.
    [[nodiscard]] virtual double StepsToUnitsX(double steps);
    [[nodiscard]] double StepsToUnitsY(double steps);
    [[nodiscard]] virtual double UnitsToStepsX(double units);
    [[nodiscard]] double UnitsToStepsY(double units);
    /// Maps a point in internal units through the measured mark correction
    /// into device steps.
    virtual void TransformMarkPoint(double x, double y, const MarkReadings& readings, double& outX, double& outY);
    /// Maps a device-step point onto the machine's axes for the cut rotation
    /// (its angle and media size), in place; answers x.
    virtual double FlipPoint(double& x, double& y, const CQN_VeskCutRotation& rotation);

    // --- files -------------------------------------------------------------------------------
    /// Loads the preset files of the current model, or of every model, and
    /// builds their tool-holder records.
    virtual bool LoadPresets(const std::string& folder, bool allModels);
    /// The same from a folder that may have been listed once for many brands.
    bool LoadPresetsFrom(const CQN_VeskPresetFolder& folder, bool allModels);
    /// The same for every model, shared by many brands: a brand whose models
    /// are not built yet keeps the folder and reads it as it builds them.
    bool LoadPresetsFrom(std::shared_ptr<const CQN_VeskPresetFolder> folder);
    /// LoadPresets for every model unless the current model's holder records
    /// are built already: what must run before the preference file is read,
    /// since that file fills those records. True when it loaded.
    bool LoadPresetsOnce(const std::string& folder);
    /// Saves the preset files; false when a file could not be written.
    [[nodiscard]] bool SavePresets(const std::string& folder, bool allModels);
    /// Writes "<company name>.dat" in the folder. A file that this run has not
    /// tried to read is kept as it is: its brand was not used, so the file
    /// still holds the user's settings.
    [[nodiscard]] bool SavePrefs(const std::string& prefsFolder);
    /// Reads the preference file; without force, once per run.
    bool LoadPrefs(const std::string& prefsFolder, bool force);
    [[nodiscard]] bool PrefsLoaded() const { return prefsLoaded_; }
    /// The file name of the brand's preference file: path separators replaced.
    [[nodiscard]] std::string PrefsFileName() const;
    bool ReadCutterXml(const CQN_XmlNode* element);
    /// The brand's entry of a cutter list: named by its key.
    bool WriteCutterXml(CQN_XmlWriter& writer);
    /// The brand's `cutter` element of a cut-session document for the
    /// companion: named by its name as the catalogue stores it, which the
    /// reader of such documents looks up.
    bool WriteCutSessionCutter(CQN_XmlWriter& writer);

    /// Appends a model: copies its key into the name list and resets it with
    /// every group.
    bool AddModel(CQN_VeskCutterSettings* model);

protected:
    /// Makes the brand's models with AddModel. A brand that makes them on
    /// first use overrides it (the catalogue's rows, so that start-up does
    /// not build every model of every brand); whatever uses the models, their
    /// names or their presets asks EnsureModels first, which calls it once.
    virtual void BuildModels() {}
    /// Inline: every look-up of the current model asks it, down to each
    /// point a cut maps.
    void EnsureModels() const
    {
        if (!modelsBuilt_)
            BuildModelsOnce();
    }

    std::uint32_t brandId_ = 0;
    int modelIndex_ = 0;
    bool prefsLoaded_ = false;
    /// LoadPrefs ran in this run, whether or not the file could be read.
    bool prefsTried_ = false;
    double margins_[4] = {0, 0, 0, 0};
    CQN_WideString companyName_;
    CQN_WideString key_;
    std::vector<CQN_VeskCutterSettings*> models_;
    CQN_WideStringList modelNames_;

private:
    bool WriteCutterElement(CQN_XmlWriter& writer, const CQN_WideString& company);
    void BuildModelsOnce() const;
    bool modelsBuilt_ = false;
    /// Preset folders given before the models were built; each model reads
    /// them, in the order given, as it is built.
    std::vector<std::shared_ptr<const CQN_VeskPresetFolder>> pendingPresets_;
};
