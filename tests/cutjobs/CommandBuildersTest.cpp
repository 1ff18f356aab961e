// The record numbering, the builder base, the streaming of a path into a
// builder, and the Silhouette and Graphtec builders.
#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/commands/GraphtecCommands.h"
#include "cutjobs/commands/HpglCommandBuilder.h"
#include "cutjobs/commands/PathCommands.h"
#include "cutjobs/commands/SilhouetteCommands.h"
#include "cutters/CutterSettingsToolData.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

/// A record that keeps the base's type code.
class BareRecord : public CQN_VeskCommandBase
{
public:
    std::unique_ptr<CQN_VeskCommandBase> Clone() const override { return std::make_unique<BareRecord>(); }
};

std::unique_ptr<CQN_VeskPath> Polyline(std::initializer_list<CQN_Point> points, bool closed)
{
    auto path = std::make_unique<CQN_VeskPath>();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path->MoveTo(p.x, p.y);
        else
            path->LineTo(p.x, p.y);
        first = false;
    }
    // Only the flag is set and no closing segment is added. A caller that wants a full outline
    // repeats the first point itself, as the square below does with its second (0, 0).
    path->closed = closed;
    return path;
}

/// A straight cubic from (0, 0) to (length, 0), controls at the thirds.
void StraightCurve(CQN_VeskCommandBuilderBase& builder, double length)
{
    // With the controls at the thirds, x grows evenly with the curve parameter, so the curve is
    // exactly as long as the argument says and the expected point counts can be worked out by
    // hand.
    builder.CurveTo(0, 0, length / 3, 0, 2 * length / 3, 0, length, 0);
}

TEST(CommandRecords, TypeCodesFollowTheSharedNumbering)
{
    EXPECT_EQ(BareRecord().GetType(), CommandType::None);
    // The codes are written out as numbers, so inserting or reordering an enumerator fails here.
    // HPGL and Silhouette records share one numbering: both move records are 1 and both tool data
    // records 27.
    const std::pair<CommandType, int> hpgl[] = {
        {CQN_VeskHpglCommandMove::kType, 1},           {CQN_VeskHpglCommandCutPath::kType, 2},
        {CQN_VeskHpglCommandCutLineStart::kType, 5},   {CQN_VeskHpglCommandCutActionDraw::kType, 11},
        {CQN_VeskHpglCommandCutActionCut::kType, 12},  {CQN_VeskHpglCommandCutActionScore::kType, 13},
        {CQN_VeskHpglCommandCutBeginBlackout::kType, 14}, {CQN_VeskHpglCommandCutEndBlackout::kType, 15},
        {CQN_VeskHpglCommandCutBeginPierce::kType, 16}, {CQN_VeskHpglCommandCutEndPierce::kType, 17},
        {CQN_VeskHpglCommandSetColor::kType, 18},      {CQN_VeskHpglCommandEngraveImage::kType, 19},
        {CQN_VeskHpglCommandSetZDepth::kType, 21},     {CQN_VeskHpglCommandMultiCutPass::kType, 22},
        {CQN_VeskHpglCommandCutActionFlexCutSumma::kType, 23}, {CQN_VeskHpglCommandCutActionFlexCutDorsk::kType, 24},
        {CQN_VeskHpglCommandCutActionCreasing::kType, 25}, {CQN_VeskHpglCommandMaterialPreset::kType, 26},
        {CQN_VeskHpglCommandCutToolData::kType, 27},   {CQN_VeskSilhouetteCommandMove::kType, 1},
        {CQN_VeskSilhouetteCommandCutLine::kType, 3},  {CQN_VeskSilhouetteCommandCutCurve::kType, 4},
        {CQN_VeskSilhouetteCommandEndCut::kType, 10},  {CQN_VeskSilhouetteCommandCutToolData::kType, 27}};
    for (const auto& [type, code] : hpgl)
        EXPECT_EQ(static_cast<int>(type), code);
    // Graphtec records have an enumeration of their own, so the same number means different
    // things: its curve is 3, which is the line among the Silhouette records, and its end is 9
    // where Silhouette has 10. Codes of the two kinds must not be compared.
    EXPECT_EQ(CQN_VeskGraphtecCommandCutCurve({}, {}, {}, {}).GetType(), GraphtecCommandType::CutCurve);
    EXPECT_EQ(static_cast<int>(GraphtecCommandType::CutCurve), 3);
    EXPECT_EQ(static_cast<int>(GraphtecCommandType::EndCut), 9);
}

