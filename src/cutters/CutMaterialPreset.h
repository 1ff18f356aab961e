#pragma once
/// Material presets: a named set of cutting values for one material (speed,
/// pressure, the blade preset to use, offsets, passes, depths, head speeds).
/// Each cutter model owns one CQN_VeskCutMaterialPresetManager with its
/// machine presets, the user's presets (kept in "Cut_<model key>.xml") and two
/// custom presets; a model with a second tool holder also owns a
/// CQN_VeskCutMaterialPresetManagerRef that keeps copies of the user's presets
/// and follows every change of its source.

#include "cutters/CutterTypes.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQN_PrefsManager;
class CQN_XmlWriter;
class CQN_XmlNode;
class CQN_VeskBladePreset;

/// Which optional values a material preset carries (its flag word).
enum class MaterialFlag : std::uint32_t {
    Speed = 0x1,
    Pressure = 0x2,
    Holder = 0x4,        ///< `h`: the name of the blade preset to use
    Offset = 0x8,        ///< `bo`
    OffsetCode = 0x10,   ///< `boi`
    Overcut = 0x20,      ///< `ov`
    OvercutCode = 0x40,  ///< `ovi`
    Passes = 0x80,       ///< `mc`
    Quality = 0x100,     ///< `qi`
    Abt = 0x200,         ///< `abt`
    StartDepth = 0x400,  ///< `szd`
    EndDepth = 0x800,    ///< `ezd`
    UpSpeed = 0x1000,    ///< `msp`: the speed of moves and the tool's up speed
    PlungeSpeed = 0x2000,///< `plsp`
    LiftSpeed = 0x4000,  ///< `lfsp`
    Crs = 0x8000,        ///< `crs`
    BladeDepth = 0x10000,///< `bd`
    SecondPressure = 0x20000, ///< `prssc`
};
constexpr std::uint32_t Bit(MaterialFlag f) { return static_cast<std::uint32_t>(f); }
/// Match flags of the find operations.
constexpr std::uint32_t kMatchNeedsValues = 0x2;
constexpr std::uint32_t kMatchName = 0x10000;

/// One material preset; a value that managers own through unique_ptr.
class CQN_VeskCutMaterialPreset
{
public:
    /// The empty preset: type cut, values 0 but passes 1, flags 0.
    CQN_VeskCutMaterialPreset() = default;
    /// Second pressure pressure * 0.6 truncated, move, plunge and lift speed
    /// equal to the speed, passes 1, `bd` 1; flags speed, pressure, up speed.
    CQN_VeskCutMaterialPreset(const CQN_WideString& name, int speed, int pressure, PresetType type);

    [[nodiscard]] std::unique_ptr<CQN_VeskCutMaterialPreset> Clone() const
    {
        return std::make_unique<CQN_VeskCutMaterialPreset>(*this);
    }
    [[nodiscard]] bool Has(MaterialFlag f) const { return (flags & Bit(f)) != 0; }
    void Set(MaterialFlag f) { flags |= Bit(f); }

    /// Same type and exactly the same name.
    [[nodiscard]] bool Equals(const CQN_VeskCutMaterialPreset& other) const;
    [[nodiscard]] bool EqualValues(const CQN_VeskCutMaterialPreset& other, bool compareBuiltIn) const;
    [[nodiscard]] bool EqualValuesAnyType(const CQN_VeskCutMaterialPreset& other) const;
    void CopyFrom(const CQN_VeskCutMaterialPreset& other);
    /// Names the blade preset as this preset's holder; null changes nothing.
    void AssignBladePreset(const CQN_VeskBladePreset* blade);

    bool ReadXml(const CQN_XmlNode* element);
    void WriteXml(CQN_XmlWriter& writer) const;
    void SaveToRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix) const;
    void LoadFromRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix);

    CQN_WideString name;
    PresetType type = PresetType::Cut;
    std::int32_t pressure = 0;
    std::int32_t secondPressure = 0;
    std::int32_t speed = 0;
    CQN_WideString holderName;
    bool holderBuiltIn = true;
    std::int32_t bo = 0;
    std::int32_t boi = 0;
    std::int32_t ov = 0;
    std::int32_t ovi = 0;
    std::int32_t passes = 1;
    std::int32_t qi = 0;
    std::int32_t startDepth = 0;
    std::int32_t endDepth = 0;
    std::int32_t upSpeed = 0;
    std::int32_t plungeSpeed = 0;
    std::int32_t liftSpeed = 0;
    std::int32_t bd = 0;
    std::uint32_t flags = 0;
    std::uint32_t flags2 = 0; ///< copied with the preset; read by the preset editor
    bool crs = false;
    bool abt = false;
    bool builtIn = true;
    bool custom = false;
};

