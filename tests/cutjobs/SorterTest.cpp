// The cut object sorter: filing into buckets, nesting, the strategies and
// their walk, and the emitted order.
#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "cutters/CutMaterialPreset.h"
#include "document/Document.h"
#include "model/PathFixtures.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace {

struct SortFixture
{
    CQN_VeskObject* Add(std::unique_ptr<CQN_VeskObject> object, CutStyle style = CutStyle::Cut, int order = 0)
    {
        object->SetCutStyle(style);
        object->draw_order = order;
        owned.push_back(std::move(object));
        sorter.objects.push_back(owned.back().get());
        return owned.back().get();
    }
    /// Sorts and emits; answers the builder's calls.
    RecordingBuilder& Run(SortStrategy strategy, std::uint32_t options)
    {
        sorter.SortObjects(strategy, options);
        EXPECT_TRUE(sorter.EmitCommands(brand.Mapping(), builder));
        return builder;
    }
    std::vector<std::string> Moves() const { return builder.Only("MoveTo"); }

    TestCutBrand brand;
    CQN_VeskDocument document;
    CQN_VeskCutObjectSorter sorter{&document, &brand};
    std::vector<std::unique_ptr<CQN_VeskObject>> owned;
    RecordingBuilder builder;
};

/// The first point of each emitted path, as the builder saw it.
std::vector<std::pair<double, double>> Starts(const RecordingBuilder& builder)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& move : builder.Only("MoveTo ")) {
        double x = 0, y = 0;
        std::sscanf(move.c_str(), "MoveTo %lf %lf", &x, &y);
        out.emplace_back(x, y);
    }
    return out;
}

TEST(CutObjectSorter, InnerPathsFirstCutsTheHoleOfAnOBeforeItsOutline)
{
    for (const bool inner : {true, false}) {
        SortFixture f;
        f.Add(LetterO(200, 200, 40));
        f.Run(SortStrategy::RowsDown, inner ? std::uint32_t{SortInnerPathsFirst} : 0u);
        const auto starts = Starts(f.builder);
        ASSERT_EQ(starts.size(), 2u);
        // Circles start at their top: the hole's lies at y 180, the outline's at 160.
        EXPECT_NEAR(starts[0].second, inner ? 180 : 160, 0.01) << inner;
    }
}

TEST(CutObjectSorter, NestingHoldsForManyLettersInAFrameFiledEitherWay)
{
    for (const bool frameFirst : {true, false}) {
        SortFixture f;
        if (frameFirst)
            f.Add(Square(0, 0, 1000));
        for (int i = 0; i < 30; ++i)
            f.Add(LetterO(60.0 + 150 * (i % 6), 60.0 + 150 * (i / 6), 40));
        if (!frameFirst)
            f.Add(Square(0, 0, 1000));
        f.Run(SortStrategy::RowsDown, SortInnerPathsFirst);
        const auto starts = Starts(f.builder);
        ASSERT_EQ(starts.size(), 61u);
        EXPECT_EQ(starts.back(), (std::pair<double, double>{0, 0})) << frameFirst;
        // Each hole (top at y - 20) comes right before its outline (top at y - 40).
        for (std::size_t i = 0; i + 1 < 60; i += 2) {
            EXPECT_EQ(starts[i].first, starts[i + 1].first);
            EXPECT_EQ(starts[i].second - 20, starts[i + 1].second);
        }
    }
}

