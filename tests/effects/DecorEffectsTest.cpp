#include "EffectFixture.h"

#include "effects/Rays.h"
#include "effects/RoundCorners.h"
#include "effects/Shadows.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"

#include "pathops/PathOpsFixtures.h"

namespace {

/// A selected 192 square whose right side is a cubic with the two handles.
void AddSquareWithCurvedRight(EffectScene& scene, double x1, double y1, double x2, double y2)
{
    scene.AddShape([&](CQN_VeskPathList& list) {
        list.MoveTo(0, 0);
        list.LineTo(192, 0);
        if (CQN_VeskPath* building = list.GetCurrentPath())
            building->CurveTo(x1, y1, x2, y2, 192, 192);
        list.LineTo(0, 192);
        list.LineTo(0, 0);
        (void)list.EndPath(PathEndClose);
    });
}

TEST(DropShadow, OffsetCopyAndRemovedForeground)
{
    EffectScene scene;
    scene.AddRect(0, 0, 96, 96);
    CQN_VeskFxDropShadow fx;
    ASSERT_TRUE(Applied(fx, scene));
    const CQN_VeskBounds moved = fx.GetShadow()->GetBounds();
    EXPECT_NEAR(moved.x0, 9.6, 1e-6);
    EXPECT_NEAR(moved.y0, 9.6, 1e-6);
    EXPECT_NEAR(ExactArea(*fx.GetShadow()), 9216, 1e-3);

    // Only the L-shaped part outside the square is left; previews keep the whole copy.
    fx.settings.removeForeground = true;
    ASSERT_TRUE(fx.Apply());
    EXPECT_NEAR(ExactArea(*fx.GetShadow()), 1751.04, 0.5);
    fx.settings.preview = true;
    ASSERT_TRUE(fx.Apply());
    EXPECT_NEAR(ExactArea(*fx.GetShadow()), 9216, 1e-3);
    fx.settings.preview = false;

    // An inset opens a gap around the square: less shadow is left.
    fx.settings.inset = 0.05;
    ASSERT_TRUE(fx.Apply());
    const double withGap = ExactArea(*fx.GetShadow());
    EXPECT_LT(withGap, 1751.04 - 100);
    EXPECT_GT(withGap, 100);
    std::unique_ptr<CQN_VeskObject> taken = fx.TakeShadow();
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(fx.GetShadow(), nullptr);
    // The design itself is untouched.
    EXPECT_EQ(scene.root.GetChildCount(), 1u);

    CQN_VeskSelection none;
    CQN_VeskFxDropShadow empty;
    EXPECT_FALSE(empty.SetSource(&none, 0));
    EXPECT_FALSE(empty.Apply());
}

// Squares lying on top of each other throw the shadow of one square.
TEST(DropShadow, CoincidentSquaresThrowOneOutline)
{
    EffectScene scene;
    scene.AddRect(0, 0, 96, 96);
    scene.AddRect(0, 0, 96, 96);
    CQN_VeskFxDropShadow fx;
    ASSERT_TRUE(Applied(fx, scene));
    ASSERT_EQ(fx.GetShadow()->GetPathList().GetCount(), 1u);
    const CQN_VeskBounds moved = fx.GetShadow()->GetBounds();
    EXPECT_NEAR(moved.x0, 9.6, 1e-6);
    EXPECT_NEAR(moved.y0, 9.6, 1e-6);
    EXPECT_NEAR(ExactArea(*fx.GetShadow()), 9216, 1e-3);
}

TEST(CastShadow, ProjectionAndFiniteAtTheLightsHeight)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxCastShadow fx;
    ASSERT_TRUE(Applied(fx, scene));
    ExpectNear(MapOne(fx.mapper, 96, 0), 0, 96);
    ExpectNear(MapOne(fx.mapper, 40, 192), 40, 192); // the bottom edge stays
    // 384 units above the bottom edge is the light's height.
    const CQN_Point at = MapOne(fx.mapper, 50, 192 - 384);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));

    std::unique_ptr<CQN_VeskObject> shadow = fx.BuildShadow();
    ASSERT_NE(shadow, nullptr);
    CQN_Color grey;
    ASSERT_EQ(shadow->GetFillColor(grey), 0);
    EXPECT_EQ(grey.ToColorRef(), CQN_Color::FromRgb(0.5, 0.5, 0.5).ToColorRef());
    // The foreground is cut out of the shadow.
    const double cut = ExactArea(*shadow);
    fx.settings.removeForeground = false;
    const double whole = ExactArea(*fx.BuildShadow());
    EXPECT_GT(whole, cut + 1000);
}