/// The material presets of one cutter model, with a type filter. The combined
/// index runs over the shown lists: shown machine presets 0 .. m-1, the custom
/// cut preset at m, the custom draw preset at m + 1, shown user presets from
/// m + 2. Owned by the model.
class CQN_VeskCutMaterialPresetManager
{
public:
    CQN_VeskCutMaterialPresetManager();
    virtual ~CQN_VeskCutMaterialPresetManager();
    CQN_VeskCutMaterialPresetManager(const CQN_VeskCutMaterialPresetManager&) = delete;
    CQN_VeskCutMaterialPresetManager& operator=(const CQN_VeskCutMaterialPresetManager&) = delete;

    virtual CQN_VeskCutMaterialPresetManager& GetSource() { return *this; }
    virtual bool ReadFile(const std::string& path, bool clearFirst);
    [[nodiscard]] virtual bool WriteFile(const std::string& path, bool force);
    void Clear();

    bool AddMachinePreset(std::unique_ptr<CQN_VeskCutMaterialPreset> preset, bool makeCurrent);
    /// Flags: 1 pass a copy on to every dependant, 2 mark the manager changed,
    /// 4 check the name (refuse a custom preset's name, add stars to a taken one).
    bool AddUserPreset(std::unique_ptr<CQN_VeskCutMaterialPreset> preset, std::uint32_t flags);
    /// Index into the shown user presets; flags as AddUserPreset.
    bool RemoveUserPreset(int index, std::uint32_t flags);

    CQN_VeskCutMaterialPreset* GetPresetAt(int index);
    CQN_VeskCutMaterialPreset* GetMachinePresetAt(int index);
    CQN_VeskCutMaterialPreset* GetUserPresetAt(int index);
    [[nodiscard]] int GetIndexOfCustomForCut() const { return ShownMachineCount(); }
    [[nodiscard]] int GetIndexOfCustomForDraw() const { return ShownMachineCount() + 1; }
    [[nodiscard]] int GetFirstUserIndex() const { return ShownMachineCount() + 2; }
    CQN_VeskCutMaterialPreset* GetCustomPresetForCut(int* index = nullptr);
    CQN_VeskCutMaterialPreset* GetCustomPresetForDraw(int* index = nullptr);
    [[nodiscard]] int ShownMachineCount() const { return static_cast<int>(shownMachine_.size()); }
    [[nodiscard]] int ShownUserCount() const { return static_cast<int>(shownUser_.size()); }
    [[nodiscard]] int MachineCount() const { return static_cast<int>(machine_.size()); }
    [[nodiscard]] int UserCount() const { return static_cast<int>(user_.size()); }

    CQN_VeskCutMaterialPreset* FindBySpeedPressureNameType(int speed, int pressure, const CQN_WideString* name,
                                                           PresetType type);
    CQN_VeskCutMaterialPreset* FindBySpeedPressureName(int speed, int pressure, const CQN_WideString* name);
    CQN_VeskCutMaterialPreset* FindMatchOrCustom(const CQN_VeskCutMaterialPreset* probe, std::uint32_t flags,
                                                 int* index);
    CQN_VeskCutMaterialPreset* FindMatch(const CQN_VeskCutMaterialPreset* probe, std::uint32_t flags, int* index);
    CQN_VeskCutMaterialPreset* FindMachineMatch(const CQN_VeskCutMaterialPreset* probe, std::uint32_t flags,
                                                int* index);
    CQN_VeskCutMaterialPreset* FindUserMatch(const CQN_VeskCutMaterialPreset* probe, std::uint32_t flags,
                                             int* index);
    CQN_VeskCutMaterialPreset* FindMachineBySpeedPressureName(int speed, int pressure, const CQN_WideString* name,
                                                              int* index);
    CQN_VeskCutMaterialPreset* FindUserBySpeedPressureName(int speed, int pressure, const CQN_WideString* name,
                                                           int* index);
    /// Mask: 0x1 full machine list, 0x10 the custom presets, 0x2 full user list.
    CQN_VeskCutMaterialPreset* FindByName(const CQN_WideString& name, std::uint32_t mask);
    CQN_VeskCutMaterialPreset* FindMachineOrCustomByName(const CQN_WideString& name, int* index);
    CQN_VeskCutMaterialPreset* FindUserByName(const CQN_WideString& name, int* index);
    CQN_VeskCutMaterialPreset* GetFirstDrawPreset(int* index);
    [[nodiscard]] int IndexOf(const CQN_VeskCutMaterialPreset* preset) const;
    void SetCurrentPreset(CQN_VeskCutMaterialPreset* preset);
    CQN_VeskCutMaterialPreset* SelectPresetByIndex(int index);
    CQN_VeskCutMaterialPreset* GetCurrentPreset(int* index);
    /// The current preset whatever it is; never null.
    [[nodiscard]] CQN_VeskCutMaterialPreset* Current() const { return current_; }

