// The Style section: cut styles kept in step with their entries, shadows
// and the mixed entries.
#include <gtest/gtest.h>

#include "SidebarFixture.h"
#include "document/Document.h"
#include "document/undo/UndoManager.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/PathOpsFixtures.h"
#include "model/TextFixtures.h"
#include "panels/sections/StyleSection.h"
#include "ui/core/DialogDriver.h"

#include <numbers>

using panelfixtures::SidebarFixture;
using Item = CQN_VeskPropertiesSectionUI4Style::Item;

namespace {

struct StyleFixture : SidebarFixture
{
    CQN_VeskPropertiesSectionUI4Style& Section() { return properties->Style(); }
};

CutStyle CutOf(CQN_VeskObject* object)
{
    CutStyle style = CutStyle::Cut;
    object->GetCutStyle(style);
    return style;
}

} // namespace

TEST(SectionStyle, CutStylesMatchTheirEntriesAndAPrintOnlyShapeStaysOffTheCutter)
{
    StyleFixture f;
    // Without a cutter the program offers None, Cut, Draw, Score and the two
    // print-and-cut styles.
    EXPECT_EQ(f.Section().OfferedCutStyles(), (std::vector<int>{9, 0, 1, 2, 3, 4}));
    for (int code : {9, 0, 1, 2, 3, 4})
        EXPECT_EQ(f.Section().CutStyleAt(f.Section().IndexOfCutStyle(code)), code);
    EXPECT_EQ(f.Section().IndexOfCutStyle(8), -1);

    CQN_VeskObject* first = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* second = f.AddSelectedRect(3, 1, 1, 1);
    f.Selection().ReplaceWith(first);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.Choose(static_cast<int>(Item::CutStyle), f.Section().IndexOfCutStyle(4));
    EXPECT_EQ(CutOf(first), CutStyle::PrintCutPrint);
    EXPECT_EQ(CutOf(second), CutStyle::Cut);
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Cut/Draw"}));

    // Both selected: one mixed entry however often the section refreshes, and
    // choosing it changes nothing.
    f.Selection().Add(second);
    for (int round = 0; round < 3; ++round)
        f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::CutStyle)).ToUtf8String(), "---------");
    driver.Choose(static_cast<int>(Item::CutStyle), 6);
    EXPECT_EQ(CutOf(first), CutStyle::PrintCutPrint);
    EXPECT_EQ(CutOf(second), CutStyle::Cut);
    EXPECT_EQ(f.host.UndoNames().size(), 1u);
}

TEST(SectionStyle, ShadowSizeIsTypedAndShownInTheDocumentsUnit)
{
    StyleFixture f;
    CQN_VeskObject* square = f.AddSelectedRect(1, 1, 1, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_FALSE(driver.IsShown(static_cast<int>(Item::ShadowSize)));
    driver.Choose(static_cast<int>(Item::ShadowStyle), 1);
    ObjectStyle style = ObjectStyle::Normal;
    square->GetStyle(style);
    EXPECT_EQ(style, ObjectStyle::Shadow);
    EXPECT_TRUE(driver.IsShown(static_cast<int>(Item::ShadowSize)));

    driver.ClearText(static_cast<int>(Item::ShadowSize));
    driver.Type(static_cast<int>(Item::ShadowSize), "0.1");
    driver.LeaveItem(static_cast<int>(Item::ShadowSize));
    double size = 0;
    square->GetShadowSize(size);
    EXPECT_NEAR(size, 0.1, 1e-9);

    f.host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    f.properties->NotifyUnitsChanged();
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::ShadowSize)).ToUtf8String(), "2.540 mm");
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Style", "Shadow size"}));
}

// The shadow outline a member draws, in square inches.
double ShadowArea(const CQN_VeskObject* object)
{
    const auto& shadow = object->side.Get().shadow_shape;
    return shadow ? EnclosedArea(*shadow) / (96.0 * 96.0) : 0.0;
}

