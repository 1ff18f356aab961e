// The catalogue build: which brand classes an installation offers, in the
// order they are constructed, and the table of every brand row.
#include "cutters/CutterList.h"
#include "cutters/CutterRow.h"
#include "cutters/catalogue/Brands.h"
#include "cutters/TextOrder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

/// Every brand row; a brand joins the catalogue once its row is here.
constexpr const BrandRow* kBrandRows[] = {
    &rows::CQN_VeskCutter_AmCoZa,    &rows::CQN_VeskCutter_AnaGraph,  &rows::CQN_VeskCutter_Apd,
    &rows::CQN_VeskCutter_ArtSign,   &rows::CQN_VeskCutter_Asc365,    &rows::CQN_VeskCutter_BlackCat,
    &rows::CQN_VeskCutter_Blacksail, &rows::CQN_VeskCutter_Bridge,    &rows::CQN_VeskCutter_Calortrans,
    &rows::CQN_VeskCutter_Copam,     &rows::CQN_VeskCutter_Cotek,     &rows::CQN_VeskCutter_Craftwell,
    &rows::CQN_VeskCutter_CutOk,     &rows::CQN_VeskCutter_2Stamp,    &rows::CQN_VeskCutter_Bdf,
    &rows::CQN_VeskCutter_BossKut,   &rows::CQN_VeskCutter_Cuyi,      &rows::CQN_VeskCutter_Bascocut,
    &rows::CQN_VeskCutter_Arthur,
    &rows::CQN_VeskCutter_CrocCut,
    &rows::CQN_VeskCutter_Dgi,
    &rows::CQN_VeskCutter_Dika,
    &rows::CQN_VeskCutter_Dragon,
    &rows::CQN_VeskCutter_EastSign,
    &rows::CQN_VeskCutter_Parvel,
    &rows::CQN_VeskCutter_FlyCut,
    &rows::CQN_VeskCutter_Ystrom,
    &rows::CQN_VeskCutter_YstromPemmick,
    &rows::CQN_VeskCutter_Galaxy,
    &rows::CQN_VeskCutter_Dorsk,
    &rows::CQN_VeskCutter_DorskOrbel,
    &rows::CQN_VeskCutter_DorskDovrinII,
    &rows::CQN_VeskCutter_DorskDovrinIICr,
    &rows::CQN_VeskCutter_Gerber,
    &rows::CQN_VeskCutter_GerCutter,
    &rows::CQN_VeskCutter_Goldcut,
    &rows::CQN_VeskCutter_Graphtec,
    &rows::CQN_VeskCutter_Helo,
    &rows::CQN_VeskCutter_HighLight,
    &rows::CQN_VeskCutter_Glenvar,
    &rows::CQN_VeskCutter_HoustonInstrument,
    &rows::CQN_VeskCutter_Ioline,
    &rows::CQN_VeskCutter_Janome,
    &rows::CQN_VeskCutter_Jinka,
    &rows::CQN_VeskCutter_Kasa,
    &rows::CQN_VeskCutter_Katana,
    &rows::CQN_VeskCutter_KingCut,
    &rows::CQN_VeskCutter_Knk,
    &rows::CQN_VeskCutter_KnkForce,
    &rows::CQN_VeskCutter_Liyu,
    &rows::CQN_VeskCutter_Marsh,
    &rows::CQN_VeskCutter_Quellmark,
    &rows::CQN_VeskCutter_MoMo,
    &rows::CQN_VeskCutter_Moritzu,
    &rows::CQN_VeskCutter_Muse,
    &rows::CQN_VeskCutter_Mutoh,
    &rows::CQN_VeskCutter_MyCut,
    &rows::CQN_VeskCutter_MyDigiDi,
    &rows::CQN_VeskCutter_OmniSignPlus,
    &rows::CQN_VeskCutter_Pazzles,
    &rows::CQN_VeskCutter_PazzlesVue,
    &rows::CQN_VeskCutter_PazzlesMighty,
    &rows::CQN_VeskCutter_PCut,
    &rows::CQN_VeskCutter_PixMax,
    &rows::CQN_VeskCutter_PlotterGeneric,
    &rows::CQN_VeskCutter_Polaris,
    &rows::CQN_VeskCutter_PowerCut,
    &rows::CQN_VeskCutter_Rabbit,
    &rows::CQN_VeskCutter_Ramtin,
    &rows::CQN_VeskCutter_Redsail,
    &rows::CQN_VeskCutter_Refine,
    &rows::CQN_VeskCutter_Rheinstern,
    &rows::CQN_VeskCutter_Rohs,
    &rows::CQN_VeskCutter_Roland,
    &rows::CQN_VeskCutter_Saga,
    &rows::CQN_VeskCutter_Secabo,
    &rows::CQN_VeskCutter_Seiki,
    &rows::CQN_VeskCutter_SignKey,
    &rows::CQN_VeskCutter_SignMax,
    &rows::CQN_VeskCutter_Silhouette,
    &rows::CQN_VeskCutter_SilhouetteCameo,
    &rows::CQN_VeskCutter_SilhouettePortrait,
    &rows::CQN_VeskCutter_SilhouetteCameo3,
    &rows::CQN_VeskCutter_SilhouetteCameo4,
    &rows::CQN_VeskCutter_SilhouetteCurio,
    &rows::CQN_VeskCutter_SilhouettePortrait2,
    &rows::CQN_VeskCutter_SilhouettePortrait3,
    &rows::CQN_VeskCutter_SilverBullet,
    &rows::CQN_VeskCutter_StmRobotics,
    &rows::CQN_VeskCutter_SkyCut,
    &rows::CQN_VeskCutter_Ssk,
    &rows::CQN_VeskCutter_Summa,
    &rows::CQN_VeskCutter_Kaspel,
    &rows::CQN_VeskCutter_UKCutter,
    &rows::CQN_VeskCutter_Brondel,
    &rows::CQN_VeskCutter_BrondelGlimtor,
    &rows::CQN_VeskCutter_Vevor,
    &rows::CQN_VeskCutter_VicSign,
    &rows::CQN_VeskCutter_VinylExpress,
    &rows::CQN_VeskCutter_VinylExpressPanther,
    &rows::CQN_VeskCutter_VinylExpressRogue,
    &rows::CQN_VeskCutter_VinylSystems,
    &rows::CQN_VeskCutter_Xyron,
    &rows::CQN_VeskCutter_ArcSign,
    &rows::CQN_VeskCutter_Bren,
    &rows::CQN_VeskCutter_ECut,
    &rows::CQN_VeskCutter_JiaChen,
    &rows::CQN_VeskCutter_Vimmer,
    &rows::CQN_VeskCutter_MagicTransfer,
    &rows::CQN_VeskCutter_Mimaki,
    &rows::CQN_VeskCutter_SilhouetteCameo5,
    &rows::CQN_VeskCutter_SilhouettePortrait4,
    &rows::CQN_VeskCutter_Siser,
    &rows::CQN_VeskCutter_KaspelCraft,
    &rows::CQN_VeskCutter_BrondelHarnel,
    &rows::CQN_VeskCutter_VevorSmart,
    &rows::CQN_VeskCutter_Workhorse,
    &rows::CQN_VeskCutter_YingHe,
    &rows::CQN_VeskCutter_Yow,
};

