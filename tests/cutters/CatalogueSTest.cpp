// The brands from Saga to Summa and their models, against the values of
// their machines.
#include "cutters/CutterSettingsRow.h"
#include "cutters/PresetFolder.h"
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/CalibratedModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Builds brands from their catalogue rows and compares what they answer with the values of the
// real machines. Most tests load one brand, pick a model with SetModelIndex and then read driver
// kind, ports, mark sets and presets through GetCurrentSettings, so what a check means depends on
// the index set last. Point mapping is checked with numbers worked out by hand. The last two tests
// go through disk instead: three brands own a model with the key "D", and presets are added, saved
// and loaded again in a scratch folder to see which brand shows which preset.
TEST(CatalogueS, BrandsAnswerTheirIdentity)
{
    // The first number is not unique: Silhouette SD, CAMEO (1/2) and Portrait all carry 102, and
    // the name, key and driver kind tell them apart. A brand may also run on the driver kind of
    // another one, as Seiki and STM Robotics do with Saga and SSK does with Graphtec.
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_Saga, 96, "Saga", "saga", 83, 3, DriverKind::Saga, {1, 19}, {1, 255},
         {"Saga", "Saga ARMS"}},
        {&rows::CQN_VeskCutter_Secabo, 97, "Secabo", "secabo", 84, 3, DriverKind::Secabo, {1, 10}, {1, 10},
         {"CIII", "CIV", "CV", "S", "SII", "TII"}},
        {&rows::CQN_VeskCutter_Seiki, 98, "Seiki", "seiki", 33, 3, DriverKind::Saga, {1, 10}, {1, 10},
         {"T Series"}},
        {&rows::CQN_VeskCutter_SignKey, 99, "SignKey", "signkey", 85, 3, DriverKind::SignKey, {0, 200}, {1, 255},
         {"SK", "SKA"}},
        {&rows::CQN_VeskCutter_SignMax, 100, "SignMax", "signmax", 86, 3, DriverKind::SignMax, {1, 10}, {1, 10},
         {"SM"}},
        {&rows::CQN_VeskCutter_Silhouette, 102, "Silhouette SD", "silhouette", 88, 0, DriverKind::Silhouette,
         {1, 10}, {1, 33}, {"SD"}},
        {&rows::CQN_VeskCutter_SilhouetteCameo, 102, "Silhouette CAMEO (1/2)", "silhouette_cameo", 88, 0,
         DriverKind::SilhouetteCameo, {1, 10}, {1, 33}, {"CAMEO"}},
        {&rows::CQN_VeskCutter_SilhouettePortrait, 102, "Silhouette Portrait", "silhouette_portrait", 88, 0,
         DriverKind::SilhouettePortrait, {1, 10}, {1, 33}, {"Portrait"}},
        {&rows::CQN_VeskCutter_SilhouetteCameo3, 103, "Silhouette CAMEO 3", "silhouette_cameo3", 90, 0,
         DriverKind::SilhouetteCameo3, {1, 10}, {1, 33}, {"CAMEO 3"}},
        {&rows::CQN_VeskCutter_SilhouetteCameo4, 104, "Silhouette CAMEO 4", "silhouette_cameo4", 91, 0,
         DriverKind::SilhouetteCameo4, {1, 30}, {1, 33}, {"CAMEO 4", "CAMEO 4 Plus", "CAMEO 4 Pro"}},
        {&rows::CQN_VeskCutter_SilhouetteCurio, 106, "Silhouette Curio", "silhouette_curio", 89, 0,
         DriverKind::SilhouetteCurio, {1, 10}, {1, 33}, {"Curio"}},
        {&rows::CQN_VeskCutter_SilhouettePortrait2, 108, "Silhouette Portrait 2", "silhouette_portrait2", 88, 0,
         DriverKind::SilhouettePortrait2, {1, 10}, {1, 33}, {"Portrait 2"}},
        {&rows::CQN_VeskCutter_SilhouettePortrait3, 109, "Silhouette Portrait 3", "silhouette_portrait3", 88, 0,
         DriverKind::SilhouettePortrait3, {1, 10}, {1, 33}, {"Portrait 3"}},
        {&rows::CQN_VeskCutter_SilverBullet, 116, "Silver Bullet", "silverbullet", 95, 3, DriverKind::SilverBullet,
         {1, 167}, {1, 255}, {"Professional", "Platinum Pro"}},
        {&rows::CQN_VeskCutter_StmRobotics, 117, "STM Robotics", "stmrobotics", 33, 3, DriverKind::Saga, {1, 10},
         {1, 10}, {"Custom", "Force 2", "Prime"}},
        {&rows::CQN_VeskCutter_SkyCut, 118, "SkyCut", "skycut", 33, 3, DriverKind::SkyCut, {1, 12}, {1, 160},
         {"A3", "C", "CX", "D", "EV", "F", "JD", "V", "VH"}},
        {&rows::CQN_VeskCutter_Ssk, 119, "SSK", "ssk", 97, 3, DriverKind::Graphtec, {1, 110}, {1, 33},
         {"Designtech 60"}},
        {&rows::CQN_VeskCutter_Summa, 121, "Summa", "summa", 99, 3, DriverKind::Summa, {1, 9}, {1, 80},
         {"Summa HPGL", "Summa DMPL", "D"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
}

// Shows that the model, not just the brand, decides the driver kind, the scales and the mark set.
// An index one past a brand's listed names still gives a usable model, keyed by the brand.
TEST(CatalogueS, SecaboSagaAndSummaByModel)
{
    auto secabo = cuttest::Loaded(rows::CQN_VeskCutter_Secabo);
    // Index 5 is the last Secabo name, "TII". This model replaces the brand's own driver kind with
    // Saga and gives that driver the model index 1, not 5.
    secabo->SetModelIndex(5);
    EXPECT_EQ(secabo->GetDriverKind(), DriverKind::Saga);
    EXPECT_EQ(secabo->GetDriverModelIndex(), 1);
    CQN_VeskCutterSettings& tii = *secabo->GetCurrentSettings();
    EXPECT_EQ(tii.laser_default_x, -825);
    EXPECT_EQ(tii.SagaPort().path.ToUtf8(), "127.0.0.1:9101");
    // Index 6 is one past the six listed names, so the model keyed "Secabo" answers and the driver
    // kind goes back to the brand's own. This also shows that the override of the TII does not
    // stick to the brand.
    secabo->SetModelIndex(6);
    EXPECT_EQ(secabo->GetCurrentSettings()->GetKey().ToUtf8(), "Secabo");
    EXPECT_EQ(secabo->GetDriverKind(), DriverKind::Secabo);
    EXPECT_EQ(secabo->GetCurrentSettings()->laser_default_x, 445);
    EXPECT_EQ(secabo->GetCurrentSettings()->comm.baud, 57600u);
    secabo->SetModelIndex(2);
    CQN_VeskCutterSettings& cv = *secabo->GetCurrentSettings();
    EXPECT_EQ(cv.laser_default_x, 1080);
    EXPECT_EQ(cv.laser_default_y, -730);
    EXPECT_EQ(cv.comm.baud, 38400u);
    EXPECT_EQ(cv.cutmode, static_cast<int>(CutMode::Origin));

    auto summa = cuttest::Loaded(rows::CQN_VeskCutter_Summa);
    CQN_VeskCutterSettings& hpgl = *summa->GetCurrentSettings();
    EXPECT_EQ(hpgl.uix, 1000);
    EXPECT_EQ(hpgl.cmd_lang, 1);
    EXPECT_EQ(hpgl.p2c_regmark, 3);
    EXPECT_EQ(hpgl.connection_kinds.Bits(), 0x63u);
    // MarkSet belongs to the row type, hence the cast. It is unchecked and relies on this model
    // having been built from a row.
    auto& marked = static_cast<CQN_VeskCutterSettingsRow&>(hpgl);
    // GetRegMarks looks at p2c_regmark on each call, so writing the field is enough to change the
    // set: 12 gives set 1 and 13 gives set 0. The checks compare pointers, so it has to be the
    // very same set object.
    marked.p2c_regmark = 12;
    EXPECT_EQ(marked.GetRegMarks(), marked.MarkSet(1));
    marked.p2c_regmark = 13;
    EXPECT_EQ(marked.GetRegMarks(), marked.MarkSet(0));
    // The bits shrink from model to model: 0x63 is bits 0, 1, 5 and 6, 0x23 lacks bit 6, and 0x3
    // lacks bit 5 as well.
    EXPECT_EQ(summa->Models()[1]->connection_kinds.Bits(), 0x23u);
    EXPECT_EQ(summa->Models()[2]->connection_kinds.Bits(), 0x3u);
    // For this model 0x2000 leaves the command language at 2, while the first Summa model has 1,
    // so the default belongs to the model and not to the brand.
    summa->Models()[1]->ResetDefaults(0x2000);
    EXPECT_EQ(summa->Models()[1]->cmd_lang, 2);
    // Index 3 is one past the three Summa names. The model that answers has no mark set and has
    // its own speed range, whose top is 11 where the identity table gives 9 for the brand.
    summa->SetModelIndex(3);
    EXPECT_EQ(summa->GetCurrentSettings()->GetKey().ToUtf8(), "Summa");
    EXPECT_EQ(summa->GetCurrentSettings()->uix, 1016);
    EXPECT_EQ(summa->GetCurrentSettings()->laser_default_x, 445);
    EXPECT_EQ(summa->GetModelRegMarks(), nullptr);
    EXPECT_EQ(summa->GetSpeedRange().high, 11);
    EXPECT_EQ(summa->FormatSpeed(11).ToUtf8(), "1000mm/s");
    // One force step is 5 g, so step 120 gives 120 * 5 = 600 g. The text is made for 120 although
    // the identity table ends the brand's forces at 80.
    EXPECT_EQ(summa->FormatForce(1).ToUtf8(), "5g");
    EXPECT_EQ(summa->FormatForce(120).ToUtf8(), "600g");

    auto silver = cuttest::Loaded(rows::CQN_VeskCutter_SilverBullet);
    // Step 9 is 10 mm/s and each step above it adds 5: step 10 gives 15, and step 167 gives 10 +
    // (167 - 9) * 5 = 800.
    for (const auto& [step, text] : std::initializer_list<std::pair<int, const char*>>{
             {9, "10mm/s"}, {10, "15mm/s"}, {167, "800mm/s"}})
        EXPECT_EQ(silver->FormatSpeed(step).ToUtf8(), text) << step;
    // The way back uses the same line: 300 mm/s is 9 + (300 - 10) / 5 = 67, and 100 mm/s is 9 + 90
    // / 5 = 27.
    EXPECT_EQ(silver->SpeedValueToStep(300), 67);
    EXPECT_EQ(silver->SpeedValueToStep(100), 27);
    EXPECT_FALSE(silver->GetCurrentSettings()->IsSpecialModel());
    EXPECT_TRUE(silver->GetCurrentSettings()->GetDisplayName().IsEmpty());
    // Being special and having a display name belong to the second model; the first one, checked
    // just above, has neither. The index must be set before the reference is taken, or it would
    // name the first model.
    silver->SetModelIndex(1);
    CQN_VeskCutterSettings& platinum = *silver->GetCurrentSettings();
    EXPECT_TRUE(platinum.IsSpecialModel());
    EXPECT_EQ(platinum.GetDisplayName().ToUtf8(), "ENDOSCOPE HDCAM");
    // Holders are counted from 0 in the code but from 1 in the text, so entry 1 reads "2".
    EXPECT_EQ(platinum.FillToolHolderNames()[1].ToUtf8(), "2 (left)");

    auto ssk = cuttest::Loaded(rows::CQN_VeskCutter_Ssk);
    // The brand lists a single name, yet the driver is told model 3: the driver's model index is a
    // value of the row here, not the position in the list.
    EXPECT_EQ(ssk->GetDriverModelIndex(), 3);
    EXPECT_EQ(ssk->GetCurrentSettings()->uix, 508);
    EXPECT_EQ(ssk->GetCurrentSettings()->cmd_lang, 3);
    ssk->GetCurrentSettings()->uid = 300;
    EXPECT_EQ(ssk->GetCurrentSettings()->SelectStepSize(), 0);
    EXPECT_EQ(ssk->GetCurrentSettings()->FillStepSizes().size(), 4u);
}

// These brands differ in how they treat a requested index. Some hold one fixed position whatever
// is asked, some give an unnamed model for an index outside the list, and some go back to their
// first model.
TEST(CatalogueS, SilhouetteNamesAndModels)
{
    auto cameo = cuttest::Loaded(rows::CQN_VeskCutter_SilhouetteCameo);
    EXPECT_EQ(cameo->GetModelIndex(), 1);
    // The CAMEO brand starts at index 1 and asking for 0 leaves it there. Code that sets an index
    // here must read it back instead of assuming that it was taken.
    cameo->SetModelIndex(0);
    EXPECT_EQ(cameo->GetModelIndex(), 1);
    EXPECT_EQ(cameo->GetModelName().ToUtf8(), "CAMEO");
    EXPECT_FALSE(cameo->SelectModelByName(CQN_WideString("cameo")));
    // Selecting by name can do what the index could not: "Portrait" moves this brand from 1 to 2.
    EXPECT_TRUE(cameo->SelectModelByName(CQN_WideString("Portrait")));
    EXPECT_EQ(cameo->GetModelIndex(), 2);
    // The company name holds a slash, "(1/2)", which would split the path into a folder and a
    // file. It is written as an underscore.
    EXPECT_EQ(cameo->PrefsFileName(), "Silhouette CAMEO (1_2).dat");
    auto portrait = cuttest::Loaded(rows::CQN_VeskCutter_SilhouettePortrait);
    // The Portrait brand answers 2 for the same request, the index that the CAMEO brand reaches by
    // the name "Portrait".
    portrait->SetModelIndex(0);
    EXPECT_EQ(portrait->GetModelIndex(), 2);
    auto sd = cuttest::Loaded(rows::CQN_VeskCutter_Silhouette);
    // An exact comparison of doubles, which holds as long as the margin is handed out as the plain
    // constant. A margin computed from steps could miss it by a rounding error.
    EXPECT_EQ(sd->MarginRight(), 0.8);
    // Index 5 has no name, but there is still a model behind it. An empty model name therefore
    // does not mean that there are no settings.
    sd->SetModelIndex(5);
    EXPECT_TRUE(sd->GetModelName().IsEmpty());
    EXPECT_EQ(sd->GetCurrentSettings()->GetKey().ToUtf8(), "Silhouette");
    // Index 5 is still set, so these are the presets of the unnamed model.
    CQN_VeskCutMaterialPresetManager& m1 = *sd->GetMaterialPresets();
    EXPECT_EQ(m1.InitialCut()->name.ToUtf8(), "Copy Paper");
    EXPECT_EQ(m1.GetMachinePresetAt(5)->type, PresetType::Cut);

    auto cameo3 = cuttest::Loaded(rows::CQN_VeskCutter_SilhouetteCameo3);
    // The brand refuses its own model name although GetModelName answers exactly that text. For
    // this brand a false result does not mean that the name is unknown.
    EXPECT_FALSE(cameo3->SelectModelByName(CQN_WideString("CAMEO 3")));
    cameo3->SetModelIndex(2);
    EXPECT_EQ(cameo3->GetModelIndex(), 0);
    EXPECT_EQ(cameo3->GetModelName().ToUtf8(), "CAMEO 3");
    CQN_VeskCutterSettings& c3 = *cameo3->GetCurrentSettings();
    EXPECT_EQ(c3.uix, 508);
    EXPECT_EQ(c3.cbw, 0);
    // 0x9 is bits 0 and 3. The Curio further down has bit 0 alone.
    EXPECT_EQ(c3.connection_kinds.Bits(), 0x9u);
    EXPECT_EQ(c3.OwnBladePresets().Current()->name.ToUtf8(), "Auto Blade");
    EXPECT_EQ(c3.FillToolNumbers().size(), 10u);
    // Holders 0 and 1 exist, so 1 is accepted and 2, one past the end, is refused.
    EXPECT_TRUE(c3.SetCurrentToolHolder(1));
    EXPECT_FALSE(c3.SetCurrentToolHolder(2));
    EXPECT_EQ(c3.OwnMaterialPresets().GetMachinePresetAt(0)->passes, 1);

    // The Curio's two holders share one blade list: each preset once.
    auto curio = cuttest::Loaded(rows::CQN_VeskCutter_SilhouetteCurio);
    CQN_VeskCutterSettings& cu = *curio->GetCurrentSettings();
    EXPECT_EQ(cu.OwnBladePresets().GetMachinePresetCount(), 2);
    // Both holders start on the base presets: "Blade" to cut, "Pen" to draw.
    for (int holder : {0, 1}) {
        SCOPED_TRACE(holder);
        CQN_VeskBladePresetManager* blades = cu.GetHolderBladePresetManager(holder);
        ASSERT_NE(blades, nullptr);
        EXPECT_EQ(blades->Current()->name.ToUtf8(), "Blade");
        ASSERT_NE(blades->DefaultCut(), nullptr);
        EXPECT_EQ(blades->DefaultCut()->name.ToUtf8(), "Blade");
        ASSERT_NE(blades->DefaultDraw(), nullptr);
        EXPECT_EQ(blades->DefaultDraw()->name.ToUtf8(), "Pen");
        // Counted for each holder's manager: if the shared list were filled once per holder into
        // the same manager, this would be 4.
        EXPECT_EQ(blades->GetMachinePresetCount(), 2);
    }
    // The second holder shows the same two presets but through a manager object of its own, so
    // each holder can have a different current blade.
    EXPECT_NE(cu.GetHolderBladePresetManager(1), &cu.OwnBladePresets());
    // The CAMEO 3 gives its first material a pass count of 1; the Curio's first material has no
    // pass count at all. Test the flag before using the number.
    EXPECT_FALSE(cu.OwnMaterialPresets().GetMachinePresetAt(0)->Has(MaterialFlag::Passes));
    EXPECT_EQ(cu.connection_kinds.Bits(), 0x1u);

    auto portrait2 = cuttest::Loaded(rows::CQN_VeskCutter_SilhouettePortrait2);
    CQN_VeskCutterSettings& p2 = *portrait2->GetCurrentSettings();
    // The Portrait 2 cannot switch to a second holder. Asking for the material manager of holder 1
    // still does not hand back the one of the first holder.
    EXPECT_FALSE(p2.SetCurrentToolHolder(1));
    EXPECT_NE(p2.GetHolderMaterialPresetManager(1), &p2.OwnMaterialPresets());

    auto cameo4 = cuttest::Loaded(rows::CQN_VeskCutter_SilhouetteCameo4);
    // Index 7 is outside the three names and leads to the first of them, unlike the SD brand,
    // which answers with an unnamed model.
    cameo4->SetModelIndex(7);
    EXPECT_EQ(cameo4->GetCurrentSettings()->GetKey().ToUtf8(), "CAMEO 4");
    EXPECT_EQ(cameo4->GetCurrentSettings()->GetCutToolData(0)->bd, 4);
    double x = 100, y = 200;
    // The point is changed in place and its axes swap: x becomes 24 * 508 - 200 = 11992 and y
    // takes the old x, 100. Both old values have to be read before either one is written.
    cameo4->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 0});
    EXPECT_DOUBLE_EQ(x, 24 * 508 - 200);
    EXPECT_DOUBLE_EQ(y, 100);
}

