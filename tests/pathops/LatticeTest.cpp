// Lattices: the bar grid clipped to an object or cut out of it, turned grids
// that still cover the object, pitches that would never end, and the lattice
// as the object's derived shape.

#include "model/PathFixtures.h"
#include "pathops/PathOpsFixtures.h"

#include "pathops/ClipperBridge.h"
#include "pathops/ops/LatticeBuilder.h"

#include "model/group/ObjectGroup.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

/// The area of a boolean's result: its holes run the other way round.
double SignedArea(const CQN_VeskObject& object)
{
    double sum = 0;
    for (const auto& p : object.GetPathList().Paths()) {
        std::vector<CQN_Point> points;
        p->SamplePoints(points, 0.05);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CQN_Point& a = points[i];
            const CQN_Point& b = points[(i + 1) % points.size()];
            sum += a.x * b.y - b.x * a.y;
        }
    }
    return std::fabs(sum / 2);
}

CQN_VeskLatticeSettings Bars(int direction, double width, double gap, bool inverse = false)
{
    CQN_VeskLatticeSettings s;
    s.direction = direction;
    s.width = width;
    s.spacing = gap;
    s.angle = 0;
    s.offset = 0;
    s.flags = inverse ? 1 : 0;
    return s;
}

// On a 1-inch square with bars 0.1 wide at a pitch of 0.25, five bars of each
// direction are laid from the left-top, over 1.1 inch across, and the grid is
// centred: the outer bars keep half their width, 2 x 4.8 + 3 x 9.6 = 38.4
// units of 96. Both directions together reach across each other's 1.1 inch,
// so the square keeps just its 4 x 4 holes of 14.4.
constexpr double kBarsArea = 38.4 * 96;
constexpr double kGridArea = 96 * 96 - 16 * 14.4 * 14.4;

TEST(Lattice, BarsAreClippedToTheObjectOrCutOutOfIt)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    struct Case
    {
        const char* what;
        CQN_VeskLatticeSettings settings;
        double area;
    } cases[] = {
        {"both directions", Bars(3, 0.1, 0.15), kGridArea},
        {"vertical only", Bars(2, 0.1, 0.15), kBarsArea},
        {"inverse horizontal slots", Bars(1, 0.1, 0.15, true), 96 * 96 - kBarsArea},
    };
    for (const Case& c : cases) {
        auto lattice = BuildLatticeShape(c.settings, square.get());
        ASSERT_TRUE(lattice) << c.what;
        EXPECT_NEAR(SignedArea(*lattice), c.area, 1.0) << c.what;
        const CQN_VeskBounds b = lattice->GetPathList().GetBounds();
        EXPECT_GE(b.x0, -0.01) << c.what;
        EXPECT_LE(b.x1, 96.01) << c.what;
        CQN_Color fill;
        lattice->GetFillColor(fill);
        EXPECT_EQ(fill.ToColorRef(), CQN_Color(kRed).ToColorRef()) << c.what;
    }
}

// Bars and gaps of 0.1 inch on a 1-inch square: five bars each way, centred
// over 1.1 inch, so x = -0.05 .. 0.05, 0.15 .. 0.25, ... 0.95 .. 1.05. Inside
// the square they keep 0.5 inch of each inch: the grid covers 1 - 0.5 x 0.5
// of it, 6912 square units, with its four corners covered, and cut out of
// the square it leaves 5 x 5 holes of 9.6 units and no stub in a corner.
TEST(Lattice, AnUnturnedSquareGridReachesEveryCornerOfTheObject)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    struct Case
    {
        bool inverse;
        double area;
        std::size_t paths;
    } cases[] = {{false, 6912, 26}, {true, 25 * 9.6 * 9.6, 25}};
    for (const Case& c : cases) {
        auto lattice = BuildLatticeShape(Bars(3, 0.1, 0.1, c.inverse), square.get());
        ASSERT_TRUE(lattice) << c.inverse;
        EXPECT_NEAR(SignedArea(*lattice), c.area, 0.5) << c.inverse;
        EXPECT_EQ(lattice->GetPathList().GetCount(), c.paths) << c.inverse;
        const CQN_VeskBounds b = lattice->GetPathList().GetBounds();
        const double edge = c.inverse ? 4.8 : 0;
        EXPECT_NEAR(b.x0, edge, 1e-6) << c.inverse;
        EXPECT_NEAR(b.y0, edge, 1e-6) << c.inverse;
        EXPECT_NEAR(b.x1, 96 - edge, 1e-6) << c.inverse;
        EXPECT_NEAR(b.y1, 96 - edge, 1e-6) << c.inverse;
    }
}

