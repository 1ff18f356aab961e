// The path-effect dialogs as a user drives them: previews on the page's
// pending list, Cancel and OK with their undo steps, and the values each
// dialog stores from what is typed.
#include <future>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "../ui/UiTest.h"
#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoManager.h"
#include "effects/ArchBulge.h"
#include "effects/BridgeWarp.h"
#include "effects/PlainEffects.h"
#include "effects/Rays.h"
#include "effects/RoundCorners.h"
#include "effects/Shadows.h"
#include "effects/VesselWraps.h"
#include "foundation/files/FilePath.h"
#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/ExtrudeDialog.h"
#include "fxdialogs/effects/FxDialog.h"
#include "fxdialogs/effects/KnockoutDialog.h"
#include "fxdialogs/effects/LatticeDialog.h"
#include "fxdialogs/effects/NestDialog.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"
#include "options/AppOptions.h"
#include "panels/FakePanelHost.h"
#include "pathops/nest/ObjectUtilsNest.h"
#include "pathops/ops/LatticeBuilder.h"
#include "platform/time/Clock.h"
#include "project/ProjectPageCodec.h"
#include "ui/core/Keys.h"

#include <clipper.hpp>

namespace {

using panelfixtures::FakePanelHost;

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kAutoPreview = CQN_VeskFxDialog::kAutoPreviewItem;
constexpr int kUpdatePreview = CQN_VeskFxDialog::kUpdatePreviewItem;

/// Every leaf of the tree with its bounds in thousandths of an inch.
void Describe(CQN_VeskObject& object, std::ostringstream& out)
{
    if (!object.HasChildren()) {
        const CQN_VeskBounds b = object.GetBounds();
        auto mil = [](double units) { return std::lround(units / UnitsPerInch * 1000); };
        out << "[" << mil(b.x0) << " " << mil(b.y0) << " " << mil(b.x1) << " " << mil(b.y1) << "]";
        return;
    }
    out << "(";
    for (const auto& child : object.Children())
        Describe(*child, out);
    out << ")";
}

class EffectDialogsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterFxDialogTemplates();
        savedAutoPreview_ = GetAppOptions().fx_auto_update;
        GetAppOptions().fx_auto_update = true;
        Undo().SetFolder(CQN_FilePath(::testing::TempDir() + "fxdialogs-undo-" + std::to_string(::getpid())));
        // Two overlapping rectangles, both selected.
        for (auto [x, y] : {std::pair{1.0, 1.0}, std::pair{2.0, 1.5}}) {
            auto rect = documentfixtures::MakeRect(x, y, 2, 1);
            CQN_VeskObject* object = rect.get();
            ASSERT_TRUE(Page().AddObject(std::move(rect)));
            Page().GetSelection().Add(object);
        }
    }
    void TearDown() override
    {
        GetAppOptions().fx_auto_update = savedAutoPreview_;
        Undo().DeleteTempFiles(CQN_UndoManager::kRemoveFolder);
        UiTest::TearDown();
    }

    CQN_VeskPage& Page() { return *host.GetCurrentPage(); }
    std::string Describe()
    {
        std::ostringstream out;
        ::Describe(*Page().root, out);
        return out.str();
    }
    std::size_t Previews() const
    {
        std::size_t count = 0;
        for (const auto& list : host.GetCurrentPage()->pending)
            count += list.size();
        return count;
    }
    CQN_UndoManager_Vesk& Undo() { return host.GetCurrentDocument()->GetUndoManager(); }
    /// Selects every leaf of the page again, as after an effect's undo.
    void SelectLeaves()
    {
        CQN_VeskSelection& selection = Page().GetSelection();
        selection.Clear();
        std::vector<CQN_VeskObject*> leaves;
        std::function<void(CQN_VeskObject&)> collect = [&](CQN_VeskObject& object) {
            if (!object.HasChildren())
                leaves.push_back(&object);
            for (const auto& child : object.Children())
                collect(*child);
        };
        collect(*Page().root);
        for (CQN_VeskObject* leaf : leaves)
            selection.Add(leaf);
    }

    /// Runs the kind's dialog with the script; the result of the modal run.
    int Run(int kind, const std::function<void(CQN_DialogDriver&, CQN_VeskFxDialog&)>& script)
    {
        std::unique_ptr<CQN_VeskFxDialog> dialog = MakeFxDialog(kind, host, &Page().GetSelection());
        EXPECT_NE(dialog, nullptr) << kind;
        if (dialog == nullptr)
            return -1;
        CQN_VeskFxDialog* raw = dialog.get();
        PostToInterfaceThread([raw, script] {
            CQN_DialogDriver driver(*raw);
            script(driver, *raw);
            if (raw->IsRunningModally() && !raw->HasEnded())
                driver.Click(kCancel);
        });
        return dialog->DoModal(FxDialogTemplate(kind), nullptr, 2982);
    }

    template <class Effect>
    static Effect& EffectOf(CQN_VeskFxDialog& dialog)
    {
        auto* effect = dynamic_cast<Effect*>(dialog.GetEffect());
        EXPECT_NE(effect, nullptr);
        return *effect;
    }

    documentfixtures::CodecGuard codec; // the page snapshots of the undo steps
    FakePanelHost host;

private:
    bool savedAutoPreview_ = false;
};

/// What a user does to put a value into a box: clear it, type, leave it.
void Enter(CQN_DialogDriver& driver, int item, const char* text)
{
    driver.ClearText(item);
    driver.Type(item, text);
    driver.LeaveItem(item);
}

const int kKinds[] = {1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 16, 17, 18, 20};

TEST_F(EffectDialogsTest, EveryEffectPreviewsOnOpeningAndCancelLeavesThePageAsItWas)
{
    const std::string before = Describe();
    for (int kind : kKinds) {
        std::size_t onOpening = 0, afterUpdates = 0;
        EXPECT_EQ(Run(kind,
                      [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
                          onOpening = Previews();
                          for (int i = 0; i < 3; ++i)
                              driver.Click(kUpdatePreview);
                          afterUpdates = Previews();
                          driver.Click(kCancel);
                      }),
                  kCancel)
            << kind;
        EXPECT_EQ(onOpening, 1u) << "kind " << kind << " previews at once";
        EXPECT_EQ(afterUpdates, 1u) << "kind " << kind << " keeps one preview";
        EXPECT_EQ(Previews(), 0u) << kind;
        EXPECT_EQ(Describe(), before) << kind;
        EXPECT_EQ(Undo().Count(), 0u) << kind;
        EXPECT_EQ(Page().GetSelection().Count(), 2u) << kind;
    }
}

TEST_F(EffectDialogsTest, EveryEffectCommitsOneStepThatUndoesAndRedoes)
{
    const std::string before = Describe();
    for (int kind : kKinds) {
        EXPECT_EQ(Run(kind, [](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { driver.Click(kOk); }), kOk) << kind;
        EXPECT_EQ(Previews(), 0u) << kind;
        ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"FX"}) << kind;
        const std::string after = Describe();
        ASSERT_TRUE(Undo().Undo()) << kind;
        EXPECT_EQ(Describe(), before) << kind;
        ASSERT_TRUE(Undo().Redo()) << kind;
        EXPECT_EQ(Describe(), after) << "kind " << kind << " redoes what it did";
        ASSERT_TRUE(Undo().Undo()) << kind;
        EXPECT_EQ(Describe(), before) << kind;
        // The next run starts from the page as it was.
        Undo().Clear();
        SelectLeaves();
        ASSERT_EQ(Page().GetSelection().Count(), 2u);
    }
}

TEST_F(EffectDialogsTest, WithoutAutoPreviewNothingIsDrawnUntilUpdatePreview)
{
    GetAppOptions().fx_auto_update = false;
    std::size_t onOpening = 9, afterUpdate = 0;
    Run(18, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
        EXPECT_FALSE(driver.IsChecked(kAutoPreview));
        onOpening = Previews();
        driver.Click(kAutoPreview); // checking draws nothing by itself
        EXPECT_EQ(Previews(), 0u);
        driver.Click(kUpdatePreview);
        afterUpdate = Previews();
    });
    EXPECT_EQ(onOpening, 0u);
    EXPECT_EQ(afterUpdate, 1u);
    EXPECT_TRUE(GetAppOptions().fx_auto_update) << "the next effect dialog opens with it on";
    Run(1, [](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { EXPECT_TRUE(driver.IsChecked(kAutoPreview)); });
}