TEST(CutObjectSorter, OverlappingShapesNestUnderTheFirstContainerFiled)
{
    // A (0..400) and C (300..500) overlap; D (320..360) lies in both and goes
    // to whichever of them was filed first; B (50..150) lies in A, E (60..80)
    // in B. Children are cut before their container; each level walks rows
    // down from the top.
    struct Case
    {
        const char* filing;
        std::vector<std::pair<double, double>> starts;
    };
    const std::map<char, std::array<double, 3>> squares = {
        {'A', {0, 0, 400}}, {'B', {50, 50, 100}}, {'C', {300, 300, 200}}, {'D', {320, 320, 40}}, {'E', {60, 60, 20}}};
    const Case cases[] = {
        {"ACDB", {{50, 50}, {320, 320}, {0, 0}, {300, 300}}},
        {"CDAB", {{50, 50}, {0, 0}, {320, 320}, {300, 300}}},
        {"EBA", {{60, 60}, {50, 50}, {0, 0}}},
        {"EBACD", {{60, 60}, {50, 50}, {320, 320}, {0, 0}, {300, 300}}},
    };
    for (const Case& c : cases) {
        SortFixture f;
        for (const char* name = c.filing; *name != 0; ++name) {
            const auto& [x, y, side] = squares.at(*name);
            f.Add(Square(x, y, side));
        }
        f.Run(SortStrategy::RowsDown, SortInnerPathsFirst);
        EXPECT_EQ(Starts(f.builder), c.starts) << c.filing;
    }
}

/// A closed polygon through the points, starting at the first.
std::unique_ptr<CQN_VeskObject> Polygon(std::initializer_list<std::pair<double, double>> points)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto path = PolylinePath(points);
    path->Close();
    shape->GetPathList().AddPath(std::move(path));
    shape->UpdateVisualBounds();
    return shape;
}

TEST(CutObjectSorter, NestingCasesByBoxesAndOutlines)
{
    // Each case files its shapes in the order given and expects the starts of
    // the emitted paths: a nested path comes before its container, the top
    // level walks rows down from the top (smaller x first within an inch).
    // Two triangles share the box 0..200 and neither holds the other; as
    // compounds, equal boxes hold each other and the first filed takes in
    // the second. Each case runs alone and again after 30 small squares far
    // below it, so that it is also filed among many.
    using StartList = std::vector<std::pair<double, double>>;
    const std::map<char, std::function<std::unique_ptr<CQN_VeskObject>()>> shapes = {
        {'O', [] { return Square(0, 0, 200); }},   // an outline
        {'H', [] { return Square(50, 50, 100); }}, // a hole inside it
        {'B', [] { return Square(200, 80, 15); }}, // touching its right side outside
        {'N', [] { return Square(200, 0, 200); }}, // its neighbour sharing an edge
        {'T',
         [] {
             return Polygon({{0, 200}, {0, 0}, {200, 0}});
         }}, // upper left half of 0..200
        {'U',
         [] {
             return Polygon({{200, 0}, {200, 200}, {0, 200}});
         }},                                     // lower right half
        {'A', [] { return Square(0, 0, 400); }}, // two overlapping outlines
        {'C', [] { return Square(300, 300, 200); }},
        {'D', [] { return Square(320, 320, 40); }}, // inside both of them
    };
    struct Case
    {
        const char* filing;
        std::uint32_t options;
        StartList starts;
    };
    const std::uint32_t nest = SortInnerPathsFirst, compounds = SortInnerPathsFirst | SortKeepCompoundPaths,
                        keep = SortKeepCompoundPaths;
    const Case cases[] = {
        {"OH", nest, {{50, 50}, {0, 0}}},
        {"HO", nest, {{50, 50}, {0, 0}}},
        {"OB", nest, {{0, 0}, {200, 80}}},
        {"BO", nest, {{0, 0}, {200, 80}}},
        {"ON", nest, {{0, 0}, {200, 0}}},
        {"NO", nest, {{0, 0}, {200, 0}}},
        {"TU", nest, {{200, 0}, {0, 200}}},
        {"UT", nest, {{200, 0}, {0, 200}}},
        {"TU", compounds, {{200, 0}, {0, 200}}},
        {"UT", compounds, {{0, 200}, {200, 0}}},
        {"HO", compounds, {{50, 50}, {0, 0}}},
        {"OH", compounds, {{50, 50}, {0, 0}}},
        {"HO", keep, {{50, 50}, {0, 0}}},
        {"OH", keep, {{50, 50}, {0, 0}}},
        {"ACD", nest, {{320, 320}, {0, 0}, {300, 300}}},
        {"CAD", nest, {{0, 0}, {320, 320}, {300, 300}}},
        {"DAC", nest, {{320, 320}, {0, 0}, {300, 300}}},
        {"DCA", nest, {{0, 0}, {320, 320}, {300, 300}}},
    };
    for (const Case& c : cases)
        for (const bool amongMany : {false, true}) {
            SortFixture f;
            if (amongMany)
                for (int i = 0; i < 30; ++i)
                    f.Add(Square(25.0 * i, 1000, 4));
            for (const char* name = c.filing; *name != 0; ++name)
                f.Add(shapes.at(*name)());
            f.Run(SortStrategy::RowsDown, c.options);
            const StartList starts = Starts(f.builder);
            ASSERT_EQ(starts.size(), c.starts.size() + (amongMany ? 30 : 0)) << c.filing;
            EXPECT_EQ(StartList(starts.begin(), starts.begin() + std::ptrdiff_t(c.starts.size())), c.starts)
                << c.filing << " options " << c.options << (amongMany ? " among many" : "");
        }
}