// An outline drawn back to its first corner without the closed flag encloses
// the same square: it takes the grid of the square above, clipped or cut out.
TEST(Lattice, AnOutlineEndingOnItsStartIsLatticedAsAClosedOne)
{
    auto square = EndMeetingSquare(0, 0, 96);
    ASSERT_FALSE(square->GetPathList().GetPath(0)->closed);
    for (const auto& [inverse, area, paths] : std::initializer_list<std::tuple<bool, double, std::size_t>>{
             {false, 6912, 26}, {true, 25 * 9.6 * 9.6, 25}}) {
        auto lattice = BuildLatticeShape(Bars(3, 0.1, 0.1, inverse), square.get());
        ASSERT_TRUE(lattice) << inverse;
        EXPECT_NEAR(SignedArea(*lattice), area, 0.5) << inverse;
        EXPECT_EQ(lattice->GetPathList().GetCount(), paths) << inverse;
        for (const auto& p : lattice->GetPathList().Paths())
            EXPECT_TRUE(p->closed) << inverse;
    }
}

// The angle turns the vertical bars and the rotation the whole grid the way
// every object turns: counter-clockwise on the mat, where y runs down. By a
// quarter turn about the centre the left-most bar becomes the bottom one and
// the top-most bar the left one. Over a 1-inch area the turned grid covers
// 1 + 2 x 1.41421354 (the diagonal in single precision) = 3.82842708 inches.
TEST(Lattice, AngleAndRotationTurnCounterClockwiseOnTheMat)
{
    constexpr double side = 1 + 2 * 1.41421354;
    struct Case
    {
        const char* what;
        bool vertical;
        double angle, rotate;
        CQN_VeskBounds first;
    } cases[] = {
        {"angle turns the left bar to the bottom", true, 90, 0, {0, (side - 0.1) * 96, side * 96, side * 96}},
        {"rotation turns the top bar to the left", false, 0, 90, {0, 0, 0.1 * 96, side * 96}},
        {"both add up to a half turn", true, 90, 90, {(side - 0.1) * 96, 0, side * 96, side * 96}},
    };
    for (const Case& c : cases) {
        CQN_VeskLatticeSettings s = Bars(c.vertical ? 2 : 1, 0.1, 0.9);
        s.angle = c.angle;
        s.offset = c.rotate;
        auto bars = BuildLatticeBars(s, 0, 0, 1, 1, c.vertical);
        ASSERT_TRUE(bars) << c.what;
        ASSERT_EQ(bars->GetPathList().GetCount(), 4u) << c.what;
        CQN_VeskPath* first = bars->GetPathList().GetPath(0);
        first->RecomputeBounds();
        const CQN_VeskBounds b = first->GetBounds();
        EXPECT_NEAR(b.x0, c.first.x0, 1e-4) << c.what;
        EXPECT_NEAR(b.y0, c.first.y0, 1e-4) << c.what;
        EXPECT_NEAR(b.x1, c.first.x1, 1e-4) << c.what;
        EXPECT_NEAR(b.y1, c.first.y1, 1e-4) << c.what;
    }
}

TEST(Lattice, TurnedGridsStillCoverTheWholeObject)
{
    // Bars without gaps cover their area; a turned grid must cover the
    // square everywhere, corners included.
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    for (double angle : {0.0, 30.0}) {
        for (double rotate : {0.0, 45.0}) {
            CQN_VeskLatticeSettings s = Bars(2, 0.1, 0);
            s.angle = angle;
            s.offset = rotate;
            auto lattice = BuildLatticeShape(s, square.get());
            ASSERT_TRUE(lattice) << angle << " " << rotate;
            EXPECT_NEAR(EnclosedArea(*lattice), 96 * 96, 2.0) << angle << " " << rotate;
        }
    }
}

