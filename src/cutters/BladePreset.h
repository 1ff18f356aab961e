#pragma once
/// Blade presets: a named pair of blade offset and overcut for cutting or
/// drawing, so that the user picks a blade setting by name. Each cutter model
/// owns one CQN_VeskBladePresetManager with the model's machine presets, the
/// user's presets (kept in "Blade_<model key>.xml") and two custom presets; a
/// model with a second tool holder also owns a CQN_VeskBladePresetManagerRef
/// that lists the same presets but keeps its own current preset.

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

/// Which values a blade preset carries, and its kind bits.
enum class BladeFlag : std::uint32_t {
    Offset = 0x1,       ///< `bo`, in device steps
    Overcut = 0x2,      ///< `ov`, in device steps
    OffsetCode = 0x4,   ///< `boi`, a code of the model's offset list
    OvercutCode = 0x8,  ///< `ovi`, a code of the model's overcut list
    Property = 0x40,    ///< a further property a matching preset must share
    Kind1 = 0x80,       ///< three mutually exclusive kind bits
    Kind2 = 0x100,
    Kind3 = 0x200,
};
constexpr std::uint32_t kBladeSteps = 0x3;  ///< offset and overcut in steps
constexpr std::uint32_t kBladeCodes = 0xC;  ///< offset and overcut as codes
constexpr std::uint32_t kBladeKindBits = 0x380;

/// One blade preset. A value; the managers own theirs through unique_ptr.
/// The stored values both preset kinds keep under their prefix: the name
/// (its first 256 characters) and the type word ("cut" or "draw"). A value
/// that is missing leaves the field as it was.
void LoadPresetName(CQN_PrefsManager& prefs, const std::string& prefix, CQN_WideString& name);
void LoadPresetType(CQN_PrefsManager& prefs, const std::string& prefix, PresetType& type);

class CQN_VeskBladePreset
{
public:
    CQN_VeskBladePreset() = default;
    /// Offset goes to `boi` when flags has OffsetCode, else to `bo`; the
    /// overcut likewise to `ovi` or `ov`. Built-in is 1.
    CQN_VeskBladePreset(const CQN_WideString& name, int offset, int overcut, std::uint32_t flags, PresetType type);

    [[nodiscard]] bool Has(BladeFlag f) const { return (flags & static_cast<std::uint32_t>(f)) != 0; }

    /// Flags, present values, the first kind bit, built-in, name and type.
    void CopyFrom(const CQN_VeskBladePreset& other);
    /// Flags, present values and kind bit only.
    void AssignValues(const CQN_VeskBladePreset& other);
    /// Every present value of this preset and each kind bit it has equal in
    /// the other, and the names equal exactly. The type is not compared.
    [[nodiscard]] bool EqualValues(const CQN_VeskBladePreset& other) const;

    /// Reads a `preset` element; false only without an element.
    bool ReadXml(const CQN_XmlNode* element);
    void WriteXml(CQN_XmlWriter& writer) const;
    void SaveToRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix) const;
    void LoadFromRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix);

    std::uint32_t flags = 0;
    std::uint32_t constructionFlags = 0;
    CQN_WideString name;
    std::int32_t bo = 0;
    std::int32_t boi = 0;
    std::int32_t ov = 0;
    std::int32_t ovi = 0;
    PresetType type = PresetType::Cut;
    bool builtIn = true;
};

/// The blade presets of one cutter model, addressed as one combined list:
/// machine presets 0 .. m-1, the custom cut preset at m, user presets from
/// m + 1 (the custom draw preset has no place of its own). Owned by the model.
class CQN_VeskBladePresetManager
{
public:
    CQN_VeskBladePresetManager();
    virtual ~CQN_VeskBladePresetManager();
    CQN_VeskBladePresetManager(const CQN_VeskBladePresetManager&) = delete;
    CQN_VeskBladePresetManager& operator=(const CQN_VeskBladePresetManager&) = delete;

    /// The manager whose lists this one uses: itself, or a reference's source.
    virtual CQN_VeskBladePresetManager& GetSource() { return *this; }
    [[nodiscard]] const CQN_VeskBladePresetManager& GetSource() const
    {
        return const_cast<CQN_VeskBladePresetManager*>(this)->GetSource();
    }

    void SetFlags(std::uint32_t flags);
    [[nodiscard]] std::uint32_t GetFlags() const { return flags_; }

    /// Adds the user presets of a file to the lists; false for a missing or
    /// unreadable file or one without a `blade_presets` element.
    virtual bool ReadFile(const std::string& path, bool clearFirst);
    /// Writes the user presets; without force only when changed. False when
    /// the file cannot be written, and the old file stays whole.
    [[nodiscard]] virtual bool WriteFile(const std::string& path, bool force);
    /// Deletes every machine and user preset of this manager's own lists; the
    /// custom cut preset becomes current and the defaults are forgotten.
    void Clear();
    [[nodiscard]] bool IsChanged() const { return changed_; }
    void SetChanged(bool value) { changed_ = value; }