// An inch square at 96..192 under the default light throws the trapezoid
// (96,192) (192,192) (128,160) (32,160); the square cuts it down to the
// triangle left of x 96. Previews keep the parts apart, and must cut the same.
TEST(CastShadow, RemovedForegroundWithMergedAndSeparateParts)
{
    struct Case
    {
        bool separate, remove;
        double area, x1;
    };
    for (const Case& c : {Case{false, false, 3072, 192}, Case{false, true, 1024, 96},
                          Case{true, false, 3072, 192}, Case{true, true, 1024, 96}}) {
        SCOPED_TRACE(::testing::Message() << "separate " << c.separate << " remove " << c.remove);
        EffectScene scene;
        scene.AddRect(96, 96, 192, 192);
        CQN_VeskFxCastShadow fx;
        fx.settings.separateParts = c.separate;
        fx.settings.removeForeground = c.remove;
        ASSERT_TRUE(Applied(fx, scene));
        std::unique_ptr<CQN_VeskObjectGroup> result = fx.BuildResultGroup(0);
        ASSERT_EQ(result->GetChildCount(), 1u);
        CQN_VeskObject& shadow = *result->GetChild(0);
        EXPECT_NEAR(ExactArea(shadow), c.area, 0.5);
        const CQN_VeskBounds b = shadow.GetBounds();
        EXPECT_NEAR(b.x0, 32, 0.05);
        EXPECT_NEAR(b.x1, c.x1, 0.05);
        EXPECT_NEAR(b.y0, 160, 0.05);
        EXPECT_NEAR(b.y1, 192, 0.05);
    }
}

double PiecesArea(const CQN_VeskFxRays& fx)
{
    return fx.GetOutputLayer() ? ExactArea(*fx.GetOutputLayer()) : 0;
}

TEST(Rays, CirclesOnAnInchSquare)
{
    EffectScene scene;
    scene.AddRect(0, 0, 96, 96);
    CQN_VeskFxRays fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
    fx.settings.fillType = RaysFill::Circle;
    fx.settings.color1 = kRed;
    fx.settings.color2 = kBlue;
    ASSERT_TRUE(fx.Apply());
    CQN_VeskObjectGroupFolder* layer = fx.GetOutputLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name, CQN_WideString("Rays"));
    ASSERT_EQ(layer->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(0)->name, CQN_WideString("Color 1"));
    EXPECT_EQ(layer->GetChild(1)->name, CQN_WideString("Color 2"));
    EXPECT_EQ(layer->GetChild(0)->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(1)->GetChildCount(), 2u);
    EXPECT_NEAR(PiecesArea(fx), 9216, 2);
    CQN_Color c;
    ASSERT_EQ(layer->GetChild(1)->GetChild(0)->GetFillColor(c), 0);
    EXPECT_EQ(c.ToColorRef(), CQN_Color(kBlue).ToColorRef());

    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    ASSERT_EQ(scene.root.GetChildCount(), 1u);
    EXPECT_EQ(scene.root.GetChild(0)->name, CQN_WideString("Rays"));
}