TEST(Lattice, NoPitchNoDirectionOrNoObjectBuildNothing)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    EXPECT_FALSE(BuildLatticeShape(Bars(3, 0, 0), square.get()));
    EXPECT_FALSE(BuildLatticeBars(Bars(3, 0, 0), 0, 0, 1, 1, true));
    EXPECT_FALSE(BuildLatticeShape(Bars(3, 0.1, -0.1), square.get()));
    EXPECT_FALSE(BuildLatticeShape(Bars(0, 0.1, 0.1), square.get()));
    EXPECT_FALSE(BuildLatticeShape(Bars(3, 0.1, 0.1), nullptr));
}

TEST(Lattice, TooManyBarsBuildNothing)
{
    // Pitch 1 inch: 4999 inches take 4999 + 1 = 5000 bars, the most allowed;
    // one inch more needs 5001.
    auto most = BuildLatticeBars(Bars(2, 0.5, 0.5), 0, 0, 4999, 1, true);
    ASSERT_TRUE(most);
    EXPECT_EQ(most->GetPathList().Paths().size(), 5000u);
    EXPECT_FALSE(BuildLatticeBars(Bars(2, 0.5, 0.5), 0, 0, 5000, 1, true));
    EXPECT_FALSE(BuildLatticeBars(Bars(1, 0.5, 0.5), 0, 0, 1, 5000, false));
    // Bars 0.001 mm wide without a gap over a 1-inch square: 25401 a side.
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    EXPECT_FALSE(BuildLatticeShape(Bars(3, 0.001 / 25.4, 0), square.get()));
}

// A 2-inch square at bars 0.1 and gaps 0.3 takes 2 / 0.4 + 1 = 6 bars each
// way, and keeps 5 x 5 holes of 0.3 inch (28.8 units): 192 x 192 - 25 x 28.8
// x 28.8 = 16128 square units in 26 paths. Its width, taken from its bounds
// at many places on the mat, lands a hair under 2 inches; the lattice must
// not lose a bar there and open a column of holes to the outside.
TEST(Lattice, AWidthAHairUnderAWholePitchKeepsEveryBar)
{
    for (const auto& [w, bars] :
         std::initializer_list<std::pair<double, std::size_t>>{{2 - 1e-12, 6}, {2, 6}, {2 - 1e-6, 5}}) {
        auto shape = BuildLatticeBars(Bars(2, 0.1, 0.3), 0, 0, w, 2, true);
        ASSERT_TRUE(shape) << w;
        EXPECT_EQ(shape->GetPathList().GetCount(), bars) << w;
    }
    for (int i = 0; i < 40; ++i) {
        const double x0 = 84.4 + i * 7.3, y0 = 286.29 + i * 3.1;
        auto square = ColoredRect(x0, y0, x0 + 192, y0 + 192, kRed, 1);
        auto lattice = BuildLatticeShape(Bars(3, 0.1, 0.3), square.get());
        ASSERT_TRUE(lattice) << x0;
        EXPECT_EQ(lattice->GetPathList().GetCount(), 26u) << x0 << " " << y0;
        EXPECT_NEAR(SignedArea(*lattice), 192 * 192 - 25 * 28.8 * 28.8, 1.0) << x0 << " " << y0;
    }
}