    bool AddMachinePreset(std::unique_ptr<CQN_VeskBladePreset> preset, bool makeCurrent);
    /// Keeps the user presets in descending case-insensitive order of name.
    bool AddUserPreset(std::unique_ptr<CQN_VeskBladePreset> preset);
    bool RemoveUserPresetAt(int index);
    bool RemoveUserPreset(const CQN_VeskBladePreset* preset);

    [[nodiscard]] CQN_VeskBladePreset* GetPresetAt(int index);
    [[nodiscard]] CQN_VeskBladePreset* GetMachinePresetAt(int index);
    [[nodiscard]] CQN_VeskBladePreset* GetUserPresetAt(int index);
    [[nodiscard]] int GetMachinePresetCount() const;
    [[nodiscard]] int GetUserPresetCount() const;
    [[nodiscard]] int IndexOf(const CQN_VeskBladePreset* preset) const;

    /// The machine presets, then the user presets, of the probe's values;
    /// among them one with the probe's name (exactly) first.
    CQN_VeskBladePreset* FindMatch(const CQN_VeskBladePreset* probe, int* index);
    CQN_VeskBladePreset* FindMachineMatch(const CQN_VeskBladePreset* probe, int* index);
    CQN_VeskBladePreset* FindUserMatch(const CQN_VeskBladePreset* probe, int* index);
    /// With flag 0x10000 the fallback is given only when its name equals the
    /// probe's exactly.
    CQN_VeskBladePreset* FindMatchOrCustom(const CQN_VeskBladePreset* probe, std::uint32_t flags, int* index);
    [[nodiscard]] int IndexOfDefaultCut() const { return IndexOf(defaultCut_); }
    [[nodiscard]] int IndexOfDefaultDraw() const { return IndexOf(defaultDraw_); }

    /// The current preset and its combined index; null when it is in none of
    /// the three places (the custom draw preset, for example).
    CQN_VeskBladePreset* GetCurrentPreset(int* index);
    /// The current preset whatever it is; never null.
    [[nodiscard]] CQN_VeskBladePreset* Current() const { return current_; }
    void SetCurrentPreset(CQN_VeskBladePreset* preset);
    /// Takes the current and default presets of another view of the same
    /// lists; its custom presets become this one's own.
    void TakeSelectionFrom(const CQN_VeskBladePresetManager& other);
    CQN_VeskBladePreset* SelectPresetByIndex(int index);
    /// Exact name among the machine presets, then the two custom presets.
    CQN_VeskBladePreset* FindByName(const CQN_WideString& name, int* index);
    /// Name ignoring case among the user presets.
    CQN_VeskBladePreset* FindUserByName(const CQN_WideString& name, int* index);

    [[nodiscard]] CQN_VeskBladePreset& CustomCut() { return customCut_; }
    [[nodiscard]] CQN_VeskBladePreset& CustomDraw() { return customDraw_; }
    [[nodiscard]] CQN_VeskBladePreset* DefaultCut() const { return defaultCut_; }
    [[nodiscard]] CQN_VeskBladePreset* DefaultDraw() const { return defaultDraw_; }
    [[nodiscard]] const CQN_WideString& GetName() const { return name_; }
    void SetName(const CQN_WideString& name) { name_ = name; }

    /// Whether the preset is one of the source's machine or user presets.
    [[nodiscard]] bool IsMachinePreset(const CQN_VeskBladePreset* preset) const;
    [[nodiscard]] bool IsUserPreset(const CQN_VeskBladePreset* preset) const;

    /// Told of every preset of this manager's lists just before it is deleted,
    /// so that the owner's tool records let go of it.
    std::function<void(const CQN_VeskBladePreset*)> onForget;

protected:
    friend class CQN_VeskBladePresetManagerRef;
    /// A user preset of the source is about to be deleted: references that
    /// point at it move to the custom preset of its type.
    void ForgetPreset(const CQN_VeskBladePreset* preset);

    std::vector<class CQN_VeskBladePresetManagerRef*> references_;
    CQN_VeskBladePreset* current_ = nullptr;
    CQN_VeskBladePreset customCut_;
    CQN_VeskBladePreset customDraw_;
    CQN_VeskBladePreset* defaultCut_ = nullptr;
    CQN_VeskBladePreset* defaultDraw_ = nullptr;
    std::uint32_t flags_ = kBladeSteps;
    std::vector<std::unique_ptr<CQN_VeskBladePreset>> machine_;
    std::vector<std::unique_ptr<CQN_VeskBladePreset>> user_;
    CQN_WideString name_;
    bool changed_ = false;
};

/// A second view of a model's blade presets for its second tool holder: the
/// lists are the source's, the current preset, custom presets, defaults and
/// flags its own. Registers with the source, which outlives it.
class CQN_VeskBladePresetManagerRef : public CQN_VeskBladePresetManager
{
public:
    explicit CQN_VeskBladePresetManagerRef(CQN_VeskBladePresetManager& source);
    ~CQN_VeskBladePresetManagerRef() override;

    CQN_VeskBladePresetManager& GetSource() override { return *source_; }
    bool ReadFile(const std::string&, bool) override { return true; }
    [[nodiscard]] bool WriteFile(const std::string&, bool) override { return true; }

private:
    friend class CQN_VeskBladePresetManager;
    CQN_VeskBladePresetManager* source_; ///< null once the source is gone
};