TEST_F(EffectDialogsTest, AnglesFoldAsEachDialogStoresThem)
{
    struct Case
    {
        int kind, item;
        const char* typed;
        double stored;
    };
    const Case cases[] = {
        {1, 1972, "370", 10},   {1, 1973, "720", 360},    {1, 1974, "-370", -10}, {1, 1972, "360", 360},
        {16, 1599, "400", 40},  {16, 1599, "-725", -5},   {16, 1599, "360", 0},   {16, 1599, "100000000000000000000", 280},
        {17, 1599, "400", 40},  {13, 1602, "725", 5},     {13, 1602, "-400", -40},
    };
    for (const Case& c : cases) {
        double stored = 0;
        Run(c.kind, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
            driver.Choose(2515, 1); // rays: "Lines" shows the angle
            Enter(driver, c.item, c.typed);
            switch (c.kind) {
            case 1: stored = c.item == 1972 ? EffectOf<CQN_VeskFx3dRotate>(dialog).settings.angleX
                           : c.item == 1973 ? EffectOf<CQN_VeskFx3dRotate>(dialog).settings.angleY
                                            : EffectOf<CQN_VeskFx3dRotate>(dialog).settings.angleZ;
                break;
            case 16: stored = EffectOf<CQN_VeskFxTitleCrawl>(dialog).settings.angle; break;
            case 17: stored = EffectOf<CQN_VeskFxTunaCan>(dialog).settings.angle; break;
            case 13: stored = EffectOf<CQN_VeskFxRays>(dialog).settings.angle; break;
            }
        });
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.kind << " " << c.typed;
    }
}

TEST_F(EffectDialogsTest, RefusedValuesKeepTheDialogOpen)
{
    struct Case
    {
        int kind, item;
        const char* typed;
    };
    // Title crawl height 0, can wrap diameter 0, 3D rotate perspective 101,
    // barrel threshold 101, rays total 0, round corners radius 0.
    const Case cases[] = {{16, 1949, "0"}, {17, 1950, "0"}, {1, 1975, "101"}, {3, 2034, "101"},
                          {13, 2518, "0"},  {14, 2646, "0"}};
    for (const Case& c : cases) {
        bool stillOpen = false;
        EXPECT_EQ(Run(c.kind,
                      [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
                          driver.ClearText(c.item);
                          driver.Type(c.item, c.typed);
                          driver.Click(kOk);
                          stillOpen = !dialog.HasEnded();
                      }),
                  kCancel)
            << c.kind;
        EXPECT_TRUE(stillOpen) << c.kind;
        EXPECT_EQ(Undo().Count(), 0u) << c.kind;
    }
}

TEST_F(EffectDialogsTest, ReturnInABoxPressesOkUnlessTheValueIsRefused)
{
    struct Case
    {
        int kind, item;
        const char* typed;
        bool accepted;
    };
    // Round corners radius and rays total; 0 is refused by both.
    const Case cases[] = {
        {14, 2646, "0.25", true}, {14, 2646, "0", false}, {13, 2518, "5", true}, {13, 2518, "0", false}};
    for (const Case& c : cases) {
        bool endedByReturn = false;
        const int result = Run(c.kind, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
            driver.ClearText(c.item);
            driver.Type(c.item, c.typed);
            driver.PressKey(c.item, kKeyReturn);
            endedByReturn = dialog.HasEnded();
        });
        EXPECT_EQ(endedByReturn, c.accepted) << c.kind << " " << c.typed;
        EXPECT_EQ(result, c.accepted ? kOk : kCancel) << c.kind << " " << c.typed;
        EXPECT_EQ(Undo().Count(), c.accepted ? 1u : 0u) << c.kind << " " << c.typed;
        if (Undo().Count() != 0) {
            ASSERT_TRUE(Undo().Undo());
        }
        Undo().Clear();
        SelectLeaves();
    }
}

TEST_F(EffectDialogsTest, LengthsShowInTheDocumentUnit)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    GetAppOptions().roundedcorner_radius = 0.1;
    std::string radius, diameter, wave;
    Run(14, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { radius = driver.Text(2646).ToUtf8String(); });
    // The selection is 3 in wide: the can opens at 3.3 in.
    Run(17, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { diameter = driver.Text(1950).ToUtf8String(); });
    Run(18, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { wave = driver.Text(1951).ToUtf8String(); });
    EXPECT_EQ(radius.substr(0, 5), "2.540");
    EXPECT_EQ(diameter.substr(0, 6), "83.820");
    EXPECT_EQ(wave.substr(0, 3), "0.2") << "the wave's amplitude is never converted";

    // Typed millimetres are stored as inches.
    double stored = 0;
    Run(16, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        Enter(driver, 1949, "50.8");
        stored = EffectOf<CQN_VeskFxTitleCrawl>(dialog).settings.height;
    });
    EXPECT_NEAR(stored, 2.0, 1e-9);

    // A typed radius shows again with its unit, and the rounded text it
    // shows does not replace the value typed.
    std::string typedRadius;
    double typedStored = 0, afterUpdate = 0;
    Run(14, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        Enter(driver, 2646, "12.7");
        typedRadius = driver.Text(2646).ToUtf8String();
        typedStored = EffectOf<CQN_VeskFxRoundCorners>(dialog).settings.radius;
        Enter(driver, 2646, "1.2345");
        driver.Click(kUpdatePreview);
        afterUpdate = EffectOf<CQN_VeskFxRoundCorners>(dialog).settings.radius;
    });
    EXPECT_EQ(typedRadius, "12.700 mm");
    EXPECT_NEAR(typedStored, 0.5, 1e-12);
    EXPECT_NEAR(afterUpdate, 1.2345 / 25.4, 1e-12);
}

// A spin step writes the value as the dialog shows it on opening: the
// perspective's rotations with three decimals, the other angles, the cycles
// and the amplitude with one, lengths with three and their unit.
TEST_F(EffectDialogsTest, SpinStepsKeepEachBoxsOwnFormat)
{
    struct Case
    {
        int kind, item, key;
        const char* shown;
    };
    // From the opening values: rotations 0, title crawl -45 and 3 in, can
    // wrap -10 and 1.1 x the 3 in wide selection, wave 0.1 and 0.2.
    for (const auto& [kind, item, key, shown] : std::initializer_list<Case>{{10, 1599, kKeyUp, "1.000"},
                                                                            {10, 1946, kKeyDown, "-1.000"},
                                                                            {16, 1599, kKeyUp, "-44.0"},
                                                                            {16, 1949, kKeyUp, "4.000 in"},
                                                                            {17, 1599, kKeyDown, "-11.0"},
                                                                            {17, 1950, kKeyUp, "4.300 in"},
                                                                            {18, 1599, kKeyUp, "0.2"},
                                                                            {18, 1951, kKeyDown, "0.1"}}) {
        std::string text;
        Run(kind, [&, item = item, key = key](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
            driver.PressKey(item, key);
            text = driver.Text(item).ToUtf8String();
        });
        EXPECT_EQ(text, shown) << kind << " " << item;
    }
}

// Offsets show one decimal: 0.46 in is shown as 0.5.
TEST_F(EffectDialogsTest, BulgeTogetherMirrorsTheTopOffsetAndLocksTheBottom)
{
    std::string bottom;
    bool enabled = true, enabledAgain = false;
    Run(5, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
        driver.Choose(1807, 1);
        Enter(driver, 1986, "0.46");
        bottom = driver.Text(1988).ToUtf8String();
        enabled = driver.IsEnabled(1988) || driver.IsEnabled(1989);
        driver.Choose(1807, 0);
        enabledAgain = driver.IsEnabled(1988) && driver.IsEnabled(1989);
        EXPECT_EQ(driver.Text(1988).ToUtf8String(), "-0.5 in") << "values stay";
    });
    EXPECT_EQ(bottom, "-0.5 in");
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(enabledAgain);
}

