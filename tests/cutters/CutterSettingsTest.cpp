// The model settings base and its tool-holder records.
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsRow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A model built from a row with the given holders, with presets and tool data.
struct RowModel
{
    explicit RowModel(int holders)
    {
        row.className = "Test";
        row.parent = &rows::CQN_VeskCutterSettings_Hpgl;
        row.reset.base = true;
        row.values.holders = holders;
        model = std::make_unique<CQN_VeskCutterSettingsRow>(brand, row, "T");
        model->LoadBladePresets(cuttest::ScratchFolder("rowmodel").string());
        model->LoadMaterialPresets(cuttest::ScratchFolder("rowmodel").string());
        model->ToolData().BuildToolData();
    }
    static constexpr ModelEntry kEntries[] = {{.row = &rows::CQN_VeskCutterSettings_Hpgl, .key = "x"}};
    static constexpr BrandRow kBrand{.className = "B", .id = 1, .company = "B", .key = "b",
                                     .driver = DriverKind::Graphtec, .models = kEntries};
    CQN_VeskCutterRow brand{kBrand};
    ModelRow row;
    std::unique_ptr<CQN_VeskCutterSettingsRow> model;
};

} // namespace

TEST(CutterSettings, FreshBaseObjectHasTheBaseDefaults)
{
    CQN_VeskCutterSettings m(nullptr, CQN_WideString("Key"));
    EXPECT_EQ(m.uid, 1016u);
    EXPECT_EQ(m.uix, 1016);
    EXPECT_EQ(m.uiy, 1016);
    EXPECT_EQ(m.aftercut, 1);
    EXPECT_EQ(m.comm_sp, 2);
    EXPECT_EQ(m.crv_res, 1);
    EXPECT_EQ(m.p2c_regmark, 1);
    EXPECT_EQ(m.connection_kinds.Bits(), 0x1u);
    EXPECT_EQ(m.GetBladePresetFileName().ToUtf8(), "Blade_Key.xml");
    EXPECT_EQ(m.GetMaterialPresetFileName().ToUtf8(), "Cut_Key.xml");
}

TEST(CutterSettings, ResetWithNoGroupStillWritesTheAlwaysValues)
{
    CQN_VeskCutterSettings m(nullptr, CQN_WideString("K"));
    m.laser_default_x = 7;
    m.connection_kinds = ConnBits(0x23u);
    m.cbw = 1;
    m.uix = 5;
    EXPECT_TRUE(m.ResetDefaults(0));
    EXPECT_EQ(m.laser_default_x, 0);
    EXPECT_EQ(m.connection_kinds.Bits(), 0x1u);
    EXPECT_EQ(m.cbw, 1);
    EXPECT_EQ(m.uix, 5);
}

TEST(CutterSettings, UnitConversionsAndRounding)
{
    CQN_VeskCutterSettings m(nullptr, CQN_WideString("K"));
    EXPECT_DOUBLE_EQ(m.UnitsToStepsX(25.4, LengthUnit::Mm), 1016.0);
    EXPECT_DOUBLE_EQ(m.UnitsToStepsX(3.5, LengthUnit::Steps), 3.5);
    EXPECT_TRUE(m.SetOriginOffset(1.0, -1.0, LengthUnit::Inch));
    EXPECT_EQ(m.box, 1016);
    EXPECT_EQ(m.boy, -1016);
    m.SetOriginOffset(0.5 / 1016, -0.5 / 1016, LengthUnit::Inch);
    EXPECT_EQ(m.box, 1);
    EXPECT_EQ(m.boy, -1);
}