TEST(CommandRecords, ClonesCopyThePayload)
{
    CQN_VeskHpglCommandCutPath path;
    path.input = {{1, 2, 1, 1}, {3, 4, 0, 0}};
    path.closed = true;
    const auto copy = path.Clone();
    ASSERT_EQ(copy->GetType(), CommandType::CutPath);
    EXPECT_EQ(CommandAs<CQN_VeskHpglCommandCutPath>(*copy).input.size(), 2u);
    EXPECT_TRUE(CommandAs<CQN_VeskHpglCommandCutPath>(*copy).closed);
    EXPECT_EQ(CommandAs<CQN_VeskHpglCommandMultiCutPass>(*CQN_VeskHpglCommandMultiCutPass(3).Clone()).value, 3);

    // Sampling fills the curve's samples, but a clone comes without them and keeps the control
    // points. Code that clones a curve must sample the copy before it reads samples from it.
    CQN_VeskGraphtecCommandCutCurve curve({0, 0}, {10, 0}, {20, 0}, {30, 0});
    curve.Sample();
    const auto curveCopy = curve.Clone();
    EXPECT_TRUE(static_cast<CQN_VeskGraphtecCommandCutCurve&>(*curveCopy).samples.empty());
    EXPECT_EQ(static_cast<CQN_VeskGraphtecCommandCutCurve&>(*curveCopy).P3.x, 30);
}

TEST(CommandBuilderBase, KeepsTheFirstToolDataAcrossBegin)
{
    TestCutBrand brand;
    CQN_VeskCutterSettingsToolData a(*brand.model, 0, ToolKind::Blade), b(*brand.model, 1, ToolKind::Pen);
    CQN_VeskCommandBuilderBase base(brand.model.get());
    CQN_VeskHpglCommandBuilder hpgl(brand.model.get());
    CQN_VeskSilhouetteCommandBuilder silhouette(brand.model.get());
    for (CQN_VeskCommandBuilderBase* builder : {&base, static_cast<CQN_VeskCommandBuilderBase*>(&hpgl),
                                                static_cast<CQN_VeskCommandBuilderBase*>(&silhouette)}) {
        const auto& fresh = builder->GetBounds();
        EXPECT_EQ(fresh.minX + fresh.minY + fresh.maxX + fresh.maxY, 0);
        // The first tool data stays with the first call, while later calls move only the current
        // one. Both are set before Begin on purpose: if Begin reset either of them, the two checks
        // after it would show it.
        builder->SetToolData(&a);
        builder->SetToolData(&b);
        EXPECT_TRUE(builder->Begin());
        EXPECT_EQ(builder->GetFirstToolData(), &a);
        EXPECT_EQ(builder->GetCurrentToolData(), &b);
    }
    base.MoveTo(5, 5);
    base.LineTo(5, 5, 9, 9);
    EXPECT_EQ(base.GetCommandCount(), 0);
    EXPECT_FALSE(base.MarkPassStart(1));
}

// --- streaming a path -------------------------------------------------------

TEST(PathStreaming, ClosedPathMovesOnceAndEndsOnceOverAllPasses)
{
    TestCutBrand brand;
    CQN_VeskCutterSettingsToolData twoPasses(*brand.model, 0, ToolKind::Blade);
    twoPasses.multic = 2;
    RecordingBuilder builder;
    builder.SetToolData(&twoPasses);
    builder.calls.clear();
    // Four sides in two passes make eight LineTo calls. A closed path ends each pass where the
    // next one starts, so one MoveTo and one EndPath serve both.
    const auto square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, true);
    ASSERT_TRUE(PathUSBCommands(*square, brand.Mapping(), builder));
    EXPECT_EQ(builder.Count("MultiCutPass 2"), 1);
    EXPECT_EQ(builder.Count("MoveTo"), 1);
    EXPECT_EQ(builder.Count("LineTo"), 8);
    EXPECT_EQ(builder.Only("EndPath"), std::vector<std::string>{"EndPath true"});
    // One mark per pass: the first segment of each pass answers true.
    EXPECT_EQ(builder.Only("MarkPassStart"), (std::vector<std::string>{"MarkPassStart 1", "MarkPassStart 2"}));
}

