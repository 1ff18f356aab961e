// Effects > Rhinestones and Rhinestone Scatter: the settings a selection
// opens with, the stone-size table, the units of the spacings, what Preview,
// OK and Cancel leave on the objects, the pattern panes' corrections, and the
// scatter group that OK adds.
#include "../objectops/ObjectOpsTest.h"

#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/rhinestones/RhinestoneDialog.h"
#include "fxdialogs/rhinestones/RhinestoneScatterDialog.h"
#include "generators/stones/StoneLibrary.h"
#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/object/DerivedBuilders.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "pathops/stones/RhinestoneLayouts.h"
#include "ui/core/Keys.h"

namespace {

using R = CQN_VeskRhinestoneDialog;
using S = CQN_VeskRhinestoneScatterDialog;
using Pane = CQN_VeskRhinestoneSectionUI;

/// The window's AddObject, counting its calls.
class StoneHost : public panelfixtures::FakePanelHost
{
public:
    // Records the call and passes it on to the fake host, so the object still lands on the page
    // and the tests can check both the count and the page's contents.
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double x, double y) override
    {
        ++adds;
        lastFlags = flags;
        return FakePanelHost::AddObject(std::move(object), flags, x, y);
    }
    int adds = 0;
    // Every bit is set until the first call. 0 would be ambiguous here, because it is itself a
    // value a caller can pass.
    unsigned lastFlags = ~0u;
};

// Each test starts with one selected rectangle, 2 inches wide and 1 high, without stone settings.
// Both remembered settings and the layout builder live outside the fixture, so SetUp puts them in
// a known state and TearDown gives the builder back.
class RhinestoneDialogsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterFxDialogTemplates();
        RegisterStoneLibrary();
        RegisterRhinestonePlacement();
        host.GetCurrentDocument()->GetUndoManager().SetFolder(
            CQN_FilePath(::testing::TempDir() + "rhinestone-undo"));
        // Every layout built is counted: a preview, an OK, a Cancel that re-applies.
        builder = DerivedBuilders().rhinestones;
        // The wrapper calls the saved builder, so real layouts are still made while they are
        // counted. It must be installed after the original has been saved, or it would call itself
        // without end.
        DerivedBuilders().rhinestones = [this](CQN_VeskObject& source) {
            ++builds;
            return builder(source);
        };
        // Both functions return references to settings that outlive a dialog, and OK writes to
        // them. Without this reset a test would open with the values an earlier test had
        // confirmed.
        LastRhinestoneSettings() = RhinestoneSettings();
        LastScatterSettings() = RhinestoneSettings();
        rect = AddSelectedRect(1, 1, 2, 1);
    }
    void TearDown() override
    {
        // The wrapper holds a pointer to this fixture. The original has to go back before the
        // fixture is destroyed, or the next layout built would call into a dead object.
        DerivedBuilders().rhinestones = builder;
        UiTest::TearDown();
    }

    // Adds a rectangle in inches and makes it the only selected object. The page takes ownership,
    // so the raw pointer is taken before the move; after an Undo, look the object up by its id
    // instead of using this pointer.
    CQN_VeskObject* AddSelectedRect(double x, double y, double width, double height)
    {
        auto shape = documentfixtures::MakeRect(x, y, width, height);
        CQN_VeskObject* object = shape.get();
        EXPECT_TRUE(host.GetCurrentPage()->AddObject(std::move(shape)));
        host.GetCurrentPage()->GetSelection().Clear();
        host.GetCurrentPage()->GetSelection().Add(object);
        return object;
    }

    // Replaces a box's text as a user does. Leaving the box matters: that is when typed text is
    // corrected, as 150 becoming 100 in a threshold. A test that wants text still uncorrected
    // calls ClearText and Type alone.
    static void Set(CQN_DialogDriver& driver, int box, const char* value)
    {
        driver.ClearText(box);
        driver.Type(box, value);
        driver.LeaveItem(box);
    }

    // Sums over all the page's pending lists. The scatter preview waits there as one object, apart
    // from the root's children, so a count of 0 shows that a closed dialog has left no preview
    // behind.
    std::size_t PendingCount()
    {
        std::size_t count = 0;
        for (const auto& list : host.GetCurrentPage()->pending)
            count += list.size();
        return count;
    }

    // Members are destroyed in reverse order, so this guard is set up before the host and outlasts
    // it. Keep it above the host.
    documentfixtures::CodecGuard codec;
    StoneHost host;
    CQN_VeskObject* rect = nullptr;
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject&)> builder;
    int builds = 0;
};