/// The whole catalogue in construction order.
constexpr std::string_view kConstructionOrder[] = {
    "CQN_VeskCutter_2Stamp", "CQN_VeskCutter_AmCoZa", "CQN_VeskCutter_AnaGraph", "CQN_VeskCutter_Apd",
    "CQN_VeskCutter_Arthur", "CQN_VeskCutter_ArcSign", "CQN_VeskCutter_ArtSign", "CQN_VeskCutter_Asc365",
    "CQN_VeskCutter_Bascocut", "CQN_VeskCutter_Bdf", "CQN_VeskCutter_BlackCat", "CQN_VeskCutter_Blacksail",
    "CQN_VeskCutter_Bren", "CQN_VeskCutter_Bridge", "CQN_VeskCutter_BossKut", "CQN_VeskCutter_Calortrans",
    "CQN_VeskCutter_Copam", "CQN_VeskCutter_Cotek", "CQN_VeskCutter_CrocCut", "CQN_VeskCutter_CutOk",
    "CQN_VeskCutter_Cuyi", "CQN_VeskCutter_Dgi", "CQN_VeskCutter_Dika", "CQN_VeskCutter_Dragon",
    "CQN_VeskCutter_EastSign", "CQN_VeskCutter_ECut", "CQN_VeskCutter_Craftwell", "CQN_VeskCutter_Parvel",
    "CQN_VeskCutter_FlyCut", "CQN_VeskCutter_Ystrom", "CQN_VeskCutter_YstromPemmick", "CQN_VeskCutter_Galaxy",
    "CQN_VeskCutter_Dorsk", "CQN_VeskCutter_DorskOrbel", "CQN_VeskCutter_DorskDovrinII",
    "CQN_VeskCutter_DorskDovrinIICr", "CQN_VeskCutter_Gerber", "CQN_VeskCutter_GerCutter", "CQN_VeskCutter_Goldcut",
    "CQN_VeskCutter_Graphtec", "CQN_VeskCutter_Helo", "CQN_VeskCutter_HighLight", "CQN_VeskCutter_Glenvar",
    "CQN_VeskCutter_HoustonInstrument", "CQN_VeskCutter_Ioline", "CQN_VeskCutter_Janome", "CQN_VeskCutter_JiaChen",
    "CQN_VeskCutter_Jinka", "CQN_VeskCutter_Kasa", "CQN_VeskCutter_Katana", "CQN_VeskCutter_KingCut",
    "CQN_VeskCutter_Knk", "CQN_VeskCutter_KnkForce", "CQN_VeskCutter_Liyu", "CQN_VeskCutter_Vimmer",
    "CQN_VeskCutter_MagicTransfer", "CQN_VeskCutter_Marsh", "CQN_VeskCutter_Quellmark", "CQN_VeskCutter_Mimaki",
    "CQN_VeskCutter_MoMo", "CQN_VeskCutter_Moritzu", "CQN_VeskCutter_Muse", "CQN_VeskCutter_Mutoh",
    "CQN_VeskCutter_MyCut", "CQN_VeskCutter_MyDigiDi", "CQN_VeskCutter_OmniSignPlus", "CQN_VeskCutter_Pazzles",
    "CQN_VeskCutter_PazzlesMighty", "CQN_VeskCutter_PazzlesVue", "CQN_VeskCutter_PCut", "CQN_VeskCutter_PixMax",
    "CQN_VeskCutter_PlotterGeneric", "CQN_VeskCutter_Polaris", "CQN_VeskCutter_PowerCut", "CQN_VeskCutter_Rabbit",
    "CQN_VeskCutter_Ramtin", "CQN_VeskCutter_Redsail", "CQN_VeskCutter_Refine", "CQN_VeskCutter_Rheinstern",
    "CQN_VeskCutter_Rohs", "CQN_VeskCutter_Roland", "CQN_VeskCutter_Saga", "CQN_VeskCutter_Secabo",
    "CQN_VeskCutter_Seiki", "CQN_VeskCutter_SignMax", "CQN_VeskCutter_SignKey", "CQN_VeskCutter_Silhouette",
    "CQN_VeskCutter_SilhouetteCameo", "CQN_VeskCutter_SilhouetteCameo3", "CQN_VeskCutter_SilhouetteCameo4",
    "CQN_VeskCutter_SilhouettePortrait3", "CQN_VeskCutter_SilhouetteCameo5", "CQN_VeskCutter_SilhouettePortrait4",
    "CQN_VeskCutter_SilhouettePortrait", "CQN_VeskCutter_SilhouettePortrait2", "CQN_VeskCutter_SilhouetteCurio",
    "CQN_VeskCutter_SilverBullet", "CQN_VeskCutter_SkyCut", "CQN_VeskCutter_Siser", "CQN_VeskCutter_Ssk",
    "CQN_VeskCutter_StmRobotics", "CQN_VeskCutter_Summa", "CQN_VeskCutter_Kaspel", "CQN_VeskCutter_KaspelCraft",
    "CQN_VeskCutter_UKCutter", "CQN_VeskCutter_Brondel", "CQN_VeskCutter_BrondelHarnel",
    "CQN_VeskCutter_BrondelGlimtor", "CQN_VeskCutter_Vevor", "CQN_VeskCutter_VevorSmart", "CQN_VeskCutter_VicSign",
    "CQN_VeskCutter_VinylExpress", "CQN_VeskCutter_VinylExpressPanther", "CQN_VeskCutter_VinylExpressRogue",
    "CQN_VeskCutter_VinylSystems", "CQN_VeskCutter_Xyron", "CQN_VeskCutter_Workhorse", "CQN_VeskCutter_YingHe",
    "CQN_VeskCutter_Yow",
};
// Fixes the length of the construction list alone, so adding or dropping a class name fails the
// build until this number changes too. It does not compare the names with kBrandRows: a name with
// no matching row still compiles and is skipped at run time.
static_assert(std::size(kConstructionOrder) == 119);