// Together mirrors the top offset exactly: 0.46 in on top gives -0.46 in
// below, not the -0.5 the locked bottom box shows with its one decimal,
// so the two sides of the bulge match.
TEST_F(EffectDialogsTest, BulgeTogetherAppliesTheExactMirroredOffset)
{
    double top = 0, bottom = 0;
    Run(5, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        driver.Choose(1807, 1);
        Enter(driver, 1986, "0.46");
        driver.Click(kUpdatePreview);
        top = EffectOf<CQN_VeskFxBulge>(dialog).settings.topOffset;
        bottom = EffectOf<CQN_VeskFxBulge>(dialog).settings.bottomOffset;
    });
    EXPECT_DOUBLE_EQ(top, 0.46);
    EXPECT_DOUBLE_EQ(bottom, -0.46);
}

// A selection 1.23456 in wide and 0.98765 in tall: the bridge warp's scale
// boxes show its size with two decimals, and a preview or OK without edits
// keeps the size exact, as the boxes were given it, not 1.23 by 0.99.
TEST_F(EffectDialogsTest, BridgeWarpWithoutEditsKeepsTheSelectionsExactSize)
{
    Page().GetSelection().Clear();
    auto rect = documentfixtures::MakeRect(1, 3, 1.23456, 0.98765);
    CQN_VeskObject* object = rect.get();
    ASSERT_TRUE(Page().AddObject(std::move(rect)));
    Page().GetSelection().Add(object);
    double width = 0, height = 0;
    Run(4, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        driver.Click(kUpdatePreview);
        width = dynamic_cast<CQN_VeskFxBridgeWarp&>(*dialog.GetEffect()).settings.scaleWidth;
        height = dynamic_cast<CQN_VeskFxBridgeWarp&>(*dialog.GetEffect()).settings.scaleHeight;
    });
    EXPECT_NEAR(width, 1.23456, 1e-9);
    EXPECT_NEAR(height, 0.98765, 1e-9);
}

TEST_F(EffectDialogsTest, RaysShowTheFieldsOfTheirFillType)
{
    Run(13, [](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
        EXPECT_FALSE(driver.IsShown(2313)) << "Apply individually stays hidden";
        driver.Choose(2515, 0); // Circle
        EXPECT_FALSE(driver.IsShown(1602));
        EXPECT_FALSE(driver.IsShown(2518));
        EXPECT_TRUE(driver.IsShown(1601));
        EXPECT_TRUE(driver.IsShown(2517));
        driver.Choose(2515, 2); // Radial
        EXPECT_TRUE(driver.IsShown(1602));
        EXPECT_TRUE(driver.IsShown(2518));
        EXPECT_FALSE(driver.IsShown(1601));
    });
}

TEST_F(EffectDialogsTest, SignedOffsetBoxesTakeNegativeValues)
{
    double bridge = 0, bulge = 0, raysX = 0;
    Run(4, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        Enter(driver, 2316, "-0.5");
        bridge = dynamic_cast<CQN_VeskFxBridgeWarp&>(*dialog.GetEffect()).settings.topOffset;
    });
    Run(5, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        Enter(driver, 1990, "-0.25");
        bulge = dynamic_cast<CQN_VeskFxBulge&>(*dialog.GetEffect()).settings.leftOffset;
    });
    Run(13, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        Enter(driver, 2517, "-1.5");
        raysX = EffectOf<CQN_VeskFxRays>(dialog).settings.originOffsetX;
    });
    EXPECT_DOUBLE_EQ(bridge, -0.5);
    EXPECT_DOUBLE_EQ(bulge, -0.25);
    EXPECT_DOUBLE_EQ(raysX, -1.5);
}

TEST_F(EffectDialogsTest, TemplatesLayOutCleanly)
{
    for (int kind : kKinds) {
        Run(kind, [kind](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
            EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{}) << kind;
        });
    }
    for (int number : {CQN_VeskKnockoutDialog::kTemplate, 497}) {
        CQN_Dialog plain;
        PostToInterfaceThread([&plain, number] {
            CQN_DialogDriver driver(plain);
            EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{}) << number;
            driver.Click(kCancel);
        });
        EXPECT_EQ(plain.DoModal(number, nullptr, 0), kCancel) << number;
    }
}

} // namespace

namespace {

/// The leaves of the page in drawing order with their names.
std::vector<CQN_VeskObject*> Leaves(CQN_VeskObject& root)
{
    std::vector<CQN_VeskObject*> out;
    std::function<void(CQN_VeskObject&)> walk = [&](CQN_VeskObject& object) {
        if (!object.HasChildren() && &object != &root)
            out.push_back(&object);
        for (const auto& child : object.Children())
            walk(*child);
    };
    walk(root);
    return out;
}

TEST_F(EffectDialogsTest, ShadowsAddOneObjectBelowTheSelectionAsOneStep)
{
    // Unselected shapes above and below the selection: the shadow goes
    // between the lowest selected one and the shape under it.
    ASSERT_TRUE(Page().AddObject(documentfixtures::MakeRect(8, 8, 1, 1)));
    CQN_VeskObject* lowest = Page().GetSelection().GetBottomObject();
    ASSERT_NE(lowest, nullptr);
    ASSERT_TRUE(Page().InsertBeforeObject(documentfixtures::MakeRect(8, 0, 1, 1), lowest));
    CQN_VeskObject* parent = lowest->GetParent();
    for (int kind : {6, 7}) {
        const std::string before = Describe();
        const std::size_t children = parent->GetChildCount();
        std::vector<CQN_VeskObject*> sources = Leaves(*Page().root);
        ASSERT_EQ(Run(kind, [](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { driver.Click(kOk); }), kOk) << kind;
        ASSERT_EQ(parent->GetChildCount(), children + 1) << kind;
        // Directly below the lowest selected object, in its parent.
        std::size_t at = 0;
        while (at < parent->GetChildCount() && parent->Children()[at].get() != lowest)
            ++at;
        ASSERT_GT(at, 0u) << kind;
        EXPECT_EQ(parent->Children()[at - 1]->name.ToUtf8String(), "Shadow") << kind;
        for (CQN_VeskObject* source : sources)
            EXPECT_EQ(source->GetParent(), parent) << "the sources stay as they are";
        EXPECT_EQ(Page().GetSelection().Count(), 0u);
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"}) << kind;
        const std::string after = Describe();
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Describe(), before) << kind;
        ASSERT_TRUE(Undo().Redo()) << kind;
        EXPECT_EQ(Describe(), after) << "kind " << kind << ": redo inserts the shadow again";
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Describe(), before) << kind;
        Undo().Clear();
        for (CQN_VeskObject* source : Leaves(*Page().root))
            if (source->GetBounds().x0 < 8 * UnitsPerInch)
                Page().GetSelection().Add(source);
        lowest = Page().GetSelection().GetBottomObject();
        parent = lowest->GetParent();
    }
}

TEST_F(EffectDialogsTest, ShadowPreviewsShowHalfOpacityAndKeepTheForeground)
{
    double opacity = 0;
    Run(6, [&](CQN_DialogDriver&, CQN_VeskFxDialog&) {
        ASSERT_EQ(Page().pending[0].size(), 1u);
        (void)Page().pending[0][0]->GetFillOpacity(opacity);
    });
    EXPECT_DOUBLE_EQ(opacity, 0.5);

    bool removeAtOk = false;
    Run(7, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        auto& fx = EffectOf<CQN_VeskFxDropShadow>(dialog);
        driver.Click(2305);
        driver.Click(kUpdatePreview);
        driver.Click(kOk);
        removeAtOk = fx.settings.removeForeground;
    });
    EXPECT_TRUE(removeAtOk) << "the applied shadow honours the box";
}

// With no outline to drop a shadow from, OK adds no object but still records
// its step.
TEST_F(EffectDialogsTest, AnOkThatAddsNoShadowStillRecordsItsStep)
{
    const std::string before = Describe();
    Page().GetSelection().Clear();
    EXPECT_EQ(Run(7, [](CQN_DialogDriver& driver, CQN_VeskFxDialog&) { driver.Click(kOk); }), kOk);
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
}