// Covers what the SkyCut D adds to a plain model, its calibration, and how the choice of mark set
// differs between two models of one brand.
TEST(CatalogueS, SkyCutCalibrationAndMarks)
{
    auto skycut = cuttest::Loaded(rows::CQN_VeskCutter_SkyCut);
    CQN_UsbIdList ids;
    EXPECT_TRUE(skycut->GetUsbIds(ids));
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(ids.Entries().size(), 2u);
    EXPECT_EQ(ids.Entries()[0].productId, 0x5750);
    skycut->SetModelIndex(3);
    // Index 3 is "D", whose object is a CalibratedModel. The unchecked cast is right for this
    // index and must move along if the list order changes.
    auto& d = static_cast<rows::CalibratedModel&>(*skycut->GetCurrentSettings());
    EXPECT_EQ(d.GetKey().ToUtf8(), "D");
    EXPECT_EQ(d.tool_holder_count, 2);
    EXPECT_EQ(d.default_cut_pressure, 80);
    EXPECT_EQ(d.comm.baud, 115200u);
    EXPECT_EQ(d.comm.tcpPort, 8080u);
    EXPECT_EQ(d.connection_kinds.Bits(), 0x63u);
    // On this model 15 selects set 1 and 3 selects set 0. The A3 below answers the same 15 with
    // set 3, so a set number means something only together with its model.
    d.p2c_regmark = 15;
    EXPECT_EQ(d.GetRegMarks(), d.MarkSet(1));
    d.p2c_regmark = 3;
    EXPECT_EQ(d.GetRegMarks(), d.MarkSet(0));
    // Both values are moved off their defaults first, so the two resets can be told apart. With no
    // group bits the cylinder mode is cleared and the calibration kept; bit 0x10 brings back the
    // calibration.
    d.zo_calx = 7;
    d.cylinder_mode = true;
    d.ResetDefaults(0);
    EXPECT_FALSE(d.cylinder_mode);
    EXPECT_EQ(d.zo_calx, 7);
    d.ResetDefaults(0x10);
    EXPECT_EQ(d.zo_calx, -1638);
    EXPECT_EQ(d.zo_caly, 225);

    skycut->SetModelIndex(0);
    auto& a3 = static_cast<CQN_VeskCutterSettingsRow&>(*skycut->GetCurrentSettings());
    EXPECT_EQ(a3.GetRegMarks(), a3.MarkSet(2));
    a3.p2c_regmark = 15;
    EXPECT_EQ(a3.GetRegMarks(), a3.MarkSet(3));
    skycut->SetModelIndex(9);
    EXPECT_EQ(skycut->GetCurrentSettings()->GetKey().ToUtf8(), "SkyCut");

    auto muse = cuttest::Loaded(rows::CQN_VeskCutter_Muse);
    EXPECT_EQ(muse->GetModelRegMarks(), nullptr);
    EXPECT_FALSE(muse->GetCurrentSettings()->feature_flags_a.Has(FeatureA::PrintAndCut));
}

