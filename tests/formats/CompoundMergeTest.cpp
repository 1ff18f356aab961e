// The importers' join of shapes lying inside others: which shapes join, in
// which order their subpaths come, and that pictures stay apart.
#include "document/ShapeCodec.h"

#include "formats/ObjectImporter.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using documentfixtures::MakeRect;

namespace {

/// Each child as the lefts of its subpaths in inches, e.g. "0 1 | 5".
std::string Layout(const CQN_VeskObject& group)
{
    // An empty text means no child has written yet, so the bar goes only between children.
    std::string out;
    for (const auto& child : group.Children()) {
        if (!out.empty())
            out += "| ";
        if (child->kind == ObjectKind::Image) {
            out += "image ";
            continue;
        }
        // A subpath is told by its first node alone, so it must have one. Coordinates are 96 to
        // the inch: a node at x = 480 prints "5 ". The blank after each item is why the expected
        // texts end in one.
        for (const auto& path : child->GetPathList().Paths())
            out += fmt::format("{:g} ", path->Nodes().front().x / 96);
    }
    return out;
}

} // namespace

TEST(CompoundMerge, ShapesJoinTheFirstShapeAroundThemInFileOrder)
{
    struct Rect
    {
        double x, y, w, h;
    };
    struct Case
    {
        const char* what;
        std::vector<Rect> rects;
        const char* expected;
    };
    // In the first case the rectangle at 6 comes before the one at 5 that surrounds it, yet the
    // result reads "5 6": the outer subpath leads. With two holes, both join the outline, though
    // neither lies in the other.
    for (const Case& c : std::initializer_list<Case>{
             {"nested three deep, then a pair the other way round",
              {{0, 0, 4, 4}, {1, 1, 2, 2}, {1.5, 1.5, 1, 1}, {6, 1, 1, 1}, {5, 0, 3, 3}},
              "0 1 1.5 | 5 6 "},
             {"the inner one first", {{1, 1, 1, 1}, {0, 0, 3, 3}}, "0 1 "},
             {"apart", {{0, 0, 1, 1}, {2, 0, 1, 1}}, "0 | 2 "},
             {"two holes of one outline", {{0, 0, 9, 9}, {1, 1, 1, 1}, {3, 1, 1, 1}}, "0 1 3 "},
             {"touching edges hold", {{0, 0, 2, 2}, {0, 0, 1, 2}}, "0 0 "},
         }) {
        // The merge changes the group in place, so each case fills a new one.
        CQN_VeskObjectGroup group;
        for (const Rect& r : c.rects)
            ASSERT_TRUE(group.AddChild(MakeRect(r.x, r.y, r.w, r.h)));
        CQN_VeskObjectImporter importer;
        ASSERT_TRUE(importer.MergeCompoundShapes(&group));
        EXPECT_EQ(Layout(group), c.expected) << c.what;
    }
    // A picture inside a shape stays a picture of its own.
    CQN_VeskObjectGroup group;
    ASSERT_TRUE(group.AddChild(MakeRect(0, 0, 4, 4)));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    CQN_Image pixels;
    ASSERT_TRUE(pixels.Create(2, 2, 24));
    ASSERT_TRUE(image->SetImage(pixels, 0));
    (void)image->MoveTo(1, 1);
    ASSERT_TRUE(group.AddChild(std::move(image)));
    // This rectangle comes after the picture but lies in the first shape, so it joins across the
    // picture. Three children become two, with the picture second.
    ASSERT_TRUE(group.AddChild(MakeRect(1, 1, 1, 1)));
    CQN_VeskObjectImporter importer;
    ASSERT_TRUE(importer.MergeCompoundShapes(&group));
    EXPECT_EQ(Layout(group), "0 1 | image ");
}
