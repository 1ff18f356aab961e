#include "EffectFixture.h"

#include "effects/ArchBulge.h"
#include "effects/BridgeWarp.h"
#include "effects/PlainEffects.h"
#include "effects/VesselWraps.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"

#include "pathops/PathOpsFixtures.h"

namespace {

TEST(BarrelDistortion, KnownImagesAndLinesWithoutExtent)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxBarrelDistortion fx;
    ASSERT_TRUE(Applied(fx, scene));
    ExpectNear(MapOne(fx.mapper, 96, 0), 96, 9.5);
    ExpectNear(MapOne(fx.mapper, 0, 0), 0, 0);
    fx.settings.threshold = 0;
    ExpectNear(MapOne(fx.mapper, 30, 170), 30, 170);

    // A single vertical or horizontal line has no extent across it; the
    // other coordinate keeps its value and nothing becomes NaN.
    for (const auto& [x1, y1] : {std::pair{0.0, 192.0}, std::pair{192.0, 0.0}}) {
        EffectScene lineScene;
        lineScene.AddLine(0, 0, x1, y1);
        CQN_VeskFxBarrelDistortion barrel;
        barrel.settings.threshold = -60;
        ASSERT_TRUE(Applied(barrel, lineScene));
        const CQN_VeskPathList* out = barrel.entries[0].second->result.get();
        ASSERT_TRUE(AllFinite(out));
        for (const CQN_VeskPathNode& n : out->GetPath(0)->Nodes())
            EXPECT_EQ(x1 == 0 ? n.x : n.y, 0.0);
    }
}