/// The installations that offer a fixed set of brands.
struct Installation
{
    // The number that CatalogueConstructionOrder compares with its argument; the values in the
    // table are distinct, so at most one entry can match.
    int value;
    // Class names in construction order, filled from the front. Unused slots stay empty views, and
    // their count decides how much of the array is handed out, so a gap between names would cut
    // off the last one. Installation 1 fills all four slots; a fifth name needs a larger array.
    std::array<std::string_view, 4> classes;
};
// A value absent from this table means the whole catalogue, while a listed value with no names
// means no brands. So 5 yields an empty list, but 3, which has no entry, yields all 119 names.
constexpr Installation kInstallations[] = {
    {1, {"CQN_VeskCutter_Dorsk", "CQN_VeskCutter_DorskOrbel", "CQN_VeskCutter_DorskDovrinII",
         "CQN_VeskCutter_DorskDovrinIICr"}},
    {2, {"CQN_VeskCutter_Parvel", "CQN_VeskCutter_Redsail"}},
    {4, {"CQN_VeskCutter_Glenvar", "CQN_VeskCutter_PlotterGeneric", "CQN_VeskCutter_PowerCut"}},
    {5, {}},
    {8, {"CQN_VeskCutter_Kaspel", "CQN_VeskCutter_Bascocut"}},
    {9, {"CQN_VeskCutter_Vimmer"}},
};

} // namespace

