// Object > Transform > Move, Rotate and Scale: Apply starts from the opening
// state, OK records one step only for a change, Cancel restores, and the
// modes and angles are remembered while the program runs.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/TransformDialogs.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/DerivedSettings.h"
#include "pathops/ops/LatticeBuilder.h"

namespace {

using Move = CQN_VeskObjectMoveDialog;
using Rotate = CQN_VeskObjectRotateDialog;
using Scale = CQN_VeskObjectScaleDialog;

class TransformDialogsTest : public ObjectOpsTest
{
protected:
    static void Retype(CQN_DialogDriver& driver, int item, const char* text)
    {
        driver.ClearText(item);
        driver.Type(item, text);
    }
    static std::pair<double, double> Centre(CQN_VeskObject& object)
    {
        const CQN_VeskBounds b = InchBounds(object);
        return {b.CenterX(), b.CenterY()};
    }
};

TEST_F(TransformDialogsTest, RelativeMovesCountFromTheOpeningPlaceAndNoMoveKeepsNoStep)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    {
        Move dialog(host, Page());
        RunModal(dialog, Move::Template(), [](CQN_DialogDriver& driver) {
            EXPECT_EQ(driver.Text(Move::XBox).ToUtf8String(), "1.000 in");
            driver.Choose(Move::ModeList, Move::Relative);
            EXPECT_EQ(driver.Text(Move::XBox).ToUtf8String(), "0.000 in");
            Retype(driver, Move::XBox, "1");
            Retype(driver, Move::YBox, "1");
            driver.Click(Move::ApplyButton);
            driver.Click(Move::ApplyButton);
            driver.Click(Move::Ok);
        });
    }
    EXPECT_NEAR(InchBounds(*square).x0, 2, 1e-9);
    EXPECT_NEAR(InchBounds(*square).y0, 2, 1e-9);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Move object"});

    // Reopened, the dialog is in Relative Position with no offset: OK moves nothing.
    Move dialog(host, Page());
    RunModal(dialog, Move::Template(), [](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(Move::XBox).ToUtf8String(), "0.000 in");
        EXPECT_EQ(driver.Text(Move::YBox).ToUtf8String(), "0.000 in");
        driver.Click(Move::Ok);
    });
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Move object"});
    EXPECT_NEAR(InchBounds(*square).x0, 2, 1e-9);
}

TEST_F(TransformDialogsTest, AnglesTurnClockwiseAboutTheCentreAndEqualSkewsRotate)
{
    // A 2-inch square and a small one at its top right; the centre is (1, 1).
    AddSelectedRect(0, 0, 2, 2);
    CQN_VeskObject* marker = AddSelectedRect(1.5, 0, 0.5, 0.5);
    struct Case
    {
        int mode;
        const char *first, *second;
        double x, y; ///< the marker's centre after OK, by hand from the turn about (1, 1)
    };
    for (const auto& [mode, first, second, x, y] : std::initializer_list<Case>{
             {Rotate::Angle, "90", "0", 1.75, 1.75},
             {Rotate::Skew, "90", "90", 1.75, 1.75},
             {Rotate::Angle, "180", "0", 0.25, 1.75},
         }) {
        Rotate dialog(host, Page());
        RunModal(dialog, Rotate::Template(),
                 [&, mode = mode, first = first, second = second](CQN_DialogDriver& driver) {
                     driver.Choose(Rotate::ModeList, mode);
                     EXPECT_EQ(driver.IsShown(Rotate::SecondAngle), mode == Rotate::Skew);
                     Retype(driver, Rotate::FirstAngle, first);
                     if (mode == Rotate::Skew)
                         Retype(driver, Rotate::SecondAngle, second);
                     driver.Click(Rotate::ApplyButton);
                     driver.Click(Rotate::ApplyButton); // the same turn again still starts from the opening
                     driver.Click(Rotate::Ok);
                 });
        const auto [cx, cy] = Centre(*marker);
        EXPECT_NEAR(cx, x, 1e-6) << first << " " << second;
        EXPECT_NEAR(cy, y, 1e-6) << first << " " << second;
        ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
        EXPECT_NEAR(Centre(*marker).first, 1.75, 1e-6);
        EXPECT_NEAR(Centre(*marker).second, 0.25, 1e-6);
    }
    // Skew 30 and 30 lands where Angle 30 does.
    std::pair<double, double> places[2];
    for (int mode : {Rotate::Angle, Rotate::Skew}) {
        Rotate dialog(host, Page());
        RunModal(dialog, Rotate::Template(), [mode](CQN_DialogDriver& driver) {
            driver.Choose(Rotate::ModeList, mode);
            Retype(driver, Rotate::FirstAngle, "30");
            Retype(driver, Rotate::SecondAngle, "30");
            driver.Click(Rotate::Ok);
        });
        places[mode] = Centre(*marker);
        ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    }
    EXPECT_NEAR(places[0].first, places[1].first, 1e-9);
    EXPECT_NEAR(places[0].second, places[1].second, 1e-9);
}

