// The canvas's picture of the page's objects: clip and mask groups.
#include <memory>

#include "CanvasFixture.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectTypes.h"

namespace {

struct CanvasDrawTest : CanvasFixture
{
    /// A rectangle in inches, filled with a colour and not stroked.
    static std::unique_ptr<CQN_VeskObject> Filled(double x, double y, double w, double h, CQN_Color colour)
    {
        auto shape = documentfixtures::MakeRect(x, y, w, h);
        shape->SetFillType(FillType::Color);
        shape->fill_color = colour;
        shape->stroke_type = StrokeType::None;
        return shape;
    }
    /// A clip or mask group whose acting last child is a group holding a group
    /// holding `acting`, as clip paths and masks come in from files.
    void AddActingGroup(ClipMode mode, std::unique_ptr<CQN_VeskObject> content,
                        std::unique_ptr<CQN_VeskObject> acting)
    {
        auto inner = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(inner->AddChild(std::move(acting)));
        auto container = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(container->AddChild(std::move(inner)));
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->SetClip(mode);
        ASSERT_TRUE(group->AddChild(std::move(content)));
        ASSERT_TRUE(group->AddChild(std::move(container)));
        ASSERT_TRUE(page->AddObject(std::move(group)));
    }
    /// The window pixel at a mat position in inches.
    std::array<int, 3> ShownAt(double x, double y) { return Shown(int(62 + 96 * x), int(62 + 96 * y)); }
    static bool Reddish(const std::array<int, 3>& p) { return p[0] > 200 && p[0] - p[1] > 100 && p[0] - p[2] > 100; }
};

TEST_F(CanvasDrawTest, ClipAndMaskGroupsShowTheirContentOnlyWhereTheirGroupOfGeometryActs)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), white = CQN_Color::FromRgb(1, 1, 1);
    // A red band three inches long, clipped to its first inch; another one
    // below, masked by a white square over its first inch.
    AddActingGroup(ClipMode::Parent, Filled(1, 1, 3, 1, red), Filled(1, 1, 1, 1, red));
    AddActingGroup(ClipMode::Mask, Filled(1, 3, 3, 1, red), Filled(1, 3, 1, 1, white));
    canvas.Redraw(RedrawMat | RedrawNoSelection);

    EXPECT_TRUE(Reddish(ShownAt(1.5, 1.5))) << "inside the clip";
    EXPECT_FALSE(Reddish(ShownAt(2.5, 1.5))) << "outside the clip";
    EXPECT_FALSE(Reddish(ShownAt(3.5, 1.5))) << "outside the clip";
    EXPECT_TRUE(Reddish(ShownAt(1.5, 3.5))) << "under the mask's white";
    EXPECT_FALSE(Reddish(ShownAt(2.5, 3.5))) << "outside the mask";
}

} // namespace
