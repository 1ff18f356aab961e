#pragma once
/// Everything the program knows about one cutter model: its key and display
/// name, resolution, offsets, after-cut and cut-mode options, communication
/// options, the feature words that switch dialog controls on and off, its tool
/// holders with their cut and draw parameters, its blade and material presets,
/// one port record per connection kind and the serial line settings.
///
/// A brand (CQN_VeskCutter) owns the settings of its models and makes one of
/// them current. Drivers, the cut flow and the dialogs read and change the
/// public members directly; the brand's preference file stores them. Models of
/// the catalogue are built from rows (CQN_VeskCutterSettingsRow); this class
/// is the plain base with the defaults every model starts from.

#include "cutters/BladePreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/CutterTypes.h"
#include "foundation/text/WideString.h"
#include "transports/Device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQN_VeskCutter;
class CQN_VeskPresetFolder;
class CQN_VeskRegMarksBase;
class CQN_PrefsManager;
class CQN_VeskModelSnapshot;
class CQN_XmlWriter;
class CQN_XmlNode;

/// Units of the conversion operations.
enum class LengthUnit : std::int32_t { Inch = 0, Mm = 1, Steps = 2 };

/// The texts a choice list shows, in order.
using ChoiceTexts = std::vector<CQN_WideString>;

class CQN_VeskCutterSettings
{
public:
    /// A snapshot that brackets edits which may be cancelled: it keeps what
    /// CQN_VeskModelSnapshot keeps, so that restoring undoes the edits.
    class SAVE_STATE
    {
    public:
        SAVE_STATE();
        virtual ~SAVE_STATE();
        virtual bool Take(CQN_VeskCutterSettings& settings);
        virtual bool Restore(CQN_VeskCutterSettings& settings);

    private:
        std::unique_ptr<CQN_VeskModelSnapshot> snapshot_;
    };

    /// The brand is borrowed and outlives the model. Runs the base reset with
    /// every group and names the preset files after the key.
    CQN_VeskCutterSettings(CQN_VeskCutter* brand, const CQN_WideString& key);
    virtual ~CQN_VeskCutterSettings();
    CQN_VeskCutterSettings(const CQN_VeskCutterSettings&) = delete;
    CQN_VeskCutterSettings& operator=(const CQN_VeskCutterSettings&) = delete;

    // --- defaults --------------------------------------------------------------

    /// Resets the groups of the mask (ResetGroup bits). The factory laser
    /// offset, `connection_kinds` and `last_kind` are written on every call.
    virtual bool ResetDefaults(std::uint32_t mask);
    virtual void InitCutToolData(CQN_VeskCutterSettingsToolData& data);
    virtual void InitDrawToolData(CQN_VeskCutterSettingsToolData& data);

    // --- model file and registry values ------------------------------------------

    virtual bool WriteModelXml(CQN_XmlWriter& writer);
    virtual bool ReadModelXml(const CQN_XmlNode* element);
    virtual bool WriteSettingsXmlExtra(CQN_XmlWriter&) { return true; }
    virtual bool ReadSettingsXmlExtra(const CQN_XmlNode&) { return true; }
    virtual bool WriteToolXml(CQN_XmlWriter& writer);
    virtual bool WriteRegMarksXml(CQN_XmlWriter& writer);
    virtual bool WriteConnectionXml(CQN_XmlWriter& writer);
    virtual bool ReadSettingsXml(const CQN_XmlNode* element);
    /// Kind 0 reads a `tool` element, 1 a `tool_draw` element.
    virtual bool ReadToolXml(const CQN_XmlNode& element, int kind);
    virtual bool ReadRegMarksXml(const CQN_XmlNode& element);
    /// Reads the values of a `regmarks` element into the given set.
    void ReadMarkSetXml(const CQN_XmlNode& element, CQN_VeskRegMarksBase* marks);
    virtual bool ReadConnectionXml(const CQN_XmlNode* element);
    bool ReadDevPortXml(CQN_DevicePort& port, const CQN_XmlNode* element);
    /// Extra content of the user list's cutter element; nothing in the base.
    virtual bool WriteCutterXmlExtra(CQN_XmlWriter&) { return true; }