TEST_F(TransformDialogsTest, MovesAndTurnsCarryTheLatticeAlong)
{
    RegisterLatticeBuilder();
    // A 2 by 1 inch bar at (1, 1); its lattice covers its box, the bars
    // stopping a little short of the corners.
    CQN_VeskObject* bar = AddSelectedRect(1, 1, 2, 1);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(bar->SetLatticeSettings(&lattice, true));
    const auto latticeOn = [&](double left, double top, double right, double bottom, const char* after) {
        ASSERT_NE(bar->side.Get().lattice_shape, nullptr) << after;
        const CQN_VeskBounds b = bar->side.Get().lattice_shape->GetBounds();
        EXPECT_NEAR(b.x0 / 96, left, 0.2) << after;
        EXPECT_NEAR(b.y0 / 96, top, 0.2) << after;
        EXPECT_NEAR(b.x1 / 96, right, 0.2) << after;
        EXPECT_NEAR(b.y1 / 96, bottom, 0.2) << after;
    };
    {
        Move dialog(host, Page());
        RunModal(dialog, Move::Template(), [](CQN_DialogDriver& driver) {
            driver.Choose(Move::ModeList, Move::Absolute);
            Retype(driver, Move::XBox, "4");
            Retype(driver, Move::YBox, "1");
            driver.Click(Move::Ok);
        });
    }
    latticeOn(4, 1, 6, 2, "move");
    // A quarter turn about the centre (5, 1.5) stands the bar upright.
    Rotate dialog(host, Page());
    RunModal(dialog, Rotate::Template(), [](CQN_DialogDriver& driver) {
        driver.Choose(Rotate::ModeList, Rotate::Angle);
        Retype(driver, Rotate::FirstAngle, "90");
        driver.Click(Rotate::Ok);
    });
    latticeOn(4.5, 0.5, 5.5, 2.5, "rotate");
}

// An imported design arrives as a layer folder holding its shapes, and the
// folder is what is selected. Undo must put the shapes back, and Redo move them again.
TEST_F(TransformDialogsTest, UndoAndRedoOfAMovedLayerFolderMoveItsShapes)
{
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto rect = documentfixtures::MakeRect(1, 1, 2, 1);
    CQN_VeskObject* shape = rect.get();
    ASSERT_TRUE(folder->AddChild(std::move(rect)));
    CQN_VeskObject* layer = folder.get();
    ASSERT_TRUE(Page().AddObject(std::move(folder)));
    Page().GetSelection().Add(layer);
    {
        Move dialog(host, Page());
        RunModal(dialog, Move::Template(), [](CQN_DialogDriver& driver) {
            driver.Choose(Move::ModeList, Move::Relative);
            Retype(driver, Move::XBox, "0.5");
            driver.Click(Move::Ok);
        });
    }
    ASSERT_NEAR(InchBounds(*shape).x0, 1.5, 1e-9);
    ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"Move object"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    CQN_VeskObject* now = Page().GetRoot()->Children().back()->Children().front().get();
    EXPECT_NEAR(InchBounds(*now).x0, 1.0, 1e-9);
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Redo());
    now = Page().GetRoot()->Children().back()->Children().front().get();
    EXPECT_NEAR(InchBounds(*now).x0, 1.5, 1e-9);
}