TEST(Rays, PiecesCoverTheWholeSelection)
{
    struct Case
    {
        RaysFill fill;
        int count;
        RaysOrigin origin;
        double offsetX, offsetY;
    };
    // Counts 1 and 2, a corner origin on a large design, negative offsets.
    for (const Case& c : std::initializer_list<Case>{{RaysFill::Radial, 1, RaysOrigin::Center, 0, 0},
                                                     {RaysFill::Radial, 2, RaysOrigin::Center, 0, 0},
                                                     {RaysFill::Radial, 3, RaysOrigin::TopLeft, 0, 0},
                                                     {RaysFill::Radial, 10, RaysOrigin::BottomRight, -3, -3},
                                                     {RaysFill::Circle, 10, RaysOrigin::TopLeft, -6, -6},
                                                     {RaysFill::Lines, 10, RaysOrigin::Center, -4, 2}}) {
        EffectScene scene;
        scene.AddRect(0, 0, 960, 480);
        CQN_VeskFxRays fx;
        ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
        fx.settings.fillType = c.fill;
        fx.settings.count = c.count;
        fx.settings.origin = c.origin;
        fx.settings.originOffsetX = c.offsetX;
        fx.settings.originOffsetY = c.offsetY;
        fx.settings.width = 1;
        ASSERT_TRUE(fx.Apply());
        EXPECT_NEAR(PiecesArea(fx), 960 * 480, 960 * 480 * 1e-4) << int(c.fill) << " " << c.count;
        ASSERT_TRUE(fx.CommitToObjects(nullptr));
        ASSERT_EQ(scene.root.GetChildCount(), 1u);
        EXPECT_EQ(scene.root.GetChild(0)->name, CQN_WideString("Rays"));
    }
}

TEST(Rays, RefusedWidthAndKeptOriginals)
{
    EffectScene scene;
    CQN_VeskObject* square = scene.AddRect(0, 0, 96, 96);
    for (const RaysFill fill : {RaysFill::Circle, RaysFill::Lines}) {
        CQN_VeskFxRays fx;
        ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
        fx.settings.fillType = fill;
        fx.settings.width = 0;
        EXPECT_FALSE(fx.Apply());
        ASSERT_TRUE(fx.CommitToObjects(nullptr));
        ASSERT_EQ(scene.root.GetChildCount(), 1u);
        EXPECT_EQ(scene.root.GetChild(0), square);
    }
    CQN_VeskFxRays fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
    fx.settings.fillType = RaysFill::Lines;
    fx.settings.angle = CQN_VeskFxRaysSettings::KeepAngle(450);
    EXPECT_EQ(fx.settings.angle, 90);
    fx.settings.keepOriginal = true;
    ASSERT_TRUE(fx.Apply());
    // Vertical stripes a quarter inch wide, centred on the square: two
    // whole ones, two halves and one narrow piece at each side.
    EXPECT_EQ(fx.CountPieces(), 5u);
    for (const auto& colour : fx.GetOutputLayer()->Children())
        for (const auto& piece : colour->Children())
            EXPECT_NEAR(piece->GetBounds().Height(), 96, 1e-6);
    ASSERT_TRUE(fx.SmoothResults());
    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    ASSERT_EQ(scene.root.GetChildCount(), 2u);
    EXPECT_EQ(scene.root.GetChild(0), square);
    EXPECT_EQ(CQN_VeskFxRaysSettings::KeepAngle(-400), -40);
    EXPECT_EQ(CQN_VeskFxRaysSettings::KeepAngle(720), 0);
}

// The rays take the place of their sources only: the sources' layer keeps its
// other objects, and only a layer left with nothing in it goes.
TEST(Rays, TheSourcesLayerStaysWhileItHoldsAnything)
{
    for (const bool second : {true, false}) {
        CQN_VeskObjectRoot root;
        CQN_VeskSelection selection;
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        layer->name = CQN_WideString("Red");
        auto source = std::make_unique<CQN_VeskObjectShape>();
        source->GetPathList().AddRect(0, 0, 96, 96);
        source->UpdateVisualBounds();
        selection.Add(source.get());
        layer->AddChild(std::move(source));
        CQN_VeskObject* other = nullptr;
        if (second) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            shape->GetPathList().AddRect(200, 0, 296, 96);
            shape->UpdateVisualBounds();
            other = shape.get();
            layer->AddChild(std::move(shape));
        }
        root.AddChild(std::move(layer));
        CQN_VeskFxRays fx;
        ASSERT_TRUE(fx.SetSource(&selection, 0));
        ASSERT_TRUE(fx.Apply());
        selection.Clear();
        ASSERT_TRUE(fx.CommitToObjects(nullptr));
        ASSERT_EQ(root.GetChildCount(), second ? 2u : 1u) << second;
        EXPECT_EQ(root.GetChild(root.GetChildCount() - 1)->name, CQN_WideString("Rays"));
        if (second) {
            EXPECT_EQ(root.GetChild(0)->name, CQN_WideString("Red"));
            ASSERT_EQ(root.GetChild(0)->GetChildCount(), 1u);
            EXPECT_EQ(root.GetChild(0)->GetChild(0), other);
        }
    }
}