TEST(PathStreaming, OpenPathRepeatsItsMoveAndEndsEveryPass)
{
    TestCutBrand brand;
    CQN_VeskCutterSettingsToolData twoPasses(*brand.model, 0, ToolKind::Blade);
    twoPasses.multic = 2;
    RecordingBuilder builder;
    builder.SetToolData(&twoPasses);
    // With the answer false the mark is offered again after each segment instead of only after the
    // first of a pass, which gives two marks per pass here. The second pass begins with its own
    // MoveTo, since an open path ends at (10, 10) and not at its start.
    builder.markAnswer = false;
    builder.calls.clear();
    const auto line = Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    ASSERT_TRUE(PathUSBCommands(*line, brand.Mapping(), builder));
    EXPECT_EQ(builder.calls, (std::vector<std::string>{
                                 "MultiCutPass 2", "MoveTo 0.00 0.00", "LineTo 0.00 0.00 10.00 0.00",
                                 "MarkPassStart 1", "LineTo 10.00 0.00 10.00 10.00", "MarkPassStart 1",
                                 "EndPath false", "MoveTo 0.00 0.00", "LineTo 0.00 0.00 10.00 0.00",
                                 "MarkPassStart 2", "LineTo 10.00 0.00 10.00 10.00", "MarkPassStart 2",
                                 "EndPath false"}));
}

TEST(PathStreaming, CurvesPierceAndBlackout)
{
    TestCutBrand brand;
    RecordingBuilder builder;
    CQN_VeskPath curve;
    curve.MoveTo(0, 0);
    curve.CurveTo(10, 0, 20, 10, 20, 20);
    curve.LineTo(0, 20);
    // Inner containment puts the whole path between the two blackout calls. No tool data was set,
    // so the pass count is 1.
    curve.containment = PathContainment::Inner;
    ASSERT_TRUE(PathUSBCommands(curve, brand.Mapping(), builder));
    EXPECT_EQ(builder.calls, (std::vector<std::string>{
                                 "BeginBlackout", "MultiCutPass 1", "MoveTo 0.00 0.00",
                                 "CurveTo 0.00 0.00 10.00 0.00 20.00 10.00 20.00 20.00", "MarkPassStart 1",
                                 "LineTo 20.00 20.00 0.00 20.00", "EndPath false", "EndBlackout"}));

    builder.calls.clear();
    auto stabs = Polyline({{0, 0}, {5, 0}}, false);
    // Piercing turns each anchor into a move and a line of zero length, so the stretch from 0 to 5
    // is not cut. The mark follows the first stab only, because the builder accepted it there; a
    // single EndPath ends all the stabs.
    stabs->pierce = true;
    ASSERT_TRUE(PathUSBCommands(*stabs, brand.Mapping(), builder));
    EXPECT_EQ(builder.calls, (std::vector<std::string>{
                                 "BeginPierce", "MultiCutPass 1", "MoveTo 0.00 0.00", "LineTo 0.00 0.00 0.00 0.00",
                                 "MarkPassStart 1", "MoveTo 5.00 0.00", "LineTo 5.00 0.00 5.00 0.00",
                                 "EndPath false", "EndPierce"}));
}

TEST(PathStreaming, EmptyPathNoBrandAndTheAxisMapping)
{
    TestCutBrand brand(false);
    RecordingBuilder builder;
    CQN_VeskPath empty;
    // An empty path succeeds even with an empty mapping, as there is nothing to map. A path with
    // points needs a usable mapping and fails before the first builder call, so no half-written
    // path is left behind.
    EXPECT_TRUE(PathUSBCommands(empty, CQN_VeskCutPointMapping{}, builder));
    const auto line = Polyline({{96, 0}, {192, 48}}, false);
    EXPECT_FALSE(PathUSBCommands(*line, CQN_VeskCutPointMapping{}, builder));
    EXPECT_TRUE(builder.calls.empty());

    // 96 steps per inch on a 6-inch job: x is measured from the far edge.
    ASSERT_TRUE(PathUSBCommands(*line, brand.Mapping(), builder));
    // The job is 6 x 96 = 576 steps wide, so 96 becomes 480 and 192 becomes 384, while y stays as
    // it is.
    EXPECT_EQ(builder.Only("LineTo"), std::vector<std::string>{"LineTo 480.00 0.00 384.00 48.00"});
}

// --- Silhouette ---------------------------------------------------------------

TEST(SilhouetteBuilder, CurvePointsFollowTheLength)
{
    CQN_VeskSilhouetteCommandBuilder builder(nullptr);
    ASSERT_TRUE(builder.Begin());
    // 240 halves into two of 120, whose 10 points each end on the whole steps
    // that the measured length falls a hair short of.
    for (const auto& [length, points] : std::initializer_list<std::pair<double, std::size_t>>{
             {11, 0}, {120, 10}, {200, 16}, {240, 20}, {241, 20}, {250, 20}}) {
        // The counts match the whole steps of 12 that fit in the length: 11 has none, 200 has 16
        // and 250 has 20. The last point still lands on the curve's end, so the remainder is not
        // lost.
        StraightCurve(builder, length);
        const auto& curve = CommandAs<CQN_VeskSilhouetteCommandCutCurve>(*builder.List().Last());
        ASSERT_EQ(curve.points.size(), points) << length;
        if (points > 0) {
            EXPECT_NEAR(curve.points.back().x, length, 1e-9);
        }
    }
}

