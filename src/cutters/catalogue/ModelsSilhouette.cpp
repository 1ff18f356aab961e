// Models of the Silhouette cutters: 508 steps per inch, a mark set of their
// own, two tool holders' presets on most, and built-in material and blade
// lists.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

#include <array>

namespace rows {
namespace {

/// The SD and Curio machines offer USB alone.
constexpr ResetRow kResetSilhouette = [] {
    ResetRow r = kResetCameo4;
    r.kinds = ConnBits(CB::Usb);
    return r;
}();

constexpr MarkSetRow kMarksSilhouette[] = {{.kind = MarkSetKind::Silhouette}};

/// M1 (the SD): its pen is of the cut type and not current.
constexpr MaterialRow kMaterialsSilhouette[] = {
    {.name = "Copy Paper", .speed = 10, .pressure = 10, .current = true, .passes = 1},
    {.name = "Construction Paper", .speed = 10, .pressure = 25, .passes = 1},
    {.name = "Cardstock", .speed = 5, .pressure = 30, .passes = 1},
    {.name = "Vellum", .speed = 3, .pressure = 14, .passes = 1},
    {.name = "Vinyl", .speed = 8, .pressure = 9, .passes = 1},
    {.name = "Pen", .speed = 10, .pressure = 10, .type = PresetType::Cut, .holder = MaterialHolder::CustomDraw,
     .passes = 1},
};
/// MC (the Curio): the CAMEO presets without passes.
constexpr auto kMaterialsCurio = [] {
    std::array<MaterialRow, std::size(kMaterialsCameo)> list{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i] = kMaterialsCameo[i];
        list[i].passes = decltype(list[i].passes)(); // a fresh empty value, which constant evaluation can copy
    }
    return list;
}();

constexpr ModelOptions kSilhouetteOptions =
    ModelOption::NoBladeValues | ModelOption::NoUserBladePresets | ModelOption::SecondPressure;

constexpr ModelValues Values(std::uint32_t featuresA, std::uint32_t featuresB, int holders, int tools,
                             bool twoManagers)
{
    ModelValues v{.modelFlags = 0x5,
                  .featuresA = featuresA,
                  .featuresB = featuresB,
                  .holders = holders,
                  .toolNumbers = tools,
                  .bladeOffset = 18,
                  .overcut = 0,
                  .cutSpeed = 8,
                  .cutPressure = 10,
                  .penSpeed = 8,
                  .penPressure = 10,
                  .options = kSilhouetteOptions};
    if (twoManagers)
        v.options |= ModelOption::SecondHolderPresets;
    return v;
}

/// A model with the second holder's presets and the CAMEO lists.
constexpr ModelRow TwoManagers(const char* className, const char* key, ModelValues values, ResetRow reset)
{
    return {.className = className,
            .parent = &CQN_VeskCutterSettingsBase,
            .key = key,
            .hpgl = false,
            .values = values,
            .reset = reset,
            .markSets = kMarksSilhouette,
            .marks = MarkReading::BySensor,
            .family = FamilyCode::None,
            .materials = kMaterialsCameo,
            .materialBuild = MaterialBuild::BothHolders,
            .blades = kBladesCameo,
            .holderNames = kHoldersRedBlue};
}

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_Silhouette{
    .className = "CQN_VeskCutterSettings_Silhouette",
    .parent = &CQN_VeskCutterSettingsBase,
    .key = "Silhouette",
    .hpgl = false,
    .values = Values(0x161a297b, 0x1240, 1, 0, false),
    .reset = kResetSilhouette,
    .markSets = kMarksSilhouette,
    .marks = MarkReading::BySensor,
    .family = FamilyCode::None,
    .materials = kMaterialsSilhouette,
};
constexpr ModelRow CQN_VeskCutterSettings_SilhouetteCameo3 =
    TwoManagers("CQN_VeskCutterSettings_SilhouetteCameo3", "Silhouette CAMEO 3",
                Values(0x561a297b, 0x1340, 2, 10, true), kResetCameo4);
constexpr ModelRow CQN_VeskCutterSettings_SilhouetteCameo4 = [] {
    ModelRow r = TwoManagers("CQN_VeskCutterSettings_SilhouetteCameo4", nullptr,
                             Values(0x561e297b, 0x1340, 2, 10, true), kResetCameo4);
    r.values.cutToolBladeDepth = 4;
    return r;
}();
/// The Curio sets up the base blade presets for both holders, listed once in
/// the list they share.
constexpr ModelRow CQN_VeskCutterSettings_SilhouetteCurio = [] {
    ModelRow r = TwoManagers("CQN_VeskCutterSettings_SilhouetteCurio", "Silhouette Curio",
                             Values(0x561a297b, 0x1240, 2, 0, true), kResetSilhouette);
    r.materials = kMaterialsCurio;
    r.blades = {};
    r.bladesBothHolders = true;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_SilhouettePortrait2 =
    TwoManagers("CQN_VeskCutterSettings_SilhouettePortrait2", "Silhouette Portrait 2",
                Values(0x561a297b, 0x1240, 1, 0, true), kResetCameo4);
constexpr ModelRow CQN_VeskCutterSettings_SilhouettePortrait3 =
    TwoManagers("CQN_VeskCutterSettings_SilhouettePortrait3", "Silhouette Portrait 3",
                Values(0x560a297b, 0x1240, 1, 0, true), kResetCameo4);

} // namespace rows