// Move in Absolute Position and Scale in Dimensions open on the selection's
// corner and size; an OK without edits must leave a shape that does not sit
// on a thousandth of an inch as it is, and record no step.
TEST_F(TransformDialogsTest, OkWithoutEditsKeepsAnOffGridShapeAsItIs)
{
    CQN_VeskObject* square = AddSelectedRect(1.23456, 2.34567, 1.00049, 1);
    Move dialog(host, Page());
    RunModal(dialog, Move::Template(), [](CQN_DialogDriver& driver) {
        driver.Choose(Move::ModeList, Move::Absolute);
        driver.Click(Move::Ok);
    });
    EXPECT_NEAR(InchBounds(*square).x0, 1.23456, 1e-9);
    EXPECT_NEAR(InchBounds(*square).y0, 2.34567, 1e-9);
    EXPECT_TRUE(host.UndoNames().empty());

    // The same for Scale in Dimensions: the boxes show the size rounded.
    Scale scale(host, Page());
    RunModal(scale, Scale::Template(), [](CQN_DialogDriver& driver) {
        driver.Choose(Scale::ModeList, Scale::Dimensions);
        driver.Click(Scale::Ok);
    });
    EXPECT_NEAR(InchBounds(*square).Width(), 1.00049, 1e-9);
    EXPECT_TRUE(host.UndoNames().empty());
}

// The same shape, 1.00049 in wide, with Scale switched to Percentage: the
// untouched size is 100 % of itself (not 1.000 / 1.00049 as the width box
// reads), and OK keeps it and records nothing. A size applied in Dimensions
// and then shown as a percentage (2 / 1.00049 = 199.902 %) is kept as well.
TEST_F(TransformDialogsTest, PercentageWithoutEditsKeepsAnOffGridShapeAsItIs)
{
    CQN_VeskObject* square = AddSelectedRect(1.23456, 2.34567, 1.00049, 1);
    std::string shown;
    Scale scale(host, Page());
    RunModal(scale, Scale::Template(), [&shown](CQN_DialogDriver& driver) {
        driver.Choose(Scale::ModeList, Scale::Percentage);
        shown = driver.Text(Scale::WidthBox).ToUtf8String();
        driver.Click(Scale::Ok);
    });
    EXPECT_EQ(shown.substr(0, 7), "100.000");
    EXPECT_NEAR(InchBounds(*square).Width(), 1.00049, 1e-9);
    EXPECT_TRUE(host.UndoNames().empty());

    Scale again(host, Page());
    RunModal(again, Scale::Template(), [&shown](CQN_DialogDriver& driver) {
        driver.Choose(Scale::ModeList, Scale::Dimensions);
        Retype(driver, Scale::WidthBox, "2");
        driver.Click(Scale::ApplyButton);
        driver.Choose(Scale::ModeList, Scale::Percentage);
        shown = driver.Text(Scale::WidthBox).ToUtf8String();
        driver.Click(Scale::Ok);
    });
    EXPECT_EQ(shown.substr(0, 7), "199.902");
    EXPECT_NEAR(InchBounds(*square).Width(), 2.0, 1e-9);
    EXPECT_NEAR(InchBounds(*square).Height(), 1.0, 1e-9);

    // Opened in the remembered Percentage and switched back to Dimensions,
    // the boxes stand for the size as it is.
    const std::size_t steps = host.UndoNames().size();
    Scale back(host, Page());
    RunModal(back, Scale::Template(), [](CQN_DialogDriver& driver) {
        driver.Choose(Scale::ModeList, Scale::Dimensions);
        driver.Click(Scale::Ok);
    });
    EXPECT_NEAR(InchBounds(*square).Width(), 2.0, 1e-9);
    EXPECT_EQ(host.UndoNames().size(), steps);
}

