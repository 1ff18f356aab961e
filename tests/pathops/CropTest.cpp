// Cropping to a rectangle: the clip mode against the four edge lines and
// the boolean mode, with what each answers for objects inside, across and
// outside the rectangle.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectUtilsCrop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const CQN_VeskBounds kRect{0, 0, 100, 100};

std::unique_ptr<CQN_VeskObjectShape> OpenLine(std::initializer_list<CQN_Point> points)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    bool first = true;
    for (const CQN_Point& p : points) {
        if (first)
            s->GetPathList().MoveTo(p.x, p.y);
        else
            s->GetPathList().LineTo(p.x, p.y);
        first = false;
    }
    s->GetPathList().EndPath();
    s->UpdateVisualBounds();
    return s;
}

std::unique_ptr<CQN_VeskObject> Clip(CQN_VeskObject& o)
{
    CQN_VeskObjectUtilsCrop crop;
    return crop.CropToRect(&o, kRect, 0);
}

TEST(ClipMode, ASegmentPassingOutsideACornerIsCutAtTheEdgeLines)
{
    auto line = OpenLine({{-10, -30}, {50, 60}});
    auto r = Clip(*line);
    ASSERT_EQ(r->GetPathList().GetCount(), 1u);
    const CQN_VeskPath* p = r->GetPathList().GetPath(0);
    ASSERT_EQ(p->GetNodeCount(), 2u);
    EXPECT_NEAR(p->GetNode(0)->x, 10, 1e-9);
    EXPECT_NEAR(p->GetNode(0)->y, 0, 1e-9);
    EXPECT_NEAR(p->GetNode(1)->x, 50, 1e-9);
    EXPECT_NEAR(p->GetNode(1)->y, 60, 1e-9);
}

TEST(ClipMode, AClosedSquareAcrossTheLeftEdgeOpensThereOnceOrTwice)
{
    // AddRect starts at the top-left corner, here outside the rectangle.
    auto outsideStart = RectShape(-20, 10, 40, 50);
    auto r = Clip(*outsideStart);
    ASSERT_EQ(r->GetPathList().GetCount(), 1u);
    const CQN_VeskPath* p = r->GetPathList().GetPath(0);
    EXPECT_FALSE(p->closed);
    EXPECT_EQ(p->GetNode(0)->x, 0);
    EXPECT_EQ(p->GetNode(p->GetNodeCount() - 1)->x, 0);
    EXPECT_NEAR(p->GetLength(), 40 + 40 + 40, 1e-9);

    // Started inside, the run through the start comes out as two pieces.
    auto insideStart = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& l = insideStart->GetPathList();
    l.MoveTo(40, 10);
    l.LineTo(40, 50);
    l.LineTo(-20, 50);
    l.LineTo(-20, 10);
    l.EndPath(PathEndClose);
    insideStart->UpdateVisualBounds();
    r = Clip(*insideStart);
    ASSERT_EQ(r->GetPathList().GetCount(), 2u);
    EXPECT_NEAR(TotalLength(*r), 120, 1e-9);
}

TEST(ClipMode, AClosingSideNotStoredAsANodeIsStillClipped)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(50, 50);
    path->LineTo(50, 150);
    path->LineTo(20, 150);
    path->closed = true; // the side back to (50, 50) exists only as the flag
    shape->GetPathList().AddPath(std::move(path));
    shape->UpdateVisualBounds();
    auto r = Clip(*shape);
    // Kept: (50,50)-(50,100) and the part of the closing side inside, from
    // where it enters at y = 100 back to (50,50).
    EXPECT_NEAR(TotalLength(*r), 50 + std::hypot(30.0 * 5 / 10, 50.0), 1e-9);
}

TEST(ClipMode, InsideStaysClosedAndOutsideLeavesAnEmptyShape)
{
    auto inside = RectShape(10, 10, 90, 90);
    auto r = Clip(*inside);
    ASSERT_EQ(r->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(r->GetPathList().GetPath(0)->closed);
    EXPECT_EQ(r->GetPathList().GetPath(0)->GetNodeCount(), inside->GetPathList().GetPath(0)->GetNodeCount());

    auto outside = RectShape(200, 200, 300, 300);
    r = Clip(*outside);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->GetPathList().IsEmpty());
}

