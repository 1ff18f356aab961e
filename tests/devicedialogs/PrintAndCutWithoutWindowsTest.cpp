// A print-and-cut through the cut flow with no window shown, as the probe
// runs it: the marks the machine is told to look for are laid out as the
// page places them, as the canvas and the print show them.
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutui/WindowlessCut.h"
#include "devicedialogs/DeviceDialogsRegistration.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"
#include "regmarks/MarkSetRegistry.h"
#include "ui/core/Interface.h"

#include <gtest/gtest.h>

namespace {

class PrintAndCutWithoutWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureInterface();
        RegisterMarkSets();
        RegisterDeviceDialogs();
        catalogue.PopulateCatalogue(0);
        document.mat_wu = document.mat_hu = 12000;
        page = document.AddNewPage();
        // A line from (2, 2) to (4, 2) inches.
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().MoveTo(96 * 2, 96 * 2);
        shape->GetPathList().LineTo(96 * 4, 96 * 2);
        shape->GetPathList().EndPath();
        shape->SetStrokeType(StrokeType::Color);
        shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        shape->UpdateVisualBounds();
        ASSERT_TRUE(page->AddObject(std::move(shape)));
    }

    CQN_VeskCutterList catalogue{kCatalogueList};
    CQN_VeskDocument document;
    CQN_VeskPage* page = nullptr;
    CQN_VeskAppOptions options;
};

// The Summa's sensor reads the marks as the job starts. The page places its
// marks by its own corners: (1, 1), (7, 1), (1, 9) and (7, 9) inches. On the
// 12-inch mat standing vertically at 1000 steps to the inch, design point
// (x, y) lies at ((12 - y), (12 - x)) inches from the machine's origin, and a
// print-and-cut counts from the far mark (7, 9), at (3, 5) inches.
TEST_F(PrintAndCutWithoutWindows, TheSummaLooksForTheMarksWhereThePagePlacesThem)
{
    page->regmark = MarkPlacement::Absolute;
    page->areg_tlx = 1, page->areg_tly = 1, page->areg_trx = 7, page->areg_try = 1;
    page->areg_blx = 1, page->areg_bly = 9, page->areg_brx = 7, page->areg_bry = 9;
    CQN_VeskCutter* brand = ChooseCatalogueModel(catalogue, "Summa", "Summa HPGL");
    ASSERT_NE(brand, nullptr);

    const SimulatedCut plain = CutWithoutWindows(document, *brand, options);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.bytes, "IN;PA;VS50;FS30;PU10000,10000;PD10000,8000;PU0,0; PG;");

    CQN_VeskCutWithoutWindows run;
    run.command = CutCommand::PrintAndCut;
    const SimulatedCut cut = CutWithoutWindows(document, *brand, options, run);
    ASSERT_TRUE(cut.ok);
    // Marks 8 inches apart along the feed and 6 across, 3 mm (120 fortieths
    // of a millimetre) in size; the line from (10, 10) - (3, 5) to (10, 8) - (3, 5).
    EXPECT_EQ(cut.bytes, "\x1b;@:SET SPECIAL_LOAD=OPOS.SET MARKER_X_DIS=8000.SET MARKER_Y_DIS=6000."
                         "SET MARKER_X_SIZE=120.SET MARKER_Y_SIZE=120.SET MARKER_X_N=2.LOAD_MARKERS.END."
                         "IN;PA;VS50;FS30;PU7000,5000;PD7000,3000;PU0,0; PG;");
    EXPECT_EQ(cut.run.messages, std::vector<std::string>{"Cutting data was sent to the cutting machine"});
}

} // namespace
