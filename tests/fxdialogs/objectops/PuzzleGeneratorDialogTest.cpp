// Effects > Puzzle Generator: the size it proposes from the mat, that OK
// adds the puzzle shown with the values the boxes show, and that every
// opening draws other pieces.
#include "ObjectOpsTest.h"

#include "fxdialogs/objectops/PuzzleGeneratorDialog.h"

#include <cstdlib>
#include <vector>

namespace {

using D = CQN_VeskPuzzleGeneratorDialog;

/// The host's AddObject as the window's: onto the current page.
class PuzzleHost : public panelfixtures::FakePanelHost
{
public:
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned /*flags*/, double, double) override
    {
        added = object.get();
        CQN_VeskPage* page = GetCurrentPage();
        return page != nullptr && page->AddObject(std::move(object));
    }
    CQN_VeskObject* added = nullptr;
};

class PuzzleGeneratorDialogTest : public UiTest
{
protected:
    documentfixtures::CodecGuard codec;
    PuzzleHost host;

    /// The node positions of the puzzle an opening of the dialog shows.
    std::vector<double> ShownNodes(D& dialog)
    {
        std::vector<double> nodes;
        RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
            if (const CQN_VeskObject* shown = dialog.Shown())
                for (const auto& path : shown->path_list.Paths())
                    for (std::size_t n = 0; n < path->GetNodeCount(); ++n)
                        nodes.insert(nodes.end(), {path->GetNode(n)->x, path->GetNode(n)->y});
            driver.Click(D::Cancel);
        });
        return nodes;
    }
};

TEST_F(PuzzleGeneratorDialogTest, TheMatProposesTheSizeAndOkAddsThePuzzleShown)
{
    struct Case
    {
        std::int32_t matW, matH;
        MatOrientation orientation;
        double width, height;
    };
    for (const auto& [matW, matH, orientation, width, height] : std::initializer_list<Case>{
             {12000, 12000, MatOrientation::Horizontal, 12, 12},
             {12000, 24000, MatOrientation::Horizontal, 12, 24},
             {12000, 24000, MatOrientation::Vertical, 24, 12},
         }) {
        CQN_VeskDocument& document = *host.GetCurrentDocument();
        document.mat_wu = matW;
        document.mat_hu = matH;
        document.orientation = orientation;
        D dialog(host);
        RunModal(dialog, D::Template(), [&, width = width, height = height](CQN_DialogDriver& driver) {
            EXPECT_EQ(driver.Text(D::ColumnsBox).ToUtf8String(), std::to_string(int(width)));
            EXPECT_EQ(driver.Text(D::RowsBox).ToUtf8String(), std::to_string(int(height)));
            driver.Click(D::Cancel);
        });
        EXPECT_DOUBLE_EQ(dialog.Settings().width, width);
        EXPECT_DOUBLE_EQ(dialog.Settings().height, height);
    }
    EXPECT_EQ(host.GetCurrentPage()->root->GetChildCount(), 0u) << "Cancel adds nothing";

    D dialog(host);
    const CQN_VeskObject* shown = nullptr;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.ClearText(D::ColumnsBox);
        driver.Type(D::ColumnsBox, "3");
        driver.Click(D::UpdateButton);
        shown = dialog.Shown();
        driver.ClearText(D::ColumnsBox);
        driver.Type(D::ColumnsBox, "0");
        driver.Click(D::UpdateButton); // columns 0: nothing happens
        EXPECT_EQ(dialog.Shown(), shown);
        driver.ClearText(D::ColumnsBox);
        driver.Type(D::ColumnsBox, "3");
        driver.Click(D::Ok);
    });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(host.added, shown) << "the previewed puzzle itself, its piece lines kept";
    EXPECT_EQ(dialog.Settings().columns, 3);
}