TEST(CutObjectSorter, BucketsEmitDrawScoreCreaseCutFlexCut)
{
    SortFixture f;
    f.Add(Square(0, 0, 10), CutStyle::Cut);
    f.Add(Square(20, 0, 10), CutStyle::FlexCut);
    f.Add(Square(40, 0, 10), CutStyle::Creasing);
    f.Add(Square(60, 0, 10), CutStyle::Score);
    f.Add(Square(80, 0, 10), CutStyle::Draw);
    f.Add(Square(100, 0, 10), CutStyle::None);
    auto& calls = f.Run(SortStrategy::RowsDown, SortScoreBuckets | SortDrawBucket).calls;
    std::vector<std::string> actions;
    for (const auto& c : calls)
        if (c.rfind("Action", 0) == 0)
            actions.push_back(c);
    // Scoring and creasing follow their tool data and announce no cut.
    EXPECT_EQ(actions, (std::vector<std::string>{"ActionDraw", "ActionScore", "ActionCreasing", "ActionCut",
                                                 "ActionFlexCutSumma"}));
    // Five paths are cut; the one of style none is filed but never emitted.
    EXPECT_EQ(f.builder.Count("MoveTo"), 5);
    EXPECT_EQ(f.sorter.Bucket(5).Count(), 0u); // style none has no cut paths
}

TEST(CutObjectSorter, LayerOrderFollowsTheOrderNumbers)
{
    for (const auto& [strategy, expected] :
         std::initializer_list<std::pair<SortStrategy, std::vector<double>>>{
             {SortStrategy::LayerAscending, {20, 0, 40}}, {SortStrategy::LayerDescending, {40, 0, 20}}}) {
        SortFixture f;
        f.Add(Square(0, 0, 5), CutStyle::Cut, 5);
        f.Add(Square(20, 0, 5), CutStyle::Cut, 2);
        f.Add(Square(40, 0, 5), CutStyle::Cut, 9);
        std::vector<double> xs;
        for (const auto& s : Starts(f.Run(strategy, 0)))
            xs.push_back(s.first);
        EXPECT_EQ(xs, expected);
    }
}

TEST(CutObjectSorter, EveryStrategyPlacesEveryPathOnceAlsoFarOffTheMat)
{
    for (int s = 0; s <= 5; ++s) {
        for (const std::uint32_t options : {0u, SortMinimizeRoller | SortInnerPathsFirst, std::uint32_t{SortKeepCompoundPaths}}) {
            SortFixture f;
            f.Add(Square(5000, 5000, 10)); // far beyond the 12-inch mat
            f.Add(Square(-900, 30, 10));   // left of it
            for (int i = 0; i < 12; ++i)
                f.Add(Square(100.0 * (i % 4), 400.0 * (i / 4), 10), CutStyle::Cut, i);
            f.Run(static_cast<SortStrategy>(s), options);
            auto starts = Starts(f.builder);
            ASSERT_EQ(starts.size(), 14u) << s << " " << options;
            std::sort(starts.begin(), starts.end());
            EXPECT_EQ(std::unique(starts.begin(), starts.end()), starts.end());
        }
    }
}