TEST_F(EffectDialogsTest, WrapperTakesSizesInEveryMeasureAndRemembersThem)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    const CQN_VeskAppOptions saved = o;
    o.fx_wrapper_td = 2.25;
    o.fx_wrapper_bd = 1.5;
    o.fx_wrapper_kp = true;
    std::string radius, circumference, yScale;
    double fromCircumference = 0, slant = 0, scaleY = 0;
    Run(20, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
        auto& s = EffectOf<CQN_VeskFxWrapper>(dialog).settings;
        driver.Choose(1807, 1);
        radius = driver.Text(1599).ToUtf8String();
        driver.Choose(1807, 2);
        circumference = driver.Text(1599).ToUtf8String();
        Enter(driver, 1599, "10");
        fromCircumference = s.topDiameter;
        driver.Choose(1807, 0);
        Enter(driver, 1599, "3");
        Enter(driver, 1952, "2");
        driver.Choose(1979, 1);
        Enter(driver, 1946, "4");
        slant = s.slantHeight;
        Enter(driver, 1980, "150");
        yScale = driver.Text(1981).ToUtf8String();
        scaleY = s.scaleY;
        driver.Click(kUpdatePreview);
    });
    EXPECT_EQ(radius.substr(0, 5), "1.125");
    EXPECT_EQ(circumference.substr(0, 5), "7.069");
    EXPECT_NEAR(fromCircumference, 3.183, 5e-4);
    EXPECT_NEAR(slant, 4.031, 5e-4);
    EXPECT_EQ(yScale, "150 %") << "a scale shows as a whole percentage";
    EXPECT_DOUBLE_EQ(scaleY, 1.5);
    // Update Preview read the values: the next run opens with them, in diameters.
    EXPECT_DOUBLE_EQ(o.fx_wrapper_td, 3);
    std::string top, xScale;
    Run(20, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
        top = driver.Text(1599).ToUtf8String();
        xScale = driver.Text(1980).ToUtf8String();
    });
    EXPECT_EQ(top.substr(0, 5), "3.000");
    EXPECT_EQ(xScale, "150 %");

    // A side shorter than the radii's difference shows a vertical height of 0.
    o.fx_wrapper_td = 4;
    o.fx_wrapper_bd = 1;
    o.fx_wrapper_sh = 1;
    std::string vertical;
    Run(20, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
        driver.Choose(1979, 1);
        vertical = driver.Text(1946).ToUtf8String();
    });
    EXPECT_EQ(vertical.substr(0, 5), "0.000");
    o = saved;
}

TEST_F(EffectDialogsTest, WrapperRefusesASideShorterThanTheRadiiDifferenceAndStaysOpen)
{
    // Radii 2 and 0.5 inch differ by 1.5 inch: a slant of 1 inch has no cone.
    CQN_VeskAppOptions& o = GetAppOptions();
    const CQN_VeskAppOptions saved = o;
    o.fx_wrapper_td = 4;
    o.fx_wrapper_bd = 1;
    o.fx_wrapper_sh = 1;
    const std::string before = Describe();
    bool endedOnOk = true;
    std::size_t selectedAfterOk = 0;
    EXPECT_EQ(Run(20,
                  [&](CQN_DialogDriver& driver, CQN_VeskFxDialog& dialog) {
                      driver.Click(kOk);
                      endedOnOk = dialog.HasEnded();
                      selectedAfterOk = Page().GetSelection().Count();
                  }),
              kCancel);
    EXPECT_FALSE(endedOnOk) << "OK keeps the dialog open";
    ASSERT_EQ(boxes.size(), 1u) << "and says why";
    EXPECT_EQ(boxes[0].caption.ToUtf8String(), "Invalid Input");
    EXPECT_NE(boxes[0].text.ToUtf8String().find("slant height"), std::string::npos);
    EXPECT_EQ(selectedAfterOk, 2u);
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(Undo().Count(), 0u);
    EXPECT_TRUE(host.UndoNames().empty());
    o = saved;
}

} // namespace

namespace {

TEST_F(EffectDialogsTest, KnockoutReplacesBothShapesByOneResultThatUndoes)
{
    Page().NumberObjects();
    const std::string before = Describe();
    for (bool previewFirst : {false, true}) {
        std::string gapShown;
        CQN_VeskKnockoutDialog dialog(host, &Page().GetSelection());
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            gapShown = driver.Text(CQN_VeskKnockoutDialog::Gap).ToUtf8String();
            Enter(driver, CQN_VeskKnockoutDialog::Gap, "0.1");
            if (previewFirst) {
                driver.Click(CQN_VeskKnockoutDialog::Preview);
                EXPECT_EQ(Previews(), 1u);
            }
            driver.Click(kOk);
        });
        EXPECT_EQ(dialog.DoModal(CQN_VeskKnockoutDialog::kTemplate, nullptr, 2996), kOk);
        EXPECT_EQ(gapShown.substr(0, 4), "0.00");
        EXPECT_EQ(Previews(), 0u);
        ASSERT_EQ(Page().root->GetChildCount(), 1u) << previewFirst;
        EXPECT_EQ(Page().root->Children()[0]->name.ToUtf8String(), "<Knockout>");
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
        const std::string after = Describe();
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Describe(), before);
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Describe(), after);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Describe(), before);
        Undo().Clear();
        for (const auto& child : Page().root->Children())
            Page().GetSelection().Add(child.get());
        Page().NumberObjects();
    }

    // Cancel after a preview: the page as it was, no step, no preview.
    CQN_VeskKnockoutDialog dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        driver.Click(CQN_VeskKnockoutDialog::Preview);
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskKnockoutDialog::kTemplate, nullptr, 2996), kCancel);
    EXPECT_EQ(Previews(), 0u);
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(Undo().Count(), 0u);
}

// An imported design arrives as one selected layer: its two shapes are
// knocked out as if they were selected on their own. The upper one, 2 x 1 in
// at (2, 1.5), keeps its part over the lower one, 2 x 1 in at (1, 1).
TEST_F(EffectDialogsTest, KnockoutTakesTheMembersOfASelectedLayer)
{
    Page().GetSelection().Clear();
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    while (Page().root->GetChildCount() > 0)
        ASSERT_TRUE(layer->AddChild(Page().root->Children()[0]->RemoveFromParent()));
    CQN_VeskObject* folder = layer.get();
    ASSERT_TRUE(Page().AddObject(std::move(layer)));
    Page().GetSelection().Add(folder);
    Page().NumberObjects();

    CQN_VeskKnockoutDialog dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskKnockoutDialog::Gap, "0");
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskKnockoutDialog::kTemplate, nullptr, 2996), kOk);
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    CQN_VeskObject& result = *Page().root->Children()[0];
    EXPECT_EQ(result.name.ToUtf8String(), "<Knockout>");
    ASSERT_EQ(result.GetChildCount(), 2u);
    EXPECT_EQ(result.GetChild(0)->name.ToUtf8String(), "Back");
    EXPECT_EQ(result.GetChild(1)->name.ToUtf8String(), "Front");
    // Back is the lower shape less the overlap, Front the overlap.
    EXPECT_EQ(Describe(), "((([1000 1000 3000 2000])([2000 1500 3000 2000])))");
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
}

// A typed gap shows three decimals, and a spin step of 0.05 in keeps them:
// 0.125 in goes up to 0.175 in.
TEST_F(EffectDialogsTest, AKnockoutSpinStepKeepsTheShownDecimals)
{
    std::string shown;
    CQN_VeskKnockoutDialog dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskKnockoutDialog::Gap, "0.125");
        driver.PressKey(CQN_VeskKnockoutDialog::Gap, kKeyUp);
        shown = driver.Text(CQN_VeskKnockoutDialog::Gap).ToUtf8String();
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskKnockoutDialog::kTemplate, nullptr, 2996), kCancel);
    EXPECT_EQ(shown, "0.175 in");
}

} // namespace

namespace {

TEST(LatticeAngles, FoldIntoOneTurn)
{
    for (auto [typed, kept] : std::initializer_list<std::pair<long long, int>>{
             {-1, 359}, {725, 5}, {360, 0}, {-360, 0}, {-361, 359}, {359, 359}, {0, 0}})
        EXPECT_EQ(CQN_VeskLatticeDialog::KeepAngle(typed), kept) << typed;
}

// The lattice's lengths show three decimals, and a spin step keeps them:
// 0.254 in and one step of 0.2 in are 0.454 in, for the box and the bars.
TEST_F(EffectDialogsTest, ALatticeSpinStepKeepsTheShownDecimals)
{
    std::string shown;
    CQN_VeskLatticeDialog dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskLatticeDialog::Width, "0.254");
        driver.PressKey(CQN_VeskLatticeDialog::Width, kKeyUp);
        shown = driver.Text(CQN_VeskLatticeDialog::Width).ToUtf8String();
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskLatticeDialog::kTemplate, nullptr, 2139), kOk);
    EXPECT_EQ(shown, "0.454 in");
    const CQN_VeskLatticeSettings* settings = Page().GetSelection().GetObject(0)->GetLatticeSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_NEAR(settings->width, 0.454, 1e-9);
}