// A 3 x 2 inch rectangle at (1, 1) inch under bars 0.1 wide at a pitch of
// 0.4: 3 / 0.4 + 1 = 8 columns span 7 x 0.4 + 0.1 = 2.9 inch and 6 rows span
// 2.1 inch. Centred on the rectangle, the columns stand at 1.05 .. 1.15, ...
// 3.85 .. 3.95 and the rows at 0.95 .. 1.05, ... 2.95 .. 3.05. Cut out of the
// rectangle they leave 5 bands between the rows, 1.05 .. 1.35 down to
// 2.65 .. 2.95, each in 9 pieces: a 0.05 inch strip at either edge and the 7
// holes between the columns.
TEST(Lattice, ASquareGridIsCentredAlongBothAxes)
{
    auto rect = ColoredRect(96, 96, 384, 288, kRed, 1);
    auto lattice = BuildLatticeShape(Bars(3, 0.1, 0.3, true), rect.get());
    ASSERT_TRUE(lattice);
    std::vector<std::pair<double, double>> columns{{1.0, 1.05}, {3.95, 4.0}}, bands;
    for (int i = 0; i < 7; ++i)
        columns.emplace_back(1.15 + 0.4 * i, 1.45 + 0.4 * i);
    for (int j = 0; j < 5; ++j)
        bands.emplace_back(1.05 + 0.4 * j, 1.35 + 0.4 * j);
    const auto near = [](const std::vector<std::pair<double, double>>& spans, double a, double b) {
        return std::any_of(spans.begin(), spans.end(), [&](const auto& s) {
            return std::fabs(s.first - a) < 1e-3 && std::fabs(s.second - b) < 1e-3;
        });
    };
    EXPECT_EQ(lattice->GetPathList().GetCount(), 45u);
    for (const auto& p : lattice->GetPathList().Paths()) {
        p->RecomputeBounds();
        const CQN_VeskBounds b = p->GetBounds();
        EXPECT_TRUE(near(columns, b.x0 / 96, b.x1 / 96)) << b.x0 / 96 << " .. " << b.x1 / 96;
        EXPECT_TRUE(near(bands, b.y0 / 96, b.y1 / 96)) << b.y0 / 96 << " .. " << b.y1 / 96;
    }
}

// Centred on the object, a grid of both directions is its own image under a
// half turn about the object's centre, turned or not, kept or cut out. The
// 3 x 2 inch rectangle has its centre at (2.5, 2) inch; turned by 30 degrees
// about that centre the lattice is built anew over it, and moved by (1, 2)
// inches it carries its lattice along to the centre (3.5, 4).
TEST(Lattice, AGridOfBothDirectionsIsSymmetricAboutTheObjectsCentre)
{
    RegisterLatticeBuilder();
    enum Placement { AsDrawn, Turned, Moved };
    struct Case
    {
        double angle, rotate;
        bool inverse;
        Placement placement;
        double cx, cy; // inches
    };
    for (const Case& c : std::initializer_list<Case>{{0, 0, false, AsDrawn, 2.5, 2},
                                                     {0, 0, true, AsDrawn, 2.5, 2},
                                                     {30, 0, false, AsDrawn, 2.5, 2},
                                                     {0, 45, false, AsDrawn, 2.5, 2},
                                                     {30, 20, true, AsDrawn, 2.5, 2},
                                                     {0, 0, false, Turned, 2.5, 2},
                                                     {0, 0, true, Turned, 2.5, 2},
                                                     {0, 0, false, Moved, 3.5, 4},
                                                     {30, 20, true, Moved, 3.5, 4}}) {
        SCOPED_TRACE(testing::Message()
                     << c.angle << " " << c.rotate << " " << c.inverse << " " << c.placement);
        auto rect = ColoredRect(96, 96, 384, 288, kRed, 1);
        CQN_VeskLatticeSettings s = Bars(3, 0.1, 0.3, c.inverse);
        s.angle = c.angle;
        s.offset = c.rotate;
        ASSERT_TRUE(rect->SetLatticeSettings(&s, true));
        if (c.placement == Turned) {
            rect->SetReferencePoint(2.5, 2);
            ASSERT_TRUE(rect->Rotate(30));
        } else if (c.placement == Moved) {
            rect->Translate(1, 2, TransformStore | TransformNoParentBounds);
            rect->UpdateAfterTransform();
        }
        rect->SetMarkRecursive(c.placement == Moved ? 1 : 2);
        rect->RebuildDerived(c.placement == Moved ? 1 : 0);
        rect->SetMarkRecursive(0);
        CQN_VeskObject* lattice = rect->side.Get().lattice_shape.get();
        ASSERT_TRUE(lattice);
        auto turned = std::make_unique<CQN_VeskObjectShape>();
        for (const auto& p : lattice->GetPathList().Paths())
            turned->GetPathList().AddPath(p->Clone(PathCloneBaseFromCurrent));
        turned->GetPathList().Transform(CQN_Matrix(-1, 0, 0, -1, 2 * c.cx * 96, 2 * c.cy * 96));
        turned->GetPathList().RecomputeBounds();
        turned->UpdateVisualBounds();
        auto apart = CombineTwoShapes(lattice, turned.get(), ShapeOp::Xor, false);
        const double area = EnclosedArea(*lattice);
        ASSERT_GT(area, 96 * 96);
        EXPECT_LT(apart ? EnclosedArea(*apart) : 0.0, 0.001 * area);
    }
}

