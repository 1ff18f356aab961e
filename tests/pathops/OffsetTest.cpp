// Offset outlines: the merged outline of the sources, the outlines per
// object of the dialog, and the offset of one object alone.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectUtilsOffset.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/DerivedBuilders.h"

#include <gtest/gtest.h>

namespace {

// Outlines are grown and shrunk by known distances, and the results are compared with areas worked
// out by hand. A positive distance grows a closed shape on every side and a negative one shrinks
// it. The operation object keeps state: sources are added first, then CreateOffset merges them and
// returns a new outline, while BuildPerObjectOffsets prepares previews that ApplyPerObjectOffsets
// later writes into the sources. The offset builder and the image tracer are shared by the whole
// process, so tests that set them clear them at the end.
OffsetSettings Mitred(double distance)
{
    OffsetSettings s;
    s.join = OffsetCorner::Regular;
    s.distance = distance;
    s.miterLimit = 8.0;
    return s;
}

TEST(Offset, TwoSquaresGrowIntoOneGreyOutlineAndTheMergeIsReused)
{
    PageFixture page;
    CQN_VeskObject* red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    page.Add(ColoredRect(48, 48, 144, 144, kBlue, 2));
    CQN_VeskObjectUtilsOffset op;
    op.AddObject(page.layer);
    auto grown = op.CreateOffset(Mitred(9.6));
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->GetPathList().GetCount(), 1u);
    // Each square grows to 115.2 across and their overlap to 67.2, so the area is 2 * 13271.04 -
    // 4515.84 = 22026.24.
    EXPECT_NEAR(EnclosedArea(*grown), 22026.24, 0.01);
    CQN_Color c;
    grown->GetFillColor(c);
    EXPECT_EQ(c.ToColorRef(), 0x888888u);

    // The merge is kept: editing a source does not show until it is added again.
    red->GetPathList().Clear();
    // A distance of 0 returns the merge itself: 2 * 9216 - 2304 = 16128. Merging anew without the
    // emptied red square would leave 9216.
    auto again = op.CreateOffset(Mitred(0.0));
    ASSERT_TRUE(again);
    EXPECT_NEAR(EnclosedArea(*again), 16128, 0.01);
}

TEST(Offset, AnInsetDeeperThanHalfTheWidthLeavesNothing)
{
    auto square = RectShape(0, 0, 96, 96);
    CQN_VeskObjectUtilsOffset op;
    op.AddObject(square.get());
    // Each side moves in by 49, more than the half width of 48, so nothing is left and the answer
    // is null. At -8 the width is 96 - 16 = 80.
    EXPECT_EQ(op.CreateOffset(Mitred(-49)), nullptr);
    auto inset = op.CreateOffset(Mitred(-8));
    ASSERT_TRUE(inset);
    EXPECT_NEAR(EnclosedArea(*inset), 80.0 * 80.0, 0.01);
}

TEST(Offset, AnOpenLineBecomesABandWithButtEnds)
{
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(0, 0);
    line->GetPathList().LineTo(100, 0);
    line->GetPathList().EndPath();
    CQN_VeskObjectUtilsOffset op;
    op.AddObject(line.get());
    // The distance applies to both sides of the line, so the band is 10 thick. Its ends stay at x
    // = 0 and x = 100, as butt ends add no length.
    auto band = op.CreateOffset(Mitred(5));
    ASSERT_TRUE(band);
    EXPECT_NEAR(EnclosedArea(*band), 100 * 10, 0.01);
    const CQN_VeskBounds b = band->GetBounds();
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, 10, 1e-9);
}

TEST(Offset, PerObjectOutlinesOverlapAndVanishedObjectsAreDeleted)
{
    PageFixture page;
    CQN_VeskObject* a = page.Add(RectShape(0, 0, 96, 96));
    page.Add(RectShape(48, 48, 144, 144));
    // Only 4 units wide, this one cannot lose 3 from each side, while the two squares shrink from
    // 96 to 90.
    CQN_VeskObject* thin = page.Add(RectShape(300, 0, 304, 96));
    CQN_VeskObjectUtilsOffset op;
    op.AddObject(page.layer);
    ASSERT_TRUE(op.BuildPerObjectOffsets(Mitred(-3)));
    const auto previews = op.GetPerObjectOffsets();
    ASSERT_EQ(previews.size(), 3u);
    ASSERT_TRUE(previews[0].second);
    EXPECT_NEAR(EnclosedArea(*previews[0].second), 90.0 * 90.0, 0.01);
    // A vanished object keeps its entry with a null outline, so the previews still match the
    // sources by position.
    EXPECT_EQ(previews[2].second, nullptr);
    FillType fill;
    previews[0].second->GetFillType(fill);
    EXPECT_EQ(fill, FillType::None);

    // Applying changes the surviving objects in place, so the pointer a remains valid and is still
    // the first child. The thin object is deleted, and its pointer must not be followed after this
    // call.
    op.ApplyPerObjectOffsets();
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(0), a);
    EXPECT_NEAR(EnclosedArea(*a), 90.0 * 90.0, 0.01);
    EXPECT_NEAR(a->GetBounds().x0, 3, 1e-9);
    (void)thin; // deleted: its outline vanished
}