TEST_F(EffectDialogsTest, LatticePreviewThenCancelRestoresEveryFormerLattice)
{
    // The project files' page writer keeps the lattice in the page's checkpoint.
    RegisterProjectPageCodec();
    // The first shape has a lattice of its own, the second none.
    CQN_VeskObject* first = Page().GetSelection().GetObject(0);
    CQN_VeskObject* second = Page().GetSelection().GetObject(1);
    CQN_VeskLatticeSettings own;
    own.width = 0.25;
    own.angle = 45;
    own.direction = 2;
    ASSERT_TRUE(first->SetLatticeSettings(&own, false));

    std::string widthShown, angleShown;
    std::size_t horizontalOnly = 0, normal = 0;
    CQN_VeskLatticeDialog dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        widthShown = driver.Text(CQN_VeskLatticeDialog::Width).ToUtf8String();
        Enter(driver, CQN_VeskLatticeDialog::Angle, "-1");
        angleShown = driver.Text(CQN_VeskLatticeDialog::Angle).ToUtf8String();
        driver.Choose(CQN_VeskLatticeDialog::Lines, 1);
        horizontalOnly = dialog.PreviewBars().size();
        driver.Choose(CQN_VeskLatticeDialog::Lines, 0);
        normal = dialog.PreviewBars().size();
        driver.Click(CQN_VeskLatticeDialog::Preview);
        EXPECT_NE(second->GetLatticeSettings(), nullptr) << "Preview gives the objects the lattice";
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskLatticeDialog::kTemplate, nullptr, 2139), kCancel);
    EXPECT_EQ(widthShown.substr(0, 5), "0.250") << "opens with the object's settings";
    EXPECT_EQ(angleShown, "359");
    EXPECT_EQ(horizontalOnly, 1u);
    EXPECT_EQ(normal, 2u);
    // The page comes back from its checkpoint: its objects are read anew.
    const std::vector<CQN_VeskObject*> after = Leaves(*Page().root);
    ASSERT_EQ(after.size(), 2u);
    ASSERT_NE(after[0]->GetLatticeSettings(), nullptr);
    EXPECT_EQ(*after[0]->GetLatticeSettings(), own);
    EXPECT_EQ(after[1]->GetLatticeSettings(), nullptr);
    EXPECT_EQ(Undo().Count(), 0u);
}

// OK without Preview gives every selected object the lattice as the step
// "Lattice"; over an empty selection the step is added all the same and
// changes nothing.
TEST_F(EffectDialogsTest, LatticeOkIsOneStepAlsoOverAnEmptySelection)
{
    RegisterProjectPageCodec();
    const std::vector<CQN_VeskObject*> shapes = Leaves(*Page().root);
    for (const bool empty : {true, false}) {
        Page().GetSelection().Clear();
        if (!empty)
            for (CQN_VeskObject* shape : shapes)
                Page().GetSelection().Add(shape);
        const std::size_t steps = Undo().Count();
        CQN_VeskLatticeDialog dialog(host, &Page().GetSelection());
        PostToInterfaceThread([&] { CQN_DialogDriver(dialog).Click(kOk); });
        EXPECT_EQ(dialog.DoModal(CQN_VeskLatticeDialog::kTemplate, nullptr, 2139), kOk) << empty;
        ASSERT_EQ(Undo().Count(), steps + 1) << empty;
        EXPECT_EQ(host.UndoNames().back(), "Lattice") << empty;
        for (CQN_VeskObject* leaf : Leaves(*Page().root))
            EXPECT_EQ(leaf->GetLatticeSettings() != nullptr, !empty) << empty;
    }
}

} // namespace

namespace {

/// From the nest's worker: presses Cancel in the "Please Wait..." window
/// once the interface thread shows it, and returns when it has been pressed.
void PressCancelInTheWaitWindow(CQN_VeskFxDialog_Nest& dialog)
{
    std::promise<void> pressed;
    std::function<void()> press = [&] {
        CQN_ProgressHUD* progress = dialog.RunProgress();
        CQN_PleaseWaitDialog* window = progress != nullptr ? progress->GetDialog() : nullptr;
        if (window == nullptr) {
            PostToInterfaceThread(press);
            return;
        }
        CQN_DialogDriver(*window).Click(CQN_PleaseWaitDialog::Cancel);
        pressed.set_value();
    };
    PostToInterfaceThread(press);
    pressed.get_future().wait();
}

// The corners of a latticed shape are rounded on its outline, and the lattice
// is built again inside the new outline.
TEST_F(EffectDialogsTest, RoundCornersRoundTheOutlineOfALatticedShape)
{
    RegisterLatticeBuilder();
    Page().GetSelection().Clear();
    auto square = documentfixtures::MakeRect(0, 0, 2, 2);
    CQN_VeskObject* source = square.get();
    ASSERT_TRUE(Page().AddObject(std::move(square)));
    const CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(source->SetLatticeSettings(&lattice, true));
    ASSERT_NE(source->GetEffectivePathList(EffectivePaths::All), &source->GetPathList());
    Page().GetSelection().Add(source);

    EXPECT_EQ(Run(14,
                  [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
                      Enter(driver, 2646, "0.5");
                      driver.Click(kOk);
                  }),
              kOk);
    CQN_VeskObject* rounded = nullptr;
    for (CQN_VeskObject* leaf : Leaves(*Page().root))
        if (leaf->GetPathList().GetCount() != 0 && leaf->GetPathList().GetBounds().x1 < 200)
            rounded = leaf;
    ASSERT_NE(rounded, nullptr);
    // By hand: move to (48, 0), then for each side a line and a corner cubic.
    const CQN_VeskPathList& own = rounded->GetPathList();
    ASSERT_EQ(own.GetCount(), 1u);
    const CQN_VeskPath& outline = *own.GetPath(0);
    EXPECT_TRUE(outline.closed);
    ASSERT_EQ(outline.Nodes().size(), 17u);
    EXPECT_NEAR(outline.Nodes()[0].x, 48, 1e-9);
    EXPECT_NEAR(outline.Nodes()[0].y, 0, 1e-9);

    const CQN_VeskPathList* built = rounded->GetEffectivePathList(EffectivePaths::Lattice);
    ASSERT_NE(built, &own) << "the rounded shape keeps its lattice";
    ASSERT_NE(built->GetCount(), 0u);
    // The arcs pass 48 (sqrt 2 - 1) = 19.9 units inside each old corner.
    for (std::size_t i = 0; i < built->GetCount(); ++i)
        for (const CQN_VeskPathNode& n : built->GetPath(i)->Nodes())
            for (auto [cx, cy] : {std::pair{0.0, 0.0}, std::pair{192.0, 0.0}, std::pair{0.0, 192.0},
                                  std::pair{192.0, 192.0}})
                EXPECT_GT(std::hypot(n.x - cx, n.y - cy), 19) << n.x << "," << n.y;
}

// Return in a box of the dialogs that lay out their own boxes takes the
// typed value and presses OK, as in the dialogs on the shared frame; a box
// that holds no number keeps the 3D extrude dialog open.
TEST_F(EffectDialogsTest, ReturnInTheBoxesOfTheOtherEffectDialogsPressesOk)
{
    struct Case
    {
        const char* name;
        int item;
        const char* typed;
        bool accepted;
        double stored; // inches
        const char* step;
    };
    const Case cases[] = {
        {"knockout", CQN_VeskKnockoutDialog::Gap, "0.05", true, 0.05, "FX"},
        {"lattice", CQN_VeskLatticeDialog::Width, "0.25", true, 0.25, "Lattice"},
        {"nest", CQN_VeskFxDialog_Nest::Spacing, "0.2", true, 0.2, "Nest"},
        {"extrude", CQN_VeskFxExtrudeDialog::OffsetX, "0.5", true, 0.5, "3D Extrude"},
        {"extrude", CQN_VeskFxExtrudeDialog::OffsetX, "", false, 0, ""},
    };
    const std::string before = Describe();
    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + " '" + c.typed + "'";
        bool endedByReturn = false;
        const auto script = [&](CQN_Dialog& dialog) {
            PostToInterfaceThread([&c, &endedByReturn, running = &dialog] {
                CQN_DialogDriver driver(*running);
                driver.ClearText(c.item);
                driver.Type(c.item, c.typed);
                driver.PressKey(c.item, kKeyReturn);
                endedByReturn = running->HasEnded();
                if (!running->HasEnded())
                    driver.Click(kCancel);
            });
        };
        int result = -1;
        double stored = -1;
        const std::string kind = c.name;
        if (kind == "knockout") {
            CQN_VeskKnockoutDialog dialog(host, &Page().GetSelection());
            script(dialog);
            result = dialog.DoModal(CQN_VeskKnockoutDialog::kTemplate, nullptr, 2996);
            stored = dialog.GetGap();
        } else if (kind == "lattice") {
            CQN_VeskLatticeDialog dialog(host, &Page().GetSelection());
            script(dialog);
            result = dialog.DoModal(CQN_VeskLatticeDialog::kTemplate, nullptr, 2139);
            stored = dialog.GetSettings().width;
        } else if (kind == "nest") {
            CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
            script(dialog);
            result = dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230);
            stored = dialog.GetParams().spacing;
        } else {
            CQN_VeskFxExtrudeDialog dialog(host, Page());
            script(dialog);
            result = dialog.DoModal(CQN_VeskFxExtrudeDialog::kTemplate, nullptr, 2920);
            stored = dialog.GetSettings().offsetX;
        }
        EXPECT_EQ(endedByReturn, c.accepted) << name;
        EXPECT_EQ(result, c.accepted ? kOk : kCancel) << name;
        if (c.accepted) {
            EXPECT_NEAR(stored, c.stored, 1e-9) << name;
            EXPECT_EQ(host.UndoNames(), std::vector<std::string>{c.step}) << name;
        } else {
            EXPECT_TRUE(host.UndoNames().empty()) << name;
        }
        if (Undo().Count() != 0) {
            ASSERT_TRUE(Undo().Undo());
        }
        Undo().Clear();
        EXPECT_EQ(Describe(), before) << name;
        SelectLeaves();
    }
}

