// The models of the brands from Liyu to Roland, value by value: what each
// model object holds after its brand has built it, and the built-in
// material lists of the machines that have their own.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

namespace {

// Compares the models, mark sets and material lists that the brands build with expected records,
// then probes behaviour that a fixed record cannot show. A lambda usually fills in the values that
// the models of a brand share, its arguments supply the differences, and a copy is patched where
// one model departs further. Several tests act on the objects: they choose a model index, change
// the mark layout or overwrite connection values and reset them, and then read the answer, so the
// order of their statements is part of the check. The brands are local to a test, so such changes
// end with it.
constexpr auto kHand = MarkReading::ByHand;
constexpr auto kSensor = MarkReading::BySensor;

} // namespace

// Liyu, Marsh, PCut, Refine and Rheinstern share a pattern: their listed variants expect a laser
// offset of 0, and the model that carries the brand's own name expects 445. A list passed to
// ExpectModels need not name every model of the brand; the Liyu list leaves out the "HT", which is
// fetched further down by its key.
TEST(ModelValuesLtoR, SignCutters)
{
    // Liyu: the listed variants have no factory laser offset; some step 998
    // per inch or talk faster.
    auto liyu = [](const char* key, const char* cls, int laser, int uid, std::uint32_t baud) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x100e2d7f,
                         .featuresB = 0x40,
                         .modelBits = 2,
                         .laserX = laser,
                         .laserY = laser,
                         .uid = uid,
                         .cutMode = 1,
                         .kinds = 0x47,
                         .baud = baud,
                         .handshake = 1};
    };
    // The TC expects zero blade offset and overcut, which the lambda takes no arguments for, so
    // its case is stored in a variable and changed before the list is built. Other single
    // departures in this test are handled the same way.
    ModelCase tc = liyu("TC", "CQN_VeskCutterSettings_LiyuTC", 0, 1016, 9600);
    tc.bladeOffset = tc.overcut = 0;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Liyu,
                          {liyu("DF", "CQN_VeskCutterSettings_LiyuDF", 0, 998, 9600),
                           liyu("HF", "CQN_VeskCutterSettings_LiyuHF", 0, 998, 9600),
                           liyu("HC", "CQN_VeskCutterSettings_LiyuHC", 0, 1016, 38400),
                           liyu("HC-AF", "CQN_VeskCutterSettings_LiyuHCAF", 0, 1016, 57600),
                           liyu("SC-A", "CQN_VeskCutterSettings_LiyuSCA", 0, 1016, 57600),
                           liyu("SC-AM", "CQN_VeskCutterSettings_LiyuSCAM", 0, 1016, 57600),
                           liyu("TC-A", "CQN_VeskCutterSettings_LiyuTCA", 0, 1016, 57600),
                           liyu("TC-AA", "CQN_VeskCutterSettings_LiyuTCAA", 0, 1016, 57600),
                           liyu("SC-E", "CQN_VeskCutterSettings_LiyuSCE", 0, 1016, 9600),
                           liyu("SC-L", "CQN_VeskCutterSettings_LiyuSCL", 0, 1016, 9600), tc});
    // The "HT" keeps the factory offset 0, 0; the unlisted fallback is
    // never reset by its brand until a reset reaches it.
    {
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_Liyu);
        EXPECT_EQ(cuttest::ObjectWithKey(brand, "HT")->laser_default_x, 0);
        // The 0 seen here is the state before a reset, not the model's default: the connection
        // kinds still hold 0x1 where the full case expects 0x47. Both checks on the fallback
        // therefore have to stand ahead of the ResetDefaults call.
        CQN_VeskCutterSettings& fallback = *cuttest::ObjectWithKey(brand, "Liyu");
        EXPECT_EQ(fallback.laser_default_x, 0);
        EXPECT_EQ(fallback.connection_kinds.Bits(), 0x1u);
        // 0xFFFFF sets twenty group bits, the connection group 0x80 among them. Afterwards the
        // fallback has to match the full case: the x offset goes from 0 to 445 and the connection
        // kinds from 0x1 to 0x47. The object belongs to this block's own brand, so the reset
        // touches no other check.
        fallback.ResetDefaults(0xFFFFF);
        cuttest::ExpectModel(fallback, liyu("Liyu", "CQN_VeskCutterSettings_Liyu", 445, 1016, 9600));
    }

    // Serves several brands that agree on modelBits 2, cutMode 1 and kinds 0x43. It takes no uid,
    // so its cases carry the ModelCase default unless one is written afterwards, as Rheinstern
    // does with 1000. The one laser argument fills both axes, so a machine with different x and y
    // offsets cannot be described through it.
    auto sign = [](const char* key, const char* cls, std::uint32_t flags, std::uint32_t featuresA,
                   std::uint32_t featuresB, int laser, std::uint32_t baud, std::uint32_t hs) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = flags,
                         .featuresA = featuresA,
                         .featuresB = featuresB,
                         .modelBits = 2,
                         .laserX = laser,
                         .laserY = laser,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = baud,
                         .handshake = hs};
    };
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Marsh,
        {sign("Stencil Express", "CQN_VeskCutterSettings_MarshStencilExpress", 0x8007, 0x100e0d7f, 0, 0, 9600,
              1),
         sign("Marsh", "CQN_VeskCutterSettings_Marsh", 0x8007, 0x100e0d7f, 0, 445, 9600, 1)});
    // Captures by reference to reach sign, so it must not outlive this test body. It fixes the
    // flags at 0x8207, the baud rate at 38400 and the handshake at 8, which leaves the laser
    // offset as the number to give: 0 for the six variants and 445 for the "PCut".
    auto pcut = [&](const char* key, const char* cls, int laser) {
        return sign(key, cls, 0x8207, 0x100e0d7f, 0, laser, 38400, 8);
    };
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_PCut,
        {pcut("CB", "CQN_VeskCutterSettings_PCutCB", 0), pcut("CR", "CQN_VeskCutterSettings_PCutCR", 0),
         pcut("CS", "CQN_VeskCutterSettings_PCutCS", 0), pcut("CT", "CQN_VeskCutterSettings_PCutCT", 0),
         pcut("CTN", "CQN_VeskCutterSettings_PCutCTN", 0), pcut("CTO", "CQN_VeskCutterSettings_PCutCTO", 0),
         pcut("PCut", "CQN_VeskCutterSettings_PCut", 445)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_PixMax, {sign("721", "CQN_VeskCutterSettings_PixMax721",
                                                             0x8207, 0x100e0d7f, 0, 0, 9600, 8)});
    auto refine = [&](const char* key, const char* cls, int laser) {
        return sign(key, cls, 0x8207, 0x100e2d7f, 0x40, laser, 9600, 8);
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Refine,
                          {refine("ECO", "CQN_VeskCutterSettings_RefineECO", 0),
                           refine("EH", "CQN_VeskCutterSettings_RefineEH", 0),
                           refine("EU", "CQN_VeskCutterSettings_RefineEU", 0),
                           refine("MH", "CQN_VeskCutterSettings_RefineMH", 0),
                           refine("Pro", "CQN_VeskCutterSettings_RefinePro", 0),
                           refine("Refine", "CQN_VeskCutterSettings_Refine", 445)});
    ModelCase redsail = sign("RS", "CQN_VeskCutterSettings_Redsail", 0x8007, 0x160e1d7f, 0x200, 0, 9600, 8);
    redsail.bladeOffset = redsail.overcut = 0;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Redsail, {redsail});
    // Built by sign and then adjusted, since both Rheinstern models need a uid of 1000 and kinds
    // 0x3 in place of 0x43. The LB also expects zero blade offset and overcut. The two cases are
    // separate objects, so the shared adjustments have to be written out for each of them.
    ModelCase lb =
        sign("RheinsternLB", "CQN_VeskCutterSettings_RheinsternLB", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1);
    lb.uid = 1000;
    lb.kinds = 0x3;
    lb.bladeOffset = lb.overcut = 0;
    ModelCase rheinstern =
        sign("Rheinstern", "CQN_VeskCutterSettings_Rheinstern", 0x8007, 0x100e2d7f, 0x40, 445, 9600, 1);
    rheinstern.uid = 1000;
    rheinstern.kinds = 0x3;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Rheinstern, {lb, rheinstern});

    // PowerCut: DMPL, serial first, Bluetooth and TCP.
    auto power = [](const char* key, const char* cls, int laser, int lang, std::uint32_t baud) {
        // The lang argument follows the pairing that the generic plotters below spell out in their
        // keys, 1 for HPGL and 2 for DMPL. The NPC is the model in this list that passes 1.
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x100e0d7f,
                         .modelBits = 2,
                         .cmdLang = lang,
                         .laserX = laser,
                         .laserY = laser,
                         .cutMode = 1,
                         .kinds = 0x2B,
                         .baud = baud,
                         .handshake = 8,
                         .lastKind = 1};
    };
    ModelCase bt440 = power("440BT", "CQN_VeskCutterSettings_PowerCut440Bt", 0, 2, 38400);
    bt440.bladeOffset = bt440.overcut = 0;
    // The DF starts from the shared values and departs in two: modelBits becomes 8 and marks are
    // read by sensor. This agrees with the mark-set test, where the DF has an AutoScan set while
    // the 440BT and the NPC have the plain one.
    ModelCase df = power("DF", "CQN_VeskCutterSettings_PowerCutDf", 0, 2, 9600);
    df.modelBits = 8;
    df.marks = kSensor;
    cuttest::ExpectModels(rows::CQN_VeskCutter_PowerCut,
                          {bt440, power("740BT", "CQN_VeskCutterSettings_PowerCut740Bt", 0, 2, 38400),
                           power("NPC", "CQN_VeskCutterSettings_PowerCutNpc", 0, 1, 38400), df});

    auto rabbit = [](const char* key, const char* cls) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8003,
                         .featuresA = 0x100ead7b,
                         .modelBits = 2,
                         .laserX = 445,
                         .laserY = 445,
                         .kinds = 0x43,
                         .baud = 9600,
                         .handshake = 4};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Rabbit,
                          {rabbit("HX-G", "CQN_VeskCutterSettings_Rabbit_HX_G"),
                           rabbit("HX-N", "CQN_VeskCutterSettings_Rabbit_HX_N")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Ramtin, {{.key = "Ramtin",
                                                         .className = "CQN_VeskCutterSettings_Ramtin",
                                                         .modelFlags = 0x8003,
                                                         .featuresA = 0xc213b,
                                                         .featuresB = 0x40,
                                                         .cmdLang = 1,
                                                         .laserX = 445,
                                                         .laserY = 445,
                                                         .kinds = 0x3,
                                                         .baud = 9600,
                                                         .handshake = 4,
                                                         .marks = MarkReading::None}});
    // MarkReading::None does not mean that a model lacks a mark set: in the mark-set test both
    // Quellmark models have the plain one. The two cases here differ in key and class name alone.
    cuttest::ExpectModels(rows::CQN_VeskCutter_Quellmark,
                          {{.key = "Kelvard",
                            .className = "CQN_VeskCutterSettings_Quellmark",
                            .modelFlags = 0x8003,
                            .featuresA = 0xc0d7b,
                            .cmdLang = 1,
                            .laserX = 445,
                            .laserY = 445,
                            .cutMode = 1,
                            .kinds = 0x7,
                            .baud = 9600,
                            .handshake = 6,
                            .marks = MarkReading::None},
                           {.key = "Pellan",
                            .className = "CQN_VeskCutterSettings_Quellmark_Pellan",
                            .modelFlags = 0x8003,
                            .featuresA = 0xc0d7b,
                            .cmdLang = 1,
                            .laserX = 445,
                            .laserY = 445,
                            .cutMode = 1,
                            .kinds = 0x7,
                            .baud = 9600,
                            .handshake = 6,
                            .marks = MarkReading::None}});
    // The two laser offsets differ, 682 for x and 972 for y, so they are fixed in the body instead
    // of passing through one argument as in the lambdas above. Besides key and class name, the
    // command language is the one value that separates the two plotters.
    auto generic = [](const char* key, const char* cls, int lang) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x160e9d7f,
                         .featuresB = 0x200,
                         .modelBits = 2,
                         .cmdLang = lang,
                         .laserX = 682,
                         .laserY = 972,
                         .softSpeed = true,
                         .kinds = 0x47,
                         .baud = 38400,
                         .handshake = 12};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_PlotterGeneric,
                          {generic("PlotterGenericHpgl", "CQN_VeskCutterSettings_PlotterGenericHpgl", 1),
                           generic("PlotterGenericDmpl", "CQN_VeskCutterSettings_PlotterGenericDmpl", 2)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Polaris, {{.key = "PL",
                                                          .className = "CQN_VeskCutterSettings_Polaris",
                                                          .modelFlags = 0x8007,
                                                          .featuresA = 0x102ead7f,
                                                          .featuresB = 0x40,
                                                          .modelBits = 0x4002,
                                                          .cmdLang = 1,
                                                          .uid = 1000,
                                                          .softSpeed = true,
                                                          .regMark = 13,
                                                          .kinds = 0x6B,
                                                          .baud = 9600,
                                                          .handshake = 5,
                                                          .tcpPort = 9100}});
    // The case above expects regMark 13, and this follows the number through to the object behind
    // it: the mark set that the current model answers must report layout type 13 as well. No index
    // is set first, so the model is the one current in a newly built brand.
    CQN_VeskCutterRow polaris(rows::CQN_VeskCutter_Polaris);
    EXPECT_EQ(polaris.GetCurrentSettings()->GetRegMarks()->GetLayoutType(), 13);
    for (const BrandRow* row : {&rows::CQN_VeskCutter_PlotterGeneric, &rows::CQN_VeskCutter_Redsail,
                                &rows::CQN_VeskCutter_OmniSignPlus})
        EXPECT_TRUE(MakeBrand(*row)->GetCurrentSettings()->has_second_pressure) << row->className;
}