    virtual bool WriteRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix);
    virtual bool WriteRegistryExtra(CQN_PrefsManager&, const CQN_WideString&) { return true; }
    virtual bool ReadRegistryValues(CQN_PrefsManager&, const CQN_WideString&) { return true; }

    // --- identity and family -------------------------------------------------------

    /// Formats both preset file names with the text; the key stays.
    void RenamePresetFiles(const CQN_WideString& text);
    /// For a model whose preset files another brand's model of the same name
    /// keeps: names its files after the text and, until files of that name
    /// exist, reads the ones it shared, so the presets a user kept there stay.
    /// It writes only its own.
    void TakeOwnPresetFiles(const CQN_WideString& text);
    /// For the model that keeps preset files other brands' models shared:
    /// the texts their own files are named after. Before it first changes a
    /// shared file, each of them that has no file of its own yet gets a copy
    /// of the shared one as it stands (an empty one where there is none), so
    /// presets added here later never reach them.
    void KeepSharedPresetFiles(std::vector<CQN_WideString> texts);
    /// Stores the key and names both preset files after it.
    void SetPresetFileNames(const CQN_WideString& key);
    [[nodiscard]] const CQN_WideString& GetKey() const { return key_; }
    [[nodiscard]] const CQN_WideString& GetBladePresetFileName() const { return bladeFileName_; }
    [[nodiscard]] const CQN_WideString& GetMaterialPresetFileName() const { return materialFileName_; }
    /// The name the class of this model has in the catalogue.
    [[nodiscard]] virtual const char* ClassName() const { return "CQN_VeskCutterSettings"; }
    virtual FamilyCode GetFamilyCode() const { return FamilyCode::None; }
    virtual bool MatchesDeviceName(const CQN_WideString&) const { return true; }
    virtual MarkReading GetRegMarkKind() const { return MarkReading::None; }
    virtual CQN_VeskRegMarksBase* GetRegMarks() { return nullptr; }
    /// The mark set this model's element of the preference file carries: its
    /// own, or the one it keeps for its brand (which then answers it).
    virtual CQN_VeskRegMarksBase* GetStoredRegMarks() { return GetRegMarks(); }
    /// On a model whose layout chooses between two mark sets, the set it does
    /// not choose now; the preference file keeps it beside the chosen one.
    virtual CQN_VeskRegMarksBase* GetOtherRegMarks() { return nullptr; }
    virtual bool IsSpecialModel() const { return false; }
    [[nodiscard]] virtual const CQN_WideString& GetDisplayName() const { return displayName; }
    [[nodiscard]] CQN_VeskCutter* GetBrand() const { return brand_; }

    // --- units -----------------------------------------------------------------

    [[nodiscard]] virtual double UnitsToStepsX(double value, LengthUnit unit) const;
    [[nodiscard]] virtual double UnitsToStepsY(double value, LengthUnit unit) const;
    [[nodiscard]] virtual double StepsToUnitsX(double value, LengthUnit unit) const;
    [[nodiscard]] virtual double StepsToUnitsY(double value, LengthUnit unit) const;
    /// The speed the machine is sent for a chosen speed.
    [[nodiscard]] virtual int ConvertSpeed(int speed) const { return speed; }
    /// The force the machine is sent for a chosen force.
    [[nodiscard]] virtual int ConvertForce(int force) const { return force; }
    [[nodiscard]] virtual double GetBladeOffsetMm(const CQN_VeskCutterSettingsToolData& data) const;
    [[nodiscard]] virtual double BladeOffsetCodeToMm(int) const { return 0.0; }
    virtual void SetBladeOffsetMm(double mm, CQN_VeskCutterSettingsToolData& data) const;
    [[nodiscard]] virtual double GetOvercutMm(const CQN_VeskCutterSettingsToolData& data) const;
    [[nodiscard]] virtual double OvercutCodeToMm(int) const { return 0.0; }
    virtual void SetOvercutMm(double mm, CQN_VeskCutterSettingsToolData& data) const;
    [[nodiscard]] virtual int GetOvercutSteps(const CQN_VeskCutterSettingsToolData& data) const;
    [[nodiscard]] virtual bool HasOvercut(const CQN_VeskCutterSettingsToolData& data) const;
    void GetOriginOffset(double& x, double& y, LengthUnit unit) const;
    /// Rounds half away from zero into `box` and `boy`.
    bool SetOriginOffset(double x, double y, LengthUnit unit);
    /// Stores `p2c_regmark` and gives the mark set the same layout.
    void SetRegMarkLayout(int layout);
    [[nodiscard]] virtual CQN_WideString FormatQuality(const CQN_VeskCutterSettingsToolData& data) const;
    [[nodiscard]] virtual CQN_WideString FormatQualityValue(int value) const;
    void SetResolution(int stepsPerInch);

    // --- ports -------------------------------------------------------------------

    /// The record of `last_kind`; usb for file, saga arms server and any other.
    CQN_DevicePort& GetCurrentPort();
    /// Whether a Bluetooth LE device that offers these services (UUID texts)
    /// is one of this model's machines: it offers the model's first or
    /// second service. A model without Bluetooth LE services knows none.
    [[nodiscard]] bool RecognisesBluetoothLeDevice(const std::vector<CQN_WideString>& services) const;
    /// The record of a kind: the usb record for kinds without one of their own.
    CQN_DevicePort& PortFor(ConnKind kind);
    CQN_DevicePort& SecondUsbPort() { return ports_[1]; }
    CQN_DevicePort& FilePort() { return ports_[10]; }
    CQN_DevicePort& SagaPort() { return ports_[11]; }
    /// Copies the device's port into the current record, or clears it.
    CQN_DevicePort& SetPort(const CQN_DevicePort* devicePort);

    // --- tool holders and presets -------------------------------------------------------

    virtual bool SetCurrentToolHolder(int index);
    [[nodiscard]] int GetCurrentToolHolder() const { return current_tool_holder; }
    virtual CQN_VeskCutterSettingsToolData* GetCutToolData(int holder);
    virtual CQN_VeskCutterSettingsToolData* GetDrawToolData(int holder);
    CQN_VeskCutterSettingsToolDataManager& ToolData() { return toolData_; }
    virtual CQN_VeskBladePresetManager* GetHolderBladePresetManager(int holder);
    virtual CQN_VeskBladePresetManager* GetBladePresetManager() { return bladeInUse_; }
    CQN_VeskBladePreset* GetCurrentBladePreset(int* index);
    virtual CQN_VeskCutMaterialPresetManager* GetMaterialPresetManager() { return materialInUse_; }
    virtual CQN_VeskCutMaterialPresetManager* GetHolderMaterialPresetManager(int holder);
    CQN_VeskBladePresetManager& OwnBladePresets() { return bladePresets_; }
    CQN_VeskCutMaterialPresetManager& OwnMaterialPresets() { return materialPresets_; }

    virtual void ResetBladePresets();
    virtual void AddDefaultBladePresets(CQN_VeskBladePresetManager& manager);
    bool LoadBladePresets(const std::string& folder);
    bool LoadBladePresets(const CQN_VeskPresetFolder& folder);
    [[nodiscard]] bool SaveBladePresets(const std::string& folder);
    virtual void BuildMaterialPresets();
    virtual void ResetMaterialPresets(CQN_VeskCutMaterialPresetManager& manager);
    virtual void AddDefaultMaterialPresets(CQN_VeskCutMaterialPresetManager& manager);
    virtual void ApplyDefaultMaterialValues(int cutSpeed, int cutPressure, int penSpeed, int penPressure,
                                            int secondPressure);
    bool LoadMaterialPresets(const std::string& folder);
    bool LoadMaterialPresets(const CQN_VeskPresetFolder& folder);
    [[nodiscard]] bool SaveMaterialPresets(const std::string& folder);

    /// A user blade or material preset is about to be deleted: tool records
    /// that point at it move to the custom preset of its type.
    void ForgetBladePreset(const CQN_VeskBladePreset* preset);
    void ForgetMaterialPreset(const CQN_VeskCutMaterialPreset* preset);

    // --- choice lists -------------------------------------------------------------------

    virtual ChoiceTexts FillCommandLanguages() { return {}; }
    /// The entry to select for the current value, or -1.
    virtual int SelectCommandLanguage() { return -1; }
    virtual void ReadCommandLanguage(int) {}
    virtual ChoiceTexts FillStepSizes() { return {}; }
    virtual int SelectStepSize() { return -1; }
    virtual void ReadStepSize(int) {}
    /// Cut-style codes the model offers: none, cut, draw, score, and the two
    /// print-and-cut styles.
    virtual std::vector<int> GetCutStyles() const { return {9, 0, 1, 2, 3, 4}; }
    virtual ChoiceTexts FillMaterialPresetNames();
    virtual ChoiceTexts FillBladePresetNames();
    virtual ChoiceTexts FillBladeOffsetChoices() { return {}; }
    virtual ChoiceTexts FillQualityChoices() { return {}; }
    virtual ChoiceTexts FillOvercutChoices() { return {}; }
    virtual ChoiceTexts FillToolNumbers();
    virtual ChoiceTexts FillToolHolderNames() { return {}; }
    virtual ChoiceTexts FillStartDepthValues() { return {}; }
    virtual ChoiceTexts FillEndDepthValues() { return {}; }
    virtual ChoiceTexts FillLiftSpeedValues() { return {}; }
    virtual ChoiceTexts FillPlungeSpeedValues() { return {}; }
    virtual ChoiceTexts FillCutSpeedValues() { return {}; }
    virtual ChoiceTexts FillUpSpeedValues() { return {}; }

    // --- snapshots and driver commands ---------------------------------------------------

    virtual std::unique_ptr<SAVE_STATE> NewSaveState() { return std::make_unique<SAVE_STATE>(); }
    bool SaveState();
    void RestoreState();
    void DiscardSaveState() { savedState_.reset(); }
    [[nodiscard]] bool HasSaveState() const { return savedState_ != nullptr; }
    virtual std::string GetQualityCommand(const CQN_VeskCutterSettingsToolData&) const { return {}; }
    virtual std::string GetBladeOffsetCommand(const CQN_VeskCutterSettingsToolData&) const { return {}; }
    virtual std::string GetExtraCommand(const CQN_VeskCutterSettingsToolData&) const { return {}; }
    /// Curve resolution for the driver: 50 low, 40 normal, else 20.
    [[nodiscard]] int GetCurveResolutionValue() const;
    /// Milliseconds: 1000 slow, 200 fast, else 500.
    [[nodiscard]] int GetCommTimeout() const;
    /// Milliseconds: 60 slow, 30 medium, else 20.
    [[nodiscard]] int GetCommDelay() const;

    // --- the record ----------------------------------------------------------------------
    // Lengths are device steps unless named otherwise; steps per inch are uix, uiy.

    ModelFlags model_flags;
    std::int32_t model_flags2 = 0;
    std::uint32_t model_bits = 0;
    bool optionByteA = false;
    std::int32_t cutmode = static_cast<std::int32_t>(CutMode::Wysiwyg);
    std::uint32_t runtimeWordA = 0;
    std::uint32_t runtimeWordB = 0;
    std::int32_t cmd_lang = static_cast<std::int32_t>(CommandLanguage::Custom);
    std::int32_t aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
    double aftercut_adv = 1.0;
    std::int32_t laser_default_x = 0;
    std::int32_t laser_default_y = 0;
    std::int32_t lx = 0;
    std::int32_t ly = 0;
    std::int32_t cbw = 28;
    std::int32_t cma = 33;
    std::int32_t box = 0;
    std::int32_t boy = 0;
    /// Offset of tool holder 1 (steps): only the points that holder cuts move by it.
    std::int32_t rtox = 0;
    std::int32_t rtoy = 0;
    /// The two origin shifts (steps), added to every cut point; zero until a
    /// driver stores a head position in them.
    std::int32_t originShiftX = 0;
    std::int32_t originShiftY = 0;
    std::int32_t tlsh = 300;
    std::uint32_t runtimeWordC = 0;
    bool use_softsp = false;
    std::uint32_t uid = 1016;
    std::int32_t uix = 1016;
    std::int32_t uiy = 1016;
    ConnBits connection_kinds{ConnBit::Usb};
    std::int32_t p2c_regmark = 1;
    std::int32_t score_pr = 5;
    std::int32_t preview_speed = 5;
    std::int32_t move_spv = 5;
    bool use_move_sp = false;
    std::int32_t jogA = 2;
    std::int32_t jogB = 10;
    std::int32_t jog_n = 50;
    std::int32_t jog_f = 300;
    std::int32_t jogC = 1016;
    std::int32_t jogD = 8;
    std::int32_t tool_holder_count = 1;
    std::int32_t tool_number_count = 0;
    std::int32_t default_blade_offset = 12;
    std::int32_t default_overcut = 40;
    std::int32_t default_cut_speed = 20;
    std::int32_t default_cut_pressure = 10;
    std::int32_t default_second_pressure = 5;
    std::int32_t default_pen_speed = 10;
    std::int32_t default_pen_pressure = 8;
    std::int32_t pages = 1;
    bool show_blade_values = true;
    bool origin_by_laser = false;
    std::int32_t crv_res = static_cast<std::int32_t>(CurveResolution::Normal);
    std::int32_t comm_sp = static_cast<std::int32_t>(CommSpeed::Fast);
    FeaturesA feature_flags_a;
    FeaturesB feature_flags_b;
    bool cut_sel = false;
    bool cut_mh = false;
    bool cut_mv = false;
    bool use_simple_sp = false;
    bool model_option_a = false;
    bool optionByteB = true;
    std::int32_t mark_read_flags = 0;
    /// Above 1 the automatic print-and-cut dialog connects and starts the
    /// scan as it opens, without waiting on its intro page.
    std::int32_t auto_start = 1;
    bool list_user_blade_presets = true;
    bool model_option_b = false;
    bool use_carrier = true;
    bool p2c_dialog_option = false;
    bool jobs_per_holder = false;
    /// All cut objects of a holder go into one job, whatever material or
    /// colour job they came from (set by the brand for its models).
    bool single_cut_job = false;
    bool has_up_speed = false;
    bool allow_negative = false;
    bool has_second_pressure = false;
    bool advance_rewind_allowed = false;
    bool relative_moves = false;
    CQN_WideString displayName;
    std::int32_t last_kind = static_cast<std::int32_t>(ConnKind::Usb);
    /// The local-network pass code: the application's local-network server
    /// password, copied in before a connection test and when a local-network
    /// port is stored. Held in memory only, never written to a file.
    CQN_WideString local_passcode;
    CQN_CommSettings comm;
    std::int32_t current_tool_holder = 0;
    bool axis_flag = false;
    // Values of the cut settings panes.
    bool preset_single_job = true; ///< one job may cut several material presets
    std::int32_t ecraft_firmware = 0;   ///< 0 "1.x", 1 "2.x"
    std::int32_t ecraft_cut_mode = 0;   ///< 0 normal, 1 cut all, 2 draw all
    std::int32_t ecraft_paper_mode = 0; ///< 0 tray, 1 front or roll
    std::int32_t rotary_mode = 0;       ///< 0 normal, 1 orbit, 2 cylinder
    double rotary_diameter = 1.0;       ///< inches
    bool rotary_motor = false;