TEST(BarrelDistortion, CommitGathersTheSourcesInDrawingOrderAndRecentres)
{
    EffectScene scene;
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    std::vector<CQN_VeskObject*> pieces;
    for (int i = 0; i < 3; ++i) {
        auto s = RectShape(100.0 * i, 0, 100.0 * i + 50, 50);
        s->name = CQN_WideString(std::string(1, char('a' + i)));
        pieces.push_back(s.get());
        folder->AddChild(std::move(s));
    }
    scene.Add(std::move(folder), false);
    // Selected back to front: the drawing order must still decide.
    for (int i = 2; i >= 0; --i)
        scene.selection.Add(pieces[std::size_t(i)]);
    CQN_VeskFxBarrelDistortion fx;
    ASSERT_TRUE(Applied(fx, scene));
    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    // The emptied layer went; the group stands on top, centred as before.
    ASSERT_EQ(scene.root.GetChildCount(), 1u);
    CQN_VeskObject* group = scene.root.GetChild(0);
    EXPECT_EQ(group->name, CQN_WideString("<barreldistort>"));
    ASSERT_EQ(group->GetChildCount(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group->GetChild(i)->name, CQN_WideString(std::string(1, char('a' + i))));
    const CQN_VeskBounds b = group->GetBounds();
    EXPECT_NEAR(b.CenterX(), 125, 1e-6);
    EXPECT_NEAR(b.CenterY(), 25, 1e-6);
}

// The effects that gather their results into one new group take the sources
// out; barrel distortion and the cone wrapper take out the containers this
// leaves empty, up the tree, while the arch leaves them in place.
TEST(GatheringEffects, EmptiedContainersGoUpTheTreeOrStay)
{
    enum Kind { Barrel, Wrapper, Arch };
    for (const Kind kind : {Barrel, Wrapper, Arch}) {
        EffectScene scene;
        // A layer of three groups of one selected shape each, and a group
        // with one selected and one unselected shape; then a group inside a
        // group around one selected shape.
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        std::vector<CQN_VeskObject*> selected;
        for (int i = 0; i < 3; ++i) {
            auto g = std::make_unique<CQN_VeskObjectGroup>();
            auto s = RectShape(100.0 * i, 0, 100.0 * i + 50, 50);
            selected.push_back(s.get());
            g->AddChild(std::move(s));
            layer->AddChild(std::move(g));
        }
        auto mixed = std::make_unique<CQN_VeskObjectGroup>();
        CQN_VeskObject* mixedRaw = mixed.get();
        auto picked = RectShape(0, 100, 50, 150);
        selected.push_back(picked.get());
        mixed->AddChild(std::move(picked));
        auto kept = RectShape(100, 100, 150, 150);
        CQN_VeskObject* keptRaw = kept.get();
        mixed->AddChild(std::move(kept));
        layer->AddChild(std::move(mixed));
        CQN_VeskObject* layerRaw = scene.Add(std::move(layer), false);
        auto outer = std::make_unique<CQN_VeskObjectGroup>();
        auto inner = std::make_unique<CQN_VeskObjectGroup>();
        auto deep = RectShape(200, 100, 250, 150);
        selected.push_back(deep.get());
        inner->AddChild(std::move(deep));
        outer->AddChild(std::move(inner));
        scene.Add(std::move(outer), false);
        for (CQN_VeskObject* o : selected)
            scene.selection.Add(o);

        std::unique_ptr<CQN_VeskFx> fx;
        if (kind == Barrel)
            fx = std::make_unique<CQN_VeskFxBarrelDistortion>();
        else if (kind == Wrapper)
            fx = std::make_unique<CQN_VeskFxWrapper>();
        else
            fx = std::make_unique<CQN_VeskFxArch>();
        ASSERT_TRUE(Applied(*fx, scene));
        ASSERT_TRUE(fx->CommitToObjects(nullptr));

        const CQN_VeskObject* made = scene.root.GetChild(int(scene.root.GetChildCount()) - 1);
        EXPECT_EQ(made->GetKind(), ObjectKind::Group) << kind;
        EXPECT_EQ(made->GetChildCount(), kind == Wrapper ? 6u : 5u) << kind; // the wrapper adds its template
        if (kind == Arch) {
            // Everything stays but the sources.
            ASSERT_EQ(scene.root.GetChildCount(), 3u);
            ASSERT_EQ(layerRaw->GetChildCount(), 4u);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(layerRaw->GetChild(i)->GetChildCount(), 0u);
            EXPECT_EQ(scene.root.GetChild(1)->GetChildCount(), 1u);
            EXPECT_EQ(scene.root.GetChild(1)->GetChild(0)->GetChildCount(), 0u);
        } else {
            // The layer keeps only the group with the unselected shape; the
            // nested groups went with their shape.
            ASSERT_EQ(scene.root.GetChildCount(), 2u) << kind;
            EXPECT_EQ(scene.root.GetChild(0), layerRaw);
            ASSERT_EQ(layerRaw->GetChildCount(), 1u) << kind;
            EXPECT_EQ(layerRaw->GetChild(0), mixedRaw);
            ASSERT_EQ(mixedRaw->GetChildCount(), 1u);
            EXPECT_EQ(mixedRaw->GetChild(0), keptRaw);
            // The boxes up the tree shrink to what is left.
            for (CQN_VeskObject* o : {mixedRaw, layerRaw}) {
                const CQN_VeskBounds b = o->GetBounds();
                EXPECT_NEAR(b.x0, 100, 1e-9);
                EXPECT_NEAR(b.y0, 100, 1e-9);
                EXPECT_NEAR(b.x1, 150, 1e-9);
                EXPECT_NEAR(b.y1, 150, 1e-9);
            }
        }
    }
}

TEST(Arch, KnownImagesAndNoTearAtTheCentreLine)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxArch fx;
    ASSERT_TRUE(Applied(fx, scene));
    ExpectNear(MapOne(fx.mapper, 96, 192), 96, 96);
    // Mirror points land mirrored.
    const CQN_Point right = MapOne(fx.mapper, 130, 150);
    const CQN_Point left = MapOne(fx.mapper, 62, 150);
    EXPECT_NEAR(left.x, 192 - right.x, 1e-3);
    EXPECT_NEAR(left.y, right.y, 1e-3);
    // One inch above the bottom edge, points a hair either side of the centre
    // line stay neighbours: the direction comes from the derivative alone.
    const CQN_Point a = MapOne(fx.mapper, 95.99, 96);
    const CQN_Point b = MapOne(fx.mapper, 96.01, 96);
    EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 0.1);
    ExpectNear(MapOne(fx.mapper, 96, 96), 96, 0);
    ExpectNear(a, 96, 0, 0.1);

    // The preview carries the guide, unfilled; the commit one group on top.
    std::unique_ptr<CQN_VeskObjectGroup> preview = fx.BuildResultGroup(0);
    EXPECT_EQ(preview->GetChildCount(), 2u);
    EXPECT_EQ(fx.guide, nullptr);
    ASSERT_TRUE(fx.Apply());
    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    ASSERT_EQ(scene.root.GetChildCount(), 1u);
    EXPECT_EQ(scene.root.GetChild(0)->GetChildCount(), 1u);
    EXPECT_NEAR(scene.root.GetChild(0)->GetBounds().CenterX(), 96, 1e-6);
}