/// The rounded list of a 2-inch square in the given turning direction.
std::unique_ptr<CQN_VeskPathList> RoundSquare(RoundCornerType type, bool reversed, double radius = 0.5)
{
    EffectScene scene;
    CQN_VeskObject* square = scene.AddRect(0, 0, 192, 192);
    if (reversed)
        square->GetPathList().GetPath(0)->Reverse();
    CQN_VeskFxRoundCorners fx;
    fx.settings.cornerType = type;
    fx.settings.radius = radius;
    EXPECT_TRUE(fx.SetSource(&scene.selection, 0));
    EXPECT_TRUE(fx.Apply());
    return std::move(fx.entries[0].second->result);
}

double ListArea(const CQN_VeskPathList& list)
{
    CQN_VeskObjectShape carrier;
    carrier.SetPathList(&list);
    return ExactArea(carrier);
}

TEST(RoundCorners, BevelRoundedAndInsetAreas)
{
    for (const bool reversed : {false, true}) {
        EXPECT_NEAR(ListArea(*RoundSquare(RoundCornerType::Bevel, reversed)), 32256, 0.5) << reversed;
        // A quarter circle of radius 48 cut off or scooped out at each corner.
        const double quarter = 48 * 48 - M_PI * 48 * 48 / 4;
        EXPECT_NEAR(ListArea(*RoundSquare(RoundCornerType::Rounded, reversed)), 36864 - 4 * quarter, 10) << reversed;
        EXPECT_NEAR(ListArea(*RoundSquare(RoundCornerType::RoundedInset, reversed)), 36864 - M_PI * 48 * 48, 10)
            << reversed;
    }
}

TEST(RoundCorners, RoundedCornersAreTangentCubics)
{
    std::unique_ptr<CQN_VeskPathList> out = RoundSquare(RoundCornerType::Rounded, false);
    ASSERT_EQ(out->GetCount(), 1u);
    const CQN_VeskPath& p = *out->GetPath(0);
    EXPECT_TRUE(p.closed);
    // Four straight sides and four corner cubics: every cubic starts 48 units
    // before a corner and has handles 26.5 units long.
    int cubics = 0;
    const auto nodes = p.Nodes();
    for (std::size_t i = 1; i + 2 < nodes.size(); ++i) {
        if (nodes[i].kind != PathNodeKind::Control)
            continue;
        const CQN_VeskPathNode& start = nodes[i - 1];
        EXPECT_NEAR(std::hypot(nodes[i].x - start.x, nodes[i].y - start.y), 48 * 0.5522847498, 1e-6);
        EXPECT_NEAR(std::hypot(nodes[i + 1].x - nodes[i + 2].x, nodes[i + 1].y - nodes[i + 2].y),
                    48 * 0.5522847498, 1e-6);
        const bool onEdge = start.x == 48 || start.x == 144 || start.y == 48 || start.y == 144;
        EXPECT_TRUE(onEdge) << start.x << "," << start.y;
        ++cubics;
        i += 2;
    }
    EXPECT_EQ(cubics, 4);
    // The path starts at a tangent point, not at the old corner.
    EXPECT_FALSE(nodes[0].x == 0 && nodes[0].y == 0);
}