TEST_F(TransformDialogsTest, CancelAfterSeveralAppliesRestoresEveryObject)
{
    CQN_VeskObject* a = AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = AddSelectedRect(3, 1, 1, 2);
    const CQN_VeskBounds beforeA = InchBounds(*a), beforeB = InchBounds(*b);
    Scale scale(host, Page());
    RunModal(scale, Scale::Template(), [](CQN_DialogDriver& driver) {
        Retype(driver, Scale::WidthBox, "6");
        driver.Click(Scale::ApplyButton);
        Retype(driver, Scale::WidthBox, "2");
        driver.Click(Scale::ApplyButton);
        driver.PressEscape();
    });
    Rotate rotate(host, Page());
    RunModal(rotate, Rotate::Template(), [](CQN_DialogDriver& driver) {
        Retype(driver, Rotate::FirstAngle, "45");
        driver.Click(Rotate::ApplyButton);
        driver.Click(Rotate::Cancel);
    });
    for (const auto& [object, before] : {std::pair{a, beforeA}, std::pair{b, beforeB}}) {
        const CQN_VeskBounds now = InchBounds(*object);
        EXPECT_NEAR(now.x0, before.x0, 1e-9);
        EXPECT_NEAR(now.y0, before.y0, 1e-9);
        EXPECT_NEAR(now.Width(), before.Width(), 1e-9);
        EXPECT_NEAR(now.Height(), before.Height(), 1e-9);
    }
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST_F(TransformDialogsTest, KeptProportionsFollowTheWidthExceptOnALine)
{
    struct Case
    {
        double height;      ///< of a 2-inch-wide shape
        const char* shownH; ///< after typing W 4 and leaving the box
    };
    for (const auto& [height, shownH] : std::initializer_list<Case>{{1, "2.000 in"}, {0, "0.000 in"}}) {
        Page().GetSelection().Clear();
        AddSelectedRect(1, 1, 2, height);
        Scale dialog(host, Page());
        RunModal(dialog, Scale::Template(), [&, shownH = shownH](CQN_DialogDriver& driver) {
            if (!driver.IsChecked(Scale::KeepCheck))
                driver.Click(Scale::KeepCheck);
            Retype(driver, Scale::WidthBox, "4");
            driver.LeaveItem(Scale::WidthBox);
            EXPECT_EQ(driver.Text(Scale::HeightBox).ToUtf8String(), shownH);
            driver.Click(Scale::Cancel);
        });
    }
    struct FactorCase
    {
        double now, opening, factor;
    };
    for (const auto& [now, opening, factor] :
         std::initializer_list<FactorCase>{{4, 2, 2}, {1, 2, 0.5}, {0, 0, 1}, {3, 0, 1}})
        EXPECT_DOUBLE_EQ(Scale::Factor(now, opening), factor) << now << "/" << opening;
}

TEST_F(TransformDialogsTest, ApplyToAllPagesScalesTheOtherPagesByTheSameFactorsInOneStep)
{
    CQN_VeskObject* here = AddSelectedRect(1, 1, 2, 1);
    CQN_VeskPage* current = &Page();
    CQN_VeskPage* other = host.GetCurrentDocument()->AddNewPage();
    ASSERT_NE(other, nullptr);
    auto rect = documentfixtures::MakeRect(2, 2, 1, 1);
    CQN_VeskObject* there = rect.get();
    ASSERT_TRUE(other->AddObject(std::move(rect)));
    host.GetCurrentDocument()->current_page = current;

    Scale dialog(host, *current);
    RunModal(dialog, Scale::Template(), [](CQN_DialogDriver& driver) {
        driver.Choose(Scale::ModeList, Scale::Percentage);
        Retype(driver, Scale::WidthBox, "200");
        Retype(driver, Scale::HeightBox, "300");
        driver.Click(Scale::AllPagesCheck);
        driver.Click(Scale::Ok);
    });
    EXPECT_NEAR(InchBounds(*here).Width(), 4, 1e-6);
    EXPECT_NEAR(InchBounds(*here).Height(), 3, 1e-6);
    const CQN_VeskBounds b = InchBounds(*there);
    EXPECT_NEAR(b.x0, 2, 1e-6) << "each page keeps its top-left corner";
    EXPECT_NEAR(b.Width(), 2, 1e-6);
    EXPECT_NEAR(b.Height(), 3, 1e-6);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Scale object"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_NEAR(InchBounds(*there).Width(), 1, 1e-6);
    EXPECT_NEAR(InchBounds(*here).Width(), 2, 1e-6);
}

} // namespace