TEST(ModelValuesLtoR, SensorAndCraftMachines)
{
    auto mutoh = [](const char* key, const char* cls, std::uint32_t kinds, std::uint32_t hs) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x100ead7f,
                         .featuresB = 0x40,
                         .modelBits = 8,
                         .cmdLang = 2,
                         .softSpeed = true,
                         .regMark = 3,
                         .kinds = kinds,
                         .baud = 9600,
                         .handshake = hs,
                         .marks = kSensor};
    };
    // Mutoh is passed to ExpectModels twice with different keys, which works because a list may
    // cover part of a brand's models. The split separates the two machines described by the lambda
    // from the VC, whose expected values come from the shared DorskModel helper with a Mutoh class
    // name put in.
    cuttest::ExpectModels(rows::CQN_VeskCutter_Mutoh,
                          {mutoh("Kona", "CQN_VeskCutterSettings_MutohKona", 0x43, 8),
                           mutoh("SC", "CQN_VeskCutterSettings_MutohSC", 0x47, 12)});
    // The "VC" is the DORSK Corvane IV machine under the Mutoh name.
    cuttest::ExpectModels(rows::CQN_VeskCutter_Mutoh,
                          {cuttest::DorskModel("VC", "CQN_VeskCutterSettings_MutohValueCut")});
    {
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_Mutoh);
        // MarkSet is reached through the derived settings type, hence the cast. A static_cast
        // makes no check at run time, so it is valid only as long as the object really is a
        // CQN_VeskCutterSettingsRow or derives from it. The comparison that follows is between
        // pointers: GetRegMarks must return the very set at position 1, not one that merely has
        // equal contents.
        auto& vc = static_cast<CQN_VeskCutterSettingsRow&>(*cuttest::ObjectWithKey(brand, "VC"));
        EXPECT_EQ(vc.GetRegMarks(), vc.MarkSet(1));
    }

    cuttest::ExpectModels(rows::CQN_VeskCutter_MyCut,
                          {cuttest::MyCutModel("CA"), cuttest::MyCutModel("CY"), cuttest::MyCutModel("MC"),
                           cuttest::MyCutModel("MG"), cuttest::MyCutModel("MH"), cuttest::MyCutModel("MK"),
                           cuttest::MyCutModel("MSG")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_OmniSignPlus,
                          {{.key = "PRO",
                            .className = "CQN_VeskCutterSettings_OmniSignPlusPro",
                            .modelFlags = 0x800b,
                            .featuresA = 0x60e3d7f,
                            .featuresB = 0x240,
                            .softSpeed = true,
                            .regMark = 3,
                            .kinds = 0xB,
                            .baud = 38400,
                            .handshake = 4,
                            .marks = kSensor,
                            .tcpPort = 8080}});
    EXPECT_TRUE(MakeBrand(rows::CQN_VeskCutter_OmniSignPlus)->GetCurrentSettings()->allow_negative);

    cuttest::ExpectModels(rows::CQN_VeskCutter_Pazzles, {{.key = "Pazzles",
                                                          .className = "CQN_VeskCutterSettings_Pazzles",
                                                          .modelFlags = 0x8001,
                                                          .featuresA = 0x160e1d7b,
                                                          .featuresB = 0x200,
                                                          .uid = 1595,
                                                          .softSpeed = true,
                                                          .kinds = 0x1,
                                                          .baud = 57600,
                                                          .handshake = 4,
                                                          .marks = MarkReading::None,
                                                          .bladeOffset = 38,
                                                          .overcut = 46,
                                                          .cutSpeed = 3,
                                                          .cutPressure = 13,
                                                          .penSpeed = 3,
                                                          .penPressure = 13}});
    // Against the plain Pazzles, the Vue expects pressure 15 instead of 13, marks read by sensor,
    // and a uix of 1596 and a uiy of 1613 beside the uid of 1595 that the two share. Blade offset
    // 38 and overcut 46 are the same for both.
    cuttest::ExpectModels(rows::CQN_VeskCutter_PazzlesVue, {{.key = "PazzlesVue",
                                                             .className = "CQN_VeskCutterSettings_PazzlesVue",
                                                             .modelFlags = 0x8009,
                                                             .featuresA = 0x160e3d7b,
                                                             .featuresB = 0x240,
                                                             .modelBits = 0x1f0,
                                                             .uid = 1595,
                                                             .softSpeed = true,
                                                             .regMark = 5,
                                                             .kinds = 0x1,
                                                             .baud = 57600,
                                                             .handshake = 4,
                                                             .marks = kSensor,
                                                             .bladeOffset = 38,
                                                             .overcut = 46,
                                                             .cutSpeed = 3,
                                                             .cutPressure = 15,
                                                             .penSpeed = 3,
                                                             .penPressure = 15,
                                                             .uix = 1596,
                                                             .uiy = 1613}});
    // The brand is kept in a variable because vue refers to a model of that brand and is used in
    // two further statements. The write time-out of 200 checked here is also the value behind the
    // overlapped flag in the test of the connection reset.
    auto vueBrand = MakeBrand(rows::CQN_VeskCutter_PazzlesVue);
    const CQN_VeskCutterSettings& vue = *vueBrand->GetCurrentSettings();
    EXPECT_EQ(vue.comm.readTotalTimeout, 100u);
    EXPECT_EQ(vue.comm.writeTotalTimeout, 200u);
    cuttest::ExpectModels(rows::CQN_VeskCutter_PazzlesMighty,
                          {{.key = "PazzlesMighty",
                            .className = "CQN_VeskCutterSettings_PazzlesMighty",
                            .modelFlags = 0x8003,
                            .featuresA = 0xc0d7f,
                            .laserX = 445,
                            .laserY = 445,
                            .cutMode = 1,
                            .kinds = 0x7,
                            .baud = 19200,
                            .handshake = 1,
                            .marks = MarkReading::None}});

    // The firmware group comes from a shared constant and is joined in with |, so the expected
    // flags follow that constant if it changes and cannot be read off 0x808007 alone. The three
    // models built from this lambda differ in their key and nothing else.
    auto momo = [](const char* key) {
        return ModelCase{.key = key,
                         .className = "CQN_VeskCutterSettings_MoMo",
                         .modelFlags = 0x808007 | cuttest::kFirmwareGroup,
                         .featuresA = 0x162ebd7f,
                         .featuresB = 0x220,
                         .modelBits = 8,
                         .kinds = 0x61,
                         .baud = 115200,
                         .handshake = 4,
                         .marks = kSensor,
                         .cutSpeed = 10,
                         .cutPressure = 50,
                         .penSpeed = 10,
                         .penPressure = 50,
                         .holders = 2,
                         .lastKind = 1,
                         .tcpPort = 8080};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_MoMo, {momo("MM-CAH"), momo("MM-VAD"), momo("MM-VAH")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_MoMo,
                          {cuttest::JinkaModel("H", "CQN_VeskCutterSettings_JinkaJK", 0)});
    EXPECT_EQ(MakeBrand(rows::CQN_VeskCutter_MoMo)->Models()[1]->FillToolHolderNames(),
              (ChoiceTexts{CQN_WideString("1 (L)"), CQN_WideString("2 (R)")}));

    // MyDigiDi builds both on the PEMMICK AutoMark; the "Curve" keeps its
    // presets in files named after the brand, and so does the "Pro", whose
    // key the Galaxy's files already carry.
    cuttest::ExpectModels(rows::CQN_VeskCutter_MyDigiDi,
                          {cuttest::PemmickAutoMarkModel("Curve"), cuttest::PemmickAutoMarkModel("Pro")});
    // The second model needs its key in the file name to stay apart from the first:
    // Cut_MyDigiDi.xml against Cut_MyDigiDi_Pro.xml. These names decide which file holds a model's
    // presets, so changing one points the model at a different file.
    auto mydigidi = MakeBrand(rows::CQN_VeskCutter_MyDigiDi);
    EXPECT_EQ(mydigidi->Models()[0]->GetBladePresetFileName().ToUtf8(), "Blade_MyDigiDi.xml");
    EXPECT_EQ(mydigidi->Models()[0]->GetMaterialPresetFileName().ToUtf8(), "Cut_MyDigiDi.xml");
    EXPECT_EQ(mydigidi->Models()[1]->GetMaterialPresetFileName().ToUtf8(), "Cut_MyDigiDi_Pro.xml");

    // MUSE: the "ARTisan" with slow speeds and heavy pressures, no "Print+Cut".
    CQN_VeskCutterRow muse(rows::CQN_VeskCutter_Muse);
    const CQN_VeskCutterSettings& artisan = *cuttest::ObjectWithKey(muse, "ARTisan");
    const CQN_VeskCutterSettings& m = *cuttest::ObjectWithKey(muse, "M");
    EXPECT_EQ(artisan.default_cut_speed, 4);
    EXPECT_EQ(artisan.default_cut_pressure, 80);
    EXPECT_EQ(artisan.default_pen_speed, 4);
    EXPECT_EQ(artisan.default_pen_pressure, 80);
    // Clearing 0x2000 and keeping the other bits means that the ARTisan must equal the M in
    // everything but that one feature. The check after it is needed as well: if the M lacked the
    // bit, clearing it would change nothing, and two models without "Print+Cut" would pass this
    // comparison.
    EXPECT_EQ(artisan.feature_flags_a.Bits(), m.feature_flags_a.Bits() & ~0x2000u);
    EXPECT_TRUE(m.feature_flags_a.Has(FeatureA::PrintAndCut));
}

TEST(ModelValuesLtoR, RolandModels)
{
    // Cut speed and pressure, then pen speed and pressure.
    auto roland = [](const char* key, const char* cls, std::uint32_t featuresA, int speed, int pressure,
                     int penSpeed, int penPressure) {
        // The CM passes 20, 10, 10, 8: it cuts at speed 20 with pressure 10 and draws at speed 10
        // with pressure 8. The laser offsets of 572 and 952 are fixed for all Roland cases, and so
        // is the family code StepX, except where the STIKA replaces it.
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x5,
                         .featuresA = featuresA,
                         .featuresB = 0x200,
                         .modelBits = 12,
                         .laserX = 572,
                         .laserY = 952,
                         .kinds = 0x47,
                         .baud = 9600,
                         .handshake = 8,
                         .marks = kSensor,
                         .bladeOffset = 10,
                         .cutSpeed = speed,
                         .cutPressure = pressure,
                         .penSpeed = penSpeed,
                         .penPressure = penPressure,
                         .family = FamilyCode::StepX};
    };
    // The GR, the GX-24 and the STIKA need values that the lambda does not take, so they are named
    // and patched before the list is built. The GR gains port 8080, which the GR2 does not. The
    // GX-24 gains the same port and kinds 0x67, which is 0x47 with 0x20 added. The STIKA changes
    // its family code to StepY.
    ModelCase gr = roland("GR", "CQN_VeskCutterSettings_RolandGR", 0x160e1d7b, 50, 140, 50, 120);
    gr.tcpPort = 8080;
    ModelCase gx24 = roland("GX-24", "CQN_VeskCutterSettings_RolandGX24", 0x120e1d7b, 30, 140, 30, 120);
    gx24.kinds = 0x67;
    gx24.tcpPort = 8080;
    ModelCase stika = roland("STIKA", "CQN_VeskCutterSettings_RolandSV", 0x120e1d7b, 20, 140, 20, 120);
    stika.family = FamilyCode::StepY;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Roland,
                          {roland("CM", "CQN_VeskCutterSettings_Roland", 0x120e1d7b, 20, 10, 10, 8),
                           roland("CX", "CQN_VeskCutterSettings_Roland", 0x120e1d7b, 20, 10, 10, 8),
                           roland("PNC", "CQN_VeskCutterSettings_Roland", 0x120e1d7b, 20, 10, 10, 8), gr,
                           roland("GR2", "CQN_VeskCutterSettings_RolandGR2", 0x160e1d7b, 50, 140, 50, 120),
                           roland("GS", "CQN_VeskCutterSettings_RolandGS", 0x160e1d7b, 30, 140, 30, 120),
                           roland("GX", "CQN_VeskCutterSettings_RolandGX", 0x160e1d7b, 30, 140, 30, 120),
                           gx24, stika});
    auto brand = MakeBrand(rows::CQN_VeskCutter_Roland);
    // The loop writes the layout field of each model and asks for the marks after each write, so
    // the set has to be chosen from the field's present value: 3 must give the set at position 1,
    // and 1 the set at position 0. A choice made once and kept would fail the second comparison.
    // The cast to the derived type is again unchecked and relies on the brand building such
    // objects.
    for (CQN_VeskCutterSettings* m : brand->Models()) {
        auto& row = static_cast<CQN_VeskCutterSettingsRow&>(*m);
        EXPECT_TRUE(m->has_second_pressure && m->model_option_a) << m->GetKey().ToUtf8();
        EXPECT_EQ(row.MarkSet(1)->GetLayoutType(), 3);
        m->p2c_regmark = 3;
        EXPECT_EQ(m->GetRegMarks(), row.MarkSet(1));
        m->p2c_regmark = 1;
        EXPECT_EQ(m->GetRegMarks(), row.MarkSet(0));
    }
    // The model is picked by its position in the brand's list, so putting another one in ahead of
    // it would move this check to a different machine.
    EXPECT_EQ(brand->Models()[6]->SecondUsbPort().kind, ConnectionKind::UsbR);
}