TEST(Bulge, KnownImagesAndIdentity)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxBulge fx;
    ASSERT_TRUE(Applied(fx, scene));
    for (const auto& [x, y] : {std::pair{30.0, 170.0}, std::pair{0.0, 0.0}, std::pair{150.0, 20.0}})
        ExpectNear(MapOne(fx.mapper, x, y), x, y, 1e-6);
    fx.settings.topOffset = 0.5;
    ASSERT_TRUE(fx.Apply());
    ExpectNear(MapOne(fx.mapper, 96, 0), 96, -48, 1e-6);
    ExpectNear(MapOne(fx.mapper, 0, 0), 0, 0, 1e-6);
    EXPECT_EQ(fx.BuildResultGroup(0)->GetChildCount(), 2u); // the result and the guide
}

TEST(BridgeWarp, KnownImages)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxBridgeWarp fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
    fx.settings.scaleWidth = fx.settings.scaleHeight = 2;
    fx.settings.bottomOffset = 0;
    ASSERT_TRUE(fx.Apply());
    ExpectNear(MapOne(fx.mapper, 30, 170), 30, 170);
    fx.settings.topOffset = 0.5;
    ASSERT_TRUE(fx.Apply());
    ExpectNear(MapOne(fx.mapper, 96, 0), 96, -48);
    ExpectNear(MapOne(fx.mapper, 0, 0), 0, 0);
    ExpectNear(MapOne(fx.mapper, 96, 192), 96, 192);
    // With the default bottom offset too.
    fx.settings.bottomOffset = 0.1;
    ASSERT_TRUE(fx.Apply());
    ExpectNear(MapOne(fx.mapper, 96, 0), 96, -48);
    ExpectNear(MapOne(fx.mapper, 96, 192), 96, 182.4);
    // One inch taller, offsets 0: stretched 48 up and 48 down.
    fx.settings.topOffset = fx.settings.bottomOffset = 0;
    fx.settings.scaleHeight = 3;
    ASSERT_TRUE(fx.Apply());
    ExpectNear(MapOne(fx.mapper, 50, 0), 50, -48);
    ExpectNear(MapOne(fx.mapper, 50, 192), 50, 240);
}

TEST(BridgeWarp, StraightArmsReachAcrossWideDesignsAndFlatLinesStayFinite)
{
    // 30 inches wide: far beyond arms of a fixed 1000 units.
    EffectScene scene;
    scene.AddRect(0, 0, 2880, 96);
    CQN_VeskFxBridgeWarp fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
    fx.settings.scaleWidth = 30;
    fx.settings.scaleHeight = 1;
    fx.settings.straightWarp = true;
    fx.settings.topOffset = 1;
    fx.settings.bottomOffset = 0;
    ASSERT_TRUE(fx.Apply());
    // The top edge follows the two arms: a tenth of the way in, it has
    // risen a fifth of the peak's 96 units.
    ExpectNear(MapOne(fx.mapper, 288, 0), 288, -19.2, 1e-6);
    ExpectNear(MapOne(fx.mapper, 1440, 0), 1440, -96, 1e-6);

    EffectScene flat;
    flat.AddLine(0, 50, 192, 50);
    CQN_VeskFxBridgeWarp warp;
    ASSERT_TRUE(warp.SetSource(&flat.selection, 0));
    warp.settings.topOffset = 0.5;
    ASSERT_TRUE(warp.Apply());
    EXPECT_TRUE(AllFinite(warp.entries[0].second->result.get()));
}