TEST(Lattice, PreviewBarsCoverTheGivenRectangle)
{
    // Pitch 0.5 over 2 x 1 inches: 2 / 0.5 + 1 = 5 columns, 1 inch high.
    auto bars = BuildLatticeBars(Bars(2, 0.2, 0.3), 1, 1, 2, 1, true);
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->GetPathList().Paths().size(), 5u);
    EXPECT_NEAR(EnclosedArea(*bars), 5 * 0.2 * 96 * 96, 0.5);
    const CQN_VeskBounds b = bars->GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 96, 1e-6);
    EXPECT_NEAR(b.y0, 96, 1e-6);
    EXPECT_NEAR(b.x1, (1 + 4 * 0.5 + 0.2) * 96, 1e-6);
    EXPECT_NEAR(b.y1, 2 * 96, 1e-6);
}

// An open line encloses nothing to lay bars in. A shape of lines only, such
// as an open outline or the pieces a split leaves, gets no lattice and is cut
// whole, under the default grid turned by 30 degrees as under any other. The
// lines of a shape that also encloses an area are cut whole beside its bars.
// On a 2-inch square, unturned bars 0.1 wide at a pitch of 0.2 leave 10 x 10
// holes of 9.6 units: 36864 - 100 x 92.16 = 27648 square units of bars.
TEST(Lattice, OpenLinesGetNoBarsAndAreCutWhole)
{
    RegisterLatticeBuilder();
    using Line = std::vector<std::pair<double, double>>;
    struct Case
    {
        const char* name;
        std::vector<Line> lines;
        bool square; // a closed 2-inch square at the origin too, under the unturned grid
        bool inverse;
        double area;       // enclosed by the closed paths cut
        double lineLength; // of the open paths cut
    };
    const Line outline{{0, 0}, {192, 0}, {192, 192}, {0, 192}};
    const Line tail{{50, 30}, {50, 160}}; // across the horizontal bars, between the vertical ones
    for (const Case& c : std::initializer_list<Case>{
             {"open outline", {outline}, false, false, 0, 576},
             {"open outline, inverse", {outline}, false, true, 0, 576},
             {"split pieces", {{{0, 0}, {192, 0}}, {{192, 192}, {0, 192}, {0, 0}}}, false, false, 0, 576},
             {"square with a line", {tail}, true, false, 27648, 130},
             {"square with a line, inverse", {tail}, true, true, 100 * 9.6 * 9.6, 130}}) {
        SCOPED_TRACE(c.name);
        auto shape = c.square ? RectShape(0, 0, 192, 192) : std::make_unique<CQN_VeskObjectShape>();
        for (const Line& line : c.lines) {
            auto path = std::make_unique<CQN_VeskPath>();
            path->MoveTo(line[0].first, line[0].second);
            for (std::size_t i = 1; i < line.size(); ++i)
                path->LineTo(line[i].first, line[i].second);
            shape->GetPathList().AddPath(std::move(path));
        }
        shape->GetPathList().RecomputeBounds();
        shape->UpdateVisualBounds();
        CQN_VeskLatticeSettings s = c.square ? Bars(3, 0.1, 0.1) : CQN_VeskLatticeSettings{};
        s.flags = c.inverse ? 1 : 0;
        ASSERT_TRUE(shape->SetLatticeSettings(&s, true));
        EXPECT_EQ(shape->GetEffectivePathList(EffectivePaths::Lattice) != &shape->GetPathList(), c.square)
            << "a lattice only where an area is enclosed";

        CQN_VeskObjectShape cut;
        shape->CollectCutPaths(cut.GetPathList());
        double lineLength = 0;
        for (const auto& p : cut.GetPathList().Paths())
            if (!p->closed && !p->IsClosedOrEndsMeet())
                lineLength += p->GetLength();
        EXPECT_NEAR(lineLength, c.lineLength, 0.01);
        EXPECT_NEAR(EnclosedArea(cut), c.area, 1);
    }
}