// The entries give name, speed and pressure, and the columns after them take the MaterialCase
// defaults. {"Chipboard", 2, 25} in the first list thus asks for speed 2 and pressure 25. The
// Vue's pen goes one column further and names the type Draw. The order of the columns matters,
// since speed and pressure are both plain numbers and could be swapped without a compile error.
TEST(ModelValuesLtoR, BuiltInMaterialLists)
{
    auto pazzles = cuttest::Loaded(rows::CQN_VeskCutter_Pazzles);
    cuttest::ExpectMaterials(*pazzles->GetCurrentSettings(),
                             {{"Copy Paper", 3, 10},
                              {"Construction Paper", 3, 13},
                              {"Cardstock", 3, 15},
                              {"Chipboard", 2, 25},
                              {"Vellum", 3, 14},
                              {"Vinyl", 3, 13},
                              {"Pen", 4, 3}},
                             "Copy Paper");
    auto vue = cuttest::Loaded(rows::CQN_VeskCutter_PazzlesVue);
    cuttest::ExpectMaterials(*vue->GetCurrentSettings(),
                             {{"Acrylic (0.2 mm)", 2, 35},
                              {"Balsa Wood (1.75 mm)", 3, 30},
                              {"Cardstock (Thick)", 3, 15},
                              {"Cardstock (Smooth)", 4, 18},
                              {"Cardstock (Textured)", 3, 18},
                              {"Chipboard", 2, 35},
                              {"Copy Paper", 3, 10},
                              {"Fabric", 3, 20},
                              {"Fabric Paper", 2, 15},
                              {"Felt Paper (1.75 mm)", 3, 40},
                              {"Flocked Paper", 3, 15},
                              {"Pen", 2, 8, PresetType::Draw}},
                             "Copy Paper");
    auto momo = cuttest::Loaded(rows::CQN_VeskCutter_MoMo);
    CQN_VeskCutterSettings& mm = *momo->Models()[1];
    // Holders are numbered from 0, and each is asked for its own preset manager, so the same two
    // presets must be present in both. A list that reached just the first holder would fail on the
    // second pass, and the streamed number in the count check tells which holder it was.
    for (int holder = 0; holder < 2; ++holder) {
        CQN_VeskCutMaterialPresetManager& presets = *mm.GetHolderMaterialPresetManager(holder);
        // The count is asserted before positions 0 and 1 are read. A failed ASSERT returns from
        // the test body, so a shorter list is not indexed past its end.
        ASSERT_EQ(presets.MachineCount(), 2) << holder;
        EXPECT_EQ(presets.GetMachinePresetAt(0)->name.ToUtf8(), "Copy Paper");
        EXPECT_EQ(presets.GetMachinePresetAt(0)->speed, 10);
        EXPECT_EQ(presets.GetMachinePresetAt(0)->pressure, 50);
        EXPECT_EQ(presets.GetMachinePresetAt(0)->upSpeed, 10);
        EXPECT_EQ(presets.GetMachinePresetAt(1)->name.ToUtf8(), "Pen");
        EXPECT_EQ(presets.GetMachinePresetAt(1)->pressure, 50);
        EXPECT_EQ(presets.GetMachinePresetAt(1)->type, PresetType::Draw);
    }
}