// A shadow chosen for a group is drawn by its members: each takes the style,
// the corners and the size and builds its outline again; the section shows
// the members' values, and undo brings back each member's own outline. A
// 1 inch square with a shadow of s inches encloses 1 + 4s + pi s^2 with
// rounded corners, and (1 + 2s)^2 - 4 (sqrt 2 - 1)^2 s^2 with straight ones,
// each corner squared off at the distance s from the square's corner.
TEST(SectionStyle, AShadowChosenForAGroupReachesItsMembers)
{
    RegisterOffsetBuilder();
    StyleFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    const int style = static_cast<int>(Item::ShadowStyle), size = static_cast<int>(Item::ShadowSize);
    driver.Choose(style, 3); // Shadow (Straight)
    driver.ClearText(size);
    driver.Type(size, "0.5");
    driver.LeaveItem(size);
    const double straight = 4 - (std::numbers::sqrt2 - 1) * (std::numbers::sqrt2 - 1);
    EXPECT_NEAR(ShadowArea(a), straight, 0.01);
    driver.Choose(style, 2); // Shadow (Rounded): new corners, a new outline
    EXPECT_NEAR(ShadowArea(a), 3 + 0.25 * std::numbers::pi, 0.01);
    driver.Choose(style, 3);
    ASSERT_NEAR(ShadowArea(a), straight, 0.01);

    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (CQN_VeskObject* member : {a, b})
        group->AddChild(member->RemoveFromParent());
    CQN_VeskObject* grouped = group.get();
    ASSERT_TRUE(f.Page().AddObject(std::move(group)));
    f.Selection().Clear();
    f.Selection().Add(grouped);
    f.Section().UpdateControls();

    driver.Choose(style, 2); // Shadow (Rounded) for the group
    for (CQN_VeskObject* member : {a, b}) {
        ObjectStyle s = ObjectStyle::Normal;
        member->GetStyle(s);
        EXPECT_EQ(s, ObjectStyle::Shadow);
        EXPECT_EQ(member->shadow_type, ShadowType::Rounded);
    }
    EXPECT_NEAR(ShadowArea(a), 3 + 0.25 * std::numbers::pi, 0.01);
    EXPECT_NEAR(ShadowArea(b), 1.2 + 0.0025 * std::numbers::pi, 0.01);
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(style).ToUtf8String(), "Shadow (Rounded)");
    EXPECT_EQ(driver.Text(size).ToUtf8String(), "?") << "the members' sizes differ";
    driver.LeaveItem(size); // the "?" left as it is applies nothing
    EXPECT_NEAR(ShadowArea(a), 3 + 0.25 * std::numbers::pi, 0.01);

    driver.ClearText(size);
    driver.Type(size, "0.25");
    driver.LeaveItem(size);
    EXPECT_NEAR(ShadowArea(a), 2 + 0.0625 * std::numbers::pi, 0.01);
    EXPECT_NEAR(ShadowArea(b), 2 + 0.0625 * std::numbers::pi, 0.01);
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(size).ToUtf8String(), "0.250 in");

    auto& undo = f.host.GetCurrentDocument()->GetUndoManager();
    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.Undo());
    EXPECT_NEAR(ShadowArea(a), straight, 0.01) << "the member's own straight shadow is back";
    EXPECT_EQ(b->style, ObjectStyle::Normal);
    DerivedBuilders().offset = nullptr;
}