TEST(Offset, OneObjectAloneWithAnInnerBandOrItsOwnPaths)
{
    auto square = RectShape(0, 0, 96, 96);
    ClipperShapeParams params;
    params.distance = 4.8;
    params.joinType = std::uint32_t(OffsetJoin::Miter);
    params.outlineMode = OutlineMode::WithInnerContour;
    auto ring = CQN_VeskObjectUtilsOffset::OffsetObjectOutline(*square, params);
    ASSERT_TRUE(ring);
    // The band reaches 4.8 to either side of the outline, so it is a 105.6 square with an 86.4
    // square cut out.
    EXPECT_NEAR(EnclosedArea(*ring), 105.6 * 105.6 - 86.4 * 86.4, 0.01);

    params.outlineMode = OutlineMode::WithOwnPaths;
    auto withOwn = CQN_VeskObjectUtilsOffset::OffsetObjectOutline(*square, params);
    EXPECT_EQ(withOwn->GetPathList().GetCount(), 2u);

    RegisterOffsetBuilder();
    CQN_VeskOffsetRequest request;
    request.join = 2;
    request.distance = 9.6;
    auto shadow = DerivedBuilders().offset(*square, request);
    ASSERT_TRUE(shadow);
    EXPECT_NEAR(shadow->GetBounds().x0, -9.6, 0.05);
    DerivedBuilders().offset = nullptr;
}

TEST(Offset, PicturesTakePartOnlyWhenTracedByTheRegisteredTracer)
{
    PageFixture page;
    page.Add(RectShape(0, 0, 96, 96));
    CQN_VeskObject* picture = page.Add(RectShape(200, 0, 296, 96));
    picture->kind = ObjectKind::Image;
    OffsetSettings s = Mitred(0);

    // Each case uses a new operation, because one that has already merged its sources goes on
    // using that merge.
    CQN_VeskObjectUtilsOffset plain;
    plain.AddObject(page.layer);
    EXPECT_NEAR(EnclosedArea(*plain.CreateOffset(s)), 96 * 96, 0.01);

    s.traceImages = true;
    CQN_VeskObjectUtilsOffset untraced; // no tracer registered: the picture is left out
    untraced.AddObject(page.layer);
    EXPECT_NEAR(EnclosedArea(*untraced.CreateOffset(s)), 96 * 96, 0.01);

    OffsetImageTracer() = [](CQN_VeskObject& image,
                             const OffsetSettings&) -> std::unique_ptr<CQN_VeskObject> {
        const CQN_VeskBounds b = image.GetBounds();
        return RectShape(b.x0, b.y0, b.x1, b.y0 + 48);
    };
    CQN_VeskObjectUtilsOffset traced;
    traced.AddObject(page.layer);
    EXPECT_NEAR(EnclosedArea(*traced.CreateOffset(s)), 96 * 96 + 96 * 48, 0.01);
    OffsetImageTracer() = nullptr;
}

// The shadow outline is what is drawn and cut, so taking back a shadow size
// brings back the outline of the size put back. A 2 x 1 inch rectangle with
// a shadow of s inches spans 2 + 2s inches across: 201.6 units at 0.05 inch
// and 288 at 0.5 inch.
TEST(Offset, UndoingAShadowSizeBringsBackTheShadowOutlineOfThatSize)
{
    RegisterOffsetBuilder();
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    auto made = ColoredRect(96, 96, 288, 192, kRed, 0);
    CQN_VeskObject* rect = made.get();
    ASSERT_TRUE(page->AddObject(std::move(made)));
    page->GetSelection().Add(rect);
    rect->SetStyle(ObjectStyle::Shadow, true);
    ASSERT_TRUE(rect->SetShadowSize(0.05));
    // The shadow shape is looked up on every call, since a change of size or an undo may replace
    // it. Without a shape the width is 0, which fails the checks.
    auto width = [&] {
        const auto& shadow = rect->side.Get().shadow_shape;
        return shadow ? shadow->GetBounds().x1 - shadow->GetBounds().x0 : 0.0;
    };
    ASSERT_NEAR(width(), 201.6, 0.1);

    // The order matters: the undo items are added while the size is still 0.05 and written once it
    // is 0.5, so that Undo and Redo have both states to go between.
    CQN_UndoAction_Vesk action(&document);
    page->GetSelection().AddAppearanceUndoItems(&action);
    // The size the Style section types goes through the selection.
    page->GetSelection().SetShadowSize(0.5);
    ASSERT_NEAR(width(), 288, 0.1) << "the typed size is the one drawn and cut";
    action.WriteItems();
    ASSERT_TRUE(action.Undo());
    double size = 0;
    rect->GetShadowSize(size);
    EXPECT_NEAR(size, 0.05, 1e-9);
    EXPECT_NEAR(width(), 201.6, 0.1) << "the outline of the undone size is still the one drawn and cut";
    ASSERT_TRUE(action.Redo());
    EXPECT_NEAR(width(), 288, 0.1);
    DerivedBuilders().offset = nullptr;
}

} // namespace