// A top arc so round that its centre lies above the band's middle line (a
// 2 x 2 inch square with the top raised half an inch: centre (96, 72),
// radius 120) gets the concentric bottom arc through (96, 72 + 153.675),
// below the centre with the bottom corners, so the design stays the right
// way up; the far side, above the top arc, would turn it over.
TEST(BridgeWarp, SyncedArcsAreConcentricAndTheBottomStaysBelowTheTop)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxBridgeWarp fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 0));
    fx.settings.scaleWidth = fx.settings.scaleHeight = 2;
    fx.settings.topOffset = 0.5;
    fx.SyncBottomOffset();
    EXPECT_NEAR(fx.settings.bottomOffset, (192 - (72 + std::hypot(96.0, 120.0))) / 96, 1e-6);
    ASSERT_TRUE(fx.Apply());
    // The two arcs are concentric.
    EXPECT_NEAR(fx.topCurve.centre.x, fx.bottomCurve.centre.x, 1e-6);
    EXPECT_NEAR(fx.topCurve.centre.y, fx.bottomCurve.centre.y, 1e-6);
    EXPECT_LT(MapOne(fx.mapper, 96, 0).y, MapOne(fx.mapper, 96, 192).y);
    EXPECT_LT(MapOne(fx.mapper, 48, 0).y, MapOne(fx.mapper, 48, 192).y);
    // Syncing the top to that lowered bottom: its centre (96, 72) lies above
    // the middle line, so the top arc sags with it through the concentric
    // circle's lower point, (0 - (72 + hypot(96, 72))) / 96, and stays above
    // the bottom arc.
    fx.SyncTopOffset();
    EXPECT_NEAR(fx.settings.topOffset, -2, 1e-9);
    ASSERT_TRUE(fx.Apply());
    EXPECT_NEAR(MapOne(fx.mapper, 96, 0).y, 192, 1e-6);
    EXPECT_LT(MapOne(fx.mapper, 96, 0).y, MapOne(fx.mapper, 96, 192).y);
    EXPECT_LT(MapOne(fx.mapper, 48, 0).y, MapOne(fx.mapper, 48, 192).y);

    // The mirror case: the bottom lowered half an inch (centre (96, 120)),
    // the top synced to it.
    fx.settings.bottomOffset = -0.5;
    fx.SyncTopOffset();
    EXPECT_NEAR(fx.settings.topOffset, (0 - (120 - std::hypot(96.0, 120.0))) / 96, 1e-6);
    ASSERT_TRUE(fx.Apply());
    EXPECT_LT(MapOne(fx.mapper, 96, 0).y, MapOne(fx.mapper, 96, 192).y);

    // A gentle arc, centre (480, 2376) below the bottom edge of a 10 x 1 inch
    // design, keeps its raised concentric bottom: (96 - (2376 - 2329.9785)) / 96.
    EffectScene wide;
    wide.AddRect(0, 0, 960, 96);
    CQN_VeskFxBridgeWarp gentle;
    ASSERT_TRUE(gentle.SetSource(&wide.selection, 0));
    gentle.settings.scaleWidth = 10;
    gentle.settings.scaleHeight = 1;
    gentle.settings.topOffset = 0.5;
    gentle.SyncBottomOffset();
    EXPECT_NEAR(gentle.settings.bottomOffset, 0.5206098, 1e-6);

    // A 2 x 1 inch design (96..288 x 96..192) with the top raised half an
    // inch: the top circle has radius 120 and centre (192, 168), below the
    // band's middle line, so the bottom arc is raised and concentric,
    // (192 - (168 - hypot(96, 24))) / 96. Lowering the bottom half an inch
    // gives the centre (192, 120) and the mirror answer for the top.
    EffectScene band;
    band.AddRect(96, 96, 288, 192);
    CQN_VeskFxBridgeWarp arch;
    ASSERT_TRUE(arch.SetSource(&band.selection, 0));
    arch.settings.scaleWidth = 2;
    arch.settings.scaleHeight = 1;
    arch.settings.topOffset = 0.5;
    arch.SyncBottomOffset();
    EXPECT_NEAR(arch.settings.bottomOffset, 1.28078, 1e-5);
    ASSERT_TRUE(arch.Apply());
    // Upright: the middle of the top reaches 48, the bottom's 69.05.
    EXPECT_NEAR(MapOne(arch.mapper, 192, 96).y, 48, 1e-6);
    EXPECT_NEAR(MapOne(arch.mapper, 192, 192).y, 69.0455, 1e-3);
    arch.settings.bottomOffset = -0.5;
    arch.SyncTopOffset();
    EXPECT_NEAR(arch.settings.topOffset, -1.28078, 1e-5);
}

