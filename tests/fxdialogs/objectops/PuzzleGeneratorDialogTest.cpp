// Effects > Puzzle Generator: the size it proposes from the mat, and that
// OK adds the puzzle shown, not one made from values typed since, and that
// every opening draws other pieces.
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
        driver.Type(D::ColumnsBox, "7");
        driver.Click(D::Ok);
    });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(host.added, shown) << "the previewed puzzle itself";
    EXPECT_EQ(dialog.Settings().columns, 3);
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

} // namespace