TEST_F(RhinestoneDialogsTest, ASelectionWithoutSettingsOpensAtTheDefaultsInTheDocumentsUnit)
{
    // The script copies the texts into locals, because the boxes can be read only while the dialog
    // runs; most of the checks follow once it has closed.
    R dialog(host, *host.GetCurrentPage());
    std::string size, spacing, pattern, chosenSize, threshold;
    bool outline = false, fill = true;
    RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
        size = driver.Text(R::OutlineSize).ToUtf8String();
        spacing = driver.Text(R::OutlineSpacing).ToUtf8String();
        pattern = driver.Text(R::PatternList).ToUtf8String();
        outline = driver.IsChecked(R::OutlineCheck);
        fill = driver.IsChecked(R::FillCheck);
        driver.Choose(R::OutlineSizeList, 23);
        chosenSize = driver.Text(R::OutlineSize).ToUtf8String();
        Set(driver, R::OutlineSize, "3.25");
        // Without a unit a spacing is read in the document's unit, here inches: 0.1 x 25.4 = 2.54
        // mm. The stone size above stays in millimetres, so 3.25 is kept as 3.25.
        Set(driver, R::OutlineSpacing, "0.1");
        driver.Click(R::OutlineAdjust);
        Set(driver, R::OutlineThreshold, "150");
        threshold = driver.Text(R::OutlineThreshold).ToUtf8String();
        driver.Click(R::Ok);
    });
    EXPECT_NE(size.find("3.20"), std::string::npos) << size;
    EXPECT_NE(spacing.find("0.079"), std::string::npos) << spacing;
    EXPECT_EQ(pattern, "Grid");
    EXPECT_TRUE(outline);
    EXPECT_FALSE(fill);
    EXPECT_NE(chosenSize.find("3.20"), std::string::npos) << "SS 12 is 3.20 mm: " << chosenSize;
    EXPECT_EQ(threshold, "100");
    const RhinestoneSettings& kept = LastRhinestoneSettings();
    EXPECT_DOUBLE_EQ(kept.outlineSizeMm, 3.25);
    EXPECT_NEAR(kept.outlineSpacingMm, 2.54, 1e-9);
    EXPECT_EQ(kept.outlineAdjustTolerance, 100);
    // OK also writes the stone size to the application's options. 3.25 has an exact binary form,
    // so plain equality is enough.
    EXPECT_EQ(GetAppOptions().rhinestone.stoneSize, 3.25);
    ASSERT_EQ(StoneSizeTable().size(), 71u);
    // 3.20 mm is SS 12 and 3.25 mm is SS 13, so a difference of 0.05 mm already changes the name
    // shown. The row count is asserted first because the next lines rely on the table.
    const RhinestoneStoneSize& shown = StoneSizeTable()[FindStoneSizeIndex(3.25)];
    EXPECT_EQ(CQN_WideString(shown.ss).ToUtf8String(), "SS 13");
    // The cases cover both ends of the table: 0.5 is row 0 and 18.22 is row 70, the last of 71. A
    // size beyond it, 19, gives row 0 and not the last row, so row 0 can also mean that nothing
    // matched.
    for (auto [mm, row] : std::initializer_list<std::pair<double, int>>{{0.5, 0}, {3.2, 23}, {18.22, 70}, {19, 0}})
        EXPECT_EQ(FindStoneSizeIndex(mm), row) << mm;
    EXPECT_NE(rect->GetRhinestoneSettings(), nullptr) << "OK applies the settings";
}