// A text's letters draw its shadow: each takes the style and the corners
// and builds its outline, and undo takes them off every letter again.
TEST(SectionStyle, AShadowChosenForATextReachesItsLettersAndUndoTakesItBack)
{
    RegisterOffsetBuilder();
    StyleFixture f;
    auto made = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*made, "ab", 1, 0.5);
    CQN_VeskObjectGroupText* text = made.get();
    ASSERT_TRUE(f.Page().AddObject(std::move(made)));
    f.Selection().Add(text);
    ASSERT_EQ(text->GlyphCount(), 2);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.Choose(static_cast<int>(Item::ShadowStyle), 3); // Shadow (Straight)
    for (int i = 0; i < text->GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* letter = text->GlyphAt(i);
        EXPECT_EQ(letter->style, ObjectStyle::Shadow);
        EXPECT_EQ(letter->shadow_type, ShadowType::Straight);
        EXPECT_GT(ShadowArea(letter), 0);
    }
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::ShadowStyle)).ToUtf8String(), "Shadow (Straight)");

    ASSERT_TRUE(f.host.GetCurrentDocument()->GetUndoManager().Undo());
    for (int i = 0; i < text->GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* letter = text->GlyphAt(i);
        EXPECT_EQ(letter->style, ObjectStyle::Normal);
        EXPECT_EQ(letter->shadow_type, ShadowType::Rounded);
    }
    DerivedBuilders().offset = nullptr;
}

TEST(SectionStyle, ATypedMiterReachesEveryShadowAsOneStep)
{
    StyleFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.Choose(static_cast<int>(Item::ShadowStyle), 1); // pointed corners show the miter
    ASSERT_TRUE(a->SetShadowValue(2));
    ASSERT_TRUE(b->SetShadowValue(6));
    f.Section().UpdateControls();
    const int miter = static_cast<int>(Item::ShadowValue);
    ASSERT_TRUE(driver.IsShown(miter));
    EXPECT_EQ(driver.Text(miter).ToUtf8String(), "?");

    driver.LeaveItem(miter); // the "?" left as it is applies nothing
    EXPECT_EQ(f.host.UndoNames().size(), 1u);
    driver.ClearText(miter);
    driver.Type(miter, "4");
    driver.LeaveItem(miter);
    for (CQN_VeskObject* object : {a, b}) {
        double value = 0;
        object->GetShadowValue(value);
        EXPECT_NEAR(value, 4, 1e-9);
    }
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Style", "Shadow size"}));
}

TEST(SectionStyle, TheMixedShadowEntryChangesNothing)
{
    StyleFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    a->SetStyle(ObjectStyle::Shadow, true);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(driver.Text(static_cast<int>(Item::ShadowStyle)).ToUtf8String(), "---------");
    // The size row follows the mixed style and hides.
    EXPECT_FALSE(driver.IsShown(static_cast<int>(Item::ShadowSize)));
    driver.Choose(static_cast<int>(Item::ShadowStyle), CQN_VeskPropertiesSectionUI4Style::kShadowMixed);
    ObjectStyle style = ObjectStyle::Normal;
    a->GetStyle(style);
    EXPECT_EQ(style, ObjectStyle::Shadow);
    b->GetStyle(style);
    EXPECT_EQ(style, ObjectStyle::Normal);
    EXPECT_TRUE(f.host.UndoNames().empty());
}

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterRow.h"
#include "cutters/catalogue/Brands.h"

namespace {

/// A cutter of a brand and model number, without models of its own.
class NumberedCutter : public CQN_VeskCutter
{
public:
    NumberedCutter(std::uint32_t brand, int model) : brand_(brand) { SetModelIndex(model); }
    std::uint32_t GetBrandId() const override { return brand_; }
    int GetOriginCorner() override { return 0; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return nullptr; }
    DriverKind GetDriverKind() override { return DriverKind{}; }

private:
    std::uint32_t brand_;
};

} // namespace

