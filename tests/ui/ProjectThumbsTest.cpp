// The grid of project pictures: what a point hits, which pictures are read,
// and the recovered list's selection.
#include "ScrolledGridHost.h"
#include "UiTest.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "ui/controls/ProjectThumbs.h"
#include "ui/core/DialogTemplates.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// The scrolled grid host with the recovered-projects grid in it. Its fixed 500 x 300 canvas is the
// basis of the column count, the hit points and the rendered size in the tests.
class GridHost : public ScrolledGridHost<CQN_VeskControlRecoveredDocsThumbs>
{
public:
    static Layout Template()
    {
        return Window("Projects", Row({Canvas(kGrid, "projectthumbs").MinSize(500, 300).Fixed().Name("Projects"),
                                       ScrollBar(kBar).Vertical()}));
    }
};

// Opens the host as a modeless window for each test, so the test body can call the grid directly
// while the window is up.
class ProjectThumbs : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        GetDialogTemplates().Register(990921, &GridHost::Template);
        ASSERT_TRUE(dialog.CreateModelessWindow(990921, nullptr, 0));
        dialog.Show(true);
        // Pending events are handled here because the test bodies read the grid's layout straight
        // away.
        ProcessPendingEvents();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, the reverse of the order in SetUp.
        dialog.DestroyModeless();
        UiTest::TearDown();
    }
    /// Files that exist, each named by its number.
    std::vector<CQN_FilePath> Files(int count)
    {
        std::vector<CQN_FilePath> paths;
        for (int i = 0; i < count; ++i) {
            // The same number gives the same path in each call, so a later call writes over the
            // files of an earlier one.
            const std::string path = std::string(std::getenv("TMPDIR")) + "/thumb" + std::to_string(i) + ".vdn6";
            std::ofstream(path) << i;
            paths.emplace_back(path);
        }
        return paths;
    }
    GridHost dialog;
};

} // namespace

TEST_F(ProjectThumbs, APointHitsACardOrItsNameButNoGapOrMargin)
{
    dialog.grid.SetPaths(Files(5));
    // Three cards, two gaps and the left margin of 12 take 12 + 3 * 120 + 2 * 16 = 404 pixels; a
    // fourth card would need 540.
    ASSERT_EQ(dialog.grid.ComputeLayout().columns, 3) << "cards of 120 and gaps of 16 in 500 pixels";
    struct Case
    {
        int x, y, index;
        const char* where;
    };
    // Columns start at 12 + n * 136 and rows at 12 + n * 156, so x = 12 + 136 + 5 = 153 lies five
    // pixels inside the second column. Five cards in three columns leave the third place of the
    // second row empty.
    for (const Case& c : std::initializer_list<Case>{
             {20, 20, 0, "first card"},
             {12 + 136 + 5, 20, 1, "second column"},
             {20, 12 + 156 + 5, 3, "second row"},
             {20, 12 + 130, 0, "the first card's name"},
             {12 + 125, 20, -1, "the gap between two cards"},
             {20, 12 + 145, -1, "the gap below the names"},
             {12 + 3 * 136 + 5, 20, -1, "right of the last column"},
             {5, 20, -1, "the left margin"},
             {20, 5, -1, "the top margin"},
             {12 + 2 * 136 + 5, 12 + 156 + 5, -1, "the empty place after the last card"}})
        EXPECT_EQ(dialog.grid.HitTest(c.x, c.y), c.index) << c.where;
}

TEST_F(ProjectThumbs, PicturesAreReadForExistingFilesOnlyAndAgainOnReload)
{
    std::vector<CQN_FilePath> paths = Files(3);
    // The list becomes thumb0, the missing file, thumb1, thumb2, so index 1 has no file and index
    // 3 is the one whose loader returns false. Index 4 is past the end.
    paths.insert(paths.begin() + 1, CQN_FilePath(std::string(std::getenv("TMPDIR")) + "/no such project.vdn6"));
    int reads = 0;
    dialog.grid.SetPreviewLoader([&reads](const CQN_FilePath& path, CQN_Image& picture) {
        ++reads;
        if (path.GetFileName() == "thumb2.vdn6")
            return false; // a file without a picture
        if (!picture.Create(8, 6, 24))
            return false;
        std::fill(picture.Pixels(), picture.Pixels() + picture.RowBytes() * 6, std::uint8_t{0});
        // One running index covers all six rows, which relies on rows that follow each other
        // without padding: 8 pixels of 3 bytes make 24 bytes.
        for (int i = 0; i < 8 * 6; ++i)
            picture.Pixels()[i * 3] = 255; // red
        return true;
    });
    dialog.grid.SetPaths(paths);
    EXPECT_EQ(reads, 3) << "a gone file is not read";
    EXPECT_TRUE(dialog.grid.HasPicture(0));
    EXPECT_FALSE(dialog.grid.HasPicture(1));
    EXPECT_TRUE(dialog.grid.HasPicture(2));
    EXPECT_FALSE(dialog.grid.HasPicture(3));
    EXPECT_FALSE(dialog.grid.HasPicture(4));
    CQN_DrawingContext picture;
    ASSERT_TRUE(dialog.grid.RenderTo(picture, 500, 300, 2.0));
    // The centres of the first two cards, in device pixels: the picture
    // fills the first, the second is plain.
    const auto pixel = [&picture](int x, int y) {
        // The picture is rendered at scale 2, so both coordinates are doubled: the point (72, 72)
        // is read from row 144, column 144. The stride counts bytes, hence the cast comes after
        // the row offset. The mask drops the top byte, which is not part of the colour.
        return reinterpret_cast<const std::uint32_t*>(picture.GetData() + 2 * y * picture.GetStride())[2 * x] &
               0xFFFFFF;
    };
    EXPECT_EQ(pixel(12 + 60, 12 + 60), 0xFF0000u);
    EXPECT_EQ(pixel(12 + 136 + 60, 12 + 60), 0xEEEEEEu);
    dialog.grid.Reload();
    // The reload reads the same three existing files once more and skips the missing one again: 3
    // + 3 = 6.
    EXPECT_EQ(reads, 6);
}

TEST_F(ProjectThumbs, TheRecoveredSelectionFollowsClicksAndOutlivesARefreshOnlyWhileValid)
{
    const std::vector<CQN_FilePath> paths = Files(4);
    dialog.grid.Refresh(paths);
    EXPECT_EQ(dialog.grid.GetSelectedIndex(), -1);
    (void)dialog.grid.OnMouseDown(12 + 136 + 5, 20, 0);
    EXPECT_EQ(dialog.grid.GetSelectedIndex(), 1);
    dialog.grid.SetSelectedIndex(7);
    EXPECT_EQ(dialog.grid.GetSelectedIndex(), -1) << "outside the list selects nothing";
    dialog.grid.SetSelectedIndex(3);
    // Only indexes 0 and 1 remain, so the selected 3 no longer names a project.
    dialog.grid.Refresh(std::vector<CQN_FilePath>(paths.begin(), paths.begin() + 2));
    EXPECT_EQ(dialog.grid.GetSelectedIndex(), -1) << "the selected project left the list";
    dialog.grid.SetSelectedIndex(1);
    dialog.grid.Refresh(paths);
    // Index 1 is the same project in the short and the long list, so the selection is kept.
    EXPECT_EQ(dialog.grid.GetSelectedIndex(), 1);
}