protected:
    /// The base group reset of the ports: the records of usb, serial,
    /// parallel, printer, bluetooth, bluetooth LE, local network, airprint and
    /// tcp are emptied and given their kind.
    void ResetPortRecord(ConnKind kind);
    /// Base values of the connection group.
    void ResetConnection();

    /// The managers `Get...PresetManager` return; the holder operations of
    /// two-holder models switch them.
    CQN_VeskBladePresetManager* bladeInUse_;
    CQN_VeskCutMaterialPresetManager* materialInUse_;

private:
    CQN_VeskCutter* brand_;
    CQN_WideString key_;
    std::unique_ptr<SAVE_STATE> savedState_;
    /// usb, second usb, serial, parallel, printer, bluetooth, bluetooth LE,
    /// local network, airprint, tcp, file, saga arms server.
    std::array<CQN_DevicePort, 12> ports_;
    CQN_VeskCutterSettingsToolDataManager toolData_;
    CQN_VeskBladePresetManager bladePresets_;
    CQN_WideString bladeFileName_;
    CQN_WideString materialFileName_;
    /// The files read while the model has none of its own name; empty for none.
    CQN_WideString formerBladeFileName_;
    CQN_WideString formerMaterialFileName_;
    /// The texts of the other brands' files, for the keeper of shared files.
    std::vector<CQN_WideString> sharerTexts_;
    CQN_VeskCutMaterialPresetManager materialPresets_;
};

/// The intermediate base of the HPGL-family models: a classification only.
class CQN_VeskCutterSettings_Hpgl : public CQN_VeskCutterSettings
{
public:
    using CQN_VeskCutterSettings::CQN_VeskCutterSettings;
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskCutterSettings_Hpgl"; }
};