TEST(SectionStyle, TheCutterMenuOffersIScanOnlyForTheDorskModelThatHasIt)
{
    StyleFixture f;
    struct ListsGone
    {
        ~ListsGone() { DeleteAllCutterLists(); }
    } gone;
    CQN_VeskCutterList* mine = CreateCutterList(kUserCutterList);
    NumberedCutter scanner(36, 25), otherModel(36, 24), otherBrand(35, 25);
    for (CQN_VeskCutter* cutter :
         {static_cast<CQN_VeskCutter*>(&scanner), static_cast<CQN_VeskCutter*>(&otherModel),
          static_cast<CQN_VeskCutter*>(&otherBrand)})
        ASSERT_TRUE(mine->AddUnique(cutter));
    const int command = CQN_VeskPropertiesSectionUI4Style::kIScanCommand;
    for (const auto& [cutter, offered] :
         std::initializer_list<std::pair<CQN_VeskCutter*, bool>>{{&scanner, true},
                                                                 {&otherModel, false},
                                                                 {&scanner, true},
                                                                 {&otherBrand, false},
                                                                 {nullptr, false}}) {
        ASSERT_TRUE(mine->SetCurrent(cutter));
        f.Section().OnCutterChanged();
        EXPECT_EQ(f.host.cutterMenu.count(command), offered ? 1u : 0u)
            << (cutter != nullptr ? cutter->GetBrandId() : 0) << "/"
            << (cutter != nullptr ? cutter->GetModelIndex() : -1);
    }
    ASSERT_TRUE(mine->SetCurrent(&scanner));
    f.Section().OnCutterChanged();
    EXPECT_EQ(f.host.cutterMenu[command], "DORSK i-Scan");

    // The DORSK Orbel brand lists its one model first and keeps index 25 of
    // the DORSK tables as its current model.
    auto orbel = MakeBrand(rows::CQN_VeskCutter_DorskOrbel);
    ASSERT_TRUE(mine->AddUnique(orbel.get()));
    ASSERT_TRUE(mine->SetCurrent(orbel.get()));
    f.Section().OnCutterChanged();
    EXPECT_EQ(f.host.cutterMenu.count(command), 1u);
    ASSERT_TRUE(mine->SetCurrent(nullptr));
}

#include "document/datasource/DataSourceList.h"

namespace {

/// A data source that serves every object, or none.
class OpenSource : public CQN_VeskTemplateDataSource
{
public:
    OpenSource(const char* label, bool serves)
        : CQN_VeskTemplateDataSource(DataSourceKind::Custom), serves_(serves)
    {
        name = CQN_WideString(label);
    }
    bool AcceptsObject(const CQN_VeskObject& /*object*/) const override { return serves_; }

private:
    bool serves_;
};

} // namespace

TEST(SectionStyle, DataSourcesChangeWithoutAStepButTheMixedEntryAndARefusedSourceChangeNothing)
{
    StyleFixture f;
    CQN_VeskTemplateDataSourceList& sources = *f.host.GetCurrentDocument()->GetDataSources();
    auto names = std::make_unique<OpenSource>("Names", true);
    auto dates = std::make_unique<OpenSource>("Dates", true);
    auto picky = std::make_unique<OpenSource>("Picky", false);
    CQN_VeskTemplateDataSource* first = names.get();
    CQN_VeskTemplateDataSource* second = dates.get();
    for (auto* source : {&names, &dates, &picky})
        ASSERT_TRUE(AddTemplateDataSource(sources, std::move(*source), 0));
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    for (CQN_VeskObject* object : {a, b})
        object->side.Set(&CQN_VeskObjectSide::template_use,
                         true); // the Data Source box is checked, and the list open
    a->side.Set(&CQN_VeskObjectSide::template_dsrc, first);
    b->side.Set(&CQN_VeskObjectSide::template_dsrc, second);
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&](const MessageBoxInfo& box) {
        boxes.push_back(box.text.ToUtf8String());
        return 1;
    });
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    const int list = static_cast<int>(Item::DataSource);
    EXPECT_EQ(driver.Text(list).ToUtf8String(), "---------");

    driver.Choose(list, 4); // the mixed entry, after "<None>" and the three sources
    EXPECT_EQ(a->side.Get().template_dsrc, first);
    EXPECT_EQ(b->side.Get().template_dsrc, second);
    EXPECT_EQ(f.host.Count("MarkDocumentChanged"), 0);

    const auto entryOf = [&](const char* name) {
        for (std::size_t i = 0; i < sources.sources.size(); ++i)
            if (sources.sources[i]->name.ToUtf8String() == name)
                return static_cast<int>(i) + 1; // after "<None>"
        return -1;
    };
    driver.Choose(list, entryOf("Picky")); // a source that cannot serve them
    EXPECT_EQ(boxes, (std::vector<std::string>{"Data cannot be applied to the selection"}));
    EXPECT_EQ(a->side.Get().template_dsrc, first);
    EXPECT_EQ(b->side.Get().template_dsrc, second);

    driver.Choose(list, entryOf("Dates"));
    EXPECT_EQ(a->side.Get().template_dsrc, second);
    EXPECT_EQ(b->side.Get().template_dsrc, second);
    driver.Choose(list, 0);
    EXPECT_EQ(a->side.Get().template_dsrc, nullptr);
    EXPECT_EQ(f.host.Count("MarkDocumentChanged"), 2);
    EXPECT_TRUE(f.host.UndoNames().empty());
}