TEST(SilhouetteBuilder, BoundsAndMirror)
{
    CQN_VeskSilhouetteCommandBuilder builder(nullptr);
    ASSERT_TRUE(builder.Begin());
    builder.MoveTo(100, 40);
    builder.LineTo(-500, -500, 300, 40.2); // the start point does not widen the bounds
    builder.MoveTo(120.6, 40.2);
    builder.EndPath(false);
    EXPECT_EQ(builder.GetBounds().minX, 100);
    EXPECT_EQ(builder.GetBounds().maxX, 300);
    EXPECT_EQ(builder.GetCommandCount(), 4);

    builder.Mirror(false, false);
    EXPECT_EQ(CommandAs<CQN_VeskSilhouetteCommandMove>(builder.List().At(2)).x, 120.6);
    builder.Mirror(true, false);
    const auto& move = CommandAs<CQN_VeskSilhouetteCommandMove>(builder.List().At(2));
    // The box runs from 100 to 300, so its centre is 200. The fraction goes first, 120.6 to 120,
    // and then 200 - 120 + 200 = 280; flipping before truncating would give 279. Y is not mirrored
    // here but loses its fraction as well.
    EXPECT_EQ(move.x, 280);
    EXPECT_EQ(move.y, 40);
    EXPECT_EQ(CommandAs<CQN_VeskSilhouetteCommandCutLine>(builder.List().At(1)).startX, -500);

    // A bulging curve widens the box to the bulge, not to its controls.
    ASSERT_TRUE(builder.Begin());
    // Halfway along the curve y is 3/8 x 100 + 3/8 x 100 = 75, its highest value, though both
    // controls lie at 100.
    builder.CurveTo(0, 0, 0, 100, 100, 100, 100, 0);
    EXPECT_NEAR(builder.GetBounds().maxY, 75, 1e-9);
}

// --- Graphtec -----------------------------------------------------------------

TEST(GraphtecBuilder, SamplesMirrorAndEnds)
{
    CQN_VeskGraphtecCommandBuilder builder(nullptr);
    ASSERT_TRUE(builder.Begin());
    EXPECT_EQ(builder.GetBounds().minX, 9999999.0);
    builder.EndPath(true);
    EXPECT_EQ(builder.GetCommandCount(), 0);
    // A length of a whole number of steps of 20 gets that number, though the
    // measured length falls a hair short of it.
    using Case = std::pair<double, std::size_t>;
    // Other lengths drop the remainder, 70 giving 3 and 210 giving 10. The short curve of 50
    // stands apart: two whole steps fit, yet it gets 4 samples.
    for (const auto& [length, samples] : std::initializer_list<Case>{
             {70, 3}, {50, 4}, {90, 4}, {210, 10}, {60, 3}, {80, 4}, {100, 5}, {140, 7}, {180, 9}, {240, 12}}) {
        StraightCurve(builder, length);
        const auto& curve = static_cast<const CQN_VeskGraphtecCommandCutCurve&>(*builder.Last());
        ASSERT_EQ(curve.samples.size(), samples) << length;
        EXPECT_NEAR(curve.samples.back().x, length, 1e-4);
    }
    ASSERT_TRUE(builder.Begin());
    // Begin has cleared the curves above, which is why only three records are counted below: the
    // move, the line and the end that an open path adds.
    builder.MoveTo(0, 10.7);
    builder.LineTo(3.5, 10.7, 200.4, 20.9);
    builder.EndPath(false);
    EXPECT_EQ(builder.GetCommandCount(), 3);
    builder.Mirror(true, false);
    const auto& line = static_cast<const CQN_VeskGraphtecCommandCutLine&>(*builder.Records()[1]);
    EXPECT_EQ(line.toX, 0);  // centre 100.2: trunc(100.2 - 200 + 100.2)
    EXPECT_EQ(line.toY, 20); // truncated only
    EXPECT_EQ(line.fromX, 3.5);
    const auto& move = static_cast<const CQN_VeskGraphtecCommandMove&>(*builder.Records()[0]);
    // The move's x of 0 flips to 100.2 - 0 + 100.2 = 200.4, and the result is truncated once more
    // to 200.
    EXPECT_EQ(move.x, 200);
}

} // namespace