TEST_F(RhinestoneDialogsTest, OkAfterAPreviewAppliesOnceAndCancelGivesBackTheOpening)
{
    {
        R dialog(host, *host.GetCurrentPage());
        RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
            driver.Click(R::PreviewButton);
            driver.Click(R::Ok);
        });
        // Nothing changed between Preview and OK, so OK keeps the layout already built. A count of
        // 2 would mean that it was built again.
        EXPECT_EQ(builds, 1) << "the preview's layout stands";
        EXPECT_NE(rect->GetRhinestoneSettings(), nullptr);
    }
    // The first rectangle now has settings, so a fresh one takes its place in the selection. Its
    // id is kept because the pointer may not survive the Cancel.
    const std::int32_t plain = AddSelectedRect(4, 1, 1, 1)->GetId();
    builds = 0;
    {
        R dialog(host, *host.GetCurrentPage());
        RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
            driver.Click(R::PreviewButton);
            // Changing the size between the previews makes the first layout out of date, so the
            // second Preview has to build again. That accounts for the two builds expected below.
            Set(driver, R::OutlineSize, "4");
            driver.Click(R::PreviewButton);
            driver.Click(R::Cancel);
        });
    }
    EXPECT_EQ(builds, 2) << "Cancel builds nothing more";
    // Undo may put the objects back as copies: they are found by id.
    CQN_VeskObject* reverted = host.GetCurrentPage()->FindObjectById(plain);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->GetRhinestoneSettings(), nullptr) << "the object had no layout when the dialog opened";
}

TEST_F(RhinestoneDialogsTest, AValueThatCannotBeReadKeepsTheDialogOpen)
{
    R dialog(host, *host.GetCurrentPage());
    bool stayed = false;
    RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
        // The box is not left before OK is clicked, so OK itself has to read the text and refuse
        // it.
        driver.ClearText(R::OutlineSize);
        driver.Type(R::OutlineSize, "x");
        driver.Click(R::Ok);
        // This must be read before Cancel, which is what finally ends the modal run.
        stayed = driver.IsShown(R::OutlineSize);
        driver.Click(R::Cancel);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rect->GetRhinestoneSettings(), nullptr);
}

TEST_F(RhinestoneDialogsTest, PatternPanesCorrectWhatTheyShowAndRead)
{
    // Angles wrap into 0 to 359 and are not clamped: -5 + 360 = 355, 365 - 360 = 5, and a full
    // turn of 360 becomes 0.
    for (auto [typed, wrapped] : std::initializer_list<std::pair<int, int>>{{-5, 355}, {365, 5}, {360, 0}, {45, 45}})
        EXPECT_EQ(WrapAngle(typed), wrapped) << typed;
    R dialog(host, *host.GetCurrentPage());
    std::string rayAngle, gap, amount, stepped;
    RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
        driver.Click(R::FillCheck);
        // The same number picks the row in the list, finds the pane and is stored as fillPattern.
        // Reordering the patterns would therefore change all three, including the meaning of
        // settings already kept.
        driver.Choose(R::PatternList, R::Ray);
        // A pattern's boxes sit in a pane of their own, so they are reached through a driver made
        // for that pane and not through the dialog's driver.
        rayAngle = CQN_DialogDriver(*dialog.Pane(R::Ray)).Text(Pane::AngleBox).ToUtf8String();
        driver.Choose(R::PatternList, R::FadeLinear);
        CQN_DialogDriver fade(*dialog.Pane(R::FadeLinear));
        Set(fade, Pane::StartGap, "0");
        gap = fade.Text(Pane::StartGap).ToUtf8String();
        Set(fade, Pane::FadeAmount, "250");
        amount = fade.Text(Pane::FadeAmount).ToUtf8String();
        // A spin step keeps the three decimals the length shows.
        Set(fade, Pane::FadeLength, "0.125");
        // 0.125 + 0.1 = 0.225. Starting from a value with three decimals shows whether the step
        // rounds: with two decimals the last digit would be lost.
        fade.PressKey(Pane::FadeLength, kKeyUp);
        stepped = fade.Text(Pane::FadeLength).ToUtf8String();
        driver.Click(R::Ok);
    });
    EXPECT_EQ(rayAngle, "15") << "a ray angle of 0 shows as 15";
    EXPECT_NE(gap.find("0.100"), std::string::npos) << gap;
    EXPECT_EQ(amount, "100");
    EXPECT_EQ(stepped, "0.225 in");
    const RhinestoneSettings& kept = LastRhinestoneSettings();
    EXPECT_EQ(kept.fillPattern, R::FadeLinear);
    // The gap is kept as the number shown, 0.1. It is not turned into millimetres as the outline
    // spacing is, where 0.1 typed in inches is kept as 2.54.
    EXPECT_DOUBLE_EQ(kept.fadeFirstGap, 0.1);
    EXPECT_EQ(kept.fadeAmount, 100);
}