#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterSettings.h"
#include "options/InstallConfig.h"

namespace {

/// The DORSK model that cuts by material preset, with one cut and one draw
/// preset of its own.
class PresetCutter : public CQN_VeskCutter
{
public:
    explicit PresetCutter(int modelIndex) : model(std::make_unique<CQN_VeskCutterSettings>(this, "dorsk"))
    {
        SetModelIndex(modelIndex);
        CQN_VeskCutMaterialPresetManager& presets = model->OwnMaterialPresets();
        presets.AddMachinePreset(
            std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 5, 60, PresetType::Cut),
            false);
        presets.AddMachinePreset(
            std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Pen"), 8, 20, PresetType::Draw),
            false);
        presets.SetTypeFilter(0);
    }
    std::uint32_t GetBrandId() const override { return 36; }
    int GetOriginCorner() override { return 0; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return model.get(); }
    DriverKind GetDriverKind() override { return DriverKind{}; }
    std::unique_ptr<CQN_VeskCutterSettings> model;
};

/// Sets the standard edition again and drops the cutter lists at the end.
struct EditionAndCutters
{
    ~EditionAndCutters()
    {
        GetInstallConfig().edition = Edition::Standard;
        DeleteAllCutterLists();
    }
};

std::string PresetOf(const CQN_VeskObject* object)
{
    const CQN_VeskCutMaterialPreset* preset = object->GetMaterialPreset();
    return preset != nullptr ? preset->name.ToUtf8String() : "";
}

} // namespace