// Gives the rows in table order, which is not the order of construction: the row of 2Stamp stands
// fourteenth here but its name comes first in kConstructionOrder. The span views static data, so
// callers may keep it.
std::span<const BrandRow* const> AllBrandRows()
{
    return kBrandRows;
}

// Picks the list of class names to build. The result views one of the two constant tables, never a
// local copy, so it stays valid for the whole run.
std::span<const std::string_view> CatalogueConstructionOrder(int installationValue)
{
    // The loop variable has to be a reference: the span returned below points into its array, and
    // a copy would be gone once the function returns.
    for (const Installation& i : kInstallations)
        if (i.value == installationValue) {
            // Counts the filled slots, so the empty ones at the end are not offered as names. For
            // installation 2 the slots are Parvel, Redsail and two empty views, which gives a span
            // of 2.
            const auto used = std::count_if(i.classes.begin(), i.classes.end(), [](auto c) { return !c.empty(); });
            return {i.classes.data(), static_cast<std::size_t>(used)};
        }
    return kConstructionOrder;
}

// Resolves the text in three steps: the entry's own preset text, then the entry's key, then the
// key of its model row. The view borrows the characters of whichever is chosen, so that string
// must outlive the result. The tests are for null, not for length: a non-null text of zero length
// ends the search as well.
std::string_view PresetFilesText(const ModelEntry& entry)
{
    if (entry.presetFiles != nullptr)
        return entry.presetFiles;
    if (entry.key != nullptr)
        return entry.key;
    // Reached when the entry has neither text of its own, and then the entry must point to a row.
    // A row without a key gives an empty view rather than one built from a null pointer, which
    // would be undefined.
    return entry.row->key != nullptr ? entry.row->key : "";
}