TEST_F(EffectDialogsTest, NestShowsTheMatAndCorrectsValuesAsTyped)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    std::string width, threshold, rotations, area;
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        width = driver.Text(CQN_VeskFxDialog_Nest::AreaWidth).ToUtf8String();
        EXPECT_FALSE(driver.IsShown(kAutoPreview));
        EXPECT_EQ(Previews(), 0u) << "no preview on opening";
        Enter(driver, CQN_VeskFxDialog_Nest::FitThreshold, "150");
        threshold = driver.Text(CQN_VeskFxDialog_Nest::FitThreshold).ToUtf8String();
        Enter(driver, CQN_VeskFxDialog_Nest::MaxRotations, "-3");
        rotations = driver.Text(CQN_VeskFxDialog_Nest::MaxRotations).ToUtf8String();
        Enter(driver, CQN_VeskFxDialog_Nest::AreaHeight, "0");
        area = driver.Text(CQN_VeskFxDialog_Nest::AreaHeight).ToUtf8String();
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kCancel);
    EXPECT_EQ(width.substr(0, 7), "304.800");
    EXPECT_EQ(threshold, "100");
    EXPECT_EQ(dialog.GetParams().hullDetail, 100);
    EXPECT_EQ(dialog.GetParams().populationSize, 100);
    EXPECT_EQ(rotations, "0");
    EXPECT_EQ(area.substr(0, 5), "0.100");
    EXPECT_TRUE(GetAppOptions().fx_auto_update) << "the shared flag stays as it was";
    EXPECT_EQ(Undo().Count(), 0u);
}

// A length typed without its unit is taken in the document's unit and shown
// with it once the box is left.
TEST_F(EffectDialogsTest, NestShowsATypedLengthWithItsUnitWhenTheBoxIsLeft)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    struct Case
    {
        int box;
        const char* typed;
        const char* shown;
    };
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        for (const Case& c : {Case{CQN_VeskFxDialog_Nest::AreaWidth, "6", "6.000 mm"},
                              Case{CQN_VeskFxDialog_Nest::AreaHeight, "25.4", "25.400 mm"},
                              Case{CQN_VeskFxDialog_Nest::Spacing, "0.1 in", "2.540 mm"}}) {
            driver.Retype(c.box, c.typed);
            driver.LeaveItem(c.box);
            EXPECT_EQ(driver.Text(c.box).ToUtf8String(), c.shown) << c.typed;
        }
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kCancel);
    EXPECT_NEAR(dialog.GetParams().binWidth, 6 / 25.4, 1e-9);
    EXPECT_NEAR(dialog.GetParams().binHeight, 1.0, 1e-9);
    EXPECT_NEAR(dialog.GetParams().spacing, 0.1, 1e-9);
}

// The preview opens with the document's own mat fitted, turned or not, and
// its view scrolls by arrow clicks and the wheel once zoomed in.
TEST_F(EffectDialogsTest, NestOpensWithTheDocumentsMatFittedAndScrolls)
{
    CQN_VeskDocument& document = *host.GetCurrentDocument();
    struct Case
    {
        std::int32_t first, second;
        MatOrientation orientation;
        int across, down; // the mat as shown, inches
    };
    const auto check = [](CQN_DialogDriver& driver, CQN_VeskFxDialog_Nest& dialog, const Case& c) {
        CQN_VeskControlFxNestPreview& preview = dialog.Preview();
        int w = 0, h = 0;
        ASSERT_TRUE(preview.GetSize(w, h));
        // The mat and 20-pixel margins with 10 pixels to spare, less 0.02.
        const double fit = std::min((h - 30.0) / (96 * c.down), (w - 30.0) / (96 * c.across)) - 0.02;
        EXPECT_NEAR(preview.GetZoom(), fit, 1e-9) << "in " << w << " x " << h;
        EXPECT_EQ(preview.GetMatWidth(), c.across);
        // The bars span only what the fitted content (the mat, the inch
        // before it and both margins) has beyond the view.
        CQN_ControlScrollView* view = preview.GetHost();
        ASSERT_NE(view, nullptr);
        const int across = static_cast<int>(96 * c.across * fit + 40 + 96 * fit);
        const int down = static_cast<int>(96 * c.down * fit + 40 + 96 * fit);
        EXPECT_EQ(view->HorizontalBar()->GetRangeMax(), std::max(0, across - w));
        EXPECT_EQ(view->VerticalBar()->GetRangeMax(), std::max(0, down - h));

        for (int i = 0; i < 5; ++i)
            driver.Click(CQN_VeskFxDialog_Nest::ZoomInButton);
        int x = -1, y = -1, x0 = 0, y0 = 0;
        view->GetScrollPosition(x0, y0);
        view->VerticalBar()->OnScroll(ScrollCode::LineDown);
        view->GetScrollPosition(x, y);
        EXPECT_EQ(y - y0, 20) << "one arrow click";
        EXPECT_TRUE(preview.OnWheelAt(-120, 0, 10, 10));
        view->GetScrollPosition(x, y);
        EXPECT_EQ(y - y0, 80) << "one notch: three arrow clicks";
        EXPECT_EQ(x, x0);
    };
    for (const Case& c : {Case{24000, 12000, MatOrientation::Horizontal, 24, 12},
                          Case{24000, 12000, MatOrientation::Vertical, 12, 24},
                          Case{12000, 24000, MatOrientation::Horizontal, 12, 24}}) {
        SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.down));
        document.mat_wu = c.first;
        document.mat_hu = c.second;
        document.orientation = c.orientation;
        CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            check(driver, dialog, c);
            driver.Click(kCancel);
        });
        EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kCancel);
    }
}

TEST_F(EffectDialogsTest, NestCommitsThePreviewedPlacementAsOneStep)
{
    // An area that holds one of the two 2 x 1 in shapes.
    const std::string before = Describe();
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    std::size_t shownAfterPreview = 0;
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskFxDialog_Nest::AreaWidth, "2.5");
        Enter(driver, CQN_VeskFxDialog_Nest::AreaHeight, "1.5");
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        shownAfterPreview = dialog.GetEngine().PreviewObjects().size();
        EXPECT_EQ(Describe(), before) << "a preview leaves the page as it is";
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kOk);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text.ToUtf8String(), "Unable to fit all shapes within the boundaries");
    EXPECT_GE(shownAfterPreview, 1u);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Nest"});
    EXPECT_NE(Describe(), before);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Describe(), before);
}