TEST(RoundCorners, ShortSidesSelectedNodesAndCurvesAsLines)
{
    // Sides of 0.25 inch are shorter than the radius: all corners stay.
    std::unique_ptr<CQN_VeskPathList> small = RoundSquare(RoundCornerType::Rounded, false, 0.5);
    EffectScene scene;
    CQN_VeskObject* tiny = scene.AddRect(0, 0, 24, 24);
    CQN_VeskFxRoundCorners fx;
    ASSERT_TRUE(Applied(fx, scene));
    EXPECT_NEAR(ListArea(*fx.entries[0].second->result), 576, 1e-6);

    // Selected corners only: each bevel of 48 cuts off 1152 square units.
    // The square runs (0,0) (192,0) (192,192) (0,192) and back to (0,0), so
    // node 0 and its repeat, node 4, are the corner that closes the path.
    struct Picked
    {
        std::vector<std::size_t> nodes;
        int bevelled;
    };
    for (const auto& [picks, bevelled] : std::initializer_list<Picked>{
             {{1, 2}, 2}, {{0}, 1}, {{4}, 1}, {{0, 4}, 1}, {{0, 2}, 2}, {{3, 0}, 2}}) {
        EffectScene picked;
        CQN_VeskObject* square = picked.AddRect(0, 0, 192, 192);
        CQN_VeskPath* path = square->GetPathList().GetPath(0);
        ASSERT_EQ(path->GetNodeCount(), 5u);
        std::string label;
        for (const std::size_t n : picks) {
            picked.selection.GetNodeSelection().AddNode(square, path->GetNode(n), path);
            label += std::to_string(n) + " ";
        }
        CQN_VeskFxRoundCorners fx;
        fx.settings.cornerType = RoundCornerType::Bevel;
        ASSERT_TRUE(Applied(fx, picked)) << label;
        const CQN_VeskPathList& out = *fx.entries[0].second->result;
        EXPECT_NEAR(ListArea(out), 36864 - bevelled * 1152, 0.5) << label;
        const bool closingPicked = std::find(picks.begin(), picks.end(), 0) != picks.end() ||
                                   std::find(picks.begin(), picks.end(), 4) != picks.end();
        if (closingPicked) {
            // The corner at (0,0) becomes the bevel from (0,48) to (48,0).
            bool from = false, to = false;
            for (const CQN_VeskPathNode& n : out.GetPath(0)->Nodes()) {
                from = from || (std::abs(n.x) < 1e-9 && std::abs(n.y - 48) < 1e-9);
                to = to || (std::abs(n.x - 48) < 1e-9 && std::abs(n.y) < 1e-9);
                EXPECT_FALSE(n.x == 0 && n.y == 0) << label;
            }
            EXPECT_TRUE(from && to) << label;
        }
    }
    (void)tiny;

    // A cubic whose handles lie on its chord counts as a line.
    EffectScene curved;
    AddSquareWithCurvedRight(curved, 192, 64, 192, 128);
    CQN_VeskFxRoundCorners bevel;
    bevel.settings.cornerType = RoundCornerType::Bevel;
    ASSERT_TRUE(Applied(bevel, curved));
    EXPECT_NEAR(ListArea(*bevel.entries[0].second->result), 32256, 0.5);
}

TEST(RoundCorners, SideClosedByTheFlagAlone)
{
    // The square's last side, from (0,192) back to (0,0), exists only as the
    // closed flag: it is rounded like a drawn side and the corner at (0,0)
    // stays a corner of the square.
    const double quarter = 48 * 48 - M_PI * 48 * 48 / 4;
    struct Case
    {
        RoundCornerType type;
        double area;
        double tolerance;
    };
    for (const bool reversed : {false, true})
        for (const auto& [type, area, tolerance] : std::initializer_list<Case>{
                 {RoundCornerType::Bevel, 32256, 0.5}, {RoundCornerType::Rounded, 36864 - 4 * quarter, 10}}) {
            EffectScene scene;
            CQN_VeskObject* square = scene.Add(PolygonShape({{0, 0}, {192, 0}, {192, 192}, {0, 192}}));
            if (reversed)
                square->GetPathList().GetPath(0)->Reverse();
            CQN_VeskFxRoundCorners fx;
            fx.settings.cornerType = type;
            ASSERT_TRUE(Applied(fx, scene));
            const CQN_VeskPathList& out = *fx.entries[0].second->result;
            ASSERT_EQ(out.GetCount(), 1u);
            EXPECT_TRUE(out.GetPath(0)->closed);
            EXPECT_NEAR(ListArea(out), area, tolerance) << int(type) << " " << reversed;
            for (const CQN_VeskPathNode& n : out.GetPath(0)->Nodes())
                EXPECT_TRUE(n.x >= 0 && n.x <= 192 && n.y >= 0 && n.y <= 192) << n.x << "," << n.y;
        }

    // Selected corners: the one at the first node closes the path, the one at
    // the last node opens the flag's side. Each bevel cuts off 1152.
    for (const auto& picks : std::initializer_list<std::vector<std::size_t>>{{0}, {3}, {0, 3}, {1}}) {
        EffectScene scene;
        CQN_VeskObject* square = scene.Add(PolygonShape({{0, 0}, {192, 0}, {192, 192}, {0, 192}}));
        CQN_VeskPath* path = square->GetPathList().GetPath(0);
        for (const std::size_t n : picks)
            scene.selection.GetNodeSelection().AddNode(square, path->GetNode(n), path);
        CQN_VeskFxRoundCorners fx;
        fx.settings.cornerType = RoundCornerType::Bevel;
        ASSERT_TRUE(Applied(fx, scene));
        EXPECT_NEAR(ListArea(*fx.entries[0].second->result), 36864 - 1152.0 * picks.size(), 0.5)
            << "first pick " << picks.front() << " of " << picks.size();
    }
}