TEST_F(RhinestoneDialogsTest, ScatterShowsTheWeldsSizeAndKeepsEachDecayAmount)
{
    S dialog(host, *host.GetCurrentPage());
    bool contourHides = false, ellipseShows = false;
    std::string width, count, percentAgain;
    RunModal(dialog, S::Template(), [&](CQN_DialogDriver& driver) {
        // Row 0 follows the contour and needs no size, so both size boxes hide. Row 1, the
        // ellipse, brings them back, and the width is read only then.
        driver.Choose(S::ShapeList, 0);
        contourHides = !driver.IsShown(S::WidthBox) && !driver.IsShown(S::HeightBox);
        driver.Choose(S::ShapeList, 1);
        ellipseShows = driver.IsShown(S::WidthBox) && driver.IsShown(S::HeightBox);
        width = driver.Text(S::WidthBox).ToUtf8String();
        driver.Choose(S::DecayType, 0);
        // Row 0 is a percentage and row 1 a count, each with its own amount. The 40 must neither
        // carry over to the count, which shows its own 2, nor be lost on the way back.
        Set(driver, S::DecayAmount, "40");
        driver.Choose(S::DecayType, 1);
        count = driver.Text(S::DecayAmount).ToUtf8String();
        driver.Choose(S::DecayType, 0);
        percentAgain = driver.Text(S::DecayAmount).ToUtf8String();
        // The scatter dialog answers to the main dialog's id for Cancel, as it does below for OK,
        // Preview and the fill spacing.
        driver.Click(R::Cancel);
    });
    EXPECT_TRUE(contourHides);
    EXPECT_TRUE(ellipseShows);
    EXPECT_NE(width.find("2.000"), std::string::npos) << "the weld of a 2 x 1 inch rectangle: " << width;
    EXPECT_EQ(count, "2");
    EXPECT_EQ(percentAgain, "40");
}

// A spin step shows the lengths with their 3 decimals while the box keeps
// the focus: one step is 0.1 in, or 1 in mm and cm.
TEST_F(RhinestoneDialogsTest, ScatterSpinStepsShowTheLengthsWithThreeDecimals)
{
    struct Case
    {
        DocumentUnit units;
        int box;
        const char* start; // typed first, or null for the box's default
        int key;
        const char* expected;
    };
    // The steps work out as 2.540 + 1 = 3.540 mm, 0.1 + 0.1 = 0.200 in, 0.05 + 0.1 = 0.150 in and
    // 2 - 1 = 1.000 cm.
    for (const Case& c : std::initializer_list<Case>{
             {DocumentUnit::Millimetre, S::InitialOffset, nullptr, kKeyUp,
              "3.540 mm"}, // 0.1 in opens as 2.540 mm
             {DocumentUnit::Inch, S::InitialOffset, nullptr, kKeyUp, "0.200 in"},
             {DocumentUnit::Inch, R::FillSpacing, "0.05", kKeyUp, "0.150 in"},
             {DocumentUnit::Centimetre, S::Fade, "2", kKeyDown, "1.000 cm"},
         }) {
        SCOPED_TRACE(c.expected);
        // The unit is set before the dialog is made, so that its boxes open in that unit.
        host.GetCurrentDocument()->units = c.units;
        S dialog(host, *host.GetCurrentPage());
        std::string shown;
        RunModal(dialog, S::Template(), [&](CQN_DialogDriver& driver) {
            if (c.start != nullptr)
                Set(driver, c.box, c.start);
            driver.PressKey(c.box, c.key);
            shown = driver.Text(c.box).ToUtf8String();
            driver.Click(R::Cancel);
        });
        EXPECT_EQ(shown, c.expected);
    }
}