    /// 0 all, 1 only cut presets, 2 only draw presets; passed on to dependants.
    void SetTypeFilter(int mode);
    void ReapplyTypeFilter() { SetTypeFilter(typeFilter_); }
    void RememberDefault(CQN_VeskCutMaterialPreset* preset);
    [[nodiscard]] int GetTypeFilter() const { return typeFilter_; }

    [[nodiscard]] CQN_VeskCutMaterialPreset& CustomCut() { return customCut_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset& CustomDraw() { return customDraw_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset* LastCut() const { return lastCut_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset* LastDraw() const { return lastDraw_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset* InitialCut() const { return initialCut_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset* InitialDraw() const { return initialDraw_; }
    [[nodiscard]] CQN_VeskCutMaterialPreset* LastAdded() const { return lastAdded_; }
    [[nodiscard]] bool IsChanged() const { return changed_; }
    void SetChanged(bool value) { changed_ = value; }
    [[nodiscard]] const CQN_WideString& GetName() const { return name_; }
    [[nodiscard]] bool IsMachinePreset(const CQN_VeskCutMaterialPreset* preset) const;
    /// Which values the manager's presets carry (MaterialFlag bits); the two
    /// custom presets take the same word as their flags.
    void SetFlags(std::uint32_t flags);
    [[nodiscard]] std::uint32_t GetFlags() const { return customFlags_; }

    /// Told of every preset of this manager's lists just before it is deleted,
    /// so that the owner's tool records let go of it.
    std::function<void(const CQN_VeskCutMaterialPreset*)> onForget;

protected:
    friend class CQN_VeskCutMaterialPresetManagerRef;
    /// A preset is about to be deleted: every pointer at it moves to the
    /// custom preset of its type.
    void ForgetPreset(const CQN_VeskCutMaterialPreset* preset);
    [[nodiscard]] bool IsShown(const CQN_VeskCutMaterialPreset* preset) const;
    [[nodiscard]] bool NameTaken(const CQN_WideString& name) const;
    /// Inserts presets as AddUserPreset without flags does, one after the
    /// other, in one pass: the list stays in name order, equal names in the
    /// order they came, the last becomes the last added.
    void InsertUserPresets(std::vector<std::unique_ptr<CQN_VeskCutMaterialPreset>> presets);

    int typeFilter_ = 0;
    CQN_VeskCutMaterialPreset* initialCut_ = nullptr;
    CQN_VeskCutMaterialPreset* initialDraw_ = nullptr;
    CQN_VeskCutMaterialPreset customCut_;
    CQN_VeskCutMaterialPreset customDraw_;
    CQN_VeskCutMaterialPreset* lastDraw_ = nullptr;
    CQN_VeskCutMaterialPreset* lastCut_ = nullptr;
    std::vector<CQN_VeskCutMaterialPreset*> shownMachine_;
    std::vector<CQN_VeskCutMaterialPreset*> shownUser_;
    std::vector<std::unique_ptr<CQN_VeskCutMaterialPreset>> machine_;
    std::vector<std::unique_ptr<CQN_VeskCutMaterialPreset>> user_;
    CQN_WideString name_;
    bool changed_ = false;
    std::vector<CQN_VeskCutMaterialPresetManager*> dependants_;
    CQN_VeskCutMaterialPreset* current_ = nullptr;
    CQN_VeskCutMaterialPreset* lastAdded_ = nullptr;
    std::uint32_t customFlags_ = 0x182AF;
};

/// The second tool holder's material presets: its own lists, kept in step
/// with the source, which outlives it.
class CQN_VeskCutMaterialPresetManagerRef : public CQN_VeskCutMaterialPresetManager
{
public:
    explicit CQN_VeskCutMaterialPresetManagerRef(CQN_VeskCutMaterialPresetManager& source);
    ~CQN_VeskCutMaterialPresetManagerRef() override;

    CQN_VeskCutMaterialPresetManager& GetSource() override { return *source_; }
    bool ReadFile(const std::string&, bool) override { return true; }
    [[nodiscard]] bool WriteFile(const std::string&, bool) override { return true; }

private:
    friend class CQN_VeskCutMaterialPresetManager;
    CQN_VeskCutMaterialPresetManager* source_; ///< null once the source is gone
};
