// The device dialog registry and the family tables that choose a dialog
// class by driver type.
#include "cutui/dialogs/DeviceDialogs.h"
#include "ui/core/Dialog.h"

#include <gtest/gtest.h>

namespace {

// Checks the two steps that lead from a cutter to its device dialog. A chooser turns a driver type
// into a choice, which carries a class name, a template number, option bits and ranges; the
// registry then makes the dialog from a request holding that choice, through the maker registered
// under its class name. The choosers run here without a registry, so a class they name need not be
// registered.
TEST(DeviceDialogTables, ChooseTheClassOfEachDriverType)
{
    struct Case
    {
        // One table can mix the choosers because they share this signature; a chooser that takes a
        // further argument does not fit it.
        CQN_VeskDeviceDialogChoice (*choose)(int);
        int type;
        const char* className; // empty: no dialog
    };
    // Neighbouring types pin the edges of a family: 139 and 140 share the HPGL automatic dialog,
    // while 141 has none.
    for (const auto& [choose, type, className] : std::initializer_list<Case>{
             {ChoosePrintAndCutDialog, 3, "CQN_VeskAmCoZaPrint2CutDialog"},
             {ChoosePrintAndCutDialog, 36, "CQN_VeskYstromPrint2CutSpDialog"},
             {ChoosePrintAndCutDialog, 50, "CQN_VeskPlotterGenericPrint2CutDialog"},
             {ChoosePrintAndCutDialog, 102, ""},
             {ChoosePrintAndCutDialog, 139, ""},
             {ChoosePrintAndCutDialog, 142, ""},
             {ChoosePrintAndCutDialog, 0, ""},
             {ChooseAutoPrintAndCutDialog, 36, "CQN_VeskDorskAutoPrint2CutDialog"},
             {ChooseAutoPrintAndCutDialog, 132, "CQN_VeskGraphtecAutoPrint2CutDialog"},
             {ChooseAutoPrintAndCutDialog, 139, "CQN_VeskHpglAutoPrint2CutDialog"},
             {ChooseAutoPrintAndCutDialog, 140, "CQN_VeskHpglAutoPrint2CutDialog"},
             {ChooseAutoPrintAndCutDialog, 141, ""},
             {ChooseAutoPrintAndCutDialog, 50, ""},
             {ChooseCalibrateDialog, 61, "CQN_VeskYstromCalibrateDialog"},
             {ChooseCalibrateDialog, 36, ""},
             {ChooseCalibrateDialog, 141, ""},
             {ChooseCalibrateDialog, 50, "CQN_VeskPlotterGenericCalibrateDialog"},
             {ChooseCalibrateEditDialog, 62, ""},
             {ChooseCalibrateEditDialog, 50, "CQN_VeskHpglCalibrateEditDialog"},
             {ChooseMarkCalibrateEditDialog, 125, "CQN_VeskGlenvarAutoMarkCalibrateEditDialog"},
             {ChooseMarkCalibrateEditDialog, 36, "CQN_VeskYstromAutoMarkCalibrateEditDialog"},
             {ChooseMarkCalibrateEditDialog, 123, "CQN_VeskAutoMarkCalibrateEditDialogKaspel"},
             {ChooseMarkCalibrateEditDialog, 50, ""},
             {ChooseSilhouettePrintAndCutDialog, 135, "CQN_VeskSilhouettePrint2CutSpDialog"},
             {ChooseSetOriginDialog, 0, ""},
         })
        EXPECT_EQ(choose(type).className, className) << "type " << type;
}

TEST(DeviceDialogTables, FamiliesSetTheirOptionBitsAndRanges)
{
    // Type 13 has the bits of type 60 below, 0x1040, plus 0x8000000.
    EXPECT_EQ(ChoosePrintAndCutDialog(13).optionBits, 0x8001040u);
    EXPECT_EQ(ChoosePrintAndCutDialog(60).optionBits, 0x1040u);
    EXPECT_EQ(ChoosePrintAndCutDialog(3).optionBits, 0u);
    const CQN_VeskDeviceDialogChoice rheinstern = ChoosePrintAndCutDialog(93);
    // Stops the test here when no ranges are set, before their limits are read.
    ASSERT_TRUE(rheinstern.setRanges);
    EXPECT_EQ(rheinstern.speedRange.high, 9);
    EXPECT_EQ(rheinstern.forceRange.high, 6);
    // A family can have a dialog and a template and still set no ranges.
    EXPECT_FALSE(ChoosePrintAndCutDialog(50).setRanges);
    EXPECT_EQ(ChoosePrintAndCutDialog(50).templateNumber, 864);
}

TEST(DeviceDialogRegistry, GivesADialogOnlyForARegisteredClass)
{
    CQN_VeskDeviceDialogRegistry registry;
    CQN_VeskDeviceDialogRequest request;
    // This same request is used before and after the registration, so only the registry's state
    // changes the result.
    request.choice = ChooseSetOriginDialog(50);
    EXPECT_FALSE(registry.Has(request.choice.className));
    EXPECT_EQ(registry.Create(request), nullptr);

    int made = 0;
    registry.Register("CQN_VeskHpglSetOriginDialog", [&](const CQN_VeskDeviceDialogRequest& r) {
        ++made;
        // The maker gets the request with the template number the chooser put there.
        EXPECT_EQ(r.choice.templateNumber, 886);
        return std::make_unique<CQN_Dialog>();
    });
    EXPECT_TRUE(registry.Has("CQN_VeskHpglSetOriginDialog"));
    EXPECT_NE(registry.Create(request), nullptr);
    // One Create ran the maker once, and Has did not run it.
    EXPECT_EQ(made, 1);

    request.choice = {}; // a family without the dialog
    // The maker is still registered, so the null comes from the empty choice alone.
    EXPECT_EQ(registry.Create(request), nullptr);
    // Registering an empty maker takes the class out again.
    registry.Register("CQN_VeskHpglSetOriginDialog", {});
    EXPECT_FALSE(registry.Has("CQN_VeskHpglSetOriginDialog"));
}

} // namespace