TEST_F(PuzzleGeneratorDialogTest, OkAfterTypingWithoutAPreviewAddsThePuzzleOfTheTypedValues)
{
    // A 12 inch mat in millimetres: the dialog opens at 304.80 mm, 12 by 12.
    CQN_VeskDocument& document = *host.GetCurrentDocument();
    document.mat_wu = 12000;
    document.mat_hu = 12000;
    document.orientation = MatOrientation::Horizontal;
    document.units = DocumentUnit::Millimetre;
    struct Case
    {
        const char *width, *height, *columns;
        bool added, rebuilt;
        double inchesW, inchesH;
        int expectedColumns;
    };
    for (const auto& [width, height, columns, added, rebuilt, inchesW, inchesH, expectedColumns] :
         std::initializer_list<Case>{{"50", "50", "12", true, true, 50 / 25.4, 50 / 25.4, 12},
                                     {"304.80", "101.6", "5", true, true, 12, 4, 5},
                                     {"304.8", "304.800", "12", true, false, 12, 12, 12},
                                     {"0", "50", "12", false, false, 0, 0, 0},
                                     {"50", "50", "0", false, false, 0, 0, 0}}) {
        host.added = nullptr;
        D dialog(host);
        const CQN_VeskObject* opened = nullptr;
        const int result = RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
            opened = dialog.Shown();
            for (const auto& [box, text] : {std::pair{D::WidthBox, width}, std::pair{D::HeightBox, height},
                                            std::pair{D::ColumnsBox, columns}}) {
                driver.ClearText(box);
                driver.Type(box, text);
            }
            driver.Click(D::Ok);
            driver.Click(D::Cancel); // only reached while OK kept the dialog open
        });
        const std::string what = std::string(width) + " x " + height + ", columns " + columns;
        if (!added) {
            EXPECT_EQ(result, 2) << what << ": a value that does not read keeps the dialog open";
            EXPECT_EQ(host.added, nullptr) << what;
            continue;
        }
        EXPECT_EQ(result, 1) << what;
        ASSERT_NE(host.added, nullptr) << what;
        if (rebuilt)
            EXPECT_NE(host.added, opened) << what << ": not the puzzle shown at opening";
        else
            EXPECT_EQ(host.added, opened) << what << ": the values shown, retyped, keep the puzzle shown";
        double w = 0, h = 0;
        host.added->GetSize(w, h);
        EXPECT_NEAR(w, inchesW, 1e-3) << what;
        EXPECT_NEAR(h, inchesH, 1e-3) << what;
        EXPECT_EQ(dialog.Settings().columns, expectedColumns) << what;
    }
}

TEST_F(PuzzleGeneratorDialogTest, EveryOpeningDrawsOtherPiecesAndAFixedSeedTheSame)
{
    // The C library's generator stands as it does at every start.
    std::srand(1);
    D first(host);
    const std::vector<double> a = ShownNodes(first);
    std::srand(1);
    D second(host);
    const std::vector<double> b = ShownNodes(second);
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);

    D seeded(host, 17), again(host, 17);
    EXPECT_EQ(ShownNodes(seeded), ShownNodes(again));
}

// Width, height and corner radius are shown with two decimals and the unit,
// also after the user leaves a box, so the boxes read alike after a mere
// click through them or a number typed without its unit.
TEST_F(PuzzleGeneratorDialogTest, LeavingTheSizeBoxesKeepsTwoDecimals)
{
    CQN_VeskDocument& document = *host.GetCurrentDocument();
    document.mat_wu = 12000;
    document.mat_hu = 12000;
    document.orientation = MatOrientation::Horizontal;
    D dialog(host);
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::WidthBox).ToUtf8String(), "12.00 in");
        for (const int box : {D::WidthBox, D::HeightBox}) {
            driver.LeaveItem(box);
            EXPECT_EQ(driver.Text(box).ToUtf8String(), "12.00 in") << "box " << box;
        }
        for (const int box : {D::WidthBox, D::RadiusBox}) {
            driver.Retype(box, "0.25");
            driver.LeaveItem(box);
            EXPECT_EQ(driver.Text(box).ToUtf8String(), "0.25 in") << "box " << box;
        }
        driver.Click(D::Cancel);
    });
}

} // namespace