TEST(CutterSettings, DriverValuesOutsideTheirRangeFallBack)
{
    CQN_VeskCutterSettings m(nullptr, CQN_WideString("K"));
    for (const auto& [speed, timeout, delay] : std::initializer_list<std::tuple<int, int, int>>{
             {0, 1000, 60}, {1, 500, 30}, {2, 200, 20}, {5, 500, 20}}) {
        m.comm_sp = speed;
        EXPECT_EQ(m.GetCommTimeout(), timeout) << speed;
        EXPECT_EQ(m.GetCommDelay(), delay) << speed;
    }
    for (const auto& [res, value] : std::initializer_list<std::pair<int, int>>{{0, 50}, {1, 40}, {2, 20}, {7, 20}}) {
        m.crv_res = res;
        EXPECT_EQ(m.GetCurveResolutionValue(), value);
    }
    EXPECT_EQ(m.GetCutStyles(), (std::vector<int>{9, 0, 1, 2, 3, 4}));
    EXPECT_TRUE(m.FillToolNumbers().empty());
    m.tool_number_count = 3;
    EXPECT_EQ(m.FillToolNumbers().back().ToUtf8(), "3");
}

TEST(CutterSettings, BladeListShowsValuesAndTheCustomPresetsName)
{
    RowModel m(1);
    const ChoiceTexts texts = m.model->FillBladePresetNames();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].ToUtf8(), "Blade (0.30 mm, 1.00 mm)");
    EXPECT_EQ(texts[1].ToUtf8(), "Pen (0.00 mm, 0.00 mm)");
    EXPECT_EQ(texts[2].ToUtf8(), "< Custom Cut Preset >");
}

TEST(CutterSettings, MaterialDefaultsGoIntoTheCustomPresets)
{
    RowModel m(1);
    CQN_VeskCutMaterialPresetManager& presets = m.model->OwnMaterialPresets();
    EXPECT_EQ(presets.Current()->name.ToUtf8(), "Cut");
    EXPECT_EQ(presets.CustomCut().speed, 20);
    EXPECT_EQ(presets.CustomCut().pressure, 10);
    EXPECT_EQ(presets.CustomCut().holderName.ToUtf8(), "Blade");
    EXPECT_EQ(presets.CustomDraw().holderName.ToUtf8(), "Pen");
    EXPECT_EQ(presets.GetMachinePresetAt(1)->holderName.ToUtf8(), "< Custom Draw Preset >");
}

TEST(ToolData, HolderKindsAndEntries)
{
    RowModel one(1);
    EXPECT_EQ(one.model->ToolData().HolderCount(), 1);
    EXPECT_EQ(one.model->ToolData().HolderKind(0), ToolKind::Blade);

    RowModel three(3);
    auto& data = three.model->ToolData();
    EXPECT_EQ(data.GetToolData(1), data.GetDrawEntry(1));
    EXPECT_EQ(data.GetToolData(2), data.GetCutEntry(2));
    EXPECT_EQ(data.GetToolData(5), nullptr);
    EXPECT_EQ(data.GetCutEntry(5), data.GetCutEntry(0));

    CQN_VeskCutterSettingsToolData& cut = *data.GetCutEntry(0);
    EXPECT_DOUBLE_EQ(cut.bl_off, 12);
    EXPECT_DOUBLE_EQ(cut.bl_ov, 40);
    EXPECT_EQ(cut.multic, 1);
    EXPECT_DOUBLE_EQ(data.GetDrawEntry(0)->bl_off, 0);
    cut.SetBladeOffsetMm(0.3);
    EXPECT_NEAR(cut.bl_off, 12.0, 1e-9);
    EXPECT_NEAR(cut.GetBladeOffsetMm(), 0.3, 1e-12);
}