TEST(SectionStyle, TheDorskEditionsPresetRowSetsThePresetAndTheCutStyleFollowsIt)
{
    StyleFixture f;
    EditionAndCutters restore;
    CQN_VeskCutterList* mine = CreateCutterList(kUserCutterList);
    PresetCutter dorsk(25), otherModel(24);
    ASSERT_TRUE(mine->AddUnique(&dorsk));
    ASSERT_TRUE(mine->AddUnique(&otherModel));
    CQN_DialogDriver driver(f.Section());
    const int row = static_cast<int>(Item::Preset);

    // The row is the DORSK edition's, for the models 25 to 27 only.
    for (const auto& [edition, cutter, shown] :
         std::initializer_list<std::tuple<Edition, CQN_VeskCutter*, bool>>{
             {Edition::Standard, &dorsk, false},
             {Edition::Dorsk, &otherModel, false},
             {Edition::Dorsk, &dorsk, true}}) {
        GetInstallConfig().edition = edition;
        ASSERT_TRUE(mine->SetCurrent(cutter));
        f.Section().OnCutterChanged();
        f.Section().UpdateControls();
        EXPECT_EQ(driver.IsShown(row), shown) << static_cast<int>(edition) << "/" << cutter->GetModelIndex();
        EXPECT_EQ(driver.IsShown(static_cast<int>(Item::PresetLabel)), shown);
    }
    // The model's presets, then the two built-in ones.
    ASSERT_EQ(f.Section().PresetCount(), 4);

    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    f.Section().UpdateControls();
    CQN_VeskCutMaterialPresetManager& presets = *dorsk.GetMaterialPresets();
    const std::string customCut = presets.CustomCut().name.ToUtf8String();
    EXPECT_EQ(driver.Text(row).ToUtf8String(), customCut); // none of the model's: the custom cut one

    // A draw preset draws both objects, as one step.
    driver.Choose(row, 1);
    EXPECT_EQ(PresetOf(a), "Pen");
    EXPECT_EQ(PresetOf(b), "Pen");
    EXPECT_EQ(CutOf(a), CutStyle::Draw);
    EXPECT_EQ(driver.Text(static_cast<int>(Item::CutStyle)).ToUtf8String(), "Draw");
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Layer Preset"}));

    // Cutting lets go of the draw preset; drawing again takes the first draw preset.
    const int cutEntry = f.Section().IndexOfCutStyle(0);
    driver.Choose(static_cast<int>(Item::CutStyle), cutEntry);
    EXPECT_EQ(PresetOf(a), "");
    EXPECT_EQ(CutOf(b), CutStyle::Cut);
    EXPECT_EQ(driver.Text(row).ToUtf8String(), customCut);
    driver.Choose(static_cast<int>(Item::CutStyle), f.Section().IndexOfCutStyle(1));
    EXPECT_EQ(PresetOf(a), "Pen");
    EXPECT_EQ(driver.Text(row).ToUtf8String(), "Pen");
    StrokeType stroke = StrokeType::None;
    a->GetStrokeType(stroke);
    EXPECT_EQ(stroke, StrokeType::Pen);

    // A cut preset on a drawn object cuts it.
    driver.Choose(row, 0);
    EXPECT_EQ(PresetOf(b), "Vinyl");
    EXPECT_EQ(CutOf(b), CutStyle::Cut);
    EXPECT_EQ(driver.Text(static_cast<int>(Item::CutStyle)).ToUtf8String(), "Cut");

    // Two presets: the mixed entry, which changes nothing.
    const CQN_VeskCutMaterialPreset pen = *dorsk.GetMaterialPresetAt(1);
    ASSERT_TRUE(SetMaterialPreset(*a, &pen));
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(row).ToUtf8String(), "---------");
    const std::size_t steps = f.host.UndoNames().size();
    driver.Choose(row, f.Section().PresetCount());
    EXPECT_EQ(PresetOf(a), "Pen");
    EXPECT_EQ(PresetOf(b), "Vinyl");
    EXPECT_EQ(f.host.UndoNames().size(), steps);
}

TEST(SectionStyle, ThePresetEditorWorksOnTheSelectionAndANewPresetJoinsTheList)
{
    StyleFixture f;
    EditionAndCutters restore;
    GetInstallConfig().edition = Edition::Dorsk;
    CQN_VeskCutterList* mine = CreateCutterList(kUserCutterList);
    PresetCutter dorsk(26);
    ASSERT_TRUE(mine->AddUnique(&dorsk));
    ASSERT_TRUE(mine->SetCurrent(&dorsk));
    CQN_DialogDriver driver(f.Section());
    const int button = static_cast<int>(Item::EditPresets);
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    f.Section().OnCutterChanged();
    f.Section().UpdateControls();
    // Without an editor the button does nothing.
    EXPECT_FALSE(driver.IsEnabled(button));

    CQN_VeskSelection* edited = nullptr;
    f.host.Dialogs().editMaterialPresets = [&](CQN_Dialog&, CQN_VeskSelection& selection,
                                               bool& presetsChanged) {
        edited = &selection;
        // The user adds a preset and gives it to the selection.
        auto added =
            std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Card"), 3, 90, PresetType::Cut);
        const CQN_VeskCutMaterialPreset copy = *added;
        dorsk.model->OwnMaterialPresets().AddUserPreset(std::move(added), 0x2);
        SetMaterialPreset(selection, &copy);
        presetsChanged = true;
        return true;
    };
    f.Section().UpdateControls();
    ASSERT_TRUE(driver.IsEnabled(button));
    driver.Click(button);
    EXPECT_EQ(edited, &f.Selection());
    EXPECT_EQ(PresetOf(a), "Card");
    EXPECT_EQ(f.Section().PresetCount(), 5);
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Preset)).ToUtf8String(), "Card");
    EXPECT_EQ(f.host.Count("MarkDocumentChanged"), 1);
}