TEST_F(EffectDialogsTest, NestRunsAtMostTwentyPassesAndNoneAfterFiveSeconds)
{
    struct Case
    {
        int secondsPerPass, passes;
    };
    for (const Case& c : {Case{0, 20}, Case{2, 3}}) {
        CQN_ManualClock clock;
        CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
        dialog.clock = &clock;
        dialog.afterPass = [&] { clock.Advance(std::chrono::seconds(c.secondsPerPass)); };
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            Enter(driver, CQN_VeskFxDialog_Nest::AreaWidth, "2.5");
            Enter(driver, CQN_VeskFxDialog_Nest::AreaHeight, "1.5");
            driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
            driver.Click(kCancel);
        });
        EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kCancel);
        EXPECT_EQ(dialog.PassesOfLastRun(), c.passes) << c.secondsPerPass;
    }
    EXPECT_EQ(Undo().Count(), 0u) << "Cancel leaves no step";
}

TEST_F(EffectDialogsTest, NestProgressCancelStopsTheEngineAtOnce)
{
    // During the first pass the user cancels the progress window: the
    // engine's stop flag is set before the pass returns, and no pass follows.
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    bool stoppedAtCancel = false, first = true;
    dialog.afterPass = [&] {
        if (!first)
            return;
        first = false;
        PressCancelInTheWaitWindow(dialog);
        stoppedAtCancel = dialog.GetEngine().IsStopped();
    };
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskFxDialog_Nest::AreaWidth, "2.5");
        Enter(driver, CQN_VeskFxDialog_Nest::AreaHeight, "1.5");
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kCancel);
    EXPECT_TRUE(stoppedAtCancel);
    EXPECT_EQ(dialog.PassesOfLastRun(), 1);
    EXPECT_EQ(Undo().Count(), 0u);
}

TEST_F(EffectDialogsTest, NestWithoutPreviewNestsTheSelectionOnlyAndEndsOnce)
{
    // A third shape, not selected, must stay where it is with Selection Only.
    auto other = documentfixtures::MakeRect(8, 8, 1, 1);
    CQN_VeskObject* unselected = other.get();
    ASSERT_TRUE(Page().AddObject(std::move(other)));
    const CQN_VeskBounds kept = unselected->GetBounds();
    int closed = 0;
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        driver.Click(CQN_VeskFxDialog_Nest::SelectionOnly);
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230,
                             [&closed](CQN_Dialog*) { ++closed; }),
              kOk);
    EXPECT_EQ(closed, 1) << "ended once";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Nest"}) << "the selected shapes moved";
    bool found = false;
    for (CQN_VeskObject* leaf : Leaves(*Page().root)) {
        const CQN_VeskBounds b = leaf->GetBounds();
        if (std::abs(b.x0 - kept.x0) < 1e-6 && std::abs(b.y0 - kept.y0) < 1e-6)
            found = true;
    }
    EXPECT_TRUE(found) << "the unselected shape stays";
}

// A latticed shape that the nest places elsewhere takes its lattice along:
// the lattice is drawn and stored where the shape now stands.
TEST_F(EffectDialogsTest, NestCarriesTheLatticeOfAPlacedShapeAlong)
{
    RegisterLatticeBuilder();
    Page().GetSelection().Clear();
    auto rect = documentfixtures::MakeRect(6, 6, 2, 1);
    CQN_VeskObject* bar = rect.get();
    ASSERT_TRUE(Page().AddObject(std::move(rect)));
    const CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(bar->SetLatticeSettings(&lattice, true));
    ASSERT_NE(bar->side.Get().lattice_shape, nullptr);
    Page().GetSelection().Add(bar);
    const CQN_VeskBounds before = bar->GetBounds();

    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        driver.Click(CQN_VeskFxDialog_Nest::SelectionOnly);
        Enter(driver, CQN_VeskFxDialog_Nest::AreaWidth, "12");
        Enter(driver, CQN_VeskFxDialog_Nest::AreaHeight, "12");
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kOk);
    const CQN_VeskBounds placed = bar->GetBounds();
    ASSERT_GT(std::abs(placed.x0 - before.x0) + std::abs(placed.y0 - before.y0), UnitsPerInch)
        << "the nest places the bar away from (6, 6)";
    ASSERT_NE(bar->side.Get().lattice_shape, nullptr);
    // The bars stop a little short of the shape's edges.
    const CQN_VeskBounds b = bar->side.Get().lattice_shape->GetBounds();
    EXPECT_NEAR(b.x0 / UnitsPerInch, placed.x0 / UnitsPerInch, 0.2);
    EXPECT_NEAR(b.y0 / UnitsPerInch, placed.y0 / UnitsPerInch, 0.2);
    EXPECT_NEAR(b.x1 / UnitsPerInch, placed.x1 / UnitsPerInch, 0.2);
    EXPECT_NEAR(b.y1 / UnitsPerInch, placed.y1 / UnitsPerInch, 0.2);
}

/// An L of arms 120 by 32 units with its corner at (x, y), in internal
/// units, closed by the path's flag alone as some drawings store it.
std::unique_ptr<CQN_VeskObjectShape> NestL(double x, double y)
{
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(x, y);
    for (auto [dx, dy] : {std::pair{120.0, 0.0}, {120.0, 32.0}, {32.0, 32.0}, {32.0, 120.0}, {0.0, 120.0}})
        path->LineTo(x + dx, y + dy);
    path->closed = true;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->GetPathList().AddPath(std::move(path));
    shape->UpdateVisualBounds();
    return shape;
}

/// The largest area, in square units, that two of the objects share, by Clipper.
double LargestOverlap(const std::vector<CQN_VeskObject*>& objects)
{
    constexpr double kScale = 100;
    std::vector<ClipperLib::Paths> shapes;
    for (CQN_VeskObject* object : objects) {
        auto copy = object->ConvertToShapeCopy(0, EffectivePaths::All);
        copy->ApplyIdentity(0);
        ClipperLib::Paths& paths = shapes.emplace_back();
        const CQN_VeskPathList& list = copy->GetPathList();
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            std::vector<CQN_Point> points;
            list.GetPath(i)->SamplePoints(points, 0.5, kScale);
            ClipperLib::Path& path = paths.emplace_back();
            for (const CQN_Point& p : points)
                path.emplace_back(ClipperLib::cInt(std::lround(p.x)), ClipperLib::cInt(std::lround(p.y)));
        }
    }
    double largest = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(shapes[i], ClipperLib::ptSubject, true);
            clipper.AddPaths(shapes[j], ClipperLib::ptClip, true);
            ClipperLib::Paths common;
            clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero,
                            ClipperLib::pftNonZero);
            double area = 0;
            for (const ClipperLib::Path& piece : common)
                area += std::abs(ClipperLib::Area(piece)) / (kScale * kScale);
            largest = std::max(largest, area);
        }
    return largest;
}

/// Selects only the objects given, so that Selection Only leaves the
/// fixture's rectangles out of the nest.
void SelectOnly(CQN_VeskSelection& selection, const std::vector<CQN_VeskObject*>& objects)
{
    selection.Clear();
    for (CQN_VeskObject* object : objects)
        selection.Add(object);
}

// A group of eight L's nested as imported drawings are, each member on its
// own, at Fit Threshold 90: the L's may interlock but never overlap.
TEST_F(EffectDialogsTest, NestAtAHighFitThresholdNeverOverlapsTheMembersOfAGroup)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    std::vector<CQN_VeskObject*> ls;
    for (int i = 0; i < 8; ++i) {
        auto l = NestL(100 + 250 * (i % 4), 100 + 300 * (i / 4));
        ls.push_back(l.get());
        group->AddChild(std::move(l));
    }
    Page().GetSelection().Clear();
    for (CQN_VeskObject* rect : Leaves(*Page().root))
        ASSERT_TRUE(Page().DeleteObject(rect));
    ASSERT_TRUE(Page().AddObject(std::move(group)));
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskFxDialog_Nest::Spacing, "0.02");
        Enter(driver, CQN_VeskFxDialog_Nest::FitThreshold, "90");
        driver.Click(CQN_VeskFxDialog_Nest::Ungroup);
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kOk);
    EXPECT_TRUE(boxes.empty()) << "eight L's fit a 12 in mat";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Nest"});
    EXPECT_LT(LargestOverlap(ls), 0.5);
}