// Looks up which brands have a model with the same preset text as this entry. The index is built
// on the first call and kept, so later calls cost one lookup, and the returned span points into it
// and stays valid between calls. An empty result means fewer than two brands use the text.
std::span<const BrandRow* const> SharedPresetFilesBrands(const ModelEntry& entry)
{
    // Over the whole catalogue, whatever the installation offers, so that a
    // model's file names never depend on which brands are installed.
    static const auto sharers = [] {
        std::unordered_map<std::string_view, const BrandRow*> rows;
        // emplace leaves an existing key alone, so the first row of a class name wins, the same
        // choice that PopulateCatalogue makes.
        for (const BrandRow* row : kBrandRows)
            rows.emplace(row->className, row);
        std::unordered_map<std::string_view, std::vector<const BrandRow*>> byText;
        // Walking the construction order, not the row table, puts the brands under each text in
        // that order. SharedPresetFilesKeeper relies on this when it takes the first one.
        for (std::string_view className : kConstructionOrder) {
            const auto found = rows.find(className);
            if (found == rows.end())
                continue;
            for (const ModelEntry& model : found->second->models) {
                std::vector<const BrandRow*>& brands = byText[PresetFilesText(model)];
                // Lists a brand once per text, however many of its models use it. Without this
                // test two models of one brand with the same text would count as two sharers and
                // survive the size check below.
                if (std::find(brands.begin(), brands.end(), found->second) == brands.end())
                    brands.push_back(found->second);
            }
        }
        // Drops texts used by a single brand, so finding an entry in the index already proves that
        // it is shared. This runs before the index is first read; nothing changes it afterwards,
        // which keeps the spans valid.
        std::erase_if(byText, [](const auto& text) { return text.second.size() < 2; });
        return byText;
    }();
    const auto found = sharers.find(PresetFilesText(entry));
    if (found == sharers.end())
        return {};
    return found->second;
}

// Chooses one brand among the sharers: the earliest in construction order. If Goldcut and Jinka
// had a text in common, the answer for a model of either would be Goldcut. Null means the text is
// not shared.
const BrandRow* SharedPresetFilesKeeper(const ModelEntry& entry)
{
    const std::span<const BrandRow* const> brands = SharedPresetFilesBrands(entry);
    return brands.empty() ? nullptr : brands.front();
}

// Builds the brands of one installation in construction order, then places them in the list by one
// of two paths, depending on whether it already holds brands. Both end with the list owning the
// new objects.
void CQN_VeskCutterList::PopulateCatalogue(int installationValue)
{
    // The rows by class name; the first row of a name is the one used.
    std::unordered_map<std::string_view, const BrandRow*> rows;
    rows.reserve(std::size(kBrandRows));
    for (const BrandRow* row : kBrandRows)
        rows.emplace(row->className, row);
    std::vector<std::unique_ptr<CQN_VeskCutter>> made;
    // A class name without a row is passed over silently, so the number of brands made can be
    // smaller than the number of names.
    for (std::string_view className : CatalogueConstructionOrder(installationValue))
        if (const auto found = rows.find(className); found != rows.end())
            made.push_back(MakeBrand(*found->second));
    // The sort below orders only the new brands and appends them, which would be wrong next to
    // existing ones. A list that already has brands therefore takes them one at a time through
    // Adopt.
    if (!brands_.empty()) {
        for (auto& brand : made)
            Adopt(std::move(brand));
        return;
    }
    // Into an empty list, the order that inserting each brand as it is made
    // gives (by name ignoring case, equal names in construction order), with
    // each name read once.
    std::vector<CQN_WideString> names;
    names.reserve(made.size());
    // Sorts positions instead of the brands themselves, so that names and made keep matching
    // indexes while the order changes.
    std::vector<std::size_t> order(made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        names.push_back(made[i]->GetCompanyName());
        order[i] = i;
    }
    // The sort must be stable so that names equal but for case keep construction order. With the
    // names "b", "A", "a" the positions 0, 1, 2 become 1, 2, 0: "A" stays ahead of "a", and "b"
    // goes last.
    std::stable_sort(order.begin(), order.end(),
                     [&names](std::size_t a, std::size_t b) { return CompareNoCase(names[a], names[b]) < 0; });
    brands_.reserve(made.size());
    owned_.reserve(made.size());
    for (const std::size_t i : order) {
        // The raw pointer has to be taken before the move on the next line, which leaves made[i]
        // null. Pushing to both vectors in the same pass keeps the view and the owners in the same
        // order.
        brands_.push_back(made[i].get());
        owned_.push_back(std::move(made[i]));
    }
}