TEST(ToolData, PresetsApplyTheirValues)
{
    RowModel m(1);
    CQN_VeskCutterSettingsToolData& cut = *m.model->ToolData().GetCutEntry(0);

    CQN_VeskBladePreset codes(CQN_WideString("C"), 3, 4, kBladeCodes, PresetType::Cut);
    cut.bl_off = 11;
    cut.ApplyBladePreset(&codes);
    EXPECT_EQ(cut.bl_offi, 3);
    EXPECT_EQ(cut.bl_ovi, 4);
    EXPECT_DOUBLE_EQ(cut.bl_off, 11);

    // A draw material naming a machine cut preset ends on the default draw preset.
    CQN_VeskCutMaterialPreset pen(CQN_WideString("P"), 5, 6, PresetType::Draw);
    pen.holderName = CQN_WideString("Blade");
    pen.Set(MaterialFlag::Holder);
    cut.SetMaterialPreset(&pen);
    EXPECT_EQ(cut.GetBladePreset(), m.model->OwnBladePresets().DefaultDraw());
    EXPECT_EQ(cut.GetToolKind(), ToolKind::Pen);
    EXPECT_EQ(cut.spc, 5);
    EXPECT_EQ(cut.prs, 6);
}

TEST(ToolData, DeletedUserPresetsLeaveNoRecordPointingAtThem)
{
    RowModel m(1);
    CQN_VeskCutterSettingsToolData& cut = *m.model->ToolData().GetCutEntry(0);
    CQN_VeskBladePresetManager& blades = m.model->OwnBladePresets();
    blades.AddUserPreset(std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Mine"), 1, 2, kBladeSteps,
                                                               PresetType::Cut));
    cut.SetBladePreset(blades.GetUserPresetAt(0));
    blades.RemoveUserPresetAt(0);
    EXPECT_EQ(cut.GetBladePreset(), &blades.CustomCut());

    CQN_VeskCutMaterialPresetManager& materials = m.model->OwnMaterialPresets();
    materials.AddUserPreset(std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Felt"), 1, 2, PresetType::Draw),
                            0);
    materials.SetTypeFilter(0);
    cut.SetMaterialPreset(materials.GetUserPresetAt(0));
    materials.SetCurrentPreset(materials.GetUserPresetAt(0));
    materials.RemoveUserPreset(0, 0);
    EXPECT_EQ(cut.GetMaterialPreset(), &materials.CustomDraw());
    EXPECT_EQ(materials.LastDraw(), &materials.CustomDraw());
}

TEST(ToolData, AMaterialPresetKeepsItsOwnBladeOffsetBesideItsHolder)
{
    // A preset added with the blade offset and overcut typed over the chosen
    // blade holds all three (holder "Blade", 0.45 mm = 18 steps and 0.6 mm =
    // 24 steps at 1016 per inch); choosing it again must bring back those
    // values, not the holder's own 0.30 mm and 1.00 mm.
    RowModel m(1);
    CQN_VeskCutterSettingsToolData& cut = *m.model->ToolData().GetCutEntry(0);
    ASSERT_DOUBLE_EQ(cut.bl_off, 12);
    ASSERT_DOUBLE_EQ(cut.bl_ov, 40);
    // A cut preset that names the built-in holder "Blade".
    const auto onBlade = [](const char* name) {
        CQN_VeskCutMaterialPreset preset(CQN_WideString(name), 20, 10, PresetType::Cut);
        preset.holderName = CQN_WideString("Blade");
        preset.holderBuiltIn = true;
        preset.Set(MaterialFlag::Holder);
        return preset;
    };
    CQN_VeskCutMaterialPreset vinyl = onBlade("MyVinyl");
    vinyl.bo = 18;
    vinyl.Set(MaterialFlag::Offset);
    vinyl.ov = 24;
    vinyl.Set(MaterialFlag::Overcut);
    cut.SetMaterialPreset(&vinyl);
    ASSERT_NE(cut.GetBladePreset(), nullptr);
    EXPECT_EQ(cut.GetBladePreset()->name.ToUtf8(), "Blade");
    EXPECT_DOUBLE_EQ(cut.bl_off, 18);
    EXPECT_DOUBLE_EQ(cut.bl_ov, 24);

    // A preset naming only its holder still takes the holder's values.
    CQN_VeskCutMaterialPreset plain = onBlade("Plain");
    cut.SetMaterialPreset(&plain);
    EXPECT_DOUBLE_EQ(cut.bl_off, 12);
    EXPECT_DOUBLE_EQ(cut.bl_ov, 40);

    // The custom cut preset keeps no offsets between runs (they read 0 at
    // start): its holder's values are the ones cut with.
    CQN_VeskCutMaterialPreset& custom = m.model->OwnMaterialPresets().CustomCut();
    ASSERT_TRUE(custom.Has(MaterialFlag::Holder) && custom.Has(MaterialFlag::Offset));
    cut.bl_off = cut.bl_ov = 0;
    cut.SetMaterialPreset(&custom);
    EXPECT_DOUBLE_EQ(cut.bl_off, 12);
    EXPECT_DOUBLE_EQ(cut.bl_ov, 40);
}