// Two L's fit a 160-unit square only when one sits in the other's corner,
// which the convex outline of Fit Threshold 10 does not allow and the
// concave one of 90 does. A new threshold after a preview must be used.
TEST_F(EffectDialogsTest, NestUsesAFitThresholdChangedAfterAPreview)
{
    std::vector<CQN_VeskObject*> ls;
    for (double x : {300.0, 600.0}) {
        auto l = NestL(x, 600);
        ls.push_back(l.get());
        ASSERT_TRUE(Page().AddObject(std::move(l)));
    }
    SelectOnly(Page().GetSelection(), ls);
    std::size_t boxesAtTen = 0, boxesAtNinety = 0;
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        const std::string side = std::to_string(160 / UnitsPerInch);
        Enter(driver, CQN_VeskFxDialog_Nest::AreaWidth, side.c_str());
        Enter(driver, CQN_VeskFxDialog_Nest::AreaHeight, side.c_str());
        Enter(driver, CQN_VeskFxDialog_Nest::Spacing, "0.01");
        Enter(driver, CQN_VeskFxDialog_Nest::MaxRotations, "1");
        driver.Click(CQN_VeskFxDialog_Nest::SelectionOnly);
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        boxesAtTen = boxes.size();
        Enter(driver, CQN_VeskFxDialog_Nest::FitThreshold, "90");
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        boxesAtNinety = boxes.size() - boxesAtTen;
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kOk);
    EXPECT_EQ(boxesAtTen, 1u) << "the convex outlines cannot share the square";
    EXPECT_EQ(boxesAtNinety, 0u) << "the concave outlines interlock";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Nest"});
    for (CQN_VeskObject* l : ls) {
        const CQN_VeskBounds b = l->GetBounds();
        EXPECT_GE(b.x0, -1e-6);
        EXPECT_GE(b.y0, -1e-6);
        EXPECT_LE(b.x1, 160 + 1e-6);
        EXPECT_LE(b.y1, 160 + 1e-6);
    }
    EXPECT_LT(LargestOverlap(ls), 0.5);
}

// A preview that the user stopped is not a result: the preview is left as
// it was, and OK then runs the nest once more before it commits, as it does
// without any preview.
TEST_F(EffectDialogsTest, NestOkAfterAStoppedPreviewNestsTheDesign)
{
    std::vector<CQN_VeskObject*> rects = Leaves(*Page().root);
    ASSERT_EQ(rects.size(), 2u);
    ASSERT_GT(LargestOverlap(rects), 1000.0) << "the fixture's rectangles overlap";
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    int passes = 0;
    dialog.afterPass = [&] {
        if (++passes != 1)
            return;
        PressCancelInTheWaitWindow(dialog);
    };
    bool stoppedPreview = false;
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        stoppedPreview = dialog.GetEngine().IsStopped();
        driver.Click(kOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kOk);
    EXPECT_TRUE(stoppedPreview);
    EXPECT_EQ(passes, 2) << "OK nests again";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Nest"});
    EXPECT_LT(LargestOverlap(rects), 0.5) << "the rectangles are nested apart";
    // The first part goes to the mat's corner, half the 0.1 in spacing in.
    EXPECT_NEAR(std::min(rects[0]->GetBounds().x0, rects[1]->GetBounds().x0), 4.8, 1e-6);
    EXPECT_NEAR(std::min(rects[0]->GetBounds().y0, rects[1]->GetBounds().y0), 4.8, 1e-6);
}

// In a document in millimetres an area width of 0 is corrected to 0.100 mm,
// which no shape fits; Update Preview must still tell the user so with the
// "Unable to fit all shapes within the boundaries" box.
TEST_F(EffectDialogsTest, NestReportsShapesThatFitNoTinyArea)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    CQN_VeskFxDialog_Nest dialog(host, &Page().GetSelection());
    std::string width;
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskFxDialog_Nest::AreaWidth, "0");
        width = driver.Text(CQN_VeskFxDialog_Nest::AreaWidth).ToUtf8String();
        driver.Click(CQN_VeskFxDialog_Nest::UpdatePreview);
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskFxDialog_Nest::kTemplate, nullptr, 2230), kCancel);
    EXPECT_EQ(width.substr(0, 5), "0.100");
    ASSERT_FALSE(boxes.empty()) << "two 2 x 1 in shapes cannot fit a 0.1 mm wide area";
    EXPECT_EQ(boxes[0].text.ToUtf8String(), "Unable to fit all shapes within the boundaries");
}

// The rays lie inside the selected shapes, so a preview behind the design is
// never seen; nor is a perspective that tilts a shape within its outline.
// Rays and the cast shadow go to the front list 0; the drop shadow and the
// perspective to the middle list 1, which the canvas draws in place of the
// selected objects, so the whole result shows.
TEST_F(EffectDialogsTest, RaysShadowAndPerspectivePreviewsAreDrawnOverTheDesign)
{
    struct Case
    {
        int kind;
        std::size_t list;
    };
    for (const Case& c : {Case{13, 0}, Case{6, 0}, Case{7, 1}, Case{10, 1}}) {
        std::size_t inList = 0, total = 0;
        Run(c.kind, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
            driver.Click(kUpdatePreview);
            inList = Page().pending[c.list].size();
            total = Previews();
        });
        EXPECT_EQ(inList, 1u) << "kind " << c.kind << " previews in list " << c.list;
        EXPECT_EQ(total, 1u) << c.kind;
    }
}

// A rounded or knocked-out result lies within the selected shapes. On the
// canvas the filled originals must give way to it, or the preview is hidden
// behind them. The lower rectangle spans (1, 1)-(3, 2) inches, the upper one
// (2, 1.5)-(4, 2.5); both are filled black.
TEST_F(EffectDialogsTest, RoundCornersAndKnockoutPreviewsShowOverFilledShapes)
{
    for (CQN_VeskObject* object : Page().GetSelection().objects) {
        (void)object->SetFillType(FillType::Color);
        object->fill_color = CQN_Color::FromRgb(0, 0, 0);
        object->stroke_type = StrokeType::None;
    }
    FakeMatWindow window(*host.GetCurrentDocument());
    // The grey level of the window pixel at a mat position (inches): the
    // bare mat is white, the fill is dark.
    auto shade = [&](double x, double y) { return window.RgbAt(x, y)[1]; };
    ASSERT_LT(shade(1.06, 1.06), 128);
    ASSERT_LT(shade(1.95, 1.75), 128);

    // Corners rounded by 0.4 in: the arc at (1, 1) has its centre at
    // (1.4, 1.4), 0.48 in from (1.06, 1.06), so that point lies outside it.
    int corner = 0, inside = 255;
    Run(14, [&](CQN_DialogDriver& driver, CQN_VeskFxDialog&) {
        Enter(driver, 2646, "0.4");
        driver.Click(kUpdatePreview);
        corner = shade(1.06, 1.06);
        inside = shade(1.5, 1.5);
    });
    EXPECT_GT(corner, 200) << "the rounded corner shows the mat";
    EXPECT_LT(inside, corner) << "the preview is drawn";

    // The upper rectangle grown by 0.1 in is cut out of the lower one and
    // goes with it: x 1.9 to 2 is the gap, the lower rectangle's own part
    // stays filled, and the upper one's place is empty.
    Page().NumberObjects();
    int gap = 0, lower = 255, upper = 0;
    CQN_VeskKnockoutDialog dialog(host, &Page().GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        Enter(driver, CQN_VeskKnockoutDialog::Gap, "0.1");
        driver.Click(CQN_VeskKnockoutDialog::Preview);
        gap = shade(1.95, 1.75);
        lower = shade(1.5, 1.75);
        upper = shade(3.5, 2.2);
        driver.Click(kCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskKnockoutDialog::kTemplate, nullptr, 2996), kCancel);
    EXPECT_GT(gap, 200) << "the gap shows the mat";
    EXPECT_LT(lower, 128);
    EXPECT_GT(upper, 200);
}

} // namespace