TEST(CutObjectSorter, NearestNeighbourWalkMatchesTheDirectSearch)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 1100);
    SortFixture f;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 600; ++i) {
        // Coarse coordinates make many equal distances, so ties matter.
        const double x = std::floor(coordinate(random) / 20) * 20, y = std::floor(coordinate(random) / 20) * 20;
        f.Add(Square(x, y, 4));
        points.emplace_back(x, y);
    }
    const auto starts = Starts(f.Run(SortStrategy::RowsDown, 0));

    // The walk by hand: the first pick takes the top row (within an inch,
    // smaller x wins for corner 0), then always the nearest, the first of equals.
    std::vector<bool> done(points.size(), false);
    std::size_t best = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& b = points[best];
        const auto& p = points[i];
        if (std::fabs(p.second - b.second) < 96.0 ? p.first < b.first : p.second < b.second)
            best = i;
    }
    std::vector<std::pair<double, double>> expected{points[best]};
    done[best] = true;
    for (std::size_t n = 1; n < points.size(); ++n) {
        const auto current = expected.back();
        double bestDistance = std::numeric_limits<double>::infinity();
        std::size_t next = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (done[i])
                continue;
            const double dx = points[i].first - current.first, dy = points[i].second - current.second;
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                next = i;
            }
        }
        done[next] = true;
        expected.push_back(points[next]);
    }
    EXPECT_EQ(starts, expected);
}

TEST(CutObjectSorter, ResolveOrderByCornerAndChoice)
{
    struct Case
    {
        CutOrder order;
        MatOrientation orientation;
        int corner;
        SortStrategy strategy;
        bool farthest;
    };
    for (const auto& c : std::initializer_list<Case>{
             {CutOrder::ClosestToOrigin, MatOrientation::Vertical, 3, SortStrategy::RowsUp, false},
             {CutOrder::FarthestFromOrigin, MatOrientation::Vertical, 3, SortStrategy::RowsDown, true},
             {CutOrder::ClosestToOrigin, MatOrientation::Horizontal, 0, SortStrategy::ColumnsRight, false},
             {CutOrder::FarthestFromOrigin, MatOrientation::Horizontal, 1, SortStrategy::ColumnsLeft, true},
             {CutOrder::BackToFront, MatOrientation::Vertical, 0, SortStrategy::LayerAscending, false},
             {CutOrder::FrontToBack, MatOrientation::Vertical, 0, SortStrategy::LayerDescending, false}}) {
        SortFixture f;
        f.document.orientation = c.orientation;
        f.brand.originCorner = c.corner;
        CQN_VeskCutOrderSettings settings;
        settings.order = c.order;
        settings.inner_paths_first = true;
        settings.minimize_roller = false;
        settings.roller_threshold = -1;
        SortStrategy strategy = SortStrategy::RowsDown;
        std::uint32_t options = 0;
        f.sorter.ResolveOrder(settings, strategy, options);
        EXPECT_EQ(strategy, c.strategy) << static_cast<int>(c.order) << " " << c.corner;
        EXPECT_EQ((options & SortFarthestFirst) != 0, c.farthest);
        EXPECT_EQ(options & (SortInnerPathsFirst | SortMinimizeRoller | SortDrawBucket), SortInnerPathsFirst);
        EXPECT_EQ(f.sorter.RollerThreshold(), 3.0);
    }
}

TEST(CutObjectSorter, RowsUpStartsNearTheLowerCornerOnTheLargerXSide)
{
    SortFixture f;
    f.document.orientation = MatOrientation::Vertical;
    f.brand.originCorner = 3;
    f.Add(Square(100, 100, 10));
    f.Add(Square(900, 1000, 10));
    f.Add(Square(100, 1000, 10));
    const auto starts = Starts(f.Run(SortStrategy::RowsUp, 0));
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].first, 900); // corner 3, closest: larger x wins near the bottom
}

TEST(CutObjectSorter, FirstColumnTieWithinTwoUnits)
{
    for (const auto& [dx, first] : std::initializer_list<std::pair<double, double>>{{1.5, 100}, {2.5, 300}}) {
        SortFixture f; // corner 0, farthest: within a column the smaller y comes first
        f.Add(Square(100, 300, 10));
        f.Add(Square(100 + dx, 100, 10));
        const auto starts = Starts(f.Run(SortStrategy::ColumnsRight, SortFarthestFirst));
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[0].second, first) << dx;
    }
}