TEST(Lattice, AnObjectRebuildsItsLatticeThroughTheRegisteredBuilder)
{
    RegisterLatticeBuilder();
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    const CQN_VeskLatticeSettings s = Bars(2, 0.1, 0.15);
    square->SetLatticeSettings(&s, true);
    const CQN_VeskPathList* lattice = square->GetEffectivePathList(EffectivePaths::Lattice);
    ASSERT_TRUE(lattice);
    ASSERT_NE(lattice, &square->GetPathList()) << "the lattice stands for the object";
    EXPECT_EQ(lattice->Paths().size(), 5u);
}

TEST(Lattice, AGroupGivesItsLatticeToEveryMember)
{
    RegisterLatticeBuilder();
    CQN_VeskObjectGroup group;
    group.AddChild(ColoredRect(0, 0, 96, 96, kRed, 1));
    group.AddChild(ColoredRect(192, 0, 288, 96, kRed, 1));
    const CQN_VeskLatticeSettings s = Bars(2, 0.1, 0.15);
    ASSERT_TRUE(group.SetLatticeSettings(&s, true));
    EXPECT_EQ(group.GetLatticeSettings(), nullptr) << "the members hold the settings";
    for (const auto& member : group.Children()) {
        const CQN_VeskPathList* lattice = member->GetEffectivePathList(EffectivePaths::Lattice);
        ASSERT_NE(lattice, &member->GetPathList());
        EXPECT_EQ(lattice->Paths().size(), 5u);
    }
    ASSERT_TRUE(group.SetLatticeSettings(nullptr, true));
    for (const auto& member : group.Children())
        EXPECT_EQ(member->GetLatticeSettings(), nullptr);
}

// A lattice that is only moved along with its object keeps its place on the
// object. Vertical bars 0.1 wide at a pitch of 0.6 over a 2-inch circle:
// 2 / 0.6 + 1 = 4 bars over 1.9 inch, centred, so the first starts 0.05 inch
// (4.8 units) inside the circle's left; the two middle bars stand 0.25 inch
// off the centre and reach up to 1 - sqrt(1 - 0.25^2) = 0.031754 inch (3.048
// units) below its top. A paste or an align moves the circle by whole inches.
TEST(Lattice, AMovedObjectCarriesItsLatticeAlong)
{
    RegisterLatticeBuilder();
    auto circle = CircleShape(200, 150, 96);
    CQN_VeskLatticeSettings s = Bars(2, 0.1, 0.5);
    ASSERT_TRUE(circle->SetLatticeSettings(&s, true));
    const auto offset = [&] {
        const CQN_VeskBounds own = circle->GetBounds();
        const CQN_VeskObject* lattice = circle->side.Get().lattice_shape.get();
        const CQN_VeskBounds b = const_cast<CQN_VeskObject*>(lattice)->GetBounds();
        return std::pair{b.x0 - own.x0, b.y0 - own.y0};
    };
    ASSERT_TRUE(circle->side.Get().lattice_shape);
    EXPECT_NEAR(offset().first, 4.8, 0.01);
    EXPECT_NEAR(offset().second, 3.048, 0.1);
    for (const auto& [dx, dy] : std::initializer_list<std::pair<double, double>>{{50, 30}, {-2, 0}}) {
        circle->Translate(dx, dy, TransformStore | TransformNoParentBounds);
        circle->UpdateAfterTransform();
        const CQN_VeskObject* before = circle->side.Get().lattice_shape.get();
        circle->SetMarkRecursive(1);
        circle->RebuildDerived(1);
        circle->SetMarkRecursive(0);
        ASSERT_EQ(circle->side.Get().lattice_shape.get(), before) << "moved, not built again";
        EXPECT_NEAR(offset().first, 4.8, 0.01) << dx;
        EXPECT_NEAR(offset().second, 3.048, 0.1) << dx;
    }
}

} // namespace