TEST(ModelValuesLtoR, MarkSetsOfTheModels)
{
    const char* plain = "CQN_VeskRegMarks";
    const char* ystrom = "CQN_VeskRegMarksYstrom";
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Liyu, {{"DF", plain}, {"TC-AA", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Marsh, {{"Stencil Express", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Quellmark, {{"Kelvard", plain}, {"Pellan", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_MoMo, {{"MM-CAH", "CQN_VeskRegMarksSkyCut"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Mutoh, {{"Kona", "CQN_VeskRegMarks_AutoScanMutoh"},
                                                         {"SC", "CQN_VeskRegMarks_AutoScanMutoh"},
                                                         {"VC", "CQN_VeskRegMarks_AutoScanDorsk2"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_MyCut, {{"CA", "CQN_VeskRegMarks_AutoScanKaspel"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_OmniSignPlus, {{"PRO", "CQN_VeskRegMarks_Pemmick"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Pazzles, {{"Pazzles", ""}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_PazzlesVue,
                            {{"PazzlesVue", "CQN_VeskRegMarks_AutoScanPazzles"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_PazzlesMighty, {{"PazzlesMighty", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_PCut, {{"CB", plain}, {"PCut", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_PixMax, {{"721", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_PlotterGeneric,
                            {{"PlotterGenericHpgl", ystrom}, {"PlotterGenericDmpl", ystrom}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Polaris, {{"PL", ystrom}});
    cuttest::ExpectMarkSets(
        rows::CQN_VeskCutter_PowerCut,
        {{"440BT", plain}, {"NPC", plain}, {"DF", "CQN_VeskRegMarks_AutoScanTresswick3"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Rabbit, {{"HX-G", ystrom}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Redsail, {{"RS", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Refine, {{"ECO", plain}, {"Refine", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Rheinstern, {{"RheinsternLB", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Rohs, {{"MH", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Roland,
                            {{"CM", "CQN_VeskRegMarksRoland"}, {"STIKA", "CQN_VeskRegMarksRoland"}});
    // The Ramtin's set is its brand's answer; MyCut answers its circle set for layout "4c".
    EXPECT_NE(MakeBrand(rows::CQN_VeskCutter_Ramtin)->GetModelRegMarks(), nullptr);
    // The list above expects the AutoScanKaspel set for the CA. With the layout field at 15 the
    // same object must answer the circle set instead, so the choice depends on the field and not
    // on the model alone.
    CQN_VeskCutterRow mycut(rows::CQN_VeskCutter_MyCut);
    CQN_VeskCutterSettings& ca = *cuttest::ObjectWithKey(mycut, "CA");
    ca.p2c_regmark = 15;
    // ClassName gives a C string, and EXPECT_STREQ compares its characters. EXPECT_EQ on two such
    // pointers would compare addresses.
    EXPECT_STREQ(ca.GetRegMarks()->ClassName(), "CQN_VeskRegMarks_AutoScanCircleKaspel");
}

TEST(ModelValuesLtoR, RolandRangesAndCornersByModelIndex)
{
    // A row holds the index, the corner, the speed range and the force range. {3, 2, {3, 153}, {5,
    // 600}} asks that index 3 gives corner 2, speeds from 3 to 153 and forces from 5 to 600. Index
    // 8 stands apart with corner 0 and a lowest speed of 12.
    struct Case
    {
        int index;
        int corner;
        StepRange speed, force;
    };
    auto roland = MakeBrand(rows::CQN_VeskCutter_Roland);
    for (const Case& c : std::initializer_list<Case>{{0, 2, {1, 50}, {1, 255}},
                                                     {1, 2, {1, 50}, {1, 255}},
                                                     {2, 2, {1, 105}, {20, 600}},
                                                     {3, 2, {3, 153}, {5, 600}},
                                                     {4, 2, {0, 50}, {20, 350}},
                                                     {5, 2, {1, 85}, {20, 350}},
                                                     {6, 2, {0, 50}, {1, 255}},
                                                     {7, 2, {1, 50}, {1, 255}},
                                                     {8, 0, {12, 40}, {1, 255}},
                                                     {9, 2, {1, 50}, {1, 255}}}) {
        // The corner and both ranges are asked of the brand and depend on the index set last, so
        // this call has to come before them. SCOPED_TRACE then adds the index to any failure up to
        // the end of the pass, which tells apart rows with the same values, such as 0, 1, 7 and 9.
        roland->SetModelIndex(c.index);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(roland->GetOriginCorner(), c.corner);
        EXPECT_EQ(roland->GetSpeedRange().low, c.speed.low);
        EXPECT_EQ(roland->GetSpeedRange().high, c.speed.high);
        EXPECT_EQ(roland->GetForceRange().low, c.force.low);
        EXPECT_EQ(roland->GetForceRange().high, c.force.high);
    }
}

// The Ramtin's mark set belongs to its brand: the brand answers the plain
// set of layout 1 for each of its three names, the model itself none.
// The connection group of the Pazzles machines writes the values after the
// time-outs (write time-out per byte 0, the machine's 200 that sets the
// overlapped flag) and, on the Vue, the three at the end: out pipe 2, in pipe
// 130, no document per write. The plain Pazzles leaves those three alone.
TEST(ModelValuesLtoR, PazzlesConnectionResetWritesItsFurtherValues)
{
    struct Case
    {
        const BrandRow* row;
        std::uint32_t outPipe, inPipe;
        bool perWrite;
    };
    // The 9, 9 and true in the plain Pazzles row are the values that scramble writes, so they say
    // that the reset left those fields untouched. The 2, 130 and false in the Vue row are values
    // that the reset itself has to write.
    for (const auto& [row, outPipe, inPipe, perWrite] : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_Pazzles, 9, 9, true},
             {&rows::CQN_VeskCutter_PazzlesVue, 2, 130, false},
         }) {
        auto brand = MakeBrand(*row);
        CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        // Fills the fields with values that a reset would not leave there: 7 where 0 is expected,
        // false where true is, and 9, 9 and true where the Vue expects 2, 130 and false. A field
        // that was written can then be told from one that was not. Changing the last three values
        // here also means changing them in the plain Pazzles row.
        const auto scramble = [&m] {
            m.comm.writeTotalMultiplier = 7;
            m.comm.overlapped = false;
            m.comm.preferredOutPipe = 9;
            m.comm.preferredInPipe = 9;
            m.comm.documentPerWrite = true;
        };
        scramble();
        // The mask works out to 0xfff7f, twenty group bits without the connection bit. The 7 and
        // the false must survive it, which shows that these two fields are not written by any
        // other group. The next reset can then start from the scrambled values without scrambling
        // again.
        m.ResetDefaults(0xfffff & ~0x80u); // every group but the connection
        EXPECT_EQ(m.comm.writeTotalMultiplier, 7u) << row->key;
        EXPECT_FALSE(m.comm.overlapped) << row->key;
        m.ResetDefaults(0x80);
        EXPECT_EQ(m.comm.writeTotalMultiplier, 0u) << row->key;
        EXPECT_TRUE(m.comm.overlapped) << row->key;
        EXPECT_EQ(m.comm.preferredOutPipe, outPipe) << row->key;
        EXPECT_EQ(m.comm.preferredInPipe, inPipe) << row->key;
        EXPECT_EQ(m.comm.documentPerWrite, perWrite) << row->key;
    }
}

TEST(ModelValuesLtoR, RamtinModelAnswersNoMarkSetOfItsOwn)
{
    RegisterMarkSets();
    CQN_VeskCutterRow ramtin(rows::CQN_VeskCutter_Ramtin);
    // The brand must give a layout 1 set at each index, while the model chosen by that index gives
    // none. The null check on the brand's answer is an ASSERT because the pointer is dereferenced
    // on the line after it.
    for (int index : {0, 1, 2}) {
        ramtin.SetModelIndex(index);
        CQN_VeskRegMarksBase* marks = ramtin.GetModelRegMarks();
        ASSERT_NE(marks, nullptr) << index;
        EXPECT_EQ(marks->GetLayoutType(), 1) << index;
        // Null is the expected answer here, so code that wants the marks of a Ramtin has to ask
        // the brand and must not dereference what the model returns.
        EXPECT_EQ(ramtin.GetCurrentSettings()->GetRegMarks(), nullptr) << index;
    }
}