TEST(CutObjectSorter, KeepCompoundPathsNestsObjectsInsideOthers)
{
    // An object inside another object's box becomes that compound's child
    // and is cut first, whether inner paths come first or not.
    for (const std::uint32_t options :
         {SortKeepCompoundPaths | SortInnerPathsFirst, std::uint32_t{SortKeepCompoundPaths}}) {
        SortFixture f;
        f.Add(Square(0, 0, 300));
        f.Add(Square(100, 100, 20));
        f.sorter.SortObjects(SortStrategy::RowsDown, options);
        ASSERT_EQ(f.sorter.Bucket(0).Count(), 1u);
        const auto* outer = f.sorter.Bucket(0).Entries()[0];
        EXPECT_TRUE(outer->IsCompound());
        EXPECT_EQ(f.sorter.EmitCommands(f.brand.Mapping(), f.builder), true);
        const auto starts = Starts(f.builder);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[0].first, 100) << options;
    }
    // A square in the hole of an "O", each one object: the square, then the
    // O's outline and hole, the hole first only with inner paths first.
    for (const bool inner : {true, false}) {
        SortFixture f;
        f.Add(LetterO(200, 200, 40));
        f.Add(Square(195, 195, 10));
        f.Run(SortStrategy::RowsDown, SortKeepCompoundPaths | (inner ? SortInnerPathsFirst : 0u));
        const auto starts = Starts(f.builder);
        ASSERT_EQ(starts.size(), 3u);
        EXPECT_EQ(starts[0], std::make_pair(195.0, 195.0)) << inner;
        EXPECT_NEAR(starts[1].second, inner ? 180 : 160, 0.01) << inner;
        EXPECT_NEAR(starts[2].second, inner ? 160 : 180, 0.01) << inner;
    }
}

TEST(CutObjectSorter, PlainPathsCarryTheirPresetOnlyWhileTheDocumentUsesMaterialPresets)
{
    // Two squares of two user presets. A plain path carries its preset only
    // when the document's cut order settings say material presets are in
    // use; the paths of a compound always carry it.
    struct Case
    {
        bool inUse;
        std::uint32_t options;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> both{"SetMaterialPreset Slow", "SetMaterialPreset Fast"};
    const std::vector<std::string> none{"SetMaterialPreset null", "SetMaterialPreset null"};
    for (const auto& [inUse, options, expected] : std::initializer_list<Case>{
             {true, 0, both}, {false, 0, none}, {false, SortKeepCompoundPaths, both}}) {
        TestCutBrand brand;
        CQN_VeskCutMaterialPresetManager& presets = *brand.GetMaterialPresets();
        std::vector<std::unique_ptr<CQN_VeskObject>> owned;
        for (const auto& [name, speed, x] :
             std::initializer_list<std::tuple<const char*, int, double>>{{"Slow", 10, 0}, {"Fast", 30, 50}}) {
            ASSERT_TRUE(presets.AddUserPreset(
                std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(name), speed, 40, PresetType::Cut),
                0));
            presets.ReapplyTypeFilter();
            owned.push_back(Square(x, 0, 10));
            owned.back()->cmpreset =
                MakeRecord<CQN_VeskCutMaterialPreset>(*presets.FindUserByName(CQN_WideString(name), nullptr));
        }
        CQN_VeskDocument document;
        document.cut_order.material_presets_in_use = inUse;
        CQN_VeskCutObjectSorter sorter(&document, &brand);
        for (const auto& object : owned)
            sorter.objects.push_back(object.get());
        sorter.SortObjects(SortStrategy::ColumnsRight, options);
        RecordingBuilder builder;
        EXPECT_TRUE(sorter.EmitCommands(brand.Mapping(), builder));
        EXPECT_EQ(builder.Only("SetMaterialPreset"), expected) << inUse << " " << options;
    }
}

} // namespace