// The main dialog's spacings keep their 3 decimals through a spin step too:
// a stone spacing steps by 0.1 in, or 1 in mm and cm; the row gap by 0.1.
TEST_F(RhinestoneDialogsTest, SpacingSpinStepsShowTheLengthsWithThreeDecimals)
{
    struct Case
    {
        DocumentUnit units;
        int box;
        const char* start;
        int key;
        const char* expected;
    };
    // The steps work out as 2 + 1 = 3.000 mm, 0.05 + 0.1 = 0.150 in and 2 - 0.1 = 1.900 cm.
    for (const Case& c : std::initializer_list<Case>{
             {DocumentUnit::Millimetre, R::OutlineSpacing, "2", kKeyUp, "3.000 mm"},
             {DocumentUnit::Inch, R::FillSpacing, "0.05", kKeyUp, "0.150 in"},
             {DocumentUnit::Centimetre, R::OutlineRowGap, "2", kKeyDown, "1.900 cm"},
         }) {
        SCOPED_TRACE(c.expected);
        host.GetCurrentDocument()->units = c.units;
        R dialog(host, *host.GetCurrentPage());
        std::string shown;
        RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
            driver.Click(R::FillCheck); // the fill's boxes take input only with the fill on
            Set(driver, c.box, c.start);
            driver.PressKey(c.box, c.key);
            shown = driver.Text(c.box).ToUtf8String();
            driver.Click(R::Cancel);
        });
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(RhinestoneDialogsTest, ScatterOkAddsOneGroupOfStonesAndCancelAfterAPreviewAddsNothing)
{
    {
        S dialog(host, *host.GetCurrentPage());
        bool previewShown = false;
        RunModal(dialog, S::Template(), [&](CQN_DialogDriver& driver) {
            driver.Click(R::PreviewButton);
            // Counted inside the script, while the preview is up, because Cancel empties the
            // pending lists. The whole scatter is one pending object, however many stones it
            // holds.
            previewShown = PendingCount() == 1;
            driver.Click(R::Cancel);
        });
        EXPECT_TRUE(previewShown);
        EXPECT_EQ(PendingCount(), 0u);
        EXPECT_EQ(host.adds, 0);
        // A cancelled preview must not leave a step that the user could undo, nor a second child
        // beside the source rectangle.
        EXPECT_TRUE(host.UndoNames().empty());
        EXPECT_EQ(host.GetCurrentPage()->root->GetChildCount(), 1u);
    }
    S dialog(host, *host.GetCurrentPage());
    ASSERT_EQ(RunModal(dialog, S::Template(), [&](CQN_DialogDriver& driver) { driver.Click(R::Ok); }), kIdOk);
    EXPECT_EQ(host.adds, 1);
    EXPECT_EQ(host.lastFlags, unsigned(CQN_VeskPanelHost::AddWithoutUndo))
        << "where it was made, in no step of its own";
    // One name only: had the add recorded a step as well, the user would need two Undos to take
    // back one OK.
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Rhinestones"}) << "the dialog's own step";
    CQN_VeskPage& page = *host.GetCurrentPage();
    ASSERT_EQ(page.root->GetChildCount(), 2u);
    CQN_VeskObject& scatter = *page.root->GetChild(1);
    EXPECT_EQ(scatter.name.ToUtf8String(), "Scatter");
    // Only a lower bound, since the exact number of stones depends on the layout and the default
    // settings.
    EXPECT_GT(scatter.GetChildCount(), 3u);
    for (const auto& stone : scatter.Children())
        EXPECT_EQ(stone->GetKind(), ObjectKind::Rhinestone);
    EXPECT_EQ(rect->GetRhinestoneSettings(), nullptr) << "the source keeps its own settings";
    EXPECT_EQ(PendingCount(), 0u);

    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_EQ(page.root->GetChildCount(), 1u) << "Undo takes the stones off";
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Redo());
    ASSERT_EQ(page.root->GetChildCount(), 2u);
    // The child is fetched again here. The reference taken before Undo may refer to an object that
    // Redo has replaced.
    EXPECT_EQ(page.root->GetChild(1)->name.ToUtf8String(), "Scatter");
}

} // namespace