// The ARMS model corrects a point by comparing two scanned sets of four marks. With no readings it
// must fall back to plain scaling.
TEST(CatalogueS, SagaArmsFitsThroughTheScannedSets)
{
    auto saga = cuttest::Loaded(rows::CQN_VeskCutter_Saga);
    saga->SetModelIndex(1);
    MarkReadings readings;
    double x = 0, y = 0;
    // With empty readings 96 units are one inch, or 1016 steps, so 96 and 192 give 1016 and 2032
    // exactly.
    saga->TransformMarkPoint(96, 192, readings, x, y);
    EXPECT_DOUBLE_EQ(x, 1016);
    EXPECT_DOUBLE_EQ(y, 2032);
    // Four corners of a rectangle of 4 by 3, row by row. The second set is the same one moved by 1
    // in y, so the fit is a pure shift of one inch: 2032 + 1016 = 3048, with x unchanged.
    readings.setA = {MarkPoint{1, 1}, MarkPoint{5, 1}, MarkPoint{1, 4}, MarkPoint{5, 4}};
    readings.setB = readings.setA;
    for (auto& p : readings.setB)
        p.y += 1;
    saga->TransformMarkPoint(96, 192, readings, x, y);
    EXPECT_NEAR(x, 1016, 0.05);
    EXPECT_NEAR(y, 3048, 0.05);
    // The plain Saga maps through the correction alone.
    saga->SetModelIndex(0);
    // The shifted readings are passed in again on purpose: 3048 here would mean that the plain
    // model had used the scanned sets.
    saga->TransformMarkPoint(96, 192, readings, x, y);
    EXPECT_DOUBLE_EQ(y, 2032);
}

