/*
 * Guards the rule that previewing and cancelling an effect changes nothing in the document. A text
 * fingerprint of the whole tree is taken once, then compared after each effect has been given the
 * selection, applied, and destroyed without a commit. Path effects, the extrude maker and image
 * effects run over the same scene in turn, so a change left by one would also fail the checks
 * after it.
 */
#include "EffectFixture.h"

#include "effects/ArchBulge.h"
#include "effects/BridgeWarp.h"
#include "effects/Extrude.h"
#include "effects/ImageFx.h"
#include "effects/PlainEffects.h"
#include "effects/Rays.h"
#include "effects/RoundCorners.h"
#include "effects/Shadows.h"
#include "effects/VesselWraps.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"

#include "pathops/PathOpsFixtures.h"

#include <functional>
#include <sstream>

namespace {

/// Everything a preview could disturb: the tree, names, and every node.
std::string Fingerprint(const CQN_VeskObject& o)
{
    // The id is written so that an object swapped for an identical copy still shows. The brackets
    // enclose paths and children, so a child that moves to another parent changes the text even if
    // its own data stays the same.
    std::ostringstream out;
    out << int(o.GetKind()) << ' ' << o.name.ToUtf8String() << ' ' << o.GetId() << " [";
    for (const auto& p : o.GetPathList().Paths()) {
        out << (p->closed ? 'c' : 'o');
        for (const CQN_VeskPathNode& n : p->Nodes())
            out << ' ' << n.x << ',' << n.y;
        out << ';';
    }
    for (const auto& c : o.Children())
        out << Fingerprint(*c);
    out << ']';
    return out.str();
}

TEST(EffectPreviews, LeaveThePageAsItWas)
{
    // The scene mixes a loose shape with a group of two shapes and a picture, which gives both
    // kinds of effect something to work on, at the top level and inside a group.
    EffectScene scene;
    scene.AddRect(0, 0, 192, 192);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(CircleShape(300, 100, 50));
    group->AddChild(RectShape(250, 200, 400, 260));
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(8, 8, 24));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->SetImage(picture, ImageRender));
    group->AddChild(std::move(image));
    scene.Add(std::move(group));
    // Taken only when the scene is complete, since anything added later would count as a change.
    const std::string before = Fingerprint(scene.root);

    // Factories rather than finished effects: each one is built when its turn comes, so no two
    // effects hold the selection's objects at the same time.
    const std::vector<std::function<std::unique_ptr<CQN_VeskFx>()>> shapeEffects{
        [] { return std::make_unique<CQN_VeskFx3dRotate>(); },
        [] { return std::make_unique<CQN_VeskFxPerspective>(); },
        [] { return std::make_unique<CQN_VeskFxTitleCrawl>(); },
        [] { return std::make_unique<CQN_VeskFxWave>(); },
        [] { return std::make_unique<CQN_VeskFxBarrelDistortion>(); },
        [] { return std::make_unique<CQN_VeskFxArch>(); },
        [] { return std::make_unique<CQN_VeskFxBulge>(); },
        [] { return std::make_unique<CQN_VeskFxBridgeWarp>(); },
        [] { return std::make_unique<CQN_VeskFxTunaCan>(); },
        [] { return std::make_unique<CQN_VeskFxWrapper>(); },
        [] { return std::make_unique<CQN_VeskFxCastShadow>(); },
        [] { return std::make_unique<CQN_VeskFxDropShadow>(); },
        [] { return std::make_unique<CQN_VeskFxRays>(); },
        [] { return std::make_unique<CQN_VeskFxRoundCorners>(); }};
    for (std::size_t i = 0; i < shapeEffects.size(); ++i) {
        // The answers of SetSource and Apply are dropped on purpose here; the test asks only that
        // a preview group exists and that the page is unchanged.
        std::unique_ptr<CQN_VeskFx> fx = shapeEffects[i]();
        (void)fx->SetSource(&scene.selection, 1);
        // The second round covers a preview that follows another, as when a setting is altered.
        for (int preview = 0; preview < 2; ++preview) {
            (void)fx->Apply();
            std::unique_ptr<CQN_VeskObjectGroup> shown = fx->BuildResultGroup(0);
            EXPECT_NE(shown, nullptr) << i;
        }
        // Destroyed before the comparison, so that whatever the destructor does to the page is
        // checked too.
        fx.reset(); // cancel
        EXPECT_EQ(Fingerprint(scene.root), before) << "shape effect " << i;
    }

    // The extrude previews make a new object and leave the selection alone.
    CQN_VeskFxExtrudeMaker extrude;
    (void)extrude.Make(scene.shapes, ExtrudeSettings());
    EXPECT_EQ(Fingerprint(scene.root), before) << "extrude";

    const std::vector<std::function<std::unique_ptr<CQN_VeskImageFx>()>> imageEffects{
        [] { return std::make_unique<CQN_VeskImageFxBlackWhite>(); },
        [] { return std::make_unique<CQN_VeskImageFxBrightness>(); },
        [] { return std::make_unique<CQN_VeskImageFxGrayscale>(); },
        [] { return std::make_unique<CQN_VeskImageFxHalftone>(); }};
    for (std::size_t i = 0; i < imageEffects.size(); ++i) {
        std::unique_ptr<CQN_VeskImageFx> fx = imageEffects[i]();
        ASSERT_TRUE(fx->SetSource(&scene.selection, 1));
        // The picture inside the group is the one entry; the three shapes are passed over.
        ASSERT_EQ(fx->entries.size(), 1u);
        ASSERT_TRUE(fx->Apply());
        EXPECT_TRUE(fx->entries[0].second->preview) << i;
        fx.reset();
        EXPECT_EQ(Fingerprint(scene.root), before) << "image effect " << i;
    }
}

} // namespace