TEST(RoundCorners, OpenPathEndingOnItsStartRoundsThatCornerToo)
{
    // Drawn back to (0,0) but without the closed flag, as files from other
    // programs often are: the corner at (0,0) is bevelled like the others.
    EffectScene scene;
    scene.AddShape([](CQN_VeskPathList& list) {
        list.MoveTo(0, 0);
        for (const auto& [x, y] : {std::pair{192.0, 0.0}, {192.0, 192.0}, {0.0, 192.0}, {0.0, 0.0}})
            list.LineTo(x, y);
        (void)list.EndPath(0);
    });
    ASSERT_FALSE(scene.selection.GetObject(0)->GetPathList().GetPath(0)->closed);
    CQN_VeskFxRoundCorners fx;
    fx.settings.cornerType = RoundCornerType::Bevel;
    ASSERT_TRUE(Applied(fx, scene));
    const CQN_VeskPathList& out = *fx.entries[0].second->result;
    ASSERT_EQ(out.GetCount(), 1u);
    EXPECT_NEAR(ListArea(out), 36864 - 4 * 1152, 0.5);
    bool from = false, to = false;
    for (const CQN_VeskPathNode& n : out.GetPath(0)->Nodes()) {
        from = from || (std::abs(n.x) < 1e-9 && std::abs(n.y - 48) < 1e-9);
        to = to || (std::abs(n.x - 48) < 1e-9 && std::abs(n.y) < 1e-9);
        EXPECT_FALSE(n.x == 0 && n.y == 0);
    }
    EXPECT_TRUE(from && to) << "the bevel from (0,48) to (48,0)";

    // Ends that do not meet keep their places: only the corner at (192,0)
    // of the open L is bevelled.
    EffectScene ell;
    ell.AddShape([](CQN_VeskPathList& list) {
        list.MoveTo(0, 0);
        list.LineTo(192, 0);
        list.LineTo(192, 192);
        (void)list.EndPath(0);
    });
    CQN_VeskFxRoundCorners open;
    open.settings.cornerType = RoundCornerType::Bevel;
    ASSERT_TRUE(Applied(open, ell));
    const CQN_VeskPath& l = *open.entries[0].second->result->GetPath(0);
    EXPECT_FALSE(l.closed);
    const auto nodes = l.Nodes();
    ASSERT_EQ(nodes.size(), 4u);
    const double expected[4][2] = {{0, 0}, {144, 0}, {192, 48}, {192, 192}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(nodes[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(nodes[i].y, expected[i][1], 1e-9) << i;
    }
}

TEST(RoundCorners, CurvedNeighboursGetFillets)
{
    // A circle's quarter arcs meet a square's sides: every curve-line and
    // line-curve corner of this shape is rounded without losing finiteness.
    EffectScene scene;
    AddSquareWithCurvedRight(scene, 250, 40, 250, 152);
    const double before = ExactArea(*scene.shapes[0]);
    CQN_VeskFxRoundCorners fx;
    fx.settings.radius = 0.2;
    ASSERT_TRUE(Applied(fx, scene));
    const CQN_VeskPathList& out = *fx.entries[0].second->result;
    EXPECT_TRUE(AllFinite(&out));
    const double after = ListArea(out);
    EXPECT_LT(after, before);
    EXPECT_GT(after, before - 4 * 19.2 * 19.2);
}

} // namespace