// The ArcSign D, the SkyCut D and the Summa D share the model key "D", but
// not their preset files: a preset added on one machine is not offered on
// the others, and none overwrites another's file. The ArcSign, first in the
// catalogue, keeps the files of the key; the others read them until they
// have their own, so the presets a user kept there stay.
namespace {

/// A brand's model of the key "D", which three brands share.
CQN_VeskCutterSettings& ModelD(CQN_VeskCutter& brand)
{
    // Searches by key and leaves the brand's current index alone.
    for (CQN_VeskCutterSettings* model : brand.Models())
        if (model->GetKey().ToUtf8() == "D")
            return *model;
    // The failure is recorded, but a reference must still be returned, so the first model stands
    // in and the test can run to its end.
    ADD_FAILURE() << brand.GetCompanyName().ToUtf8() << " has no model D";
    return *brand.Models().front();
}

} // namespace

TEST(CatalogueS, ModelsOfOneKeyReadTheSharedPresetFilesUntilTheyHaveTheirOwn)
{
    const auto folder = cuttest::ScratchFolder("shared-d");
    const std::string bladesD =
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n<blade_presets name=\"D\" >\n"
        "<preset name=\"Deep\" bo=\"30\" ov=\"5\" type=\"cut\" />\n</blade_presets>\n</xml>\n";
    const std::string materialsD =
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"D\" >\n"
        "<preset name=\"Felt\" speed=\"7\" pressure=\"90\" type=\"cut\" />\n"
        "</cut_material_presets>\n</xml>\n";
    cuttest::WriteText(folder / "Blade_D.xml", bladesD);
    cuttest::WriteText(folder / "Cut_D.xml", materialsD);
    const auto materialNames = [](CQN_VeskCutterSettings& model) {
        std::vector<std::string> names;
        CQN_VeskCutMaterialPresetManager& presets = model.OwnMaterialPresets();
        for (int i = 0; i < presets.ShownUserCount(); ++i)
            names.push_back(presets.GetUserPresetAt(i)->name.ToUtf8());
        return names;
    };
    // Both ways of listing the folder must give the same result, so the whole story runs once for
    // each, in the same folder.
    for (const auto listing : {CQN_VeskPresetFolder::Listing::None, CQN_VeskPresetFolder::Listing::Once}) {
        std::unique_ptr<CQN_VeskCutter> arcsign, skycut, summa;
        // Assigning the pointers destroys the brands of the previous load, and with them each
        // model reference taken from those. That is why the checks after the second load call
        // ModelD again instead of using arc, sky and sum.
        const auto load = [&] { // as the program starts
            arcsign = MakeBrand(rows::CQN_VeskCutter_ArcSign);
            skycut = MakeBrand(rows::CQN_VeskCutter_SkyCut);
            summa = MakeBrand(rows::CQN_VeskCutter_Summa);
            // Made anew at each load, so nothing learnt about the folder before a save is carried
            // into the next start.
            const CQN_VeskPresetFolder presets(folder.string(), listing);
            for (CQN_VeskCutter* brand : {arcsign.get(), skycut.get(), summa.get()})
                brand->LoadPresetsFrom(presets, true);
        };
        load();
        CQN_VeskCutterSettings& arc = ModelD(*arcsign);
        CQN_VeskCutterSettings& sky = ModelD(*skycut);
        CQN_VeskCutterSettings& sum = ModelD(*summa);
        EXPECT_EQ(arc.GetMaterialPresetFileName().ToUtf8(), "Cut_D.xml");
        EXPECT_EQ(arc.GetBladePresetFileName().ToUtf8(), "Blade_D.xml");
        // The names differ from the start, before the SkyCut or the Summa has a file. Reading the
        // shared file must not make a model adopt its name.
        for (CQN_VeskCutterSettings* model : {&sky, &sum}) {
            EXPECT_NE(model->GetMaterialPresetFileName(), arc.GetMaterialPresetFileName());
            EXPECT_NE(model->GetBladePresetFileName(), arc.GetBladePresetFileName());
        }
        for (CQN_VeskCutterSettings* model : {&arc, &sky, &sum}) {
            EXPECT_EQ(materialNames(*model), std::vector<std::string>{"Felt"});
            ASSERT_EQ(model->OwnBladePresets().GetUserPresetCount(), 1);
            EXPECT_EQ(model->OwnBladePresets().GetUserPresetAt(0)->name.ToUtf8(), "Deep");
        }

        // A preset added on the Summa goes into its own file only.
        ASSERT_TRUE(sum.OwnMaterialPresets().AddUserPreset(
            std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 3, 40, PresetType::Cut), 0));
        sum.OwnMaterialPresets().SetChanged(true); // as the preset dialog leaves it
        ASSERT_TRUE(sum.SaveMaterialPresets(folder.string()));
        // Compared as whole text with what was written at the start, so even a rewrite with the
        // same presets in another form would show.
        EXPECT_EQ(cuttest::ReadText(folder / "Cut_D.xml"), materialsD);
        load();
        EXPECT_EQ(materialNames(ModelD(*arcsign)), std::vector<std::string>{"Felt"});
        EXPECT_EQ(materialNames(ModelD(*skycut)), std::vector<std::string>{"Felt"});
        // The Summa now reads its own file, and "Felt" is still there: the first save has to write
        // the presets taken from the shared file along with the new one.
        EXPECT_EQ(materialNames(ModelD(*summa)), (std::vector<std::string>{"Felt", "Vinyl"}));
        // Takes the Summa back to having no material file of its own. Otherwise the second pass
        // would start with "Felt" and "Vinyl" and fail its first check.
        std::filesystem::remove(folder / ModelD(*summa).GetMaterialPresetFileName().ToUtf8());
    }
}