// An offset or overcut typed in millimetres that is a whole number of steps is
// stored a hair below it (2.3 mm / 25.4 * 1016 is 91.99999999999999 in floating
// point, not 92); a preset written from the record still gets the whole step,
// not one less (2.3 mm must not come back as 2.27 mm).
TEST(ToolData, MillimetresThatAreWholeStepsKeepTheirStepInPresets)
{
    RowModel m(1);
    CQN_VeskCutterSettingsToolData& cut = *m.model->ToolData().GetCutEntry(0);
    struct Case
    {
        double mm;
        int steps; // mm * 1016 / 25.4, by hand; a real fraction of a step is dropped
    };
    for (const auto& [mm, steps] : std::initializer_list<Case>{
             {2.3, 92}, {1.15, 46}, {4.6, 184}, {0.25, 10}, {0.32, 12}, {2.29, 91}}) {
        cut.SetBladeOffsetMm(mm);
        cut.SetOvercutMm(mm);
        CQN_VeskBladePreset blade(CQN_WideString("B"), 0, 0, kBladeSteps, PresetType::Cut);
        cut.WriteToBladePreset(&blade);
        EXPECT_EQ(blade.bo, steps) << mm;
        EXPECT_EQ(blade.ov, steps) << mm;
        CQN_VeskCutMaterialPreset material(CQN_WideString("M"), 1, 1, PresetType::Cut);
        cut.WriteToMaterialPreset(&material, true);
        EXPECT_EQ(material.bo, steps) << mm;
        EXPECT_EQ(material.ov, steps) << mm;
    }
}

// The blade of a material preset that names no built-in holder is the blade
// preset holding the record's offset and overcut in whole steps. Typed as 2.3
// and 1.15 mm they are 92 and 46 steps at 1016 per inch (by hand), though the
// record holds a hair less of each; a real fraction of a step is dropped.
TEST(ToolData, AMaterialPresetFindsTheBladeOfTheRecordsWholeSteps)
{
    RowModel m(1);
    CQN_VeskCutterSettingsToolData& cut = *m.model->ToolData().GetCutEntry(0);
    CQN_VeskBladePresetManager& blades = *m.model->GetBladePresetManager();
    ASSERT_TRUE(blades.AddUserPreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Thick"), 92, 46, kBladeSteps, PresetType::Cut)));
    struct Case
    {
        double offsetMm, overcutMm;
        bool thick;
    };
    for (const auto& [offsetMm, overcutMm, thick] :
         std::initializer_list<Case>{{2.3, 1.15, true}, {2.29, 1.15, false}, {2.3, 1.14, false}}) {
        cut.SetBladeOffsetMm(offsetMm);
        cut.SetOvercutMm(overcutMm);
        CQN_VeskCutMaterialPreset preset(CQN_WideString("Felt"), 20, 10, PresetType::Cut);
        preset.holderName = CQN_WideString("Thick");
        preset.holderBuiltIn = false;
        preset.Set(MaterialFlag::Holder);
        cut.SetMaterialPreset(&preset);
        ASSERT_NE(cut.GetBladePreset(), nullptr);
        EXPECT_EQ(cut.GetBladePreset()->name.ToUtf8() == "Thick", thick) << offsetMm << " mm, " << overcutMm << " mm";
    }
}