TEST(ClipMode, ACurveCrossingAnEdgeThreeTimesKeepsTwoPieces)
{
    auto wave = std::make_unique<CQN_VeskObjectShape>();
    wave->GetPathList().MoveTo(-30, 20);
    wave->GetPathList().GetCurrentPath()->CurveTo(90, 40, -90, 60, 30, 80);
    wave->GetPathList().EndPath();
    wave->UpdateVisualBounds();
    auto r = Clip(*wave);
    ASSERT_EQ(r->GetPathList().GetCount(), 2u);
    for (const auto& p : r->GetPathList().Paths()) {
        EXPECT_FALSE(p->closed);
        for (const CQN_VeskPathNode& n : p->Nodes()) {
            if (n.IsAnchor()) {
                EXPECT_GE(n.x, 0);
            }
        }
    }
    EXPECT_EQ(r->GetPathList().GetPath(0)->GetNode(0)->x, 0);
}

TEST(ClipMode, ACurveWithFarControlPointsKeepsThePiecesInside)
{
    // From (10, 10) the curve heads right along y = 10 and leaves through
    // x = 100; halfway it sweeps back across the rectangle at y = 15 (its
    // point at t = 0.5 is (3.75, 15)); at last it comes in from the far left
    // along y = 20 to (20, 20). By hand the kept pieces are 90, 100 and 20
    // long, whatever the distance E of the controls. Where E is so large
    // that doubles no longer place the sweep within the rectangle (about
    // E x 1e-16 units), the pieces at the ends are still kept.
    struct End
    {
        double x0, y0, x1, y1;
    };
    const End out{10, 10, 100, 10}, sweep{100, 15, 0, 15}, back{0, 20, 20, 20};
    for (const double far : {1e5, 1e12, 1e20, 1e300}) {
        auto curve = std::make_unique<CQN_VeskObjectShape>();
        curve->GetPathList().MoveTo(10, 10);
        curve->GetPathList().GetCurrentPath()->CurveTo(far, 10, -far, 20, 20, 20);
        curve->GetPathList().EndPath();
        curve->UpdateVisualBounds();
        auto r = Clip(*curve);
        const std::size_t count = r->GetPathList().GetCount();
        ASSERT_GE(count, 2u) << far;
        std::vector<std::pair<std::size_t, End>> expected{{0, out}, {count - 1, back}};
        if (far <= 1e12) {
            ASSERT_EQ(count, 3u) << far;
            expected.push_back({1, sweep});
            EXPECT_NEAR(TotalLength(*r), 210, 0.01) << far;
        }
        for (const auto& [i, end] : expected) {
            CQN_VeskPath& p = *r->GetPathList().GetPath(i);
            EXPECT_NEAR(p.GetNode(0)->x, end.x0, 1e-6) << far << " piece " << i;
            EXPECT_NEAR(p.GetNode(0)->y, end.y0, 0.01) << far << " piece " << i;
            EXPECT_NEAR(p.LastNode()->x, end.x1, 1e-6) << far << " piece " << i;
            EXPECT_NEAR(p.LastNode()->y, end.y1, 0.01) << far << " piece " << i;
        }
    }
}

TEST(BooleanMode, InsideIsCopiedAcrossIsIntersectedOutsideIsEmpty)
{
    CQN_VeskObjectUtilsCrop crop;
    auto same = RectShape(0, 0, 100, 100);
    same->SetFillColor(kRed);
    auto copy = crop.CropToRect(same.get(), kRect, CropBoolean);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetKind(), ObjectKind::Shape);
    EXPECT_FALSE(copy->HasChildren());
    CQN_Color c;
    copy->GetFillColor(c);
    EXPECT_EQ(c.ToColorRef(), CQN_Color(kRed).ToColorRef());

    auto across = RectShape(50, 50, 150, 150);
    auto folder = crop.CropToRect(across.get(), kRect, CropBoolean);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->name, CQN_WideString("<Intersection>"));
    ASSERT_EQ(folder->GetChildCount(), 1u);
    EXPECT_NEAR(EnclosedArea(*folder->GetChild(0)), 2500, 1.0); // refitted outline

    auto outside = RectShape(200, 200, 300, 300);
    auto empty = crop.CropToRect(outside.get(), kRect, CropBoolean);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->HasChildren());
    EXPECT_EQ(across->GetPathList().GetPath(0)->GetNodeCount(), 5u); // the source is unchanged
}

} // namespace
