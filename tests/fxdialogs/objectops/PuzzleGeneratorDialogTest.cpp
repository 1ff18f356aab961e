// Effects > Puzzle Generator: the size it proposes from the mat, that OK
// adds exactly the puzzle previewed, and that every opening draws other
// pieces.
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

    /// The node positions of a puzzle's piece lines.
    static std::vector<double> Nodes(const CQN_VeskObject& puzzle)
    {
        std::vector<double> nodes;
        for (const auto& path : puzzle.path_list.Paths())
            for (std::size_t n = 0; n < path->GetNodeCount(); ++n)
                nodes.insert(nodes.end(), {path->GetNode(n)->x, path->GetNode(n)->y});
        return nodes;
    }

    /// The node positions of the puzzle an opening of the dialog shows.
    std::vector<double> ShownNodes(D& dialog)
    {
        std::vector<double> nodes;
        RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
            if (const CQN_VeskObject* shown = dialog.Shown())
                nodes = Nodes(*shown);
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

TEST_F(PuzzleGeneratorDialogTest, OkAddsThePreviewedPuzzleAndIgnoresValuesTypedSinceTheLastPreview)
{
    // A 6 by 6 inch, 3 by 3 preview: its border and 2 + 2 inner piece lines.
    // Whatever is typed afterwards, even a value that does not read, OK adds
    // that very puzzle, with the same piece lines.
    CQN_VeskDocument& document = *host.GetCurrentDocument();
    document.mat_wu = 12000;
    document.mat_hu = 12000;
    document.orientation = MatOrientation::Horizontal;
    struct Case
    {
        int box;
        const char* typed;
    };
    for (const auto& [box, typed] : std::initializer_list<Case>{
             {D::ColumnsBox, "5"}, {D::RowsBox, "7"}, {D::WidthBox, "9"}, {D::ColumnsBox, "0"}}) {
        host.added = nullptr;
        D dialog(host);
        const CQN_VeskObject* previewed = nullptr;
        std::vector<double> previewedNodes;
        const int result =
            RunModal(dialog, D::Template(), [&, box = box, typed = typed](CQN_DialogDriver& driver) {
                for (const auto& [item, text] : {std::pair{D::WidthBox, "6"}, std::pair{D::HeightBox, "6"},
                                                 std::pair{D::ColumnsBox, "3"}, std::pair{D::RowsBox, "3"}})
                    driver.Retype(item, text);
                driver.Click(D::UpdateButton);
                previewed = dialog.Shown();
                if (previewed != nullptr)
                    previewedNodes = Nodes(*previewed);
                driver.Retype(box, typed);
                driver.Click(D::Ok);
                driver.Click(D::Cancel); // only reached while OK kept the dialog open
            });
        const std::string what = std::string("typed ") + typed + " into box " + std::to_string(box);
        EXPECT_EQ(result, 1) << what;
        ASSERT_NE(previewed, nullptr) << what;
        ASSERT_EQ(host.added, previewed) << what;
        EXPECT_EQ(host.added->path_list.Paths().size(), 5u) << what;
        EXPECT_EQ(Nodes(*host.added), previewedNodes) << what;
        double w = 0, h = 0;
        host.added->GetSize(w, h);
        EXPECT_NEAR(w, 6, 1e-9) << what;
        EXPECT_NEAR(h, 6, 1e-9) << what;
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

// Width, height and corner radius open with two decimals and the unit; a
// value left in the width or height box is shown again with three, while the
// corner radius box keeps what was typed.
TEST_F(PuzzleGeneratorDialogTest, LeavingWidthOrHeightShowsThreeDecimals)
{
    CQN_VeskDocument& document = *host.GetCurrentDocument();
    document.mat_wu = 12000;
    document.mat_hu = 12000;
    document.orientation = MatOrientation::Horizontal;
    D dialog(host);
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        for (const auto& [box, text] :
             {std::pair{D::WidthBox, "12.00 in"}, std::pair{D::HeightBox, "12.00 in"},
              std::pair{D::RadiusBox, "0.00 in"}})
            EXPECT_EQ(driver.Text(box).ToUtf8String(), text) << "box " << box;
        const CQN_VeskObject* shown = dialog.Shown();
        struct Case
        {
            int box;
            const char *typed, *shown;
        };
        for (const auto& [box, typed, expected] :
             std::initializer_list<Case>{{D::WidthBox, "6", "6.000 in"},
                                         {D::HeightBox, "0.25", "0.250 in"},
                                         {D::WidthBox, "7.1234", "7.123 in"},
                                         {D::RadiusBox, "0.25", "0.25"}}) {
            driver.Retype(box, typed);
            driver.LeaveItem(box);
            EXPECT_EQ(driver.Text(box).ToUtf8String(), expected) << "box " << box << ", typed " << typed;
        }
        EXPECT_EQ(dialog.Shown(), shown) << "leaving a box does not rebuild the preview";
        driver.Click(D::Cancel);
    });
}

} // namespace