TEST_F(RhinestoneDialogsTest, UndoAfterOkTakesTheStonesOffAgain)
{
    // Taken before the dialog runs, because rect may no longer be the page's object after the Undo
    // below.
    const std::int32_t id = rect->GetId();
    {
        R dialog(host, *host.GetCurrentPage());
        RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) { driver.Click(R::Ok); });
    }
    ASSERT_NE(RhinestoneLayoutOf(*rect), nullptr);
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    CQN_VeskObject* undone = host.GetCurrentPage()->FindObjectById(id);
    ASSERT_NE(undone, nullptr);
    // The settings and the laid-out stones are checked separately: settings could go back while a
    // layout built from them stayed on the object.
    EXPECT_EQ(undone->GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(RhinestoneLayoutOf(*undone), nullptr) << "the layout of the undone step stays";
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Redo());
    CQN_VeskObject* redone = host.GetCurrentPage()->FindObjectById(id);
    ASSERT_NE(redone, nullptr);
    EXPECT_NE(RhinestoneLayoutOf(*redone), nullptr) << "Redo gives the stones back";
}

namespace {

/// Whether the object or any object inside it carries a stone layout.
bool HasStones(const CQN_VeskObject& object)
{
    // The object itself is asked first, then its children to any depth. A shape carries its own
    // layout, while a text or a group answers through what lies inside it.
    if (RhinestoneLayoutOf(object) != nullptr)
        return true;
    for (const auto& child : object.Children())
        if (child != nullptr && HasStones(*child))
            return true;
    return false;
}

} // namespace

// A text lays its stones out on its letters and a group on its members:
// Undo of the step must take them off there too, as it does for a shape,
// and Redo lay them out again.
TEST_F(RhinestoneDialogsTest, UndoAfterOkTakesTheStonesOffATextsLettersAndAGroupsMembers)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "AB", 0.5, 0.25);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(group->InsertChild(documentfixtures::MakeRect(3, 3, 1, 1), -1));
    ASSERT_TRUE(group->InsertChild(documentfixtures::MakeRect(5, 3, 1, 1), -1));
    std::pair<const char*, std::unique_ptr<CQN_VeskObject>> cases[] = {{"a text", std::move(text)},
                                                                       {"a group", std::move(group)}};
    // Bound by reference, because the array owns the objects and each is moved out to the page in
    // its turn.
    for (auto& [what, owned] : cases) {
        SCOPED_TRACE(what);
        CQN_VeskObject* object = owned.get();
        ASSERT_TRUE(host.GetCurrentPage()->AddObject(std::move(owned)));
        host.GetCurrentPage()->GetSelection().Clear();
        host.GetCurrentPage()->GetSelection().Add(object);
        const std::int32_t id = object->GetId();
        {
            R dialog(host, *host.GetCurrentPage());
            RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) { driver.Click(R::Ok); });
        }
        ASSERT_TRUE(HasStones(*object));
        // Takes back the dialog's step alone. The object was put straight on the page before it,
        // so it is still there to be found by its id.
        ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
        const CQN_VeskObject* undone = host.GetCurrentPage()->FindObjectById(id);
        ASSERT_NE(undone, nullptr);
        EXPECT_FALSE(HasStones(*undone)) << "the stones of the undone step stay";
        ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Redo());
        const CQN_VeskObject* redone = host.GetCurrentPage()->FindObjectById(id);
        ASSERT_NE(redone, nullptr);
        EXPECT_TRUE(HasStones(*redone)) << "Redo gives the stones back";
    }
}