TEST(IntersectCircleLine, TwoOneOrNone)
{
    const CQN_Point c(0, 0);
    EXPECT_EQ(IntersectCircleLine(c, 5, {-10, 3}, {10, 3}).size(), 2u);
    const std::vector<CQN_Point> touch = IntersectCircleLine(c, 5, {-10, 5}, {10, 5});
    ASSERT_EQ(touch.size(), 1u);
    ExpectNear(touch[0], 0, 5);
    EXPECT_TRUE(IntersectCircleLine(c, 5, {-10, 6}, {10, 6}).empty());
    EXPECT_TRUE(IntersectCircleLine(c, 0, {-10, 0}, {10, 0}).empty());
    const std::vector<CQN_Point> cross = IntersectCircleLine(c, 5, {3, -1}, {3, 1});
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_NEAR(std::fabs(cross[0].y), 4, 1e-9);
}

TEST(CanWrap, KnownImages)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxTunaCan fx;
    ASSERT_TRUE(Applied(fx, scene));
    ExpectNear(MapOne(fx.mapper, 96, 96), 96, 121.005, 1e-3);
    fx.settings.angle = 0;
    const CQN_Point p = MapOne(fx.mapper, 150, 40);
    EXPECT_NEAR(p.y, 40, 1e-9);
    EXPECT_NEAR(p.x, 96 + 144 * std::sin((150 - 96) * 1.999990243152822 / 288), 1e-9);
    EXPECT_EQ(fx.BuildResultGroup(0)->GetChildCount(), 2u);
    EXPECT_EQ(CQN_VeskFxTunaCanSettings::KeepAngle(-370), -10);
    EXPECT_EQ(CQN_VeskFxTunaCanSettings::KeepAngle(360), 0);
}

TEST(ConeWrapper, DerivedConeAndRefusedSettings)
{
    EffectScene scene;
    CQN_VeskObject* square = scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxWrapper fx;
    ASSERT_TRUE(Applied(fx, scene));
    EXPECT_NEAR(fx.settings.outerRadius, 6.75, 1e-9);
    EXPECT_NEAR(fx.settings.innerRadius, 4.5, 1e-9);
    EXPECT_NEAR(fx.settings.sectorAngle, 60, 1e-9);
    // The sector opens upwards: the design lies above the apex.
    EXPECT_LT(fx.entries[0].second->result->GetBounds().y1, 0);

    // A side shorter than the difference of the radii makes no cone: the
    // effect refuses and the commit changes nothing.
    fx.settings.slantHeight = 0.2;
    EXPECT_FALSE(fx.Apply());
    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    ASSERT_EQ(scene.root.GetChildCount(), 1u);
    EXPECT_EQ(scene.root.GetChild(0), square);

    // Equal diameters: a cylinder, scaled only, its template one
    // circumference wide, and the group centred on the selection.
    fx.settings.slantHeight = 3;
    fx.settings.topDiameter = fx.settings.bottomDiameter = 2;
    ASSERT_TRUE(fx.Apply());
    EXPECT_EQ(fx.settings.sectorAngle, 0);
    ASSERT_TRUE(fx.templateList);
    EXPECT_NEAR(fx.templateList->GetBounds().Width(), M_PI * 2 * 96, 1e-6);
    fx.settings.addTemplate = false;
    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    ASSERT_EQ(scene.root.GetChildCount(), 1u);
    CQN_VeskObject* group = scene.root.GetChild(0);
    EXPECT_EQ(group->name, CQN_WideString("<wrapper>"));
    EXPECT_EQ(group->GetChildCount(), 1u);
    EXPECT_NEAR(ExactArea(*group), 192 * 192, 1);
    EXPECT_NEAR(group->GetBounds().CenterX(), 96, 1e-6);
}

TEST(ConeWrapper, TemplateIsTheUnrolledSector)
{
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    CQN_VeskFxWrapper fx;
    ASSERT_TRUE(Applied(fx, scene));
    ASSERT_TRUE(fx.templateList);
    // A 60 degree sector between radii 4.5 and 6.75 inches.
    const double expected = M_PI / 6 * (648.0 * 648.0 - 432.0 * 432.0);
    CQN_VeskObjectShape outline;
    outline.SetPathList(fx.templateList.get());
    EXPECT_NEAR(ExactArea(outline), expected, expected * 1e-3);
    const CQN_VeskBounds b = fx.templateList->GetBounds();
    EXPECT_NEAR(b.y0, -648, 1e-3);
    EXPECT_NEAR(b.x1, 648 * 0.5, 0.1); // cubic quarter circles swell by about 0.03%
}

} // namespace
