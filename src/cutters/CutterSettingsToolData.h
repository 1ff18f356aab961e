#pragma once
/// The cut and draw parameters of the tool holders of one cutter model.
/// CQN_VeskCutterSettingsToolData is one holder's record for cutting or for
/// drawing; CQN_VeskCutterSettingsToolDataManager, a member of the model
/// settings, owns the records of every holder and knows each holder's kind.
/// Records borrow their model (for units and presets) and the presets they
/// were last set from.

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskCutterSettings;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutMaterialPresetManager;
class CQN_VeskBladePreset;

/// Kind of a record and of a holder.
enum class ToolKind : std::int32_t { Blade = 0, Pen = 1 };

class CQN_VeskCutterSettingsToolData
{
public:
    CQN_VeskCutterSettingsToolData(CQN_VeskCutterSettings& owner, int holder, ToolKind kind)
        : holderIndex(holder), owner_(&owner), kind_(kind)
    {
    }
    virtual ~CQN_VeskCutterSettingsToolData() = default;

    /// A new record with the same owner and every value of the other.
    [[nodiscard]] static std::unique_ptr<CQN_VeskCutterSettingsToolData> Clone(
        const CQN_VeskCutterSettingsToolData& other);
    void CopyFrom(const CQN_VeskCutterSettingsToolData& other) { *this = other; }

    /// Steps as a preset keeps them, truncated toward zero. A length within a
    /// hair of a whole step is that step: 2.3 mm at 1016 steps per inch is 92
    /// steps, though 2.3 / 25.4 * 1016 is 91.999... in binary floating point.
    [[nodiscard]] static std::int32_t WholeSteps(double steps);

    void SetToolKind(ToolKind kind) { kind_ = kind; }
    [[nodiscard]] ToolKind GetToolKind() const { return kind_; }

    /// Millimetres through the owner's x resolution.
    void SetBladeOffsetMm(double mm);
    [[nodiscard]] double GetBladeOffsetMm() const;
    [[nodiscard]] double BladeOffsetCodeToMm(int code) const;
    void SetOvercutMm(double mm);
    [[nodiscard]] double GetOvercutMm() const;
    [[nodiscard]] double OvercutCodeToMm(int code) const;

    void ApplyBladePreset(const CQN_VeskBladePreset* preset);
    /// Takes every value the preset carries and the blade its holder names; a
    /// user's preset keeps its own offset and overcut over the holder's.
    void ApplyMaterialPreset(const CQN_VeskCutMaterialPreset* preset, int option = 0);
    void WriteToBladePreset(CQN_VeskBladePreset* preset) const;
    /// Writes the values whose flags the preset has, or all with `all`.
    void WriteToMaterialPreset(CQN_VeskCutMaterialPreset* preset, bool all) const;

    [[nodiscard]] CQN_VeskCutMaterialPreset* GetMaterialPreset() const { return materialPreset_; }
    /// Stores the pointer, then applies the preset's values.
    void SetMaterialPreset(CQN_VeskCutMaterialPreset* preset);
    [[nodiscard]] CQN_VeskBladePreset* GetBladePreset() const { return bladePreset_; }
    void SetBladePreset(CQN_VeskBladePreset* preset);
    /// Points at the presets without taking their values.
    void AttachPresets(CQN_VeskCutMaterialPreset* material, CQN_VeskBladePreset* blade)
    {
        materialPreset_ = material;
        bladePreset_ = blade;
    }
    /// Keeps a material preset of the record's own kind, or gives the record
    /// the one the cut settings offer for that kind: a draw record the first
    /// built-in draw preset (else the custom draw preset), a cut record the
    /// custom cut preset. The record takes every value the preset carries,
    /// its blade (by holder name), offsets, passes and blade depth included.
    /// Answers the preset's position in the list, -1 without one.
    int TakeMaterialPresetOfItsKind(CQN_VeskCutMaterialPresetManager& presets);
    /// Forgets a preset that is being deleted, for the custom preset of its type.
    void ForgetMaterialPreset(const CQN_VeskCutMaterialPreset* preset, CQN_VeskCutMaterialPreset* replacement);
    void ForgetBladePreset(const CQN_VeskBladePreset* preset, CQN_VeskBladePreset* replacement);

    CQN_VeskCutMaterialPreset* FindMaterialPresetInManager(int option = 0) const;
    CQN_VeskBladePreset* FindBladePresetInManager(int option = 0) const;

    [[nodiscard]] CQN_VeskCutterSettings& Owner() const { return *owner_; }

    bool force_cd = false;
    bool bp_prompt = false;
    /// On a pen record of the DORSK Orbel: the pen sits at the model's tool
    /// offset, which print-and-cut takes off the marks' origin.
    bool optionByte = false;
    bool blade_flag = false;
    std::int32_t blade_kind = 0;
    double bl_off = 0;
    double bl_ov = 0;
    std::int32_t spc = 0;
    std::int32_t prs = 0;
    std::int32_t prsc = 0;
    std::int32_t qi = 0;
    std::int32_t bl_offi = 0;
    std::int32_t bl_ovi = 0;
    std::int32_t multic = 1;
    std::int32_t bd = 1;
    std::int32_t zdepth0 = 0;
    std::int32_t zdepth1 = 0;
    std::int32_t spu = 0;
    std::int32_t sp_plunge = 0;
    std::int32_t sp_lift = 0;
    std::int32_t holderIndex = 0;
    std::int32_t optionWord = 0;

private:
    CQN_VeskCutterSettings* owner_;
    ToolKind kind_;
    CQN_VeskCutMaterialPreset* materialPreset_ = nullptr;
    CQN_VeskBladePreset* bladePreset_ = nullptr;
};

class CQN_VeskCutterSettingsToolDataManager
{
public:
    explicit CQN_VeskCutterSettingsToolDataManager(CQN_VeskCutterSettings& owner) : owner_(&owner) {}
    virtual ~CQN_VeskCutterSettingsToolDataManager() = default;

    /// Appends one cut and one draw record per holder (never clears: records
    /// of a later call lie beyond the holder count). Holder 1 draws when the
    /// model has two holders or more.
    void BuildToolData();
    /// Out of range gives the first entry, an empty list null.
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetCutEntry(int index) const;
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetDrawEntry(int index) const;
    /// The record of the holder's own kind; null for a holder outside the list.
    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetToolData(int holder) const;
    [[nodiscard]] ToolKind HolderKind(int holder) const;
    /// Makes the holder cut or draw, which decides the record GetToolData
    /// gives and so what a cut sends; a holder outside the list is ignored.
    void SetHolderKind(int holder, ToolKind kind);
    [[nodiscard]] int HolderCount() const { return static_cast<int>(kinds_.size()); }
    [[nodiscard]] bool IsEmpty() const { return cut_.empty(); }

    template <class F>
    void VisitToolData(F&& fn) const
    {
        for (const auto& r : cut_)
            fn(*r);
        for (const auto& r : draw_)
            fn(*r);
    }

private:
    CQN_VeskCutterSettings* owner_;
    std::vector<std::unique_ptr<CQN_VeskCutterSettingsToolData>> cut_;
    std::vector<std::unique_ptr<CQN_VeskCutterSettingsToolData>> draw_;
    std::vector<ToolKind> kinds_;
};