TEST(SectionStyle, TheDataSourceMenuButtonHandsOnTheChosenCommandAndNothingElse)
{
    StyleFixture f;
    int editorRuns = 0;
    f.host.Dialogs().editDataSources = [&editorRuns](CQN_Dialog&) {
        ++editorRuns;
        return false;
    };
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    for (const unsigned long chosen :
         {static_cast<unsigned long>(CQN_VeskPropertiesSectionUI4Style::MenuCommand::Preview), 0ul}) {
        SetPopupMenuResponder([chosen](const CQN_Menu&) { return chosen; });
        f.host.commands.clear();
        ASSERT_TRUE(driver.Click(static_cast<int>(Item::DataSourceMenu)));
        SetPopupMenuResponder({});
        // The press shows the menu; it is no click that opens the editor too.
        EXPECT_EQ(editorRuns, 0) << chosen;
        const std::vector<int> forwarded =
            chosen != 0 ? std::vector<int>{static_cast<int>(chosen)} : std::vector<int>{};
        EXPECT_EQ(f.host.commands, forwarded);
    }
}

// The weld box has three states: a selection that disagrees shows it
// indeterminate, and only a click that leaves the box checked turns weld on.
// A click goes from cleared to checked, checked to indeterminate and
// indeterminate to cleared.
TEST(SectionStyle, WeldShowsAMixedSelectionAsIndeterminateAndOnlyCheckedWelds)
{
    StyleFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    a->SetWeld(true);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    const int weld = static_cast<int>(Item::Weld);
    EXPECT_TRUE(driver.IsIndeterminate(weld));
    EXPECT_FALSE(driver.IsChecked(weld));

    struct Step
    {
        bool checked, indeterminate, welded;
    };
    // From indeterminate: cleared (weld off), checked (on), indeterminate (off).
    for (const auto& [checked, indeterminate, welded] :
         std::initializer_list<Step>{{false, false, false}, {true, false, true}, {false, true, false}}) {
        ASSERT_TRUE(driver.Click(weld));
        EXPECT_EQ(driver.IsChecked(weld), checked);
        EXPECT_EQ(driver.IsIndeterminate(weld), indeterminate);
        EXPECT_EQ(a->GetWeld(), welded);
        EXPECT_EQ(b->GetWeld(), welded);
    }
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Weld", "Weld", "Weld"}));

    f.Section().UpdateControls();
    EXPECT_FALSE(driver.IsChecked(weld));
    EXPECT_FALSE(driver.IsIndeterminate(weld)) << "all cleared shows cleared";
}

// Clicking into the shadow size box and out again, without typing, keeps the
// size: the box's three-decimal text is not applied, so a shadow of 0.0625 in
// does not become 0.062 in, and no "Shadow size" step is recorded.
TEST(SectionStyle, AnUneditedShadowSizeBoxKeepsTheSizeAndRecordsNoStep)
{
    StyleFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    rect->style = ObjectStyle::Shadow;
    rect->shadow_size = 0.0625;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    ASSERT_TRUE(driver.IsShown(static_cast<int>(Item::ShadowSize)));
    driver.Type(static_cast<int>(Item::ShadowSize), ""); // the box takes the focus
    driver.LeaveItem(static_cast<int>(Item::ShadowSize));
    ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(rect->shadow_size, 0.0625);
    EXPECT_TRUE(f.host.UndoNames().empty());
}