// With inches as the document unit the 2.0 mm spacings show as "0.079 in";
// OK keeps the millimetres behind a text the user left alone, and a value
// typed in another unit is kept as typed behind its rounded text.
TEST_F(RhinestoneDialogsTest, OkKeepsSpacingsTheUserDidNotTouch)
{
    {
        R dialog(host, *host.GetCurrentPage());
        RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
            driver.Click(R::FillCheck);
            // 2.1 mm is 0.0827 in, which the box shows as 0.083. Reading that text back would give
            // 2.108 mm, so the value has to be kept apart from its text.
            Set(driver, R::FillSpacing, "2.1 mm");
            driver.Click(R::Ok);
        });
    }
    const RhinestoneSettings& kept = LastRhinestoneSettings();
    // Read back from the text, 0.079 in would be 2.0066 mm. The tolerance of 1e-9 is tight enough
    // to catch that drift.
    EXPECT_NEAR(kept.outlineSpacingMm, 2.0, 1e-9) << "the default spacing, unchanged";
    EXPECT_NEAR(kept.outlineRowGapMm, 2.0, 1e-9);
    EXPECT_NEAR(kept.fillSpacingMm, 2.1, 1e-9) << "typed in mm, shown as 0.083 in";
    ASSERT_NE(rect->GetRhinestoneSettings(), nullptr);
    EXPECT_NEAR(rect->GetRhinestoneSettings()->outlineSpacingMm, 2.0, 1e-9);
    {
        S dialog(host, *host.GetCurrentPage());
        RunModal(dialog, S::Template(), [&](CQN_DialogDriver& driver) { driver.Click(S::Ok); });
    }
    // The scatter's remembered settings were reset in SetUp and no scatter has run since, so the
    // 2.1 must come from what the first dialog applied.
    EXPECT_NEAR(LastScatterSettings().fillSpacingMm, 2.1, 1e-9) << "the rectangle's fill spacing";
}

// The stone picker: each stone draws itself filled, without its outline,
// fitted into its cell 4 pixels in from the edges.
TEST_F(RhinestoneDialogsTest, AStoneIsDrawnFilledAndFittedIntoItsCell)
{
    RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
    ASSERT_NE(library, nullptr);
    auto design = documentfixtures::MakeRect(3, 3, 0.5, 0.25);
    design->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    design->SetStrokeColor(CQN_Color::FromRgb(0, 0, 1));
    // A wide blue stroke on a red fill: if the outline were drawn it would leave plainly blue
    // pixels for the scan at the end to find.
    ASSERT_TRUE(design->SetStrokeWidth(6));
    ASSERT_TRUE(library->AddEntry(std::make_unique<CQN_VeskStone>(std::move(design))));
    // The new stone goes to the end. Its index comes from the size because the library may already
    // hold others.
    const int index = static_cast<int>(library->Entries().size()) - 1;

    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(40, 40, DrawingSurfaceKind::Image, nullptr));
    // White first, so that pixels the stone does not cover read as 255, 255, 255.
    context.FillRect({0, 0, 40, 40}, 0x00FFFFFF);
    CQN_VeskStoneLibraryCells cells;
    cells.DrawStone(index, context, {0, 0, 40, 40});
    // A pixel takes 4 bytes in the order blue, green, red, so the bytes are turned round to
    // compare as red, green, blue. Rows are found by the stride, which need not equal 4 times the
    // width.
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = context.GetData() + static_cast<std::ptrdiff_t>(y) * context.GetStride() + 4 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    // 0.5 x 0.25 inch in 32 x 32 pixels: 32 wide, 16 high, rows 12 to 28.
    EXPECT_EQ(pixel(20, 20), (std::array<int, 3>{255, 0, 0})) << "filled";
    // The fitted picture starts at column 4 and row 12. This pixel lies one further in each way,
    // clear of a blended edge.
    EXPECT_EQ(pixel(5, 13), (std::array<int, 3>{255, 0, 0})) << "the fill reaches the fitted corner";
    EXPECT_EQ(pixel(20, 8), (std::array<int, 3>{255, 255, 255})) << "above the centred picture";
    EXPECT_EQ(pixel(2, 20), (std::array<int, 3>{255, 255, 255})) << "inside the 4-pixel inset";
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto [r, g, b] = pixel(x, y);
            // Blue is high and red low only where the stroke shows: white has high red, the fill
            // has no blue, and a blend of the two keeps its red high.
            ASSERT_FALSE(b > 128 && r < 128) << "no outline at " << x << "," << y;
        }
}
