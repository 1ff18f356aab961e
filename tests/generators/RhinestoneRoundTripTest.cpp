// A rhinestone layout from end to end: the program's stones, the placement,
// the cut's colour groups and a save and open of the project.

#include "generators/stones/StoneLibrary.h"

#include "cutjobs/jobs/CutGroups.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "pathops/stones/RhinestoneLayouts.h"
#include "project/ProjectStones.h"
#include "project/VskfFront.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Fixture()
{
    // Without the variable the path starts at the current directory, so the test then has to run
    // from the top of the source tree.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/project/data/rectangle-and-ring.vdn6";
}

/// The stones cut for the object: per colour group, the number of stone
/// paths, each of which must be a closed four-curve circle.
std::vector<std::pair<std::uint32_t, int>> CutStones(CQN_VeskObject& object)
{
    CQN_VeskCutByColor::CUT_COLOR_GROUPS groups;
    EXPECT_TRUE(groups.AddObject(&object, false));
    std::vector<std::pair<std::uint32_t, int>> result;
    for (const auto& group : groups.groups) {
        int stones = 0;
        for (CQN_VeskObject* member : group->objects) {
            CQN_VeskPathList paths;
            member->CollectCutPaths(paths);
            for (const auto& entry : paths.Paths()) {
                // A start node and three nodes for each of four cubic curves: 1 + 4 * 3 = 13.
                EXPECT_EQ(entry->GetNodeCount(), 13u);
                EXPECT_TRUE(entry->closed);
                ++stones;
            }
        }
        CQN_Color colour = group->color;
        result.emplace_back(colour.ToColorRef(), stones);
    }
    return result;
}

} // namespace

TEST(RhinestoneRoundTrip, AnOutlinedAndFilledShapeCutsEveryStoneBeforeAndAfterSaving)
{
    // Both registrations come before the library is asked for, and before settings are laid on the
    // rectangle.
    RegisterStoneLibrary();
    RegisterRhinestonePlacement();
    const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->GetDefault(), nullptr);

    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    CQN_VeskObject* rectangle = document.GetPage(0)->GetRoot()->GetChild(0)->GetChild(0);
    rectangle->SetStrokeColor(CQN_Color::FromRgb(0, 0, 1));
    RhinestoneSettings settings;
    settings.stone = library->GetDefault();
    settings.fill = true;
    ASSERT_TRUE(rectangle->SetRhinestoneSettings(&settings, true));
    const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(*rectangle);
    ASSERT_NE(layout, nullptr);
    // The counts come from the layout itself. The checks that each is above ten keep the
    // comparison below from passing on a nearly empty layout.
    const int outline = layout->GetOutlineStoneCount(), fill = layout->GetFillStoneCount();
    ASSERT_GT(outline, 10);
    ASSERT_GT(fill, 10);
    // Red is in the low byte of these values: the stroke set to blue above is expected as
    // 0xFF0000, and the fill as red, 0x0000FF. The vectors are compared in order, so the fill
    // group also has to come first.
    const std::vector<std::pair<std::uint32_t, int>> expected{{0x0000FF, fill}, {0xFF0000, outline}};
    EXPECT_EQ(CutStones(*rectangle), expected) << "fill stones in the fill colour, outline stones in the stroke colour";

    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/stones.vdn6";
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path), document, 0));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path), reopened, 0));
    // The same way down the tree as before saving, so the order of the children has to survive the
    // file too.
    CQN_VeskObject* back = reopened.GetPage(0)->GetRoot()->GetChild(0)->GetChild(0);
    ASSERT_NE(back->GetRhinestoneSettings(), nullptr);
    // Compared as pointers: the settings read back must refer to the library's own stone, not to
    // an equal one.
    EXPECT_EQ(back->GetRhinestoneSettings()->stone, library->GetDefault()) << "the stone found by its name";
    EXPECT_EQ(CutStones(*back), expected);

    // The placement and the project's stones are shared by the whole process, so they are emptied
    // for the tests that follow.
    RhinestonePlacement() = {};
    SetProjectStones(nullptr);
}