// The brand that keeps the shared files goes on changing them. A model of
// another brand that has no files of its own yet, built only later or in a
// later run, still sees just the presets of before: those added on the
// keeper stay the keeper's.
TEST(CatalogueS, PresetsAddedByTheKeeperOfSharedFilesStayItsOwn)
{
    const auto bladeNames = [](CQN_VeskCutterSettings& model) {
        std::vector<std::string> names;
        for (int i = 0; i < model.OwnBladePresets().GetUserPresetCount(); ++i)
            names.push_back(model.OwnBladePresets().GetUserPresetAt(i)->name.ToUtf8());
        return names;
    };
    const auto materialNames = [](CQN_VeskCutterSettings& model) {
        std::vector<std::string> names;
        for (int i = 0; i < model.OwnMaterialPresets().ShownUserCount(); ++i)
            names.push_back(model.OwnMaterialPresets().GetUserPresetAt(i)->name.ToUtf8());
        return names;
    };
    struct Case
    {
        const char* name;
        bool sharedFiles; // the files of the key exist before the keeper saves
        // What the SkyCut must show after the ArcSign has saved: the presets from before that
        // save, or none.
        std::vector<std::string> before;
    };
    for (const Case& c : std::initializer_list<Case>{{"with shared files", true, {"Old"}},
                                                     {"without shared files", false, {}}}) {
        // A folder for each case, since the second one needs a start without the files of the key.
        const auto folder = cuttest::ScratchFolder(c.sharedFiles ? "keeper-adds" : "keeper-adds-none");
        if (c.sharedFiles) {
            cuttest::WriteText(folder / "Blade_D.xml",
                               "<xml version=\"1.0\" encoding=\"UTF-8\">\n<blade_presets name=\"D\" >\n"
                               "<preset name=\"Old\" bo=\"30\" ov=\"5\" type=\"cut\" />\n"
                               "</blade_presets>\n</xml>\n");
            cuttest::WriteText(
                folder / "Cut_D.xml",
                "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"D\" >\n"
                "<preset name=\"Old\" speed=\"7\" pressure=\"90\" type=\"cut\" />\n"
                "</cut_material_presets>\n</xml>\n");
        }
        const CQN_VeskPresetFolder presets(folder.string(), CQN_VeskPresetFolder::Listing::None);
        const auto arcsign = MakeBrand(rows::CQN_VeskCutter_ArcSign);
        arcsign->LoadPresetsFrom(presets, true);
        CQN_VeskCutterSettings& arc = ModelD(*arcsign);
        ASSERT_TRUE(arc.OwnBladePresets().AddUserPreset(
            std::make_unique<CQN_VeskBladePreset>(CQN_WideString("New"), 30, 5, 0, PresetType::Cut)));
        arc.OwnBladePresets().SetChanged(true);
        ASSERT_TRUE(arc.OwnMaterialPresets().AddUserPreset(
            std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("New"), 3, 40, PresetType::Cut), 0));
        arc.OwnMaterialPresets().SetChanged(true);
        // The ArcSign writes to the key's own files, the very ones the SkyCut reads while it has
        // none. Its additions would reach the SkyCut if nothing kept the two apart.
        ASSERT_TRUE(arc.SaveBladePresets(folder.string()));
        ASSERT_TRUE(arc.SaveMaterialPresets(folder.string()));

        // The SkyCut is built only now, as in the same run or the next one.
        const auto skycut = MakeBrand(rows::CQN_VeskCutter_SkyCut);
        skycut->LoadPresetsFrom(presets, true);
        // In the second case the list is empty even though Blade_D.xml exists by now: it came from
        // the keeper and is not a file from before.
        EXPECT_EQ(bladeNames(ModelD(*skycut)), c.before) << c.name;
        EXPECT_EQ(materialNames(ModelD(*skycut)), c.before) << c.name;
        // A new ArcSign reads from disk, which proves that the additions were saved and are hidden
        // from the SkyCut, not lost.
        const auto again = MakeBrand(rows::CQN_VeskCutter_ArcSign);
        again->LoadPresetsFrom(presets, true);
        // Blade presets are listed by descending name, materials by ascending.
        using Names = std::vector<std::string>;
        EXPECT_EQ(bladeNames(ModelD(*again)), (c.sharedFiles ? Names{"Old", "New"} : Names{"New"})) << c.name;
        EXPECT_EQ(materialNames(ModelD(*again)), (c.sharedFiles ? Names{"New", "Old"} : Names{"New"}))
            << c.name;
    }
}
